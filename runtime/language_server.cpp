/*
 * Runs a language server over framed JSON-RPC: RunLanguageServer reads one Content-Length message
 * at a time, parses it and hands it to a Server until "exit". The Server keeps the current text of
 * each open document by URI. Every open or change re-checks the whole document with CheckProgram
 * and publishes one diagnostic per report, spanning the reported line. Hover and completion read
 * the stored text together with the reference entries, whose names and readings are gathered once
 * at construction into a lookup set. Until "initialize" arrives, only "exit" is acted on.
 */
#include "runtime/language_server.h"

#include <filesystem>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <unordered_set>

#include "lang/engine/console_errors.h"
#include "lang/engine/reference.h"
#include "lang/engine/registry.h"
#include "lang/reader/statement_reader.h"
#include "lang/text/utf.h"
#include "runtime/program_check.h"

namespace rvk::runtime {

namespace {

using nlohmann::json;

// JSON-RPC error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
// The protocol's code for a request that arrives before initialize.
constexpr int kServerNotInitialized = -32002;

// Completion item kinds.
constexpr int kFunctionItem = 3;
// The protocol's completion item kinds: 3 function, 6 variable, 10 property, 14 keyword.
constexpr int kVariableItem = 6;
constexpr int kPropertyItem = 10;
constexpr int kKeywordItem = 14;

// Hover candidates start at most 24 units before the cursor and are at most 24 units long.
constexpr size_t kLongestName = 24;  // UTF-16 units looked at around the cursor for a name
// 64 << 20 = 67,108,864 bytes, the largest body that will be read.
constexpr size_t kMostMessageBytes = size_t{64} << 20;

// One message body, or nullopt at the end of input; `broken` when the header cannot be read.
std::optional<std::string> ReadMessage(std::istream& in, bool& broken) {
  // Header lines are read until a blank one. Only Content-Length, matched case-insensitively, is
  // used; every other header is ignored.
  broken = false;
  size_t length = 0;
  bool haveLength = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      if (!haveLength) {
        broken = true;
        return std::string();
      }
      if (length > kMostMessageBytes) {
        broken = true;
        return std::string();
      }
      std::string body(length, '\0');
      // A body cut short by the end of input gives nullopt, which ends the server.
      if (!in.read(body.data(), static_cast<std::streamsize>(length))) return std::nullopt;
      return body;
    }
    constexpr std::string_view kLength = "content-length:";
    // The `>` test skips a bare "content-length:" with no value. stoul skips the space after the
    // colon, so "Content-Length: 12" gives 12. A value that cannot be parsed marks the message
    // broken even if a later line gives a valid length.
    if (line.size() > kLength.size()) {
      std::string name = line.substr(0, kLength.size());
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name == kLength) {
        try {
          length = std::stoul(line.substr(kLength.size()));
          haveLength = true;
        } catch (const std::exception&) {
          broken = true;
        }
      }
    }
  }
  return std::nullopt;
}

void WriteMessage(std::ostream& out, const json& message) {
  // Dumps compact JSON and replaces invalid UTF-8 with U+FFFD instead of throwing. The header
  // counts the body's bytes, not its characters.
  const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  out << "Content-Length: " << body.size() << "\r\n\r\n" << body << std::flush;
}

