/*
 * Checks a program without running it and reports what can be known from reading alone. Checker
 * reads the text into statements the way a run does, collects procedure names from the program and
 * from modules named by literal paths, and walks the statements once for block structure and
 * labels. It then walks them again to check each remaining statement's verb, jump target and
 * module path. Reports gather in reports_ and are sorted by line at the end. CheckProgram and
 * NeedsMoreLines each build a fresh Checker per call, and RunCheckOption reads a file or standard
 * input and prints the reports.
 */
#include "runtime/program_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

#include "lang/engine/conditionals.h"
#include "lang/engine/console_errors.h"
#include "lang/engine/name_suggestions.h"
#include "lang/engine/procedures.h"
#include "lang/engine/registry.h"
#include "lang/reader/blocks.h"
#include "lang/reader/brackets.h"
#include "lang/reader/compound_lines.h"
#include "lang/reader/statement_reader.h"
#include "lang/tables/messages.h"
#include "lang/text/program_text.h"
#include "lang/text/utf.h"
#include "library/control/branching.h"
#include "library/control/control_commands.h"

namespace rvk::runtime {

using engine::ErrorReport;
using engine::ProgramUnit;
using engine::Statement;
using engine::StatementKind;

namespace {

// When this many unbalanced lines have been blanked, Read stops and sets checkedLines_ to the last
// bad line, so that line and everything after it are left out of both the structure walk and the
// statement checks.
constexpr size_t kMostReaderPasses = 100;  // brackets reported per program at most
// ReadModule returns without reading once depth reaches 20, so procedures defined only in modules
// nested deeper than that stay unknown.
constexpr int kMostModuleDepth = 20;
constexpr int kMostPartDepth = 50;          // statements inside statements (compound lines, one-line もし)

// Our own texts for what the numbered table has no message for.
constexpr TextView kMissingProcedureEnd = u"手順「%1」の「終わり」がありません。";
constexpr TextView kStrayProcedureEnd = u"「終わり」に対応する「手順は」がありません。";
constexpr TextView kMissingLoopEnd = u"「繰り返し終わり」がありません。";
constexpr TextView kStrayLoopEnd = u"「繰り返し終わり」に対応する繰り返しがありません。";
constexpr TextView kStrayBlockEnd = u"「もし終わり」に対応する「もし」がありません。";
constexpr TextView kStrayBranchEnd = u"「分岐終わり」に対応する分岐がありません。";

// Replaces each "%1" with word and each two-character escape backslash-n with kLineBreak, copying
// everything else. A lone % or backslash as the last character is copied as it is. Example:
// 手順「%1」の… with word 挨拶 becomes 手順「挨拶」の….
Text Filled(TextView stored, const Text& word) {
  Text filled;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i + 1 < stored.size() && stored[i] == u'%' && stored[i + 1] == u'1') {
      filled += word;
      ++i;
    } else if (i + 1 < stored.size() && stored[i] == u'\\' && stored[i + 1] == u'n') {
      filled += kLineBreak;
      ++i;
    } else {
      filled += stored[i];
    }
  }
  return filled;
}

// n line breaks give n+1 lines, so an empty program gives one empty line and a trailing break
// gives a final empty line; program line k is lines[k-1], matching statement index k-1.
std::vector<Text> SplitLines(TextView program) {
  std::vector<Text> lines;
  size_t start = 0;
  for (size_t at = program.find(kLineBreak); at != TextView::npos; at = program.find(kLineBreak, start)) {
    lines.emplace_back(program.substr(start, at - start));
    start = at + kLineBreak.size();
  }
  lines.emplace_back(program.substr(start));
  return lines;
}

// Inverse of SplitLines: joining its result gives back the text it split, which Read relies on
// when it re-reads a program with a line blanked.
Text JoinLines(const std::vector<Text>& lines) {
  Text joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += kLineBreak;
    joined += lines[i];
  }
  return joined;
}

