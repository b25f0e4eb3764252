#include "lang/engine/engine.h"
#include "lang/tables/messages.h"
#include "lang/text/utf.h"

namespace rvk::engine {

namespace {

void ReplaceAll(Text& text, TextView from, TextView to) {
  for (size_t at = text.find(from); at != Text::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

Text NumberText(long n) { return text::FromAscii(std::to_string(n)); }

Text FileNamePart(const Text& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == Text::npos ? path : path.substr(slash + 1);
}

}  // namespace

int Engine::ReportError(int number, int icon, const Text& word, const Text& extra, int line) {
  return ShowError(Text(tables::NumberedMessage(number)), icon, word, extra, line, number);
}

int Engine::ReportErrorText(const Text& message, int number, int icon, const Text& word, const Text& extra,
                            int line) {
  return ShowError(message, icon, word, extra, line, number);
}

void Engine::ReportNotAvailable(const Text& name) {
  ReportErrorText(Text(kNotAvailableMessage), kNotAvailableNumber, kWarningIcon, name);
}

int Engine::ShowError(Text message, int icon, const Text& word, const Text& extra, int line, int number) {
  if (RunState == 3) return kOk;
  LastError.number = number;
  ReplaceAll(message, u"\\n", kLineBreak);
  ReplaceAll(message, u"%1", word);
  ReplaceAll(message, u"%d", u"");
  if (RunMode != kPackagedRun) {
    Text suffix = u"［";
    if (line == -1) {
      line = CurrentIndex + 1;
      Text file;
      if (CurrentUnit >= 0 && static_cast<size_t>(CurrentUnit) < Context.Units.size()) {
        file = Context.Units[CurrentUnit].SourceName;
      }
      if (file.empty()) file = FileNamePart(ProgramFile);
      LastError.file = file;
      suffix += file + u" ";
    } else {
      LastError.file.clear();
    }
    LastError.line = line;
    suffix += NumberText(line) + u"行目 エラー番号" + NumberText(number) + u"］";
    message += kLineBreak;
    message += suffix;
  }
  LastError.message = message;
  if (RunState == 0 && StopRequested) return kOk;

  int style = icon;
  if (LastError.mode == kShowErrors) {
    LastError.word = extra.empty() ? word : extra;
    style = icon + kOkCancel;
  }
  int answer = kOk;
  try {
    answer = dialogs_->ErrorBox(message, style, Title);
  } catch (const DialogUnavailable&) {
    answer = kOk;
  }
  if (answer == kCancel) {
    StopRequested = true;
    RunState = 3;
    endedAtError_ = true;
  }
  if (options_.strict) {
    StopRequested = true;
    endedAtError_ = true;
  }
  return answer;
}

}  // namespace rvk::engine
