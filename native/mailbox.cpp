/*
 * Keeps each channel's latest message in a file of its own inside a private mailbox folder, plus
 * one empty listener file for each process that joined. Post writes a temporary file and renames
 * it onto the channel's file. Read takes the magic line, the identity and the sender PID from at
 * most 4096 bytes. Join clears a stale message before registering. Leave unregisters and removes
 * the message when OtherListenerAlive finds no live listener, and that scan also deletes the
 * listener files of dead processes. The folder and inotify descriptors that Open sets up are
 * shared by all of these and closed by the destructor.
 */
#include "native/mailbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "lang/text/utf.h"
#include "platform/user_runtime_folder.h"

namespace rvk::native {

namespace {

constexpr std::string_view kMagic = "RVKMAIL1\n";
constexpr size_t kLargestFile = 4096;
constexpr size_t kLongestPlainKey = 100;

// kill with signal 0 only tests whether the process exists; EPERM means it exists but belongs to
// someone else.
bool Alive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// A file-name-safe key for a channel name of any length or content.
std::string ChannelKey(const Text& channel) {
  const std::string bytes = text::ToUtf8(channel);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string key;
  // A short name becomes two hex digits per UTF-8 byte, so "ab" gives "6162". A name over 100
  // bytes becomes "h" plus a 64-bit FNV-1a hash, so two long names can share one key.
  if (bytes.size() <= kLongestPlainKey) {
    for (unsigned char c : bytes) {
      key += kDigits[c >> 4];
      key += kDigits[c & 15];
    }
    return key;
  }
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  char hashed[24];
  std::snprintf(hashed, sizeof hashed, "h%016llx", static_cast<unsigned long long>(hash));
  return hashed;
}

// The trailing "-" stops one channel's prefix from matching a channel whose key merely begins with
// it: "l-61-" does not match "l-6162-…". The PID follows the dash.
std::string ListenerPrefix(const Text& channel) { return "l-" + ChannelKey(channel) + "-"; }

}  // namespace

Mailbox::~Mailbox() {
  if (watch_ >= 0) close(watch_);
  if (folder_ >= 0) close(folder_);
}

bool Mailbox::Open(std::string& error) {
  platform::UserRuntimeFolder base = platform::OpenUserRuntimeFolder();
  if (base.fd < 0) {
    error = base.error;
    return false;
  }
  // The subfolder is opened relative to base.fd, which is not needed after this.
  folder_ = platform::OpenPrivateSubfolder(base.fd, "mailbox", error);
  close(base.fd);
  if (folder_ < 0) {
    error = base.path + "/" + error;
    return false;
  }
  // IN_NONBLOCK lets Drain read until the queue is empty without blocking.
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const std::string path = base.path + "/mailbox";
  // Only arrivals by rename, finished writes and deletions produce events. A watch that cannot be
  // added still leaves Open successful.
  if (watch_ >= 0 && inotify_add_watch(watch_, path.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
    close(watch_);
    watch_ = -1;  // without a watch, waits still poll every 20 ms
  }
  return true;
}

std::string Mailbox::FileOf(const Text& channel) const { return "m-" + ChannelKey(channel); }

bool Mailbox::Post(const Text& channel, std::string_view bytes, std::string& identity, std::string& error) {
  // The counter is shared by every channel of this process. It keeps two posts made in the same
  // nanosecond apart and also names the temporary file.
  static unsigned long counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // For example, PID 1234 posting a seventh time at second 50, nanosecond 5 gets the identity
  // "1234-7-50.5".
  identity = std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" + std::to_string(now.tv_sec) + "." +
             std::to_string(now.tv_nsec);
  // The layout is a magic line, an identity line and a sender-PID line, then the raw bytes; Read
  // splits them in the same order.
  const std::string content =
      std::string(kMagic) + identity + "\n" + std::to_string(getpid()) + "\n" + std::string(bytes);
  const std::string temporary = ".t-" + std::to_string(getpid()) + "-" + std::to_string(counter);
  // O_EXCL together with O_NOFOLLOW makes the open fail on an existing file or symbolic link of
  // that name instead of writing through it.
  const int fd = openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  // renameat replaces the channel's file in one step, so readers only ever see whole messages. On
  // any failure the temporary file is removed.
  if (close(fd) != 0 || !written || renameat(folder_, temporary.c_str(), folder_, FileOf(channel).c_str()) != 0) {
    error = std::strerror(errno);
    unlinkat(folder_, temporary.c_str(), 0);
    return false;
  }
  return true;
}

std::optional<MailboxMessage> Mailbox::Read(const Text& channel) const {
  const int fd = openat(folder_, FileOf(channel).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // At most 4096 bytes are read, and anything longer is cut off. The loop stops at end of file or
  // on a read error.
  std::string content(kLargestFile, '\0');
  size_t got = 0;
  for (ssize_t n; got < content.size() && (n = read(fd, content.data() + got, content.size() - got)) > 0;) {
    got += static_cast<size_t>(n);
  }
  close(fd);
  content.resize(got);
  // A file without the magic line, or without both line ends after it, counts as no message.
  if (!content.starts_with(kMagic)) return std::nullopt;
  const size_t identityEnd = content.find('\n', kMagic.size());
  const size_t senderEnd = identityEnd == std::string::npos ? std::string::npos : content.find('\n', identityEnd + 1);
  if (senderEnd == std::string::npos) return std::nullopt;
  MailboxMessage message;
  message.identity = content.substr(kMagic.size(), identityEnd - kMagic.size());
  // atol gives 0 for a malformed PID, and Alive treats 0 as not alive.
  message.sender = static_cast<pid_t>(std::atol(content.substr(identityEnd + 1, senderEnd - identityEnd - 1).c_str()));
  message.bytes = content.substr(senderEnd + 1);
  return message;
}

bool Mailbox::OtherListenerAlive(const Text& channel) const {
  const std::string prefix = ListenerPrefix(channel);
  // The descriptor is duplicated because closedir closes the one fdopendir took, while folder_
  // must stay open. The copy shares folder_'s position, hence rewinddir.
  const int listFd = dup(folder_);
  DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (dir == nullptr) {
    if (listFd >= 0) close(listFd);
    return false;
  }
  rewinddir(dir);
  bool alive = false;
  std::vector<std::string> gone;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    // The PID is the text after the prefix. This process's own file is skipped, so only other
    // listeners count.
    const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
    if (pid == getpid()) continue;
    if (Alive(pid)) {
      alive = true;
    } else {
      gone.push_back(name);
    }
  }
  closedir(dir);
  // Files of dead listeners are removed after the scan, not while readdir is still walking the
  // folder.
  for (const std::string& name : gone) unlinkat(folder_, name.c_str(), 0);
  return alive;
}

void Mailbox::Join(const Text& channel) {
  // A message whose sender and listeners are all gone (killed before they could clean up) is stale.
  if (const std::optional<MailboxMessage> message = Read(channel);
      message && !Alive(message->sender) && !OtherListenerAlive(channel)) {
    // The message is removed only when neither its sender nor another listener is alive, so a
    // conversation still in progress keeps its message.
    unlinkat(folder_, FileOf(channel).c_str(), 0);
  }
  const std::string listener = ListenerPrefix(channel) + std::to_string(getpid());
  // There is no O_EXCL, so joining the same channel twice reuses the same file.
  const int fd = openat(folder_, listener.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

void Mailbox::Leave(const Text& channel) {
  unlinkat(folder_, (ListenerPrefix(channel) + std::to_string(getpid())).c_str(), 0);
  // The message goes only when no live listener of the channel remains after this process
  // unregisters.
  if (!OtherListenerAlive(channel)) unlinkat(folder_, FileOf(channel).c_str(), 0);
}

bool Mailbox::Drain() {
  // Without a watch, every call reports a change, so callers read the channel on each poll.
  if (watch_ < 0) return true;  // no watch: every poll reads
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  while (read(watch_, buffer, sizeof buffer) > 0) changed = true;
  return changed;
}

}  // namespace rvk::native
