/*
 * Wraps an Engine for a host program. The constructor supplies console dialogs and a headless
 * event pump when the host gives none, routes the engine's host requests through Link to the
 * host's callbacks, and sizes the unit slots. The run methods refuse nested runs unless preserving
 * and catch every exception, so none reaches the host. GetSetInfo dispatches on a kind word to
 * evaluate phrases, call procedures, read the current statement or set engine state.
 */
#include "runtime/rvk_engine.h"

#include "gui/core/colour.h"
#include "gui/core/object_system.h"
#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/engine/run_info.h"
#include "lang/engine/statement_help.h"
#include "lang/reader/blocks.h"
#include "lang/reader/brackets.h"
#include "lang/reader/particles.h"
#include "library/settings/progress.h"
#include "native/plugins.h"

#include <iostream>

namespace rvk {

using namespace engine;

namespace {

// The constructor and the プログラム request both make sure the engine holds at least this many units.
constexpr size_t kUnitSlots = 21;

// A host's yes/no: True or False as a host writes them, or a number (non-zero is yes).
bool BooleanOf(const Text& value) {
  if (value == u"True" || value == u"true" || value == u"TRUE") return true;
  return IsNumericText(value) && ToNumber(value) != 0;
}

Text Joined(const std::vector<Text>& parts, char16_t separator) {
  Text joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += parts[i];
  }
  return joined;
}

// Program text from a host may end its lines with LF alone; the reader splits at CR LF.
Text WithCrLf(const Text& program) {
  Text text;
  text.reserve(program.size() + program.size() / 16);
  for (size_t i = 0; i < program.size(); ++i) {
    const char16_t c = program[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < program.size() && program[i + 1] == u'\n') ++i;
      text += u"\r\n";
    } else {
      text += c;
    }
  }
  return text;
}

// Null when the current unit or statement index is outside what the engine holds, such as before
// any program is read.
const Statement* CurrentStatementOf(const Engine& engine) {
  if (engine.CurrentUnit < 0 || static_cast<size_t>(engine.CurrentUnit) >= engine.Context.Units.size()) return nullptr;
  const auto& statements = engine.Context.Units[static_cast<size_t>(engine.CurrentUnit)].Statements;
  if (engine.CurrentIndex < 0 || static_cast<size_t>(engine.CurrentIndex) >= statements.size()) return nullptr;
  return &statements[static_cast<size_t>(engine.CurrentIndex)];
}

}  // namespace

class RVK::Link final : public HostLink {
 public:
  explicit Link(RVK& host) : host_(host) {}
  // The result is preset to True; a host that leaves it as True is taken not to know the item, and
  // Get reports failure.
  bool Get(const Text& item, Text& result) override {
    if (!host_.HostGet) return false;
    result = u"True";
    host_.HostGet(item, result);
    return result != u"True";
  }
  bool Set(const Text& item, const Text& value, double number, const Text& plain) override {
    if (!host_.HostSet) return false;
    bool notFound = false;
    host_.HostSet(item, value, number, plain, notFound);
    return !notFound;
  }
  bool Command(const Text& name, const Text& text) override {
    if (!host_.HostCommand) return false;
    bool notFound = false;
    host_.HostCommand(name, text, notFound);
    return !notFound;
  }

 private:
  RVK& host_;
};

RVK::RVK() : RVK(Options{}) {}

// stopLines_ starts as a single false entry.
RVK::RVK(Options options) : stopLines_(1, false) {
  if (options.dialogs == nullptr) {
    ownDialogs_ = std::make_unique<ConsoleDialogs>(std::cin, std::cout, std::cerr);
    options.dialogs = ownDialogs_.get();
  }
  if (options.pump == nullptr) {
    ownPump_ = std::make_unique<HeadlessEventPump>();
    options.pump = ownPump_.get();
  }
  link_ = std::make_unique<Link>(*this);
  engine_ = std::make_unique<Engine>(*options.dialogs, *options.pump);
  engine_->RunMode = kHostedRun;
  engine_->Host = link_.get();
  engine_->Plugins = std::make_unique<native::PluginObjects>(*engine_);
  engine_->Context.Units.resize(kUnitSlots);  // so that everything may be asked before the first run
}

RVK::~RVK() = default;

void RVK::Run(const Text& program, const Text& fileName, bool bPreserve) {
  // A call while a run is in progress is ignored unless bPreserve is set; runDepth_ counts the
  // runs in progress and is restored even when the run throws.
  if (runDepth_ > 0 && !bPreserve) return;
  ++runDepth_;
  try {
    engine_->Run(WithCrLf(program), fileName, bPreserve);
  } catch (...) {
  }
  --runDepth_;
}

void RVK::RunFile(const Text& fileName, bool bPreserve) {
  if (runDepth_ > 0 && !bPreserve) return;
  ++runDepth_;
  try {
    engine_->RunFile(fileName, bPreserve);
  } catch (...) {
  }
  --runDepth_;
}