// None when the path is not a regular file, cannot be opened or fails while reading; otherwise the
// bytes are decoded with text::DecodeProgramBytes, as RunCheckOption decodes the program itself.
std::optional<Text> ReadTextFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text::DecodeProgramBytes(bytes);
}

// A phrase written as one quoted text: its contents; nothing for anything computed.
std::optional<Text> LiteralText(TextView phrase) {
  phrase = reader::TrimSpaces(phrase);
  // At least the two brackets are needed; a phrase with another 「 or 」 inside, such as 「a」と「b」,
  // counts as computed and gives nothing.
  if (phrase.size() < 2 || phrase.front() != u'「' || phrase.back() != u'」') return std::nullopt;
  const TextView inside = phrase.substr(1, phrase.size() - 2);
  if (inside.find_first_of(u"「」") != TextView::npos) return std::nullopt;
  return Text(inside);
}

// Holds the state of one check: the statements, the original lines, labels, known procedures and
// the reports. Check is meant to run once per instance, since it moves reports_ out.
class Checker {
 public:
  Checker(const Text& fileName, const Text& folder)
      : fileName_(fileName), folder_(text::ToUtf8(folder)), registries_(engine::Registries::Get()) {}

  // Whether the program's last block (もし, a loop, 分岐, a procedure) is still open after its last line.
  bool OpenAtEnd() const { return openAtEnd_; }

  // The order matters: Read fills unit_ and checkedLines_, CollectProcedures must come before any
  // verb lookup because procedures_ decides whether a verb is known, and CheckStructure fills
  // labels_ and structuralLines_, which CheckStatement uses. The stable sort keeps reports on the
  // same line in the order they were added.
  std::vector<ErrorReport> Check(TextView program) {
    unit_ = Read(program);
    lines_ = SplitLines(program);
    CollectProcedures(unit_, 0);
    CheckStructure();
    for (size_t i = 0; i < unit_.Statements.size(); ++i) {
      if (i >= checkedLines_) break;  // lines after an unbalanced bracket stay unread
      if (!structuralLines_.contains(i)) CheckStatement(unit_.Statements[i], static_cast<int>(i) + 1, 0);
    }
    std::stable_sort(reports_.begin(), reports_.end(),
                     [](const ErrorReport& a, const ErrorReport& b) { return a.line < b.line; });
    return std::move(reports_);
  }

 private:
  // Reads like the run does; a line whose brackets do not balance is reported and read again as empty, so the
  // lines after it are still checked (the run itself stops reading there).
  ProgramUnit Read(TextView program) {
    std::vector<Text> lines = SplitLines(program);
    ProgramUnit unit;
    // Each pass rereads the whole joined text. When the reader reports a line, that line is
    // reported, blanked and the text read again, so each pass removes one bad line until a pass
    // reports nothing.
    for (size_t pass = 0;; ++pass) {
      int badLine = 0;
      Text problem;
      unit.Statements = reader::ReadStatements(JoinLines(lines), registries_.Settings, [&](int line, const Text& m) {
        badLine = line;
        problem = m;
      });
      if (badLine == 0) break;
      // lines still holds the bad line's text here, because it is cleared only after the report is
      // added.
      Add(0, problem, badLine, lines[static_cast<size_t>(badLine) - 1]);
      if (pass + 1 == kMostReaderPasses) {
        checkedLines_ = static_cast<size_t>(badLine);
        break;
      }
      // Clearing rather than erasing keeps the line count, so statement indices still match
      // program lines.
      lines[static_cast<size_t>(badLine) - 1].clear();
    }
    unit.SourceName = fileName_;
    return unit;
  }

  // Number 0 marks a message from this file's own texts rather than the numbered table. The hints
  // are captured by value in a function the report calls on demand, and the statement shown is the
  // trimmed source line.
  void Add(int number, const Text& message, int line, TextView statement, std::vector<Text> hints = {}) {
    ErrorReport report;
    report.number = number;
    report.message = message;
    report.file = fileName_;
    report.line = line;
    report.statement = Text(reader::TrimSpaces(statement));
    if (!hints.empty()) report.hints = [hints] { return hints; };
    reports_.push_back(std::move(report));
  }

