#include "lang/engine/console_dialogs.h"

#include <istream>
#include <ostream>
#include <string>

#include "lang/reader/brackets.h"
#include "lang/text/utf.h"

namespace rvk::engine {

namespace {

constexpr BoxButton kOkButton{kOk, u"OK"};
constexpr BoxButton kCancelButton{kCancel, u"キャンセル"};
constexpr BoxButton kAbortButton{kAbort, u"中止"};
constexpr BoxButton kRetryButton{kRetry, u"再試行"};
constexpr BoxButton kIgnoreButton{kIgnore, u"無視"};
constexpr BoxButton kYesButton{kYes, u"はい"};
constexpr BoxButton kNoButton{kNo, u"いいえ"};

// What the end of input answers: Cancel where the box has it, else its most cautious button.
int EndOfInputAnswer(int style) {
  switch (style & 0xF) {
    case kOkOnly: return kOk;
    case kAbortRetryIgnore: return kAbort;
    case kYesNo: return kNo;
    default: return kCancel;
  }
}

// Full-width digits and letters typed at the prompt count as their half-width forms.
Text ToHalfWidthAscii(TextView text) {
  Text out(text);
  for (auto& c : out) {
    if (c >= u'！' && c <= u'～') c = static_cast<char16_t>(c - 0xFEE0);
  }
  return out;
}

}  // namespace

std::vector<BoxButton> ButtonsOf(int style) {
  switch (style & 0xF) {
    case kOkCancel: return {kOkButton, kCancelButton};
    case kAbortRetryIgnore: return {kAbortButton, kRetryButton, kIgnoreButton};
    case kYesNoCancel: return {kYesButton, kNoButton, kCancelButton};
    case kYesNo: return {kYesButton, kNoButton};
    case kRetryCancel: return {kRetryButton, kCancelButton};
    default: return {kOkButton};
  }
}

int ParseBoxAnswer(TextView answer, int style) {
  const Text typed = ToHalfWidthAscii(reader::TrimSpaces(answer));
  for (const BoxButton& button : ButtonsOf(style)) {
    if (typed == text::FromAscii(std::to_string(button.number)) || typed == ToHalfWidthAscii(button.label)) {
      return button.number;
    }
  }
  return 0;
}

ConsoleDialogs::ConsoleDialogs(std::istream& in, std::ostream& out, std::ostream& err)
    : in_(in), out_(out), err_(err), errors_(err) {}

void ConsoleDialogs::WriteText(std::ostream& stream, const Text& text) {
  std::string bytes = text::ToUtf8(text);
  std::string unix;
  unix.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    unix += bytes[i];
  }
  stream << unix << '\n';
  stream.flush();
}

std::optional<Text> ConsoleDialogs::ReadLine() {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return text::FromUtf8(line);
}

void ConsoleDialogs::ShowMessage(const Text& message, int, const Text&) { WriteText(out_, message); }

// As a message: the title and icon of a balloon, like a box's caption and icon, say nothing on a terminal.
bool ConsoleDialogs::ShowNotification(const Text&, const Text& text, int) {
  WriteText(out_, text);
  return true;
}

// A question and its buttons are a prompt, not output: they go to standard error, so a program's standard
// output holds only what it displays, even when its answers come from a file.
int ConsoleDialogs::MessageBox(const Text& message, int style, const Text&) {
  WriteText(err_, message);
  const std::vector<BoxButton> buttons = ButtonsOf(style);
  if (buttons.size() == 1) return buttons.front().number;
  Text choices;
  for (const BoxButton& button : buttons) {
    if (!choices.empty()) choices += u"  ";
    choices += text::FromAscii(std::to_string(button.number)) + u": " + Text(button.label);
  }
  for (;;) {
    WriteText(err_, choices);
    const std::optional<Text> line = ReadLine();
    if (!line) return EndOfInputAnswer(style);
    if (const int answer = ParseBoxAnswer(*line, style)) return answer;
  }
}

int ConsoleDialogs::ErrorBox(const Text& message, int, const Text&) {
  WriteText(err_, message);
  return kOk;
}

int ConsoleDialogs::ShowErrorReport(const ErrorReport& report, int, const Text&) {
  errors_.Print(report);
  return kOk;
}

std::optional<Text> ConsoleDialogs::InputBox(const Text& prompt, const Text&, const Text& defaultText) {
  WriteText(err_, defaultText.empty() ? prompt : prompt + u" [" + defaultText + u"]");
  std::optional<Text> line = ReadLine();
  if (line && line->empty()) return defaultText;
  return line;
}

std::optional<Text> ConsoleDialogs::ChooseFileToOpen(const Text&, const Text&) {
  throw DialogUnavailable{u"no file dialog on the terminal"};
}

}  // namespace rvk::engine