void RVK::RunComnd(const Text& statement) {
  try {
    engine_->RunComnd(statement);
  } catch (...) {
  }
}

// Asks the engine to stop, then ends its run services, ignoring anything they throw.
void RVK::DoStop() {
  engine_->RequestStop();
  try {
    engine_->EndRunServices();
  } catch (...) {
  }
}

void RVK::DoPause() {
  // State 2 marks the pause: a second call sets it back to 0 without notifying the host.
  if (engine_->RunState == 2) {
    engine_->RunState = 0;
    return;
  }
  engine_->RunState = 2;
  // The program stands still while the host's handler of this notification runs.
  try {
    link_->Command(u"中断", {});
  } catch (...) {
  }
}

int16_t RVK::GetStatus() const { return engine_->RunState; }

void RVK::SetStopLine(std::vector<bool> stopLines) { stopLines_ = std::move(stopLines); }

// The last error's line when it has one, otherwise the current statement's 1-based number,
// narrowed to int16_t.
int16_t RVK::GetErrLine() const {
  const int32_t line = engine_->LastError.line > 0 ? engine_->LastError.line : engine_->CurrentIndex + 1;
  return static_cast<int16_t>(line);
}

Text RVK::GetErrWord() const { return engine_->LastError.word; }

Text RVK::GetFunc(const Text& phrase) {
  try {
    return engine_->EvaluatePhrase(phrase);
  } catch (...) {
    return {};
  }
}

// Empty for handle 0 or when the engine has no object system yet.
Text RVK::GetObjName(uint64_t object) {
  gui::ObjectSystem* objects = engine_->ObjectsIfAny();
  return objects != nullptr && object != 0 ? objects->NameOfHandle(object) : Text();
}

// Window 0 leaves the current window as it was but clears HostWindowMode.
void RVK::SetObj(uint64_t window) {
  if (gui::ObjectSystem* objects = engine_->ObjectsIfAny(); objects != nullptr && window != 0) {
    objects->MakeCurrentWindow(window);
  }
  engine_->HostWindowMode = window != 0;
}

void RVK::SetDebugObj(bool attached) { engine_->RunMode = attached ? kEditorRun : kHostedRun; }

// Flag 1 gives each global as a ◆ name line and its value line; 2 the help for the current
// statement; 3 the variable names, locals first and prefixed 手順内のみ and a tab, then globals; any
// other flag gives empty.
Text RVK::GetForEditor(int16_t flag) {
  try {
    Text text;
    switch (flag) {
      case 1:
        for (const auto& entry : engine_->Globals.Entries()) {
          text += u"◆" + entry->Name + u"\r\n" + UnescapeItem(entry->value.text()) + u"\r\n";
        }
        return text;
      case 2: {
        const Statement* statement = CurrentStatementOf(*engine_);
        return statement ? HelpForStatement(engine_->registries(), statement->Text) : Text();
      }
      case 3: {
        std::vector<Text> names;
        if (engine_->Locals != nullptr) {
          for (const auto& entry : engine_->Locals->Entries()) names.push_back(u"手順内のみ\t" + entry->Name);
        }
        for (const auto& entry : engine_->Globals.Entries()) names.push_back(entry->Name);
        for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? u"\r\n" : u"") + names[i];
        return text;
      }
      default:
        return {};
    }
  } catch (...) {
    return {};
  }
}

// Reports at the current statement: with a message that text is shown under number, recorded in
// LastError first; without one the numbered message is used. The result is always empty.
Text RVK::ErrMessage(const Text& message, int32_t number, int32_t icon, const Text& program) {
  try {
    const int line = engine_->CurrentIndex + 1;
    if (!message.empty()) {
      engine_->LastError.number = number;
      engine_->ReportErrorText(message, number, icon, program, program, line);
    } else {
      engine_->ReportError(number, icon, program, program, line);
    }
  } catch (...) {
  }
  return {};
}