  void AddNumbered(int number, const Text& word, int line) {
    Add(number, Filled(tables::NumberedMessage(number), word), line, SourceLine(line));
  }

  void AddOwn(TextView message, const Text& word, int line) { Add(0, Filled(message, word), line, SourceLine(line)); }

  // Reads lines_, the unmodified lines, so a line that Read blanked still shows its original text;
  // a line outside the program gives an empty view.
  TextView SourceLine(int line) const {
    return line >= 1 && static_cast<size_t>(line) <= lines_.size() ? TextView(lines_[line - 1]) : TextView();
  }

  // The procedures of a unit, and of the modules it names with 参照 and 実行 in quoted texts.
  void CollectProcedures(const ProgramUnit& unit, int depth) {
    for (const Statement& statement : unit.Statements) {
      if (statement.Kind == StatementKind::ProcedureHeaderStmt) {
        // The name is whatever follows the header text's first four characters, up to a full-width
        // （ and trimmed; ProcedureNameAt extracts it the same way.
        TextView rest = TextView(statement.Text).substr(4);
        rest = rest.substr(0, rest.find(u'（'));
        engine::xxCmdData procedure;
        procedure.Name = Text(reader::TrimSpaces(rest));
        procedureNames_.push_back(procedure.Name);
        procedures_.Add(std::move(procedure));
        continue;
      }
      if (statement.Kind != StatementKind::CommandStmt) continue;
      // Only 参照 and 実行 statements, resolved to LoadModule or RunProgram handlers, lead into
      // modules; any other command is skipped.
      const engine::CommandHandler handler = HandlerOf(statement);
      const bool module = handler == &library::control::LoadModule;
      if (!module && handler != &library::control::RunProgram) continue;
      const std::optional<Text> path = LiteralText(statement.Operand);
      if (!path) {
        proceduresKnown_ = false;  // a module named at run time may define anything
        continue;
      }
      // depth grows by one per module level, and ReadModule stops at kMostModuleDepth.
      ReadModule(*path, module, depth);
    }
  }

  // Backslashes become slashes, a 実行 path without extension gets .rvk, and relative paths are
  // taken from folder_. The normalized path is the key, so each file is read at most once, which
  // also ends cycles between modules.
  void ReadModule(Text path, bool module, int depth) {
    for (char16_t& c : path) {
      if (c == u'\\') c = u'/';
    }
    std::filesystem::path file(text::ToUtf8(path));
    if (!module && file.extension().empty()) file += ".rvk";
    if (file.is_relative()) file = folder_ / file;
    const std::string key = file.lexically_normal().string();
    // The file is marked read before the depth test, so one first met too deep is not read later
    // from a shallower place either.
    if (!modulesRead_.insert(key).second || depth >= kMostModuleDepth) return;
    const std::optional<Text> text = ReadTextFile(file);
    if (!text) {
      // CheckCommand looks this set up by the literal path to report the module as unreadable.
      missingModules_.insert(path);
      return;
    }
    ProgramUnit unit;
    unit.Statements = reader::ReadStatements(*text, registries_.Settings, [](int, const Text&) {});
    CollectProcedures(unit, depth + 1);
  }

  // A command found by the verb wins; only when there is none and no procedure is named by the
  // whole text or the verb is the verb searched for a command inside it. Null when nothing matches
  // or the command holds no CommandHandler.
  engine::CommandHandler HandlerOf(const Statement& statement) const {
    const engine::xxCmdData* command = registries_.Commands.Find(statement.Verb);
    if (!command && !procedures_.Find(statement.Text) && !procedures_.Find(statement.Verb)) {
      command = registries_.Commands.FindInside(statement.Verb);
    }
    if (!command) return nullptr;
    const auto* handler = std::get_if<engine::CommandHandler>(&command->FuncPnt);
    return handler ? *handler : nullptr;
  }

