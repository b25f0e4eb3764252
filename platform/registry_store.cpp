/*
 * Keeps a tree of keys and values in one text file in the registry export format, read and
 * rewritten whole. RegistryData parses that text into a flat list of keys, each holding its
 * values, with names matched under ASCII case folding, and serializes it back in the same form.
 * RegistryStore loads the file for every read; for a change it locks the file's folder, loads,
 * applies a change function and replaces the file through a temporary and a rename. The free
 * functions at the end tell whether a path or folder entry is the store's own, or a folder that
 * holds it.
 */
#include "platform/registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lang/text/utf.h"

namespace rvk::platform {

namespace fs = std::filesystem;

namespace {

// Written first by Serialize; Parse needs no check for it, since it comes before any "[key]" line
// and lines outside a key are skipped.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
// Bytes on one line of hex(1) output before a continuation: a 20-character text makes 42 bytes,
// broken after the 24th.
constexpr size_t kHexBytesPerLine = 24;
// Load refuses files larger than 64 MiB.
constexpr off_t kLargestStore = off_t{64} << 20;

// Folds ASCII letters only, so "Key" and "KEY" match but "É" and "é" stay different.
char16_t FoldChar(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool SameName(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  }
  return true;
}

bool StartsWithName(TextView text, TextView prefix) {
  return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

// So "A\B\" and "A\B" name the same key.
TextView WithoutTrailingBackslashes(TextView key) {
  while (!key.empty() && key.back() == u'\\') key.remove_suffix(1);
  return key;
}

bool HasControlCharacter(TextView text) {
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// A high surrogate must be followed at once by a low one; a low surrogate on its own, or a high
// one at the end, counts as unpaired.
bool HasUnpairedSurrogate(TextView text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
  }
  return false;
}

// Key paths and value names are written as they are, so they cannot carry what only hex data can.
bool StorableName(TextView name) { return !HasControlCharacter(name) && !HasUnpairedSurrogate(name); }

// The carriage return is trimmed because SplitLines splits on '\n' only, so CRLF files parse like
// LF ones.
TextView TrimTrailingBlanks(TextView text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r')) text.remove_suffix(1);
  return text;
}

TextView TrimBlanks(TextView text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  return TrimTrailingBlanks(text);
}

// A quoted text starting at text[0] == '"', with \\ and \" escaped. `end` is set past the closing quote.
std::optional<Text> ReadQuoted(TextView text, size_t& end) {
  Text out;
  for (size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"')) {
      out += text[++i];
    } else if (c == u'"') {
      end = i + 1;
      return out;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

// Escapes only backslash and quote, the two ReadQuoted unescapes: a"b is written as "a\"b".
void AppendQuoted(std::string& out, TextView text) {
  Text escaped = u"\"";
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') escaped += u'\\';
    escaped += c;
  }
  escaped += u'"';
  out += text::ToUtf8(escaped);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// At most eight hex digits, so the value cannot overflow 32 bits: "ffffffff" gives 4294967295, and
// "100000000" is refused.
std::optional<uint32_t> ReadDword(TextView digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char16_t c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

// The bytes of "hex...:" data ("41,00,42,00"), or nothing when it is not such a list.
std::optional<std::string> ReadHexBytes(TextView list) {
  std::string bytes;
  list = TrimBlanks(list);
  if (list.empty()) return bytes;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(u',', start);
    const TextView item = TrimBlanks(list.substr(start, comma == TextView::npos ? TextView::npos : comma - start));
    if (item.empty() || item.size() > 2) return std::nullopt;
    int value = 0;
    for (char16_t c : item) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    bytes += static_cast<char>(value);
    if (comma == TextView::npos) return bytes;
    start = comma + 1;
  }
}

// hex(1): a text as UTF-16LE bytes with one terminating zero.
std::optional<Text> DecodeHexString(TextView list) {
  const std::optional<std::string> bytes = ReadHexBytes(list);
  if (!bytes || bytes->size() % 2 != 0) return std::nullopt;
  Text out;
  for (size_t i = 0; i < bytes->size(); i += 2) {
    out += static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) |
                                 (static_cast<unsigned char>((*bytes)[i + 1]) << 8));
  }
  if (!out.empty() && out.back() == u'\0') out.pop_back();
  return out;
}

// `total` counts every byte written, the zero terminator included, so appendByte can tell the last
// byte and put no comma after it.
void AppendHexString(std::string& out, TextView text) {
  out += "hex(1):";
  size_t count = 0;
  const size_t total = (text.size() + 1) * 2;
  auto appendByte = [&](unsigned value) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02x", value & 0xFF);
    out += buffer;
    if (++count == total) return;
    out += ',';
    // After every 24th byte the data goes on after a backslash, a line break and an indent; Parse
    // joins these lines back.
    if (count % kHexBytesPerLine == 0) out += "\\\n  ";
  };
  for (char16_t c : text) {
    appendByte(c & 0xFF);
    appendByte(c >> 8);
  }
  appendByte(0);
  appendByte(0);
}

// A trailing odd byte is ignored.
Text DecodeUtf16Le(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned low = static_cast<unsigned char>(bytes[i]);
    const unsigned high = static_cast<unsigned char>(bytes[i + 1]);
    out += static_cast<char16_t>(low | (high << 8));
  }
  return out;
}

// Always at least one line: empty text gives one empty line, and text ending in '\n' gives a last
// empty line.
std::vector<TextView> SplitLines(TextView text) {
  std::vector<TextView> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find(u'\n', start);
    lines.push_back(text.substr(start, end == TextView::npos ? TextView::npos : end - start));
    if (end == TextView::npos) break;
    start = end + 1;
  }
  return lines;
}

