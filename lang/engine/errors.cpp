// The one reporting routine every error goes through, and what the setting エラー makes of an error.
#include "lang/engine/engine.h"
#include "lang/engine/name_suggestions.h"
#include "lang/reader/brackets.h"
#include "library/dates/date_model.h"
#include "library/dates/date_text.h"
#include "lang/tables/messages.h"
#include "lang/text/utf.h"

namespace rvk::engine {

namespace {

Text NumberText(long n) { return text::FromAscii(std::to_string(n)); }

// A host's answer read as a whole number (a box result); 0 when it is none.
int WholeNumberOf(const Text& reply) {
  size_t i = reply.empty() || (reply[0] != u'-' && reply[0] != u'+') ? 0 : 1;
  long value = 0;
  for (; i < reply.size() && reply[i] >= u'0' && reply[i] <= u'9' && value < 100000; ++i) value = value * 10 + (reply[i] - u'0');
  return static_cast<int>(!reply.empty() && reply[0] == u'-' ? -value : value);
}

Text FileNamePart(const Text& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == Text::npos ? path : path.substr(slash + 1);
}

// Line `line` (1-based) of a program text, as it was written.
TextView LineOf(TextView program, int line) {
  size_t start = 0;
  for (int n = 1; n < line; ++n) {
    const size_t end = program.find(kLineBreak, start);
    if (end == TextView::npos) return {};
    start = end + kLineBreak.size();
  }
  const size_t end = program.find(kLineBreak, start);
  return program.substr(start, end == TextView::npos ? TextView::npos : end - start);
}

// One pass over the stored text, so that a word holding "%d" or "\n" is shown as it is.
Text FillPlaceholders(TextView stored, const Text& word, const Text& failure) {
  Text filled;
  filled.reserve(stored.size() + word.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const char16_t next = i + 1 < stored.size() ? stored[i + 1] : u'\0';
    if (stored[i] == u'\\' && next == u'n') {
      filled += kLineBreak;
    } else if (stored[i] == u'%' && next == u'1') {
      filled += word;
    } else if (stored[i] == u'%' && next == u'd') {
      filled += failure;
    } else {
      filled += stored[i];
      continue;
    }
    ++i;
  }
  return filled;
}

// The statement as shown under an error, with the user and password of any address in it left out: a
// password written into a URL must not reach the screen or a log.
Text WithoutAddressUserInfo(Text statement) {
  static constexpr TextView kAuthorityEnds = u"/?#」』）)\"' 　、。\t";
  for (size_t scheme = statement.find(u"://"); scheme != Text::npos; scheme = statement.find(u"://", scheme + 3)) {
    const size_t hostStart = scheme + 3;
    size_t end = statement.find_first_of(kAuthorityEnds, hostStart);
    if (end == Text::npos) end = statement.size();
    const size_t at = TextView(statement).substr(0, end).rfind(u'@');
    if (at != Text::npos && at >= hostStart) statement.erase(hostStart, at + 1 - hostStart);
  }
  return statement;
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
  message = FillPlaceholders(message, word, failureInProgress_);
  ErrorReport report;
  report.number = number;
  report.message = message;
  if (RunMode != kPackagedRun) {
    const bool current = line == -1;
    if (current) line = CurrentIndex + 1;
    report.line = line;
    ErrorSource(line, report.file, report.statement);
    report.statement = WithoutAddressUserInfo(std::move(report.statement));
    Text suffix = u"［";
    if (current) {
      LastError.file = report.file;
      suffix += report.file + u" ";
    } else {
      LastError.file.clear();
    }
    LastError.line = line;
    suffix += NumberText(line) + u"行目 エラー番号" + NumberText(number) + u"］";
    message += kLineBreak;
    message += suffix;
  }
  LastError.message = message;
  report.boxText = std::move(message);
  if (number == 1) report.hints = [this, verb = word] { return UnknownCommandHints(verb); };
  if (RunState == 0 && StopRequested) return kOk;

  switch (LastError.mode) {
    case kIgnoreErrors:
      // Recorded above for エラー番号 and friends; nothing is shown, so a --strict run goes on too.
      return kOk;
    case kReportErrors:
      // Only a hosting editor receives reports; one without a link to receive them sees the error instead.
      if (RunMode != kEditorRun) return kOk;
      if (!Host) return ShowErrorBox(report, icon);
      Host->Command(u"報告", u"** エラー:" + library::dates::DateTimeText(library::dates::LocalNow(clock())));
      Host->Command(u"報告", report.boxText);
      return kOk;
    case kContinueOnErrors:
      return ShowErrorBox(report, icon);
    case kErrorProcedure:
      if (inErrorProcedure_) return ShowErrorBox(report, icon);
      if (!Procedures.Find(LastError.procedure)) {
        const Text note = FillPlaceholders(kMissingErrorProcedureNote, LastError.procedure, {});
        for (Text* text : {&report.message, &report.boxText}) {
          *text += kLineBreak;
          *text += note;
        }
        return ShowErrorBox(report, icon);
      }
      RunErrorProcedure();
      return kOk;
    default:
      LastError.word = extra.empty() ? word : extra;
      return ShowErrorBox(report, icon + kOkCancel);
  }
}

void Engine::ErrorSource(int line, Text& file, Text& statement) const {
  if (reading_) {
    file = reading_->name;
    statement = Text(reader::TrimSpaces(LineOf(reading_->program, line)));
    return;
  }
  if (CurrentUnit >= 0 && static_cast<size_t>(CurrentUnit) < Context.Units.size()) {
    const ProgramUnit& unit = Context.Units[CurrentUnit];
    file = unit.SourceName;
    if (line >= 1 && static_cast<size_t>(line) <= unit.Statements.size()) statement = unit.Statements[line - 1].Text;
  }
  if (file.empty()) file = FileNamePart(ProgramFile);
}

std::vector<Text> Engine::UnknownCommandHints(const Text& verb) const {
  if (verb.starts_with(u"「")) {
    const size_t close = verb.find(u'」');
    const Text quoted = close == Text::npos ? verb + u"」" : verb.substr(0, close + 1);
    return {u"表示するなら: " + quoted + u"を表示"};
  }
  std::vector<TextView> names;
  for (const xxCmdData& command : registries_.Commands.Entries()) names.emplace_back(command.Name);
  for (const xxCmdData& procedure : Procedures.Entries()) names.emplace_back(procedure.Name);
  const std::vector<Text> nearest = NearestNames(verb, names);
  if (nearest.empty()) return {};
  Text hint = u"もしかして: ";
  for (size_t i = 0; i < nearest.size(); ++i) hint += (i ? u"、" : u"") + nearest[i];
  return {hint};
}

int Engine::ShowErrorBox(const ErrorReport& report, int style) {
  int answer = kOk;
  ++errorsShown_;
  if (RunMode == kEditorRun && Host && AdvancedErrorMessages) {
    // The editor shows the error itself and answers for the box.
    Text reply;
    Host->Command(u"エラー", report.boxText);
    if (Host->Get(u"エラー", reply)) answer = WholeNumberOf(reply);
  } else {
    try {
      answer = dialogs_->ShowErrorReport(report, style, Title);
    } catch (const DialogUnavailable&) {
      answer = kOk;
    }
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

void Engine::RunErrorProcedure() {
  // The procedure runs beside the statement that failed: the value that statement is building stays put.
  const Text savedAnswer = Answer;
  inErrorProcedure_ = true;
  struct Leave {
    Engine& engine;
    ~Leave() { engine.inErrorProcedure_ = false; }
  } leave{*this};
  CallProcedure(LastError.procedure, {}, kAsCommand, nullptr);
  Answer = savedAnswer;
}

FailureScope::FailureScope(Engine& engine, Text description)
    : engine_(engine), previous_(std::exchange(engine.failureInProgress_, std::move(description))) {}

FailureScope::~FailureScope() { engine_.failureInProgress_ = std::move(previous_); }

}  // namespace rvk::engine