  // Blocks and their ends, labels and branches, by scope: the main program and each procedure body.
  void CheckStructure() {
    const std::vector<Statement>& statements = unit_.Statements;
    // AnalyseBlocks reports its own findings with number 24; the ifs stack below only matches
    // もし終わり against もし headers and feeds openAtEnd_.
    reader::AnalyseBlocks(unit_, [this](int line) { AddNumbered(24, {}, line); });

    std::vector<size_t> ifs, loops, branches;
    std::optional<size_t> procedure;
    // Every loop or 分岐 still open when a procedure header, an end or the program end arrives is
    // reported at its opening line; open もし blocks are not cleared here and carry across
    // procedures.
    auto closeScope = [&] {
      for (const size_t line : loops) AddOwn(kMissingLoopEnd, {}, static_cast<int>(line) + 1);
      for (const size_t line : branches) AddNumbered(42, {}, static_cast<int>(line) + 1);
      loops.clear();
      branches.clear();
    };
    for (size_t i = 0; i < statements.size() && i < checkedLines_; ++i) {
      const Statement& statement = statements[i];
      const TextView text = statement.Text;
      const int line = static_cast<int>(i) + 1;
      if (statement.Kind == StatementKind::ProcedureHeaderStmt) {
        closeScope();
        // A new header while a procedure is open means the earlier one never got its end.
        if (procedure) AddOwn(kMissingProcedureEnd, ProcedureNameAt(*procedure), static_cast<int>(*procedure) + 1);
        procedure = i;
        // Lines in structuralLines_ are skipped by the statement pass in Check.
        structuralLines_.insert(i);
      } else if (statement.Kind == StatementKind::EndStmt) {
        closeScope();
        if (!procedure) AddOwn(kStrayProcedureEnd, {}, line);
        procedure.reset();
        structuralLines_.insert(i);
      } else if (statement.Kind == StatementKind::LabelStmt) {
        // Labels are gathered program-wide, so a jump may name a label defined later or inside
        // another procedure.
        labels_.insert(statement.Text);
      } else if (reader::IsBlockHeader(text)) {
        ifs.push_back(i);
      } else if (text == u"もし終わり") {
        if (ifs.empty()) AddOwn(kStrayBlockEnd, {}, line);
        if (!ifs.empty()) ifs.pop_back();
        structuralLines_.insert(i);
      } else if (text == u"他なら" || text == u"でないなら") {
        structuralLines_.insert(i);
      } else if (text == u"分岐終わり") {
        if (branches.empty()) AddOwn(kStrayBranchEnd, {}, line);
        if (!branches.empty()) branches.pop_back();
        structuralLines_.insert(i);
      } else if (library::control::OpensBranchBlock(text)) {
        branches.push_back(i);
      } else if (library::control::ClosesLoopBlock(statement)) {
        if (loops.empty()) AddOwn(kStrayLoopEnd, {}, line);
        if (!loops.empty()) loops.pop_back();
        structuralLines_.insert(i);
      } else if (library::control::OpensLoopBlock(statement, registries_.Commands)) {
        loops.push_back(i);
      } else if (!branches.empty()) {
        Text inlineStatement;
        // Only inside an open 分岐 block are lines tried as cases; a case's inline statement is
        // checked one level deep.
        if (library::control::IsBranchCase(text, inlineStatement)) {
          structuralLines_.insert(i);
          if (!inlineStatement.empty()) CheckLine(inlineStatement, line, 1);
        }
      }
    }
    // Must come before closeScope, which empties loops and branches.
    openAtEnd_ = !ifs.empty() || !loops.empty() || !branches.empty() || procedure.has_value();
    closeScope();
    if (procedure) AddOwn(kMissingProcedureEnd, ProcedureNameAt(*procedure), static_cast<int>(*procedure) + 1);
  }

  Text ProcedureNameAt(size_t line) const {
    TextView rest = TextView(unit_.Statements[line].Text).substr(4);
    return Text(reader::TrimSpaces(rest.substr(0, rest.find(u'（'))));
  }