// Unrecognised kinds and any exception give an empty result.
Text RVK::GetSetInfo(const Text& syurui, const Text& naiyou) {
  Engine& engine = *engine_;
  try {
    if (syurui == u"変数" || syurui == u"オブジェクトの設定") return engine.EvaluatePhrase(naiyou);
    if (syurui == u"手順") {
      engine.CallProcedure(naiyou, {}, Engine::kAsCommand, nullptr);
      return {};
    }
    if (syurui == u"オブジェクト") {
      gui::ObjectSystem* objects = engine.ObjectsIfAny();
      const gui::GuiObject* object = objects ? objects->Peek(naiyou) : nullptr;
      return object ? NumberText(static_cast<double>(object->handle)) : Text();
    }
    if (syurui == u"エラー") {
      Text message = naiyou;
      // Each {ch} in the message becomes a CR LF break before the report.
      for (size_t at; (at = message.find(u"{ch}")) != Text::npos;) message.replace(at, 4, u"\r\n");
      engine.ReportErrorText(message, 699, kWarningIcon);
      return {};
    }
    if (syurui == u"色") return NumberText(gui::ReadColourText(naiyou));
    if (syurui == u"色変換") return gui::ColourText(static_cast<gui::ColourValue>(ToNumber(naiyou)));
    const Statement* current = CurrentStatementOf(engine);
    if (syurui == u"動詞") return current ? current->Verb : Text();
    if (syurui == u"引数") {
      if (!current) return {};
      Statement bound = *current;
      std::vector<Text> particles;
      // The particles are the tab-separated pieces of naiyou, empty ones included: a tab b tab
      // gives a, b and an empty piece.
      for (size_t start = 0;;) {
        const size_t tab = naiyou.find(u'\t', start);
        particles.push_back(naiyou.substr(start, tab == Text::npos ? Text::npos : tab - start));
        if (tab == Text::npos) break;
        start = tab + 1;
      }
      reader::SplitParticles(bound, particles);
      return Joined(bound.Args, u'\t');
    }
    if (syurui == u"引数２") {
      if (!current) return {};
      // The verb, a tab and the operand after its first の: operand Aの値 gives the verb and 値.
      const size_t of = current->Operand.find(u'の');
      return current->Verb + u"\t" + (of == Text::npos ? current->Operand : current->Operand.substr(of + 1));
    }
    if (syurui == u"分割") {
      std::vector<Text> pieces;
      size_t start = 0;
      // Splits at every の outside the pairs in kCommentPairs; the text after the last one is the
      // final piece.
      for (size_t at; (at = reader::FindFirstOutside(naiyou, u"の", reader::kCommentPairs, start)) != Text::npos;) {
        pieces.push_back(naiyou.substr(start, at - start));
        start = at + 1;
      }
      pieces.push_back(naiyou.substr(start));
      return Joined(pieces, u'\t');
    }
    if (syurui == u"カンマ" || syurui == u"配列") {
      // カンマ splits with the engine and unescapes each item, 配列 splits by ListToItems; either way
      // the items are joined by U+0001.
      std::vector<Text> items = syurui == u"カンマ" ? SplitList(naiyou, &engine) : ListToItems(naiyou);
      if (syurui == u"カンマ") {
        for (Text& item : items) item = UnescapeItem(item);
      }
      return Joined(items, u'\u0001');
    }
    if (syurui == u"コマンドライン") {
      engine.CommandLine = naiyou;
      return {};
    }
    if (syurui == u"プログラム") {
      // The new program replaces unit 0 and the procedure table is rebuilt from it alone.
      ProgramUnit unit = engine.ReadProgram(WithCrLf(naiyou), {});
      if (engine.Context.Units.size() < kUnitSlots) engine.Context.Units.resize(kUnitSlots);
      engine.Procedures.Clear();
      engine.BuildProcedures(unit, 0);
      engine.Context.Units[0] = std::move(unit);
      // A program freshly read: its first line is the current one, and nothing asks it to stop.
      engine.CurrentIndex = engine.CurrentUnit = 0;
      engine.StopRequested = false;
      return {};
    }
    if (syurui == u"状態") {
      engine.StopRequested = BooleanOf(naiyou);
      return {};
    }
    if (syurui == u"イベント処理") {
      eventProcessing_ = IsNumericText(naiyou) && ToNumber(naiyou) != 0;
      return {};
    }
    if (syurui == u"処理状況") return NumberText(static_cast<uint16_t>(progressStatus_));
    if (syurui == u"処理状況通知") {
      const size_t comma = naiyou.find(u',');
      const double done = ToNumber(naiyou.substr(0, comma));
      const double total = comma == Text::npos ? 0 : ToNumber(naiyou.substr(comma + 1));
      // The percentage is done times 100 over total: 3 of 4 gives 75. A total of 0 leaves the
      // previous value, though the reporter still gets the numbers.
      if (total > 0) progressStatus_ = static_cast<int>(done * 100 / total);
      library::settings::ProgressReporter(engine).ReportProgress(static_cast<int64_t>(done),
                                                                  static_cast<int64_t>(total));
      return {};
    }
    if (syurui == u"バージョン") return run_info::VersionText();
    if (syurui == u"チェック") return u"True";
    if (syurui == u"チェック番号") return {};
    if (syurui == u"起動中") {
      engine.HostRunningFlag = BooleanOf(naiyou);
      return {};
    }
    if (syurui == u"高度エラーメッセージ") {
      engine.AdvancedErrorMessages = BooleanOf(naiyou);
      return {};
    }
  } catch (...) {
  }
  return {};
}

}  // namespace rvk
