/*
 * Carries the FTP object's five properties into libcurl transfers. SetData and GetData read and
 * write those properties, RunCmd evaluates the phrases and passes downloads and uploads on, and
 * RunFunc passes ファイル一覧 to List. Each transfer first turns a remote name into an address with
 * Address, which keeps a full address and otherwise joins server, port, folder and name. Request
 * then builds the transfer request. Downloads go through DownloadToFile, and uploads and listings
 * go straight through PerformTransfer. Every failure that is not a stop request is reported as a
 * stop error carrying the transfer's message.
 */
#include "library/network/ftp_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "lang/engine/lists.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"
#include "library/files/paths.h"
#include "library/network/file_download.h"

namespace rvk::library::network {

using namespace engine;

namespace {

// What GetData and RunFunc give for a name they do not know, which the callers take as the
// plug-in's "no such name".
constexpr TextView kUnknown = u"True";

// Exact comparison only, so neither case nor width of the name is folded.
bool IsAny(const Text& name, std::initializer_list<TextView> names) {
  for (TextView candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

bool IsFullAddress(const std::string& text) {
  std::string lower = text.substr(0, 7);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
  return lower.starts_with("ftp://") || lower.starts_with("ftps://");
}

// A path part of an address: each byte outside the unreserved set and "/" written as %XX.
std::string Escaped(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      // Two upper-case hex digits are written per byte, so a space becomes %20 and each byte of a
      // multi-byte UTF-8 character is escaped on its own. The four-byte buffer holds the three
      // characters and the terminator.
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

// The message is the description alone, or word（description） when a word is given, as Download
// does with the address. The description is handed to FailureScope for the time of the report.
void ReportTransfer(Engine& engine, int number, const Text& word, const std::string& message) {
  const Text description = text::FromUtf8(message);
  FailureScope scope(engine, description);
  engine.ReportError(number, kStopIcon, word.empty() ? description : word + u"（" + description + u"）");
}

}  // namespace

// Only the listed spellings count. Any other name returns true and changes nothing, and values are
// stored as given with no check of port or host.
bool FtpObject::SetData(const Text& name, const Text& value) {
  if (IsAny(name, {u"サーバ", u"サーバー", u"ホスト"})) {
    server_ = value;
  } else if (name == u"ポート") {
    port_ = value;
  } else if (IsAny(name, {u"ユーザ", u"ユーザー", u"ユーザ名", u"ユーザー名"})) {
    user_ = value;
  } else if (name == u"パスワード") {
    password_ = value;
  } else if (name == u"フォルダ") {
    folder_ = value;
  } else {
    return true;
  }
  return false;
}

Text FtpObject::GetData(const Text& name) const {
  if (IsAny(name, {u"サーバ", u"サーバー", u"ホスト"})) return server_;
  if (name == u"ポート") return port_;
  if (IsAny(name, {u"ユーザ", u"ユーザー", u"ユーザ名", u"ユーザー名"})) return user_;
  if (name == u"パスワード") return {};  // never shown
  if (name == u"フォルダ") return folder_;
  return Text(kUnknown);
}

bool FtpObject::RunCmd(Engine& engine, const Text& verb, const Text& argument) {
  // The verb is searched rather than compared, so any form containing the word is taken, and a
  // verb containing both words is treated as a download.
  const bool download = verb.find(u"ダウンロード") != Text::npos;
  const bool upload = verb.find(u"アップロード") != Text::npos;
  if (!download && !upload) return true;
  const Text operand = engine.EvaluatePhrase(argument);
  const Statement* statement = engine.CurrentStatement;
  // The へ phrase is evaluated only when there is a current statement with a target. Otherwise the
  // destination is empty, and Download or Upload picks a name itself.
  const Text target = statement && !statement->Target.empty() ? engine.EvaluatePhrase(statement->Target) : Text();
  if (download) {
    Download(engine, operand, target);
  } else {
    Upload(engine, operand, target);
  }
  // Returns false even after a failed transfer, since that failure has already been reported.
  return false;
}

Text FtpObject::RunFunc(Engine& engine, const Text& name, const Text& arguments) {
  if (name != u"ファイル一覧") return Text(kUnknown);
  return List(engine, arguments.empty() ? Text() : engine.EvaluatePhrase(arguments));
}

TransferRequest FtpObject::Request(const std::string& address) const {
  TransferRequest request;
  request.url = address;
  // Only ftp and ftps are allowed, so a full address with another scheme cannot be fetched through
  // this object. An empty user means no login is set in PerformTransfer.
  request.protocols = "ftp,ftps";
  request.user = text::ToUtf8(user_);
  request.password = text::ToUtf8(password_);
  return request;
}

std::string FtpObject::Address(const Text& remote) const {
  const std::string written = text::ToUtf8(remote);
  if (IsFullAddress(written)) return written;
  std::string address = "ftp://" + text::ToUtf8(server_);
  if (!port_.empty() && server_.find(u':') == Text::npos) address += ":" + text::ToUtf8(port_);
  std::string path;
  // A name that begins with "/" starts at the server's root and ignores the folder. Otherwise the
  // folder comes first, with a "/" added if needed, so folder "pub" and name "a.txt" give
  // "/pub/a.txt".
  if (!written.starts_with("/")) {
    path = text::ToUtf8(folder_);
    if (!path.empty() && path.back() != '/') path += '/';
  }
  path += written;
  if (!path.starts_with("/")) path = "/" + path;
  return address + Escaped(path);
}

void FtpObject::Download(Engine& engine, const Text& remote, const Text& local) {
  // Without a server only a full address can be used, and both that case and an empty name are
  // error 701 before any transfer starts.
  if (remote.empty() || (server_.empty() && !IsFullAddress(text::ToUtf8(remote)))) {
    engine.ReportError(701, kStopIcon);
    return;
  }
  const std::string address = Address(remote);
  Text localFile = local;
  // Without a へ phrase the local name is whatever follows the last "/" of the address, so
  // ".../pub/a.txt" gives "a.txt".
  if (localFile.empty()) localFile = text::FromUtf8(address.substr(address.rfind('/') + 1));
  const TransferRequest request = Request(address);
  const FileDownload download = DownloadToFile(engine, request, files::NativePath(localFile));
  // A write failure still comes with a transfer result, so it is tested before the missing result
  // (libcurl not available, error 999). A stop request is never reported.
  if (download.writeFailed) {
    ReportTransfer(engine, 203, {}, download.failure);
  } else if (!download.transfer) {
    ReportTransfer(engine, 999, {}, download.failure);
  } else if (!download.transfer->ok && !download.transfer->stopped) {
    const long status = download.transfer->status;
    const int number = status == 0 || status == 530 ? 701 : 703;  // 530: the login was refused
    // Only 703 names the address, and AddressForMessages has removed any user and password from
    // it.
    ReportTransfer(engine, number, number == 703 ? text::FromUtf8(AddressForMessages(address)) : Text(),
                   download.transfer->message);
  }
}

void FtpObject::Upload(Engine& engine, const Text& local, const Text& remote) {
  const std::string path = files::NativePath(local);
  // The local file must open and be a regular file, or it is error 201 with the name as given. The
  // descriptor is closed on every way out.
  const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    engine.ReportError(201, kStopIcon, local);
    return;
  }
  Text remoteName = remote;
  // An empty destination, or one ending in "/", gets the name from files::FileNameOf of the local
  // file appended.
  if (remoteName.empty() || remoteName.back() == u'/') remoteName += files::FileNameOf(local);
  if (server_.empty() && !IsFullAddress(text::ToUtf8(remoteName))) {
    close(fd);
    engine.ReportError(701, kStopIcon);
    return;
  }
  TransferRequest request = Request(Address(remoteName));
  request.uploadFile = fd;
  // The size lets libcurl announce the length. OnUpload reads the descriptor during
  // PerformTransfer, which is why it is closed only after that call returns.
  request.uploadSize = info.st_size;
  std::string reason;
  const std::optional<TransferResult> result = PerformTransfer(engine, request, {}, {}, reason);
  close(fd);
  if (!result) {
    ReportTransfer(engine, 999, {}, reason);
  } else if (!result->ok && !result->stopped) {
    // As with downloads, no reply or a refused login is error 701, and any other failure is 702.
    ReportTransfer(engine, result->status == 0 || result->status == 530 ? 701 : 702, {}, result->message);
  }
}

Text FtpObject::List(Engine& engine, const Text& folder) {
  if (server_.empty() && !IsFullAddress(text::ToUtf8(folder))) {
    engine.ReportError(701, kStopIcon);
    return {};
  }
  Text path = folder;
  // The trailing "/" makes the address a folder, which libcurl lists.
  if (path.empty() || path.back() != u'/') path += u'/';
  TransferRequest request = Request(Address(path));
  request.listNames = true;
  std::string listing;
  std::string reason;
  const std::optional<TransferResult> result = PerformTransfer(
      engine, request,
      [&](const char* data, size_t size) {
        listing.append(data, size);
        return true;
      },
      {}, reason);
  if (!result) {
    ReportTransfer(engine, 999, {}, reason);
    return {};
  }
  if (!result->ok) {
    // A stopped listing gives an empty result with no report.
    if (!result->stopped) ReportTransfer(engine, 701, {}, result->message);
    return {};
  }
  std::vector<Text> names;
  size_t start = 0;
  // One name per line: CRLF and LF endings both work, and a last line without an ending is kept.
  // Empty lines, "." and ".." are dropped.
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string name = listing.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty() && name != "." && name != "..") names.push_back(text::FromUtf8(name));
    start = end + 1;
  }
  return ItemsToList(names, u",");
}

FtpObject& FtpObjectOf(Engine& engine) {
  // One object per engine, created on first call and kept in a static map keyed by the engine's
  // address, so its properties persist between statements.
  static std::unordered_map<const Engine*, std::unique_ptr<FtpObject>> objects;
  std::unique_ptr<FtpObject>& object = objects[&engine];
  if (!object) object = std::make_unique<FtpObject>();
  return *object;
}

}  // namespace rvk::library::network
