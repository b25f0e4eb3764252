// The per-user mailbox of messages between running programs: one file per channel in the "mailbox" folder of the
// per-user runtime folder (platform/user_runtime_folder.h).
//
// A message replaces the channel's file whole (written beside it, then renamed over it), so a reader sees the old
// message or the new one, never a mix. Each message carries an identity of its own (sender, counter, time); a
// listener receives a message when its identity differs from the last it received. Listeners register with a file
// of their own (channel and PID), so the mailbox is removed only when the last listener of its channel is gone.
// An inotify watch on the folder wakes waiting programs when a message arrives.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "lang/text/text.h"

namespace rvk::native {

struct MailboxMessage {
  std::string identity;
  pid_t sender = 0;
  std::string bytes;  // the text in CP932
};

class Mailbox {
 public:
  Mailbox() = default;
  ~Mailbox();
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  // Opens the folder and its watch; false with `error` set.
  bool Open(std::string& error);
  // Replaces the channel's message; false with `error` set. `identity` receives the new message's identity.
  bool Post(const Text& channel, std::string_view bytes, std::string& identity, std::string& error);
  // The channel's message; none when there is none (or it is damaged).
  std::optional<MailboxMessage> Read(const Text& channel) const;
  // Registers and unregisters this process as a listener of `channel`. Leaving removes the channel's message when
  // no other listener is alive (a listener killed without leaving counts as gone).
  void Join(const Text& channel);
  void Leave(const Text& channel);
  // Readable when something in the folder changed; Drain reads the changes (true when there were any).
  int WatchDescriptor() const { return watch_; }
  bool Drain();

 private:
  std::string FileOf(const Text& channel) const;
  bool OtherListenerAlive(const Text& channel) const;
  int folder_ = -1;
  int watch_ = -1;
};

}  // namespace rvk::native
