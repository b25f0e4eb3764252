#include "lang/engine/engine.h"

#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "gui/core/object_system.h"
#include "lang/reader/blocks.h"
#include "lang/reader/statement_reader.h"
#include "lang/text/program_text.h"
#include "lang/text/utf.h"
#include "platform/program_files.h"

namespace rvk::engine {

namespace {

constexpr size_t kUnitSlots = 21;  // unit 0 is the main program; modules loaded at run time follow slot 20

}  // namespace

Engine::Engine(Dialogs& dialogs, EventPump& pump, EngineOptions options)
    : registries_(Registries::Get()), dialogs_(&dialogs), pump_(&pump), options_(options) {
  RunState = 1;
  Context.Engine = this;
}

bool Engine::RunFile(Text fileName, bool bPreserve, std::string* error) {
  if (fileName.size() >= 2 && fileName.front() == u'"' && fileName.back() == u'"') {
    fileName = fileName.substr(1, fileName.size() - 2);
  }
  // Absolute, so that 今の位置 still names the program's folder after the program changes the current folder.
  if (!fileName.empty() && fileName.front() != u'/') {
    if (char* current = getcwd(nullptr, 0)) {
      fileName = text::FromUtf8(current) + u"/" + fileName;
      std::free(current);
    }
  }
  ProgramFile = fileName;
  std::string bytes;
  std::string failure;
  if (!platform::ReadProgramFileBytes(text::ToUtf8(fileName), bytes, failure)) {
    if (error) *error = failure;
    return false;
  }
  Run(text::DecodeProgramBytes(bytes), ProgramFile, bPreserve);
  return true;
}

void Engine::Run(const Text& program, const Text& fileName, bool bPreserve) {
  if (!bPreserve) {
    if (!fileName.empty()) {
      ProgramFile = fileName;
      const size_t slash = fileName.find_last_of(u"/\\");
      if (slash != Text::npos) {
        // Relative paths in the program mean the program's own folder. A failure here changes nothing.
        [[maybe_unused]] const int ignored = chdir(text::ToUtf8(fileName.substr(0, slash + 1)).c_str());
      }
    }
    ResetInterpreter();
    Context.Units.assign(kUnitSlots, ProgramUnit{});
    // After the reset, which would otherwise clear the report of a damaged setting; nested runs keep the flags.
    LoadProtection();
  }
  Context.Engine = this;
  ProgramUnit unit = ReadProgram(program, fileName.substr(fileName.find_last_of(u"/\\") + 1));
  // A host previewing its own window runs the lines as they are, without procedures.
  if (!HostWindowMode) BuildProcedures(unit, 0);
  Context.Units[0] = std::move(unit);
  pump_->ProcessPendingEvents();
  // Cancel at a message before the first statement (a damaged protection setting, a reader error) runs nothing.
  if (!StopPending()) RunStatements(Context.Units[0]);
  if (bPreserve) StopRequested = false;
  // A nested run shares the caller's objects; the top-level run takes its tray icon away with it.
  if (!bPreserve && objects_) objects_->EndRun();
  if (!bPreserve) {
    EndRunServices();
    if (Plugins) Plugins->EndRun();
  }
  if (!bPreserve && media_) media_->EndRun();
  if (RunState == 0) RunState = 1;
  CommandLine.clear();
}

void Engine::BeginSession(const Text& fileName) {
  ProgramFile = fileName;
  ResetInterpreter();
  Context.Units.assign(kUnitSlots, ProgramUnit{});
  LoadProtection();
  Context.Engine = this;
  Context.Units[0].SourceName = fileName.substr(fileName.find_last_of(u"/\\") + 1);
}

void Engine::RunMore(const Text& lines) {
  ProgramUnit& unit = Context.Units[0];
  const size_t first = unit.Statements.size();
  // Read behind as many empty lines as the session has, so errors and procedures count lines over the whole
  // session and the statements land where they will stay.
  Text padded;
  padded.reserve(first * kLineBreak.size() + lines.size());
  for (size_t i = 0; i < first; ++i) padded += kLineBreak;
  padded += lines;
  ProgramUnit more = ReadProgram(padded, unit.SourceName);
  if (more.Statements.size() <= first) return;
  auto moveTail = [first](auto& to, auto& from) {
    if (from.size() > first) to.insert(to.end(), std::make_move_iterator(from.begin() + first),
                                       std::make_move_iterator(from.end()));
  };
  moveTail(unit.Statements, more.Statements);
  unit.Depth.resize(first);
  moveTail(unit.Depth, more.Depth);
  unit.InBlock.resize(first);
  moveTail(unit.InBlock, more.InBlock);
  unit.LoopEnds.clear();  // found again for the longer program when a loop next runs
  BuildProcedures(unit, 0, first);
  StopRequested = false;
  RunState = 0;
  CurrentUnit = 0;
  pump_->ProcessPendingEvents();
  if (!StopPending()) RunStatements(unit, first);
}

void Engine::EndSession() {
  if (objects_) objects_->EndRun();
  EndRunServices();
  if (Plugins) Plugins->EndRun();
  if (media_) media_->EndRun();
  RunState = 1;
}

void Engine::ResetInterpreter() {
  Title = u"Ruvaki";
  ProgressProcedure.clear();
  LastError = ErrorRecord{};
  Globals.Clear();
  Locals = nullptr;
  mainLocals_.Clear();
  LocalHome = &mainLocals_;
  Procedures.Clear();
  plans_.Clear();
  runTimeStatements_.clear();
  declaredCommands_.clear();
  EndRunServices();
  runServices_.clear();
  if (Plugins) Plugins->ResetForRun();
  CurrentIndex = 0;
  CurrentUnit = 0;
  if (objects_) objects_->ResetObjects();
  {
    // Each run draws a new sequence; a fixed clock gives the same one every time.
    const auto micro = static_cast<uint64_t>(std::fabs(clock().Now()) * 1e6);
    SeedRandom(static_cast<uint32_t>(micro ^ (micro >> 32)));
  }
  StopRequested = false;
  RunState = 0;
}

ProgramUnit Engine::ReadProgram(const Text& program, const Text& sourceName) {
  const ReadingSource source{program, sourceName};
  const ReadingSource* outer = std::exchange(reading_, &source);
  struct Restore {
    Engine& engine;
    const ReadingSource* outer;
    ~Restore() { engine.reading_ = outer; }
  } restore{*this, outer};
  ProgramUnit unit;
  unit.SourceName = sourceName;
  unit.Statements = reader::ReadStatements(program, registries_.Settings, [this](int line, const Text& message) {
    ReportErrorText(message, 0, kInformationIcon, {}, {}, line);
  });
  // A host previewing its own window runs the lines as they are, without blocks.
  if (!HostWindowMode) {
    reader::AnalyseBlocks(unit, [this](int line) { ReportError(24, kInformationIcon, {}, {}, line); });
  }
  return unit;
}

void Engine::BuildProcedures(const ProgramUnit& unit, int unitIndex, size_t first) {
  for (size_t i = first; i < unit.Statements.size(); ++i) {
    const Statement& statement = unit.Statements[i];
    if (statement.Kind != StatementKind::ProcedureHeaderStmt) continue;
    TextView rest = TextView(statement.Text).substr(4);
    xxCmdData procedure;
    const size_t open = rest.find(u'（');
    if (open != TextView::npos) {
      TextView parameters = rest.substr(open);
      if (parameters.size() >= 2 && parameters.front() == u'（' && parameters.back() == u'）') {
        parameters = parameters.substr(1, parameters.size() - 2);
      }
      procedure.Value = Text(parameters);
      for (auto& c : procedure.Value) {
        if (c == u'、' || c == u'，') c = u',';
      }
      rest = rest.substr(0, open);
    }
    procedure.Name = Text(rest);
    procedure.FuncPnt = static_cast<int32_t>(i + 1);
    procedure.Num = static_cast<int16_t>(unitIndex);
    Procedures.Add(std::move(procedure));
  }
}

}  // namespace rvk::engine