  // Trims and classifies a part of a line; nothing happens for an empty part or beyond
  // kMostPartDepth, which ends recursion through nested compound lines and one-line もし.
  void CheckLine(TextView text, int line, int depth) {
    const TextView trimmed = reader::TrimSpaces(text);
    if (trimmed.empty() || depth > kMostPartDepth) return;
    const Statement statement = reader::ClassifyLine(trimmed, registries_.Settings);
    CheckStatement(statement, line, depth);
  }

  // Only commands, compound lines and もし lines are checked; compound parts marked splitAgain are
  // classified directly, the rest go through CheckLine.
  void CheckStatement(const Statement& statement, int line, int depth) {
    if (statement.Text.empty()) return;
    switch (statement.Kind) {
      case StatementKind::CommandStmt:
        CheckCommand(statement, line);
        break;
      case StatementKind::CompoundStmt:
        for (const reader::CompoundPart& part : reader::CompoundParts(statement.Text)) {
          if (part.splitAgain) {
            CheckStatement(reader::ClassifyLine(reader::TrimSpaces(part.text), registries_.Settings), line,
                           depth + 1);
          } else {
            CheckLine(part.text, line, depth + 1);
          }
        }
        break;
      case StatementKind::IfStmt:
        CheckConditional(statement.Operand, line, depth);
        break;
      default:
        break;
    }
  }

  // A malformed もし is reported with the number the shape gives and its parts are not checked;
  // otherwise the then and else parts are each checked one level deeper, an absent part being
  // skipped by CheckLine.
  void CheckConditional(TextView operand, int line, int depth) {
    const engine::ConditionalShape shape = engine::ReadConditionalShape(operand);
    if (shape.error) {
      AddNumbered(shape.error, {}, line);
      return;
    }
    CheckLine(shape.thenPart, line, depth + 1);
    CheckLine(shape.elsePart, line, depth + 1);
  }

  void CheckCommand(const Statement& statement, int line) {
    if (statement.Verb == u"\r") return;
    // An else-if line is checked as a もし on its operand rather than as a command.
    if (statement.Text.starts_with(u"他でもし")) {
      CheckConditional(engine::ElseIfOperandOf(statement.Text), line, 1);
      return;
    }
    const engine::xxCmdData* command = registries_.Commands.Find(statement.Verb);
    // Same lookup order as HandlerOf: a procedure name blocks the search for a command inside the
    // verb.
    if (!command && (procedures_.Find(statement.Text) || procedures_.Find(statement.Verb))) return;
    if (!command) command = registries_.Commands.FindInside(statement.Verb);
    if (!command) {
      // Once a module named at run time has been seen, unknown verbs are not reported, since that
      // module could define them.
      if (proceduresKnown_) ReportUnknownVerb(statement, line);
      return;
    }
    const auto* handler = std::get_if<engine::CommandHandler>(&command->FuncPnt);
    if (!handler) return;
    if (*handler == &library::control::Jump) {
      Text label = statement.Target;
      if (label.empty()) return;
      // Labels are stored with a trailing full-width colon; a target 開始 is looked up as 開始：.
      if (!label.ends_with(u"：")) label += u"：";
      if (!labels_.contains(label)) AddNumbered(29, label, line);
    } else if (*handler == &library::control::LoadModule || *handler == &library::control::RunProgram) {
      const std::optional<Text> path = LiteralText(statement.Operand);
      if (path && missingModules_.contains(*path)) AddNumbered(201, *path, line);
    }
  }

