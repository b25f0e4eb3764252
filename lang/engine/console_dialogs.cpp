/*
 * Provides the engine's dialogs on a terminal: displayed messages go to the output stream, while
 * questions, prompts and complaints go to the error stream, and answers are read one line at a
 * time from the input stream. A message box lists numbered buttons and asks again until a number
 * or label is typed. The input, file, folder, colour, font, page-setup and printer dialogs prompt
 * and check their answers the same way, giving nullopt when input ends. Full-width ASCII typed at
 * a prompt is folded to half-width before matching, and text crosses the streams as UTF-8.
 */
#include "lang/engine/console_dialogs.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

#include "lang/reader/brackets.h"
#include "lang/text/utf.h"

namespace rvk::engine {

namespace {

// A button's number and its label; either may be typed as the answer.
constexpr BoxButton kOkButton{kOk, u"OK"};
constexpr BoxButton kCancelButton{kCancel, u"キャンセル"};
constexpr BoxButton kAbortButton{kAbort, u"中止"};
constexpr BoxButton kRetryButton{kRetry, u"再試行"};
constexpr BoxButton kIgnoreButton{kIgnore, u"無視"};
constexpr BoxButton kYesButton{kYes, u"はい"};
constexpr BoxButton kNoButton{kNo, u"いいえ"};

// What the end of input answers: Cancel where the box has it, else its most cautious button.
int EndOfInputAnswer(int style) {
  // Only the low four bits choose the style; Yes/No/Cancel, Retry/Cancel and OK/Cancel all fall to
  // the default and answer Cancel.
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
    // U+FF01 to U+FF5E minus 0xFEE0 gives 0x21 to 0x7E, so "６" becomes "6" and "，" becomes ",";
    // the full-width space lies outside and stays.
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
    // OK-only and any unknown style give a single OK button.
    default: return {kOkButton};
  }
}

int ParseBoxAnswer(TextView answer, int style) {
  const Text typed = ToHalfWidthAscii(reader::TrimSpaces(answer));
  for (const BoxButton& button : ButtonsOf(style)) {
    // Labels match after folding but with case kept, so "ＯＫ" matches OK while "ok" does not.
    if (typed == text::FromAscii(std::to_string(button.number)) || typed == ToHalfWidthAscii(button.label)) {
      return button.number;
    }
  }
  // 0 means no button matched, which MessageBox takes as a cue to ask again.
  return 0;
}

ConsoleDialogs::ConsoleDialogs(std::istream& in, std::ostream& out, std::ostream& err)
    : in_(in), out_(out), err_(err) {}

void ConsoleDialogs::WriteText(std::ostream& stream, const Text& text) {
  std::string bytes = text::ToUtf8(text);
  std::string unix;
  unix.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only the carriage return of a CRLF pair is dropped, so a lone "\r" is still written.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    unix += bytes[i];
  }
  stream << unix << '\n';
  // The flush makes a prompt visible before the following read blocks.
  stream.flush();
}

std::optional<Text> ConsoleDialogs::ReadLine() {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  // A trailing carriage return is dropped, so answer files with CRLF line ends still match labels
  // and numbers.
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

// Reads no input and always answers OK.
int ConsoleDialogs::ErrorBox(const Text& message, int, const Text&) {
  WriteText(err_, message);
  return kOk;
}

std::optional<Text> ConsoleDialogs::InputBox(const Text& prompt, const Text&, const Text& defaultText) {
  WriteText(err_, defaultText.empty() ? prompt : prompt + u" [" + defaultText + u"]");
  std::optional<Text> line = ReadLine();
  // An empty line yields the default, which may itself be empty; the line is not trimmed, so
  // spaces typed come back as they are.
  if (line && line->empty()) return defaultText;
  return line;
}

std::optional<Text> ConsoleDialogs::ChooseFileToOpen(const Text&, const Text&) {
  // There is no terminal form of this dialog; callers must catch DialogUnavailable.
  throw DialogUnavailable{u"no file dialog on the terminal"};
}

}  // namespace rvk::engine