// file:///a/b%20c.rvk → /a/b c.rvk; anything else is kept as it is.
std::string PathOfUri(const std::string& uri) {
  constexpr std::string_view kScheme = "file://";
  if (!uri.starts_with(kScheme)) return uri;
  std::string path;
  for (size_t i = kScheme.size(); i < uri.size(); ++i) {
    // A '%' needs two hex digits after it to be decoded, as in "%20" → space; otherwise it is kept
    // as it stands.
    if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
      path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

std::vector<Text> Lines(const Text& document) {
  std::vector<Text> lines;
  size_t start = 0;
  // The loop runs up to size() inclusive so the last line is produced even without a final
  // newline: "a\r\nb\n" gives "a", "b" and "", and an empty document gives one empty line. A CR is
  // dropped only when it comes just before a LF.
  for (size_t i = 0; i <= document.size(); ++i) {
    if (i == document.size() || document[i] == u'\n') {
      size_t end = i;
      if (end > start && document[end - 1] == u'\r') --end;
      lines.push_back(document.substr(start, end - start));
      start = i + 1;
    }
  }
  return lines;
}

// The program as the reader takes it: lines joined with CR LF.
Text ProgramText(const Text& document) {
  // LF and CR LF documents become the same program text, so a report's line number indexes the
  // same lines that Lines returns.
  const std::vector<Text> lines = Lines(document);
  Text joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += kLineBreak;
    joined += lines[i];
  }
  return joined;
}

class Server {
 public:
  // Both names and readings are collected, so hover recognizes either form.
  explicit Server(std::ostream& out) : out_(out) {
    for (const engine::ReferenceEntry& entry : engine::ReferenceEntries()) {
      for (const Text& name : entry.names) referenceNames_.insert(name);
      for (const Text& name : entry.readings) referenceNames_.insert(name);
    }
  }

  // False once "exit" arrived.
  bool Handle(const json& message) {
    // Without a string method, a message that has an id is answered as an invalid request;
    // anything else, such as a response, is dropped.
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
      if (message.is_object() && message.contains("id")) ReplyError(message["id"], kInvalidRequest, "not a request");
      return true;
    }
    const std::string method = message["method"];
    const json params = message.value("params", json::object());
    // A message with an id is a request. Notifications never get a reply, not even for errors.
    const bool request = message.contains("id");
    const json id = request ? message["id"] : json();
    if (method == "exit") return false;
    if (method == "initialize") {
      initialized_ = true;
      // Sync kind 1 is full text, which is what the didChange handling relies on. An empty trigger
      // list means completion runs only when the client asks for it.
      Reply(id, json{{"capabilities",
                      {{"textDocumentSync", 1},
                       {"hoverProvider", true},
                       {"completionProvider", {{"triggerCharacters", json::array()}}}}},
                     {"serverInfo", {{"name", "rvkrun"}}}});
      return true;
    }
    if (!initialized_) {
      if (request) ReplyError(id, kServerNotInitialized, "initialize first");
      return true;
    }
    // A missing or mistyped field makes at() or get throw. A request gets InvalidRequest with the
    // library's message; a notification is dropped.
    try {
      if (method == "shutdown") {
        // Shutdown only records the request. Messages are still handled until "exit", whose exit
        // status depends on this flag.
        shutdown_ = true;
        Reply(id, nullptr);
      } else if (method == "textDocument/didOpen") {
        const json& document = params.at("textDocument");
        Update(document.at("uri"), document.at("text"));
      } else if (method == "textDocument/didChange") {
        const json& changes = params.at("contentChanges");
        // Full-text changes only (the sync kind the server asked for): the last one holds the whole text.
        if (!changes.empty()) Update(params.at("textDocument").at("uri"), changes.back().at("text"));
      } else if (method == "textDocument/didClose") {
        const std::string uri = params.at("textDocument").at("uri");
        documents_.erase(uri);
        // An empty diagnostics list clears the client's markers for the closed file.
        Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
      } else if (method == "textDocument/hover") {
        Reply(id, Hover(params));
      } else if (method == "textDocument/completion") {
        Reply(id, Completion(params));
      } else if (request) {
        ReplyError(id, kMethodNotFound, "unknown method: " + method);
      }
    } catch (const json::exception& failure) {
      if (request) ReplyError(id, kInvalidRequest, failure.what());
    }
    return true;
  }

  void ReplyError(const json& id, int code, const std::string& message) {
    WriteMessage(out_, {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
  }

  bool ShutDown() const { return shutdown_; }

 private:
  void Reply(const json& id, const json& result) {
    WriteMessage(out_, {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
  }

  void Notify(const std::string& method, const json& params) {
    WriteMessage(out_, {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }

  void Update(const std::string& uri, const std::string& content) {
    // operator[] creates the entry, so a change for a URI that was never opened opens it.
    Text& document = documents_[uri];
    document = text::FromUtf8(content);
    const std::filesystem::path path(PathOfUri(uri));
    const Text program = ProgramText(document);
    const std::vector<Text> lines = Lines(document);
    json diagnostics = json::array();
    for (const engine::ErrorReport& report :
         CheckProgram(program, text::FromUtf8(path.filename().string()), text::FromUtf8(path.parent_path().string()))) {
      const size_t line = report.line > 0 ? static_cast<size_t>(report.line - 1) : 0;
      const size_t width = line < lines.size() ? lines[line].size() : 0;
      std::string message = "エラー番号" + std::to_string(report.number) + ": " +
                            text::ToUtf8(engine::ConsoleErrorLog::OneLine(report.message));
      // Hints are a callable that may be empty. Each hint goes on its own line under the message.
      if (report.hints) {
        for (const Text& hint : report.hints()) message += "\n" + text::ToUtf8(hint);
      }
      // Severity 1 is the protocol's error level.
      diagnostics.push_back({{"range", {{"start", {{"line", line}, {"character", 0}}},
                                        {"end", {{"line", line}, {"character", width}}}}},
                             {"severity", 1},
                             {"source", "rvkrun"},
                             {"code", report.number},
                             {"message", message}});
    }
    Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", diagnostics}});
  }

  // The line of a document at a position, and the position's column (UTF-16 units, as the protocol counts).
  std::optional<std::pair<Text, size_t>> LineAt(const json& params) const {
    // An unknown document or a line past the end gives nullopt, so hover answers null. The column
    // is clamped to the line's length.
    const auto document = documents_.find(params.at("textDocument").at("uri").get<std::string>());
    if (document == documents_.end()) return std::nullopt;
    const std::vector<Text> lines = Lines(document->second);
    const size_t line = params.at("position").at("line").get<size_t>();
    if (line >= lines.size()) return std::nullopt;
    const size_t column = std::min(params.at("position").at("character").get<size_t>(), lines[line].size());
    return std::make_pair(lines[line], column);
  }

  // The longest registered name in the line that covers the column (or ends at it).
  json Hover(const json& params) const {
    const auto at = LineAt(params);
    if (!at) return nullptr;
    const auto& [line, column] = *at;
    Text best;
    size_t bestStart = 0;
    // Tries every substring that starts no more than 24 units before the column and covers the
    // column or ends at it, up to 24 units long. With column 30 the starts run from 6, and start 6
    // can only end at 30. Since only a strictly longer match replaces the best, the earliest start
    // wins among equal lengths.
    const size_t from = column > kLongestName ? column - kLongestName : 0;
    for (size_t start = from; start <= column && start < line.size(); ++start) {
      for (size_t end = std::max(column, start + 1); end <= line.size() && end - start <= kLongestName; ++end) {
        const Text candidate = line.substr(start, end - start);
        if (candidate.size() > best.size() && referenceNames_.contains(candidate)) {
          best = candidate;
          bestStart = start;
        }
      }
    }
    if (best.empty()) return nullptr;
    std::string value;
    // A name may be in the set and still find no entry, which gives null. Several entries are
    // joined with newlines.
    for (const engine::ReferenceEntry* entry : engine::FindReference(best)) {
      if (!value.empty()) value += "\n";
      value += engine::FormatReferenceEntry(*entry);
    }
    if (value.empty()) return nullptr;
    // The range marks the matched name, from bestStart to bestStart + its length on the cursor's
    // line.
    return {{"contents", {{"kind", "plaintext"}, {"value", value}}},
            {"range", {{"start", {{"line", params["position"]["line"]}, {"character", bestStart}}},
                       {"end", {{"line", params["position"]["line"]}, {"character", bestStart + best.size()}}}}}};
  }

  json Completion(const json& params) const {
    json items = json::array();
    std::set<Text> seen;
    // `seen` drops empty names and repeats, and the first name added wins. The document's own
    // names are added first, so a reference entry with the same name is never offered.
    auto add = [&](const Text& name, int kind, const std::string& detail) {
      if (name.empty() || !seen.insert(name).second) return;
      items.push_back({{"label", text::ToUtf8(name)}, {"kind", kind}, {"detail", detail}});
    };
    // The document's own names first: its procedures and the variables it assigns.
    const auto document = documents_.find(params.at("textDocument").at("uri").get<std::string>());
    if (document != documents_.end()) {
      // Reader errors go to a no-op callback, so a document with errors still yields its names.
      const std::vector<engine::Statement> statements = reader::ReadStatements(
          ProgramText(document->second), engine::Registries::Get().Settings, [](int, const Text&) {});
      for (const engine::Statement& statement : statements) {
        if (statement.Kind == engine::StatementKind::ProcedureHeaderStmt) {
          // The first 4 units of the header text are dropped, the rest is cut at the full-width
          // opening parenthesis, and a leading '!' is removed.
          TextView rest = TextView(statement.Text).substr(4);
          rest = rest.substr(0, rest.find(u'（'));
          if (!rest.empty() && rest.front() == u'!') rest.remove_prefix(1);
          add(Text(rest), kFunctionItem, "手順");
        } else if (statement.Kind == engine::StatementKind::VariableAssignStmt) {
          add(statement.Verb, kVariableItem, "変数");
        }
      }
    }
    for (const engine::ReferenceEntry& entry : engine::ReferenceEntries()) {
      // Each entry offers only its first name, never its readings. The detail is its kind word,
      // followed by its description when it has one.
      const int kind = entry.kind == engine::ReferenceKind::kSetting ? kPropertyItem
                       : entry.kind == engine::ReferenceKind::kFunction ? kFunctionItem
                                                                        : kKeywordItem;
      std::string detail = text::ToUtf8(engine::KindWord(entry.kind));
      if (!entry.description.empty()) detail += ": " + text::ToUtf8(entry.description);
      add(entry.names.front(), kind, detail);
    }
    // isIncomplete false lets the client filter this list itself as typing goes on.
    return {{"isIncomplete", false}, {"items", items}};
  }

  std::ostream& out_;
  bool initialized_ = false;
  bool shutdown_ = false;
  std::map<std::string, Text> documents_;
  std::unordered_set<Text> referenceNames_;
};

}  // namespace

// The end of input returns 1, even after a shutdown. An unreadable header or a body that is not
// JSON gets a parse error with a null id, and the loop goes on.
int RunLanguageServer(std::istream& in, std::ostream& out) {
  Server server(out);
  for (;;) {
    bool broken = false;
    const std::optional<std::string> body = ReadMessage(in, broken);
    if (!body) return 1;
    if (broken) {
      server.ReplyError(nullptr, kParseError, "unreadable message header");
      continue;
    }
    // With exceptions turned off, parse returns a discarded value instead of throwing.
    json message = json::parse(*body, nullptr, false);
    if (message.is_discarded()) {
      server.ReplyError(nullptr, kParseError, "not JSON");
      continue;
    }
    // "exit" returns 0 if shutdown came first, otherwise 1.
    if (!server.Handle(message)) return server.ShutDown() ? 0 : 1;
  }
}

}  // namespace rvk::runtime
