// 参照 (load a module's procedures), 実行 (run another program inside this one), 日本語処理 (run a text as
// program lines).
//
// Each brings its text in as a unit of its own, appended after slot 20, so that jumps, blocks and procedure
// entries always point into the lines they were made from: unit 0 is never replaced while the caller's
// procedures still point into it.
#include <optional>
#include <utility>

#include "lang/reader/blocks.h"
#include "lang/text/program_text.h"
#include "lang/text/utf.h"
#include "library/control/control_commands.h"
#include "platform/path_mapping.h"
#include "platform/program_files.h"
#include "platform/stack_room.h"

namespace rvk::library::control {

using namespace engine;

namespace {

constexpr size_t kFirstModuleSlot = 21;
constexpr size_t kMostUnits = 32767;  // a procedure entry holds its unit in 16 bits
constexpr TextView kPackedModuleMessage =
    u"%1は、パックされたモジュール（.rvx）です。この形式は読み込めません。\\n"
    u"元のプログラムファイル（.rvk）を指定してください。";
constexpr TextView kTooManyUnitsMessage = u"読み込んだプログラムが多すぎます。\\n%1";
constexpr TextView kRunTextSuffix = u"（日本語処理）";  // the source name of a text's lines in messages
constexpr TextView kTooDeepMessage = u"命令の入れ子が深すぎます。\\n%1";

Text FileNamePart(TextView path) {
  const size_t slash = path.find_last_of(u"/\\");
  return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

// The text after the last "." of the file-name part, ASCII letters lower-cased; empty when there is none.
Text ExtensionOf(TextView path) {
  const Text name = FileNamePart(path);
  const size_t dot = name.rfind(u'.');
  if (dot == Text::npos) return {};
  Text extension = name.substr(dot + 1);
  for (auto& c : extension) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return extension;
}

// Packed modules are another tool's format: refused, and the file is left exactly as it is.
bool RefusePacked(Engine& engine, const Text& path) {
  if (ExtensionOf(path) != u"rvx") return false;
  engine.ReportErrorText(Text(kPackedModuleMessage), 0, kStopIcon, path);
  return true;
}

// A program file as text (UTF-8 or CP932); nothing when it is not a readable regular file of a sane size.
std::optional<Text> ReadProgramFile(const Text& path) {
  std::string bytes;
  std::string error;
  if (!platform::ReadProgramFileBytes(text::ToUtf8(platform::ToNativePath(path)), bytes, error)) return std::nullopt;
  return text::DecodeProgramBytes(bytes);
}

ProgramUnit ReadUnit(Engine& engine, const Text& text, const Text& sourceName) {
  return engine.ReadProgram(text, sourceName);
}

bool SameLines(const ProgramUnit& a, const ProgramUnit& b) {
  if (a.SourceName != b.SourceName || a.Statements.size() != b.Statements.size()) return false;
  for (size_t i = 0; i < a.Statements.size(); ++i) {
    if (a.Statements[i].Text != b.Statements[i].Text) return false;
  }
  return true;
}

struct Placed {
  int32_t index = 0;
  bool added = false;  // appended by this call (else an identical unit loaded before)
};

// Appends the unit after the last slot. A unit with the same lines loaded before (a module referenced again, a
// program run again in a loop) is used instead: procedure entries may point into either, and a long loop does
// not pile up copies.
std::optional<Placed> PlaceUnit(Engine& engine, ProgramUnit unit) {
  std::deque<ProgramUnit>& units = engine.Context.Units;
  if (units.size() < kFirstModuleSlot) units.resize(kFirstModuleSlot);
  for (size_t i = kFirstModuleSlot; i < units.size(); ++i) {
    if (SameLines(units[i], unit)) return Placed{static_cast<int32_t>(i), false};
  }
  if (units.size() >= kMostUnits) {
    engine.ReportErrorText(Text(kTooManyUnitsMessage), 0, kStopIcon, unit.SourceName);
    return std::nullopt;
  }
  units.push_back(std::move(unit));
  return Placed{static_cast<int32_t>(units.size() - 1), true};
}

bool DefinesProcedures(const ProgramUnit& unit) {
  for (const Statement& statement : unit.Statements) {
    if (statement.Kind == StatementKind::ProcedureHeaderStmt) return true;
  }
  return false;
}

// A unit appended for one run is dropped again when it is still the last one and no procedure entry can point
// into it (`registered`: its procedures were added to the table).
void DropIfUnused(Engine& engine, const Placed& placed, bool registered) {
  std::deque<ProgramUnit>& units = engine.Context.Units;
  if (!placed.added || static_cast<size_t>(placed.index) + 1 != units.size()) return;
  if (registered && DefinesProcedures(units.back())) return;
  units.pop_back();
}

// Runs of other program text inside each other: a program that runs itself must end in a message, not in a
// stack overflow.
class NestingGuard {
 public:
  explicit NestingGuard(Engine& engine, const Text& what) {
    if (depth_ >= Engine::kMaxCallDepth || platform::StackNearlyFull()) {
      engine.ReportErrorText(Text(kTooDeepMessage), 0, kStopIcon, what);
      return;
    }
    ++depth_;
    entered_ = true;
  }
  ~NestingGuard() {
    if (entered_) --depth_;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool Entered() const { return entered_; }

 private:
  static inline int depth_ = 0;
  bool entered_ = false;
};

}  // namespace

void LoadModule(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text path = engine.EvaluatePhrase(statement.Operand);
  if (RefusePacked(engine, path)) return;
  const std::optional<Text> text = ReadProgramFile(path);
  if (!text) {
    engine.ReportError(201, kStopIcon, path);
    return;
  }
  const std::optional<Placed> placed = PlaceUnit(engine, ReadUnit(engine, *text, FileNamePart(path)));
  if (!placed) return;
  engine.BuildProcedures(context.Units[static_cast<size_t>(placed->index)], placed->index);
}

void RunProgram(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text path = engine.EvaluatePhrase(statement.Operand);
  if (RefusePacked(engine, path)) return;
  if (ExtensionOf(path).empty()) path += u".rvk";
  const std::optional<Text> text = ReadProgramFile(path);
  if (!text) {
    engine.ReportError(201, kStopIcon, path);
    return;
  }
  const NestingGuard guard(engine, path);
  if (!guard.Entered()) return;
  const std::optional<Placed> placed = PlaceUnit(engine, ReadUnit(engine, *text, FileNamePart(path)));
  if (!placed) return;

  const int32_t savedIndex = engine.CurrentIndex;
  const int32_t savedUnit = engine.CurrentUnit;
  engine.BuildProcedures(context.Units[static_cast<size_t>(placed->index)], placed->index);
  engine.CurrentUnit = placed->index;
  engine.CurrentIndex = 0;
  engine.eventPump().ProcessPendingEvents();
  if (!engine.StopPending()) engine.RunStatements(context.Units[static_cast<size_t>(placed->index)]);
  // 終了 ends only the other program. A run that ended at an error (the user cancelled the message, or
  // --strict) ends for the caller too; a stop signal is seen again by StopPending.
  if (!engine.EndedAtError()) engine.StopRequested = false;
  // Its leaving and jumping ended with it, as a procedure's do.
  engine.LeaveProcedure = false;
  engine.LeaveLoop = false;
  engine.JumpPending = false;

  // The caller's procedures win again over those of the same names that the other program defined; those only
  // it defined stay callable.
  engine.BuildProcedures(context.Units[0], 0);
  if (savedUnit > 0 && static_cast<size_t>(savedUnit) < context.Units.size()) {
    engine.BuildProcedures(context.Units[static_cast<size_t>(savedUnit)], savedUnit);
  }
  DropIfUnused(engine, *placed, true);
  engine.CurrentIndex = savedIndex;
  engine.CurrentUnit = savedUnit;
}

void RunText(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text program = engine.EvaluatePhrase(statement.Operand);
  const NestingGuard guard(engine, program);
  if (!guard.Entered()) return;

  const ProgramUnit* caller = RunningUnit(engine);
  Text sourceName = caller ? caller->SourceName : Text();
  if (sourceName.empty()) sourceName = FileNamePart(engine.ProgramFile);
  if (!sourceName.ends_with(kRunTextSuffix)) sourceName += kRunTextSuffix;
  const std::optional<Placed> placed = PlaceUnit(engine, ReadUnit(engine, program, sourceName));
  if (!placed) return;

  const int32_t savedIndex = engine.CurrentIndex;
  const int32_t savedUnit = engine.CurrentUnit;
  engine.CurrentUnit = placed->index;
  engine.CurrentIndex = 0;
  engine.RunStatements(context.Units[static_cast<size_t>(placed->index)]);
  engine.JumpPending = false;
  DropIfUnused(engine, *placed, false);
  engine.CurrentIndex = savedIndex;
  engine.CurrentUnit = savedUnit;
}

}  // namespace rvk::library::control