namespace rvk::engine {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const Text& text) { return fs::path(text::ToUtf8(text)); }
Text TextOf(const fs::path& path) { return text::FromUtf8(path.string()); }

// A typed path as a dialog gives it: absolute, from the current folder.
Text FullPath(const Text& typed) {
  std::error_code error;
  const fs::path full = fs::absolute(PathOf(typed), error);
  return error ? typed : TextOf(full.lexically_normal());
}

// Only the ASCII comma separates; parts are trimmed, and empty ones are dropped, so "a, ,b" gives
// two names.
std::vector<Text> SplitAtCommas(const Text& line) {
  std::vector<Text> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(u',', start);
    const Text part(reader::TrimSpaces(TextView(line).substr(start, comma == Text::npos ? Text::npos : comma - start)));
    if (!part.empty()) parts.push_back(part);
    if (comma == Text::npos) return parts;
    start = comma + 1;
  }
}

bool IsYes(TextView answer) {
  const Text typed = ToHalfWidthAscii(reader::TrimSpaces(answer));
  // Anything else, including "YES" or "n", counts as no.
  return typed == u"はい" || typed == u"y" || typed == u"Y" || typed == u"yes" || typed == u"6";
}

}  // namespace

std::optional<CommonDialogAnswer> ConsoleDialogs::ShowCommonDialog(const CommonDialogRequest& request) {
  CommonDialogAnswer answer;
  // The answer starts as a copy of the request, so a dialog that sets one field returns all the
  // others as they were asked.
  answer.colour = request.colour;
  answer.customColours = request.customColours;
  answer.fontName = request.fontName;
  answer.fontSize = request.fontSize;
  answer.bold = request.bold, answer.italic = request.italic;
  answer.underline = request.underline, answer.strikeOut = request.strikeOut;
  answer.margins = request.margins;
  // Each dialog asks until it has an answer it can give; the end of input (or an empty line where nothing is
  // chosen) cancels.
  auto ask = [&](const Text& prompt) -> std::optional<Text> {
    WriteText(err_, prompt);
    std::optional<Text> line = ReadLine();
    if (line) *line = Text(reader::TrimSpaces(*line));
    return line;
  };
  const Text title = request.title.empty() ? Text() : u"（" + request.title + u"）";
  switch (request.kind) {
    case CommonDialogKind::kOpenFile:
      for (;;) {
        const std::optional<Text> line = ask(
            (request.multiple ? Text(u"開くファイル名を入力してください（複数は , で区切る）") : Text(u"開くファイル名を入力してください")) +
            title + u":");
        if (!line || line->empty()) return std::nullopt;
        // Cleared for each attempt, so names from a rejected line do not carry over into the next
        // answer.
        answer.files.clear();
        bool missing = false;
        // A single-file dialog takes the whole line as one name, commas included.
        for (const Text& file : request.multiple ? SplitAtCommas(*line) : std::vector<Text>{*line}) {
          const Text full = FullPath(file);
          std::error_code error;
          if (request.mustExist && !fs::is_regular_file(PathOf(full), error)) {
            WriteText(err_, u"「" + file + u"」は見つかりません。");
            missing = true;
          }
          answer.files.push_back(full);
        }
        // Every missing name is reported before asking again, and a line of commas alone gives no
        // files and also asks again.
        if (!missing && !answer.files.empty()) return answer;
      }
    case CommonDialogKind::kSaveFile:
      for (;;) {
        const std::optional<Text> line = ask(u"保存するファイル名を入力してください" + title + u":");
        if (!line || line->empty()) return std::nullopt;
        const Text full = FullPath(*line);
        std::error_code error;
        if (request.confirmOverwrite && fs::exists(PathOf(full), error)) {
          const std::optional<Text> yes = ask(u"「" + full + u"」は既にあります。上書きしますか？ (はい/いいえ):");
          // End of input at the overwrite question cancels the dialog; any answer other than yes
          // asks for a new name.
          if (!yes) return std::nullopt;
          if (!IsYes(*yes)) continue;
        }
        answer.files = {full};
        return answer;
      }
    case CommonDialogKind::kFolder:
      for (;;) {
        const std::optional<Text> line = ask(u"フォルダを選択してください。" + title + u":");
        if (!line || line->empty()) return std::nullopt;
        Text full = FullPath(*line);
        std::error_code error;
        if (!fs::is_directory(PathOf(full), error)) {
          WriteText(err_, u"「" + *line + u"」はフォルダではありません。");
          continue;
        }
        // A chosen folder always ends in "/".
        if (full.empty() || full.back() != u'/') full += u'/';
        answer.files = {full};
        return answer;
      }
    case CommonDialogKind::kColour:
      for (;;) {
        const std::optional<Text> line = ask(u"色を入力してください（赤、&hFF0000 …）:");
        if (!line || line->empty()) return std::nullopt;
        // Colour names are read only by the request's readColour; without it no line is accepted,
        // and only an empty line or end of input leaves the loop.
        const std::optional<uint32_t> colour = request.readColour ? request.readColour(*line) : std::nullopt;
        if (!colour) {
          WriteText(err_, u"「" + *line + u"」は色ではありません。");
          continue;
        }
        answer.colour = *colour;
        return answer;
      }
    case CommonDialogKind::kFont: {
      // Asked once: any non-empty name is accepted unchecked.
      const std::optional<Text> line = ask(u"フォント名を入力してください:");
      if (!line || line->empty()) return std::nullopt;
      answer.fontName = *line;
      return answer;
    }
    case CommonDialogKind::kPageSetup:
      for (;;) {
        Text current;
        for (int margin : request.margins) {
          current += (current.empty() ? Text() : Text(u",")) + text::FromAscii(std::to_string(margin));
        }
        // An empty line keeps the margins shown.
        const std::optional<Text> line = ask(u"余白を入力してください（左,上,右,下 mm） [" + current + u"]:");
        if (!line) return std::nullopt;
        if (line->empty()) return answer;
        // Folding first lets "１０，２０，１０，２０" be read like "10,20,10,20".
        const std::vector<Text> parts = SplitAtCommas(ToHalfWidthAscii(*line));
        bool ok = parts.size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) {
          const std::string digits = text::ToUtf8(parts[i]);
          // Each of the four parts must be one to five ASCII digits, so std::stoi gets at most
          // 99999 and cannot overflow.
          ok = !digits.empty() && digits.size() < 6 && digits.find_first_not_of("0123456789") == std::string::npos;
          if (ok) answer.margins[i] = std::stoi(digits);
        }
        if (ok) return answer;
        WriteText(err_, u"四つの数を , で区切って入力してください。");
      }
    case CommonDialogKind::kPrint:
      for (;;) {
        // The printers by number; an empty line keeps the current one.
        for (size_t i = 0; i < request.printers.size(); ++i) {
          WriteText(err_, text::FromAscii(std::to_string(i + 1)) + u": " + request.printers[i]);
        }
        // Printers are listed from 1, and an empty line keeps the current printer even when it is
        // not in the list.
        const std::optional<Text> line = ask(u"印刷するプリンタを選んでください（番号か名前） [" + request.printer + u"]:");
        if (!line) return std::nullopt;
        if (line->empty()) {
          answer.printer = request.printer;
          return answer;
        }
        // Names in either case.
        auto lower = [](Text name) {
          for (char16_t& c : name) {
            // Only ASCII capitals are lowered, after full-width folding, so "ＬＡＳＥＲ" matches
            // "laser".
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
          }
          return name;
        };
        const Text typed = lower(ToHalfWidthAscii(*line));
        for (size_t i = 0; i < request.printers.size(); ++i) {
          if (typed == lower(ToHalfWidthAscii(request.printers[i])) ||
              typed == text::FromAscii(std::to_string(i + 1))) {
            answer.printer = request.printers[i];
            return answer;
          }
        }
        WriteText(err_, u"「" + *line + u"」と言うプリンタはありません。");
      }
  }
  // Reached only for a kind that none of the cases handles.
  return std::nullopt;
}

}  // namespace rvk::engine
