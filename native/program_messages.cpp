/*
 * Carries messages between running programs through a per-run service that the engine keeps under
 * the name kServiceName. StartCommand makes the ProgramMessages service on first use, opening its
 * Mailbox, and then points it at a channel and a handler procedure. SendMessage encodes the text
 * as CP932 and posts it to that channel. Poll, a RunService override, drains the mailbox, reads
 * the channel's newest message, and runs the handler once for each message identity it has not
 * seen yet. LastMessage returns the decoded text of that message, and EndRun leaves the channel.
 */
#include "native/program_messages.h"

#include <memory>
#include <string>

#include "lang/engine/binding.h"
#include "lang/text/utf.h"
#include "library/encodings/cp932.h"
#include "native/mailbox.h"

namespace rvk::native {

using namespace engine;

namespace {

constexpr TextView kServiceName = u"プログラム間通信";
constexpr TextView kNotEnabled = u"Ruvakiプログラム間通信が有効ではありません。";
constexpr TextView kTooLong = u"プログラム間通信で送れるのは255バイトまでです。\\n%1バイトの文字は送信できません。";
// The limit counts CP932 bytes, not characters: 128 full-width characters encode to 256 bytes and
// are refused.
constexpr size_t kLongestMessage = 255;  // bytes in CP932

class ProgramMessages final : public RunService {
 public:
  explicit ProgramMessages(Engine& engine) : engine_(engine) {}
  bool Open(std::string& error) { return mailbox_.Open(error); }

  void OpenChannel(const Text& channel, const Text& handler) {
    // Leaving the old channel first means a second 開始 moves the service to the new channel rather
    // than listening on both.
    if (open_) mailbox_.Leave(channel_);
    channel_ = channel;
    handler_ = handler;
    // Clearing the identity lets the first message read on the new channel run the handler even if
    // it matches the old channel's last one.
    lastIdentity_.clear();
    open_ = true;
    pending_ = true;  // a message already waiting counts as new
    mailbox_.Join(channel_);
  }

  void Send(const Text& message) {
    const std::string bytes = encodings::EncodeCp932(message);
    if (bytes.size() > kLongestMessage) {
      // The byte count fills %1, so a 300-byte text reports 300, and nothing is posted.
      engine_.ReportErrorText(Text(kTooLong), 90, kWarningIcon, text::FromAscii(std::to_string(bytes.size())));
      return;
    }
    std::string identity, error;
    if (!mailbox_.Post(channel_, bytes, identity, error)) {
      engine_.ReportErrorText(u"プログラム間通信のメッセージを送信できません。\\n%1", 90, kWarningIcon,
                              text::FromUtf8(error));
      return;
    }
    // Setting pending makes the next Poll read the channel even when Drain reports nothing, so the
    // program's own message also runs its handler.
    pending_ = true;
  }

  const Text& Last() const { return lastMessage_; }

  void Poll() override {
    if (!open_) return;
    // Drain only signals new activity; the read below happens once per signal or send, not on
    // every Poll.
    if (mailbox_.Drain()) pending_ = true;
    if (!pending_) return;
    pending_ = false;
    const std::optional<MailboxMessage> message = mailbox_.Read(channel_);
    // The identity check keeps a message that is read twice from running the handler twice.
    if (!message || message->identity == lastIdentity_) return;
    lastIdentity_ = message->identity;
    lastMessage_ = encodings::DecodeCp932(message->bytes);
    engine_.CallProcedure(handler_, {}, Engine::kAsCommand, nullptr);
  }

  // A descriptor of -1 while no channel is open gives the engine nothing to wait on.
  int WakeDescriptor() const override { return open_ ? mailbox_.WatchDescriptor() : -1; }

  void EndRun() override {
    if (open_) mailbox_.Leave(channel_);
    open_ = false;
  }

 private:
  Engine& engine_;
  Mailbox mailbox_;
  bool open_ = false;
  bool pending_ = false;
  Text channel_;
  Text handler_;
  std::string lastIdentity_;
  Text lastMessage_;
};

ProgramMessages* Service(Engine& engine) {
  // The cast relies on this file adding nothing but a ProgramMessages under kServiceName.
  return static_cast<ProgramMessages*>(engine.FindRunService(kServiceName));
}

}  // namespace

void StartCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // 通信 as a word or as a quoted text; any other word starts nothing.
  if (engine.EvaluatePhrase(statement.Operand) != u"通信") return;
  Text channelPhrase = u"で";
  BindParticles(statement, {&channelPhrase});
  const Text channel = engine.EvaluatePhrase(channelPhrase);
  ProgramMessages* service = Service(engine);
  if (service == nullptr) {
    // The service is opened before it is added, so a failed Open leaves no service behind and a
    // later 送信 reports kNotEnabled.
    auto made = std::make_unique<ProgramMessages>(engine);
    std::string error;
    if (!made->Open(error)) {
      engine.ReportErrorText(u"プログラム間通信を開始できません。\\n%1", 90, kWarningIcon, text::FromUtf8(error));
      return;
    }
    service = made.get();
    engine.AddRunService(Text(kServiceName), std::move(made));
  }
  // The statement's Target names the handler procedure that Poll calls.
  service->OpenChannel(channel, statement.Target);
}

void SendMessage(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  ProgramMessages* service = Service(engine);
  // The operand is evaluated before the service check, so its evaluation still happens when
  // messaging is not enabled.
  const Text message = engine.EvaluatePhrase(statement.Operand);
  if (service == nullptr) {
    engine.ReportErrorText(Text(kNotEnabled), 90, kWarningIcon);
    return;
  }
  service->Send(message);
}

void LastMessage(Text& result, const Text&, Engine& engine) {
  const ProgramMessages* service = Service(engine);
  // The result is empty until 開始 has made the service.
  result = service ? service->Last() : Text();
}

}  // namespace rvk::native