  // With no verb the whole statement text is reported. A verb starting with 「 gets a hint to
  // display the quoted text up to its first 」, adding 」 when missing: 「やあ」と gives 表示するなら: 「やあ」を表示.
  // Otherwise the nearest names among all commands and collected procedures are offered.
  void ReportUnknownVerb(const Statement& statement, int line) {
    const Text verb = statement.Verb.empty() ? statement.Text : statement.Verb;
    std::vector<Text> hints;
    if (verb.starts_with(u"「")) {
      const size_t close = verb.find(u'」');
      hints.push_back(u"表示するなら: " + (close == Text::npos ? verb + u"」" : verb.substr(0, close + 1)) +
                      u"を表示");
    } else {
      std::vector<TextView> names;
      for (const engine::xxCmdData& command : registries_.Commands.Entries()) names.emplace_back(command.Name);
      for (const Text& name : procedureNames_) names.emplace_back(name);
      const std::vector<Text> nearest = engine::NearestNames(verb, names);
      if (!nearest.empty()) {
        Text hint = u"もしかして: ";
        for (size_t i = 0; i < nearest.size(); ++i) hint += (i ? u"、" : u"") + nearest[i];
        hints.push_back(hint);
      }
    }
    Add(1, Filled(tables::NumberedMessage(1), verb), line, SourceLine(line), std::move(hints));
  }

  Text fileName_;
  std::filesystem::path folder_;
  const engine::Registries& registries_;
  ProgramUnit unit_;
  std::vector<Text> lines_;
  // The largest size_t means every line is checked until Read finds too many unbalanced lines.
  size_t checkedLines_ = static_cast<size_t>(-1);
  std::set<size_t> structuralLines_;
  std::set<Text> labels_;
  engine::ProcedureTable procedures_;
  std::vector<Text> procedureNames_;
  // Cleared by CollectProcedures when a 参照 or 実行 operand is not a single literal text.
  bool proceduresKnown_ = true;
  std::set<std::string> modulesRead_;
  std::set<Text> missingModules_;
  std::vector<ErrorReport> reports_;
  bool openAtEnd_ = false;
};

}  // namespace

// A fresh Checker per call, so no state carries between programs.
std::vector<ErrorReport> CheckProgram(TextView program, const Text& fileName, const Text& folder) {
  return Checker(fileName, folder).Check(program);
}

// All three bracket kinds add to and subtract from one count, so more openers than closers means
// more lines are needed; otherwise a checker with an empty name, reading modules relative to ".",
// decides by whether a block is still open.
bool NeedsMoreLines(TextView program) {
  int open = 0;
  for (const char16_t c : program) {
    if (c == u'「' || c == u'『' || c == u'（') ++open;
    if (c == u'」' || c == u'』' || c == u'）') --open;
  }
  if (open > 0) return true;
  Checker checker(u"", u".");
  checker.Check(program);
  return checker.OpenAtEnd();
}

// With "-" the program comes from in, is named <stdin> and its modules are read relative to the
// current directory; otherwise from the file's own folder under its file name.
int RunCheckOption(const std::string& programFile, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string bytes;
  std::filesystem::path folder = std::filesystem::current_path();
  Text name = u"<stdin>";
  if (programFile == "-") {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    const std::filesystem::path path(programFile);
    std::error_code error;
    std::ifstream file(path, std::ios::binary);
    // A path that is not a regular file, or cannot be opened, gives exit code 2 before anything is
    // checked.
    if (!std::filesystem::is_regular_file(path, error) || !file) {
      err << "rvkrun: cannot read the program file: " << programFile << "\n";
      return 2;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    folder = std::filesystem::absolute(path).parent_path();
    name = text::FromUtf8(path.filename().string());
  }
  const std::vector<ErrorReport> reports =
      CheckProgram(text::DecodeProgramBytes(bytes), name, text::FromUtf8(folder.string()));
  engine::ConsoleErrorLog log(err, engine::ConsoleErrorLog::ColourWanted());
  for (const ErrorReport& report : reports) log.Print(report);
  // Without reports only the no-problems line goes to out and the summary is not printed.
  if (reports.empty()) {
    out << text::ToUtf8(name) << ": 問題は見つかりませんでした。\n";
    return 0;
  }
  log.PrintSummary();
  return 1;
}

}  // namespace rvk::runtime