// Reads errno at the call, so it must come before any other call that could change errno.
std::string ErrnoText(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// The file a path finally names: links resolved, relative paths made absolute.
fs::path Resolved(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : resolved;
}

// Loops because write may take fewer bytes than asked; on false, errno is the one from the failed
// write.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes the missing folders of `folder`, private to the user.
bool MakeFolders(const fs::path& folder, std::string* error) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) == 0) continue;
    struct stat info {};
    if (errno == EEXIST && stat(partial.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) errno = ENOTDIR;
    if (errno != EEXIST) {
      if (error) *error = ErrnoText("cannot make the folder", partial);
      return false;
    }
  }
  return true;
}

// An exclusive lock on the store's folder. The folder is the lock, not a file beside the store: a program could
// put a folder or a pipe where a lock file should be, but it cannot take the store's own folder away.
class FolderLock {
 public:
  // An open or lock failure leaves fd_ at -1, which held() reports. flock waits until other
  // holders release the lock and is retried when a signal interrupts it.
  explicit FolderLock(const fs::path& folder) {
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

// "hex:" carries no type; "hex(N):" takes N as hex digits, so "hex(7):41,00" gives type 7 and the
// bytes "A" and zero.
std::optional<RegistryHexData> DecodeRegistryHexData(TextView written) {
  RegistryHexData data;
  TextView list;
  if (StartsWithName(written, u"hex:")) {
    list = written.substr(4);
  } else if (StartsWithName(written, u"hex(")) {
    const size_t close = written.find(u"):");
    // `close` at 4 is "hex():" with no digits, and past 12 means more than eight digits.
    if (close == TextView::npos || close == 4 || close > 12) return std::nullopt;
    int type = 0;
    for (char16_t c : written.substr(4, close - 4)) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      type = type * 16 + digit;
    }
    data.type = type;
    list = written.substr(close + 2);
  } else {
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadHexBytes(list);
  if (!bytes) return std::nullopt;
  data.bytes = std::move(*bytes);
  return data;
}

// --- RegistryData ---

RegistryData RegistryData::Parse(std::string_view bytes) {
  Text text;
  // A UTF-16LE byte order mark selects UTF-16 decoding; otherwise the bytes are read as UTF-8,
  // with a UTF-8 byte order mark skipped.
  if (bytes.starts_with("\xFF\xFE")) {
    text = DecodeUtf16Le(bytes.substr(2));
  } else {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    text = text::FromUtf8(bytes);
  }

  RegistryData data;
  Key* current = nullptr;
  const std::vector<TextView> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextView line = TrimBlanks(lines[i]);
    if (line.empty() || line.front() == u';') continue;
    // The path lies between the '[' and the last ']'. A line without ']' or with an unstorable
    // path leaves no current key, so the values up to the next key line are dropped.
    if (line.front() == u'[') {
      const size_t close = line.rfind(u']');
      const TextView path =
          close == TextView::npos ? TextView() : WithoutTrailingBackslashes(line.substr(1, close - 1));
      // "[-key]" is an instruction to delete, not a key.
      current = (path.empty() || path.front() == u'-' || !data.CreateKey(path)) ? nullptr : data.FindKey(path);
      continue;
    }
    // Values before any key line, or under a rejected or deleting key line, are dropped.
    if (!current) continue;

    Text name;
    size_t at = 0;
    // '@' is the key's default value, kept under an empty name, which Serialize writes back as
    // '@'.
    if (line.front() == u'@') {
      at = 1;
    } else if (line.front() == u'"') {
      std::optional<Text> quoted = ReadQuoted(line, at);
      if (!quoted) continue;
      name = std::move(*quoted);
    } else {
      continue;
    }
    TextView rest = TrimBlanks(line.substr(at));
    if (rest.empty() || rest.front() != u'=') continue;
    rest = TrimBlanks(rest.substr(1));

    RegistryValue value;
    if (!rest.empty() && rest.front() == u'"') {
      size_t end = 0;
      std::optional<Text> quoted = ReadQuoted(rest, end);
      if (!quoted) continue;
      value = RegistryValue::String(std::move(*quoted));
    } else if (rest == u"-") {
      continue;  // an instruction to delete the value
    } else {
      // A backslash at the end continues the data on the next line (on the last line, onto nothing). The joined
      // data ends with neither a backslash nor a blank, so it is written back the way it was read.
      Text data(rest);
      for (;;) {
        data.resize(TrimTrailingBlanks(data).size());
        if (data.empty() || data.back() != u'\\') break;
        data.pop_back();
        // Advancing `i` here keeps the joined lines from being read again as lines of their own.
        if (i + 1 < lines.size()) data += TrimBlanks(lines[++i]);
      }
      // Continued lines that join into a quoted text or a deletion are no form a writer makes: not understood.
      if (data == u"-" || (!data.empty() && data.front() == u'"')) continue;
      const TextView view = data;
      std::optional<uint32_t> dword;
      std::optional<Text> string;
      // A dword with bad digits, such as "dword:xyz", falls to the kOther case below and is kept
      // as written.
      if (StartsWithName(view, u"dword:") && (dword = ReadDword(view.substr(6)))) {
        value = RegistryValue::Dword(*dword);
      } else if (StartsWithName(view, u"hex(1):") && (string = DecodeHexString(view.substr(7)))) {
        value = RegistryValue::String(std::move(*string));
      } else {
        // Every other form, hex data of any type included, is kept verbatim as kOther, so
        // Serialize writes it back unchanged.
        value = RegistryValue{RegistryValue::Kind::kOther, std::move(data), 0};
      }
    }
    // A name repeated within one key, matched without case, replaces the earlier value but keeps
    // the first spelling and position.
    bool replaced = false;
    for (Entry& entry : current->values) {
      if (SameName(entry.name, name)) {
        entry.value = std::move(value);
        replaced = true;
        break;
      }
    }
    if (!replaced) current->values.push_back({std::move(name), std::move(value)});
  }
  return data;
}

// Keys come out in list order, each as "[path]", then its values, then a blank line; kOther values
// are written as stored.
std::string RegistryData::Serialize() const {
  std::string out(kHeader);
  out += "\n\n";
  for (const Key& key : keys_) {
    out += "[" + text::ToUtf8(key.path) + "]\n";
    for (const Entry& entry : key.values) {
      if (entry.name.empty()) {
        out += '@';
      } else {
        AppendQuoted(out, entry.name);
      }
      out += '=';
      switch (entry.value.kind) {
        case RegistryValue::Kind::kString:
          // A quoted text cannot carry a line break or other control character without splitting
          // its line, so such texts go out as hex(1), which Parse reads back as a string.
          if (HasControlCharacter(entry.value.text) || HasUnpairedSurrogate(entry.value.text)) {
            AppendHexString(out, entry.value.text);
          } else {
            AppendQuoted(out, entry.value.text);
          }
          break;
        case RegistryValue::Kind::kDword: {
          char buffer[16];
          // Eight lowercase hex digits: 255 becomes dword:000000ff.
          std::snprintf(buffer, sizeof buffer, "dword:%08x", entry.value.dword);
          out += buffer;
          break;
        }
        case RegistryValue::Kind::kOther:
          out += text::ToUtf8(entry.value.text);
          break;
      }
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

RegistryData::Key* RegistryData::FindKey(TextView key) {
  key = WithoutTrailingBackslashes(key);
  for (Key& candidate : keys_) {
    if (SameName(candidate.path, key)) return &candidate;
  }
  return nullptr;
}

// The non-const lookup changes nothing, so the const one reuses it.
const RegistryData::Key* RegistryData::FindKey(TextView key) const {
  return const_cast<RegistryData*>(this)->FindKey(key);
}

const RegistryValue* RegistryData::Find(TextView key, TextView name) const {
  const Key* found = FindKey(key);
  if (!found) return nullptr;
  for (const Entry& entry : found->values) {
    if (SameName(entry.name, name)) return &entry.value;
  }
  return nullptr;
}

// True also for a key that exists only as the parent of stored ones: with only "A\B\C" stored,
// HasKey("A\B") is true. The backslash in the prefix keeps "A\Bc" from counting for "A\B".
bool RegistryData::HasKey(TextView key) const {
  key = WithoutTrailingBackslashes(key);
  if (key.empty()) return false;
  const Text prefix = Text(key) + u'\\';
  for (const Key& candidate : keys_) {
    if (SameName(candidate.path, key) || StartsWithName(candidate.path, prefix)) return true;
  }
  return false;
}

// Names in stored order, the default value as an empty name; an unknown key gives an empty list.
std::vector<Text> RegistryData::ValueNames(TextView key) const {
  std::vector<Text> names;
  if (const Key* found = FindKey(key)) {
    for (const Entry& entry : found->values) names.push_back(entry.name);
  }
  return names;
}

// Children come from the stored paths, including those that exist only as parents: for key "A"
// with "A\B\C" and "a\b" stored, the result is "B" once, in its first spelling.
std::vector<Text> RegistryData::SubKeyNames(TextView key) const {
  const Text prefix = Text(WithoutTrailingBackslashes(key)) + u'\\';
  std::vector<Text> names;
  for (const Key& candidate : keys_) {
    if (!StartsWithName(candidate.path, prefix)) continue;
    const TextView rest = TextView(candidate.path).substr(prefix.size());
    const TextView child = rest.substr(0, rest.find(u'\\'));
    // An empty child comes from a doubled backslash right after the prefix, such as "A\\B".
    if (child.empty()) continue;
    bool seen = false;
    for (const Text& name : names) seen = seen || SameName(name, child);
    if (!seen) names.emplace_back(child);
  }
  return names;
}

// Only the exact path is added, not its parents; HasKey and SubKeyNames infer those from prefixes.
// An existing key also gives true.
bool RegistryData::CreateKey(TextView key) {
  key = WithoutTrailingBackslashes(key);
  if (key.empty() || !StorableName(key)) return false;
  if (!FindKey(key)) keys_.push_back({Text(key), {}});
  return true;
}

// The value name passes the same check as key paths. Once CreateKey has succeeded, FindKey cannot
// return null.
bool RegistryData::Set(TextView key, TextView name, RegistryValue value) {
  if (!StorableName(name) || !CreateKey(key)) return false;
  Key& target = *FindKey(key);
  for (Entry& entry : target.values) {
    if (SameName(entry.name, name)) {
      entry.value = std::move(value);
      return true;
    }
  }
  target.values.push_back({Text(name), std::move(value)});
  return true;
}

// False when the key or the value is absent; the key stays even when its last value is removed.
bool RegistryData::Remove(TextView key, TextView name) {
  Key* found = FindKey(key);
  if (!found) return false;
  for (auto entry = found->values.begin(); entry != found->values.end(); ++entry) {
    if (SameName(entry->name, name)) {
      found->values.erase(entry);
      return true;
    }
  }
  return false;
}

// Removes the key with all its descendants: "A" removes "A\B" but not "AB". False when nothing
// matched.
bool RegistryData::RemoveKey(TextView key) {
  key = WithoutTrailingBackslashes(key);
  if (key.empty()) return false;
  const Text prefix = Text(key) + u'\\';
  const size_t before = keys_.size();
  std::erase_if(keys_, [&](const Key& candidate) {
    return SameName(candidate.path, key) || StartsWithName(candidate.path, prefix);
  });
  return keys_.size() != before;
}

// --- RegistryStore ---

fs::path RegistryStorePath() {
  // RVKRUN_REGISTRY wins; XDG_CONFIG_HOME is used only when absolute; otherwise HOME, or the
  // password database's home when HOME is unset, or "/" as a last resort. HOME=/home/u gives
  // /home/u/.config/rvkrun/registry.reg.
  if (const char* path = std::getenv("RVKRUN_REGISTRY"); path && *path) return path;
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : "/";
    }
    config = fs::path(home) / ".config";
  }
  return config / "rvkrun" / "registry.reg";
}

RegistryStore::RegistryStore(fs::path file) : file_(std::move(file)) {}

// A missing file is an empty registry, not an error. Reads take no lock; since Update replaces the
// file by rename, a reader sees either the old or the new file whole.
std::optional<RegistryData> RegistryStore::Load(std::string* error) const {
  // Non-blocking, so a named pipe put at the store's path cannot hold every run at its start.
  const int fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return RegistryData{};
    if (error) *error = ErrnoText("cannot read the registry store", file_);
    return std::nullopt;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestStore) {
    if (error) {
      *error = "cannot read the registry store " + file_.string() +
               (S_ISREG(info.st_mode) ? ": larger than a store can be" : ": not a regular file");
    }
    close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      if (error) *error = ErrnoText("cannot read the registry store", file_);
      close(fd);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  // Parse cannot fail: lines it does not understand are dropped.
  return RegistryData::Parse(bytes);
}

// Loads and parses the whole file on every call. A load failure and an absent value both give
// nullopt, told apart only by `error` being set.
std::optional<RegistryValue> RegistryStore::Read(TextView key, TextView name, std::string* error) const {
  const std::optional<RegistryData> data = Load(error);
  if (!data) return std::nullopt;
  const RegistryValue* value = data->Find(key, name);
  return value ? std::optional<RegistryValue>(*value) : std::nullopt;
}

// The order is: resolve, make the folders, lock, load, change, write a temporary, rename, sync the
// folder. A change returning false means there is nothing to write, which counts as success with
// the file untouched.
bool RegistryStore::Update(const std::function<bool(RegistryData&)>& change, std::string* error) {
  // Through a link, the file it names is replaced, not the link.
  const fs::path target = Resolved(file_);
  if (!MakeFolders(target.parent_path(), error)) return false;
  const FolderLock lock(target.parent_path());
  if (!lock.held()) {
    if (error) *error = ErrnoText("cannot lock the registry store's folder", target.parent_path());
    return false;
  }
  // Loading under the lock keeps concurrent updates from different processes from losing each
  // other's changes.
  std::optional<RegistryData> data = RegistryStore(target).Load(error);
  if (!data) return false;
  if (!change(*data)) return true;
  const std::string bytes = data->Serialize();

  // The temporary sits in the same folder, so the rename stays within one file system and replaces
  // the store in one step.
  std::string temporary = target.string() + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot write the registry store", target);
    return false;
  }
  struct stat existing {};
  // An existing store keeps its mode; a new one keeps the 0600 mkostemp creates.
  if (stat(target.c_str(), &existing) == 0) fchmod(fd, existing.st_mode & 07777);
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  // Saved because close may change errno before the error text is built.
  const int writeErrno = errno;
  close(fd);
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    // When the rename failed, errno is the rename's own; the saved value is restored only for a
    // failed write.
    if (written) errno = writeErrno;
    if (error) *error = ErrnoText("cannot write the registry store", target);
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int folder = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

// A refusal by Set makes the change return false, so Update writes nothing and returns true;
// `refused` turns that into false and replaces any error text with the reason.
bool RegistryStore::WriteString(TextView key, TextView name, TextView value, std::string* error) {
  bool refused = false;
  const bool done = Update([&](RegistryData& data) {
    refused = !data.Set(key, name, RegistryValue::String(Text(value)));
    return !refused;
  }, error);
  if (refused && error) *error = "a key path or value name holds a control character or a lone surrogate";
  return done && !refused;
}

bool RegistryStore::WriteDword(TextView key, TextView name, uint32_t value, std::string* error) {
  bool refused = false;
  const bool done = Update([&](RegistryData& data) {
    refused = !data.Set(key, name, RegistryValue::Dword(value));
    return !refused;
  }, error);
  if (refused && error) *error = "a key path or value name holds a control character or a lone surrogate";
  return done && !refused;
}

// Deleting an absent value is not an error: Remove returns false, so Update writes nothing and
// returns true.
bool RegistryStore::DeleteValue(TextView key, TextView name, std::string* error) {
  return Update([&](RegistryData& data) { return data.Remove(key, name); }, error);
}

// --- The store's own files ---

bool IsRegistryStoreFile(const fs::path& path) {
  const fs::path store = Resolved(RegistryStorePath());
  const fs::path candidate = Resolved(path);
  if (candidate.parent_path() == store.parent_path()) {
    const std::string name = candidate.filename().string();
    const std::string storeName = store.filename().string();
    // The lock file and the temporary files are the store's name with a suffix.
    if (name == storeName || name.starts_with(storeName + ".")) return true;
  }
  struct stat candidateInfo {};
  if (stat(candidate.c_str(), &candidateInfo) != 0) return false;
  fs::path lockPath = store;
  lockPath += ".lock";
  for (const fs::path& own : {store, lockPath}) {
    struct stat ownInfo {};
    if (stat(own.c_str(), &ownInfo) == 0 && ownInfo.st_dev == candidateInfo.st_dev &&
        ownInfo.st_ino == candidateInfo.st_ino) {
      return true;
    }
  }
  return false;
}

// Works like IsRegistryStoreFile for an entry of an open folder. The folder matches the store's
// folder by device and inode, however it was reached; fstatat with no flags follows a link at the
// entry.
bool IsRegistryStoreEntry(int folder, const std::string& name) {
  const fs::path store = Resolved(RegistryStorePath());
  struct stat folderInfo {};
  struct stat storeFolderInfo {};
  if (fstat(folder, &folderInfo) == 0 && stat(store.parent_path().c_str(), &storeFolderInfo) == 0 &&
      folderInfo.st_dev == storeFolderInfo.st_dev && folderInfo.st_ino == storeFolderInfo.st_ino) {
    const std::string storeName = store.filename().string();
    if (name == storeName || name.starts_with(storeName + ".")) return true;
  }
  struct stat entryInfo {};
  if (fstatat(folder, name.c_str(), &entryInfo, 0) != 0) return false;
  fs::path lockPath = store;
  lockPath += ".lock";
  for (const fs::path& own : {store, lockPath}) {
    struct stat ownInfo {};
    if (stat(own.c_str(), &ownInfo) == 0 && ownInfo.st_dev == entryInfo.st_dev && ownInfo.st_ino == entryInfo.st_ino) {
      return true;
    }
  }
  return false;
}

// True only for a proper ancestor of the store, compared part by part after resolving: for a store
// at /home/u/.config/rvkrun/registry.reg, "/home/u" and "/" hold it, while the store itself does
// not.
bool HoldsRegistryStore(const fs::path& path) {
  // Compared part by part; a path ending in "/" has an empty last part.
  auto parts = [](const fs::path& whole) {
    std::vector<fs::path> list;
    for (const fs::path& part : whole) {
      if (!part.empty()) list.push_back(part);
    }
    return list;
  };
  const std::vector<fs::path> store = parts(Resolved(RegistryStorePath()));
  const std::vector<fs::path> folder = parts(Resolved(path));
  return folder.size() < store.size() && std::equal(folder.begin(), folder.end(), store.begin());
}

}  // namespace rvk::platform
