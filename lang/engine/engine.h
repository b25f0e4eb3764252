// The engine: the interpreter state, the program units, the variables and the last-error record of one process.
//
// Everything runs on one thread. Handlers receive the statement and the ProgramContext (whose Engine member leads
// back here); waiting commands let events run through the EventPump, and event procedures run nested on the same
// stack, which is why procedure bodies save and restore CurrentIndex and CurrentUnit.
#pragma once

#include <bitset>
#include <csignal>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lang/engine/arithmetic.h"
#include "lang/engine/dialogs.h"
#include "lang/engine/errors.h"
#include "lang/engine/event_pump.h"
#include "lang/engine/host_link.h"
#include "lang/engine/outside_objects.h"
#include "lang/engine/media_hooks.h"
#include "lang/engine/phrase_plan.h"
#include "lang/engine/procedures.h"
#include "lang/engine/program.h"
#include "lang/engine/registry.h"
#include "lang/engine/run_service.h"
#include "lang/engine/variables.h"
#include "lang/text/text.h"
#include "platform/clock.h"
#include "platform/power.h"

namespace rvk::gui {
class BackendSource;
class ObjectSystem;
}  // namespace rvk::gui

namespace rvk::engine {

struct ProgramContext {
  class Engine* Engine = nullptr;
  std::deque<ProgramUnit> Units;  // slot 0 is the running main program; modules follow slot 20
};

// Thrown inside a handler for a failure it does not report itself: the handler ends there and the program goes
// on with the next statement, as if the statement had run.
struct RuntimeFailure {
  Text description;
  bool overflow = false;  // a number too large for the operation: reported when it ends a function
};


// How the program reached the runtime; the values are the ones 実行形式 reports on.
enum RunModes : int32_t { kHostedRun = 0, kEditorRun = 1, kProgramFileRun = 2, kPackagedRun = 3 };

// Options of the process that change how the engine reports and ends.
struct EngineOptions {
  bool strict = false;  // the first error shown ends the run with exit code 1 (an ignored one does not)
  // Shut down, restart, log off, standby; null refuses them all (tests that build an engine never end the machine).
  platform::PowerControl* power = nullptr;
  // What "now" is for the date and time functions; null means the one RVKRUN_FIXED_NOW names, else the system's.
  platform::Clock* clock = nullptr;
  // Where windows and controls come from (gui/core/control_backend.h); null: none can be made.
  gui::BackendSource* gui = nullptr;
};

class Engine {
 public:
  Engine(Dialogs& dialogs, EventPump& pump, EngineOptions options = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Run operations of the process entry.
  // Reads a program file (UTF-8 or CP932) and runs it; false, with `error` saying why, when the file cannot be read
  // (a folder, a pipe, a device or a file over 256 MB cannot; nothing runs then).
  bool RunFile(Text fileName, bool bPreserve, std::string* error = nullptr);
  void Run(const Text& program, const Text& fileName, bool bPreserve);
  // An interactive session: each RunMore reads its lines onto the end of one growing main program and runs just
  // them, in the variables and procedures of the lines before; EndSession ends it as the end of a run does.
  void BeginSession(const Text& fileName);
  void RunMore(const Text& lines);
  void EndSession();

  // The statement interpreter.
  void RunStatements(ProgramUnit& unit, size_t first = 0);
  void ExecuteStatement(Statement& statement);
  void RunComnd(const Text& text);
  enum CallMode { kAsFunction, kAsCommand };
  // 0 when `name` is no user procedure; -1 when it was called (or refused with a message).
  int CallProcedure(const Text& name, const Text& argumentText, CallMode mode, Statement* statement);
  void RunProcedureBody(const xxCmdData& procedure);
  // Nesting of procedure calls and run-time statements; a runaway recursion becomes an error, not a crash.
  static constexpr int kMaxCallDepth = 1000;
  // Nesting within one procedure's expressions (brackets, calls, joins). Each level keeps its own part of the
  // phrase, so a very long line also stops once the parts its inner levels keep add up to kMostNestedText.
  static constexpr int kMaxExpressionNesting = 1000;
  static constexpr size_t kMostNestedText = size_t{1} << 24;
  // Statements run inside a statement at run time (a part of a compound line, a one-line もし's branch, an inline
  // loop's body, a text run as program lines) share the count of procedure calls; the texts their levels keep add
  // up to at most kMostNestedStatementText, so a very long line nested deep stops early instead of keeping a copy
  // of itself at every level. False, after reporting it, when a level may not start (StatementLevel below).
  static constexpr size_t kMostNestedStatementText = size_t{1} << 21;
  bool EnterStatementLevel(TextView what, size_t held);
  void LeaveStatementLevel(size_t held);
  int RunEventProcedure(const Text& name);

  // Phrases and functions.
  Text EvaluatePhrase(TextView phrase);
  // The same; `number`, when given, receives ToNumber of the value where that is known without reading the text
  // (a number written in the phrase, a whole-number result of arithmetic, a variable whose number was read).
  Text EvaluatePhrase(TextView phrase, std::optional<double>* number);
  // ToNumber of the phrase's value.
  double EvaluateNumber(TextView phrase);
  // An arithmetic expression, compiled once per distinct text and run from the cache afterwards.
  double EvaluateArithmetic(TextView expression);
  // Evaluates a phrase with the name=value pairs of a vocabulary as extra names (情報＋はいといいえ → 68).
  Text EvaluateWithVocabulary(const std::vector<std::pair<Text, Text>>& vocabulary, TextView phrase);
  Text CallFunction(const Text& name, const Text& argumentText, bool& notFound);
  // A variable's value, or one element of it when `indexText` is not empty; `notFound` when there is no such
  // variable.
  Text ReadVariable(TextView name, bool& notFound, TextView indexText);

  // Errors. Both return the button the user pressed (kOk when nothing was shown).
  int ReportError(int number, int icon, const Text& word = {}, const Text& extra = {}, int line = -1);
  int ReportErrorText(const Text& message, int number, int icon, const Text& word = {}, const Text& extra = {},
                      int line = -1);
  // The "not available in this build" report for a name whose subsystem is not built yet.
  void ReportNotAvailable(const Text& name);

  // The protection setting (safety.cpp, safety.h). LoadProtection reads it from the registry store; the top-level
  // run calls it after the interpreter reset, so that the reset does not lose its message. ConfirmProtected is
  // asked by a protected command (group 0 registry, 1 files, 2 system, 3 native code) before it does anything:
  // false means refused (error 99 already reported) and the command returns at once.
  void LoadProtection();
  bool ConfirmProtected(int group);

  // Services commands started in this run (lang/engine/run_service.h), found by name; they end with the run.
  RunService* FindRunService(TextView name) const;
  void AddRunService(const Text& name, std::unique_ptr<RunService> service);
  void PollRunServices();
  // EndRunServices ends every service (they stay until the next run's reset, as one may be polling right now).
  // Whether a service can wake a wait; WaitForRunServices returns when one may have something to deliver, after
  // `timeoutMs` (-1: no limit), or at a stop signal.
  bool HasWakeSources() const;
  void WaitForRunServices(int timeoutMs);
  void EndRunServices();

  // 宣言 of a command under another name: `name` runs `command` (with its particles) until the run ends.
  void DeclareCommand(const Text& name, const xxCmdData* command) { declaredCommands_[name] = command; }

  // Reads program text into a unit: normalise, join, check parentheses, classify, pair the もし blocks. Errors
  // found on the way name `sourceName` and show the line as written.
  ProgramUnit ReadProgram(const Text& program, const Text& sourceName);
  // Adds the unit's "手順は　" procedures to the procedure table.
  void BuildProcedures(const ProgramUnit& unit, int unitIndex, size_t first = 0);

  // Variables as statements see them: the running procedure's parameters first, then the globals.
  const Text* FindVariable(TextView name) const;
  const VariableEntry* FindVariableEntry(TextView name) const;
  // The value of the variable a phrase reads whole (the phrase is nothing but the name of an existing variable),
  // for functions that can use its index instead of a copy of its text; null for any other phrase. Valid until
  // the next store or evaluation.
  const Value* PlainVariable(TextView phrase);
  // Whether evaluating the phrase only reads texts, numbers and whole variables, and computes with them: it runs
  // no function, procedure or property, so it can change no variable.
  bool ReadsOnly(TextView phrase);

  // A handler's comma list, cut (SplitArguments) and planned once per distinct text; the reference stays valid
  // for the run (or, for a list too long to keep, as long as `scratch`).
  const ArgumentList& ArgumentParts(TextView list, ArgumentList& scratch);
  Text EvaluatePart(const ArgumentList& list, size_t index);
  // PlainVariable and ReadsOnly (for every part) of the parts.
  const Value* PlainVariablePart(const ArgumentList& list, size_t index);
  bool ReadsOnly(const ArgumentList& list);
  // Stores into a variable, or into one element of it when `target` carries an index in （ ） or ( ):
  // 名前（2）, 表（1,3）, 辞書（「鍵」） (variable_access.cpp).
  // `number`, when known, is ToNumber(value), kept beside the value for arithmetic.
  void StoreVariable(TextView target, Text value, std::optional<double> number = std::nullopt);
  // Stores NumberText(number).
  void StoreNumber(TextView target, double number);
  // The local table, made empty when there is none (ここだけの変数).
  VariableTable& MakeLocals();

  void RequestStop() { StopRequested = true; }
  // Safe to call from a signal handler: the running loops see it before their next statement.
  static void RequestStopFromSignal(int signal) { signalledStop_ = signal; }
  static int StopSignal() { return signalledStop_; }
  bool StopPending() {
    if (signalledStop_) StopRequested = true;
    return StopRequested;
  }
  Dialogs& dialogs() { return *dialogs_; }
  EventPump& eventPump() { return *pump_; }
  platform::PowerControl& power() { return options_.power ? *options_.power : platform::NoPowerControl(); }
  platform::Clock& clock() { return options_.clock ? *options_.clock : platform::ClockFromEnvironment(); }
  // The generator behind 乱数: one per engine, seeded from the clock when a run starts; クリア of 乱数 seeds it
  // again with the program's number.
  std::mt19937& Random() { return random_; }
  void SeedRandom(uint32_t seed) { random_.seed(seed); }
  const Registries& registries() const { return registries_; }
  // The GUI object system of this engine (gui/core/object_system.h), made on first use; ObjectsIfAny does not
  // make it, for the paths that only ask whether a name is an object.
  gui::ObjectSystem& Objects();
  gui::ObjectSystem* ObjectsIfAny() const { return objects_.get(); }
  // The media layer of this process (lang/engine/media_hooks.h); null until a media command installs it.
  MediaHooks* MediaIfAny() const { return media_.get(); }
  void InstallMedia(std::unique_ptr<MediaHooks> media) { media_ = std::move(media); }
  // Exit status of the process for the run that ended: 0 normal, 1 ended at an error or an error was shown
  // (errors the program silenced or handed to its error procedure are not shown).
  int ExitStatus() const { return endedAtError_ || errorsShown_ > 0 ? 1 : 0; }
  // The run ended at an error (the user cancelled its message, or --strict), rather than going on after it.
  bool EndedAtError() const { return endedAtError_; }
  size_t ErrorsShown() const { return errorsShown_; }

  // Interpreter state.
  int16_t RunState = 1;  // 0 running, 1 idle, 2 paused, 3 stopped after the user cancelled an error message
  bool StopRequested = false;
  int32_t CurrentIndex = 0;
  int32_t CurrentUnit = 0;
  bool JumpPending = false;
  bool LeaveIf = false;
  bool LeaveLoop = false;
  bool LeaveProcedure = false;
  Text Answer;
  int32_t RunMode = kProgramFileRun;
  Text ProgramFile;
  const Statement* CurrentStatement = nullptr;  // the command statement being executed
  int32_t CallerIndex = 0;
  Text CommandLine;  // what コマンドライン returns
  // The application hosting this engine (runtime/rvk_engine.h); null when none does.
  HostLink* Host = nullptr;
  bool AdvancedErrorMessages = false;  // 高度エラーメッセージ: errors go to the host, which answers for the box
  bool HostRunningFlag = false;        // 起動中 as the host set it
  bool HostWindowMode = false;         // the host handed its own window over (SetObj)
  // Plug-ins (native/plugins.h), made by whoever makes the engine (or by 利用); null when this engine has none.
  std::unique_ptr<OutsideObjects> Plugins;
  // A packaged program's extracted attachments (with a trailing "/"); テンポラリフォルダ names it in such a run.
  Text ExtractedFilesFolder;
  Text Title = u"Ruvaki";
  Text ProgressProcedure;  // 処理状況: the procedure that progress is reported to; empty when reporting is off
  Text SettingsFile;       // 設定ファイル: the settings file 設定 and 削除 use; empty until a program sets it

  ProgramContext Context;
  ProcedureTable Procedures;
  VariableTable Globals;
  // The local table: the running procedure's parameters and the names ここだけの変数 made; null when there is none.
  VariableTable* Locals = nullptr;
  // Where MakeLocals makes the local table: the running procedure call's own, or the main program's.
  VariableTable* LocalHome = &mainLocals_;
  ErrorRecord LastError;

 private:
  void ResetInterpreter();
  void ExecuteCommand(Statement& statement);
  void ExecuteCompound(Statement& statement);
  void RunCompoundLine(TextView line);
  int ShowError(Text message, int icon, const Text& word, const Text& extra, int line, int number);
  int ShowErrorBox(const ErrorReport& report, int style);
  // The file and the statement text of `line` of the unit being read or run.
  void ErrorSource(int line, Text& file, Text& statement) const;
  // Advice under error 1: the nearest command and procedure names, or the display form of a quoted text.
  std::vector<Text> UnknownCommandHints(const Text& verb) const;
  void RunErrorProcedure();

  const Registries& registries_;
  Text EvaluatePlan(const PhrasePlan& plan, std::optional<double>* number);
  Text CallPlannedFunction(const PhrasePlan& plan, bool& notFound);
  Text ConstantWord(const Text& name, bool& notFound);
  Text RunFunction(const xxCmdData& function, const Text& argument);
  double PlanNumber(const PhrasePlan& plan);
  double ArithmeticValue(const PhrasePlan& plan);  // a kArithmetic plan's number
  // Whether evaluating the plan only reads texts and variables (runs no function, procedure or property).
  bool IsPlainRead(const PhrasePlan& plan, int depth = 0);
  bool AppendInPlace(const Statement& statement, const PhrasePlan& plan);
  void ExecuteAssignment(Statement& statement);
  // Stores a number without making its text in a new buffer; false when `target` is not a plain variable name.
  bool StoreNumberInPlace(TextView target, double number);

  // Plans and run-time statements stay valid for the whole run: only the top-level run's reset clears them.
  PhrasePlanner plans_;
  static constexpr size_t kLongestKeptLine = 512;
  static constexpr size_t kMostKeptLines = 1 << 14;
  std::unordered_map<Text, Statement, TextHash, std::equal_to<>> runTimeStatements_;
  std::unordered_map<Text, const xxCmdData*, FoldedHash, FoldedEqual> declaredCommands_;
  std::vector<std::pair<Text, std::unique_ptr<RunService>>> runServices_;
  const xxCmdData* FindCommand(TextView verb) const;
  // The hosting application's (呼び出し元) and plug-ins' forms of statements and properties (object_directed.cpp).
  bool RunObjectDirected(Statement& statement);
  bool GetOutsideProperty(const Text& path, const Text& argument, Text& result);
  bool SetOutsideProperty(const Text& path, const Text& valuePhrase);
  const std::vector<std::pair<Text, Text>>* vocabularyScope_ = nullptr;
  Dialogs* dialogs_;
  EventPump* pump_;
  EngineOptions options_;
  bool endedAtError_ = false;
  size_t errorsShown_ = 0;
  struct ReadingSource {
    TextView program;
    Text name;
  };
  const ReadingSource* reading_ = nullptr;  // the text ReadProgram is reading, for the errors it reports
  int callDepth_ = 0;
  size_t statementTextHeld_ = 0;  // the texts the statement levels now running keep
  struct ExpressionNesting {
    int depth = 0;
    size_t textHeld = 0;  // the phrase lengths of the levels inside the outermost
  };
  ExpressionNesting expressionNesting_;  // counted per procedure call: a call's body starts again from none
  bool inErrorProcedure_ = false;  // an error inside the error procedure is shown, not handed to it again
  Text failureInProgress_;         // what "%d" says in a message; set through FailureScope
  friend class FailureScope;
  VariableTable mainLocals_;
  std::bitset<10> protectionGroups_;  // the groups the protection setting switched on
  std::mt19937 random_;
  std::shared_ptr<gui::ObjectSystem> objects_;  // shared_ptr: the type stays incomplete here
  std::unique_ptr<MediaHooks> media_;
  static inline volatile std::sig_atomic_t signalledStop_ = 0;
};

// One level of statements run inside a statement, for as long as it lasts (Engine::EnterStatementLevel).
class StatementLevel {
 public:
  StatementLevel(Engine& engine, TextView what, size_t held)
      : engine_(engine), held_(held), entered_(engine.EnterStatementLevel(what, held)) {}
  ~StatementLevel() {
    if (entered_) engine_.LeaveStatementLevel(held_);
  }
  StatementLevel(const StatementLevel&) = delete;
  StatementLevel& operator=(const StatementLevel&) = delete;
  bool Entered() const { return entered_; }

 private:
  Engine& engine_;
  size_t held_;
  bool entered_;
};

// A handler that caught a failure and reports it: while the scope lives, "%d" in a message is the failure's
// description.
class FailureScope {
 public:
  FailureScope(Engine& engine, Text description);
  ~FailureScope();
  FailureScope(const FailureScope&) = delete;
  FailureScope& operator=(const FailureScope&) = delete;

 private:
  Engine& engine_;
  Text previous_;
};

}  // namespace rvk::engine
