// 繰り返: a body inline in 「」 or on the lines up to 繰り返し終わり; a count (回), a counter (に) running from
// から to まで, or 永遠に.
#include <algorithm>
#include <optional>

#include "lang/engine/binding.h"
#include "lang/engine/conditionals.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "lang/reader/particles.h"
#include "lang/reader/statement_reader.h"
#include "library/control/control_commands.h"

namespace rvk::library::control {

using namespace engine;

namespace {

constexpr TextView kForever = u"永遠";
constexpr TextView kForeverPrefix = u"永遠に";
constexpr TextView kLoopWord = u"繰り返";
constexpr TextView kEndWord = u"終わり";
// The loop's own wording of error 91 (the numbered table holds another text under that number).
constexpr TextView kLoopSyntaxMessage = u"「もし」または「繰り返せ」の文法が正しくありません。";
constexpr int kLoopSyntaxNumber = 91;

bool Contains(TextView text, TextView part) { return text.find(part) != TextView::npos; }

bool ClosesLoop(const Statement& statement) {
  return statement.Kind == StatementKind::CommandStmt && Contains(statement.Verb, kLoopWord) &&
         Contains(statement.Verb, kEndWord);
}

// A line opens a level when running it would run a block loop: its verb resolves to this command (so
// "繰り返しから抜ける" does not), and it has no を phrase (an inline loop carries its body there).
bool OpensLoop(const Statement& statement, const Registry& commands) {
  if (statement.Kind != StatementKind::CommandStmt || !statement.Operand.empty() ||
      !Contains(statement.Verb, kLoopWord) || Contains(statement.Verb, kEndWord)) {
    return false;
  }
  const xxCmdData* command = statement.Handler;
  if (!command) command = commands.Find(statement.Verb);
  if (!command) command = commands.FindInside(statement.Verb);
  if (!command) return false;
  const auto* handler = std::get_if<CommandHandler>(&command->FuncPnt);
  return handler && *handler == &Loop;
}

// The lines of a block loop: [first, end). The body ends at its closing line, or, when that is missing, before
// the end of the procedure (終わり) or the next procedure definition, or at the end of the unit.
struct Body {
  enum Kind : int8_t { kClosingLine, kBoundary, kUnitEnd };
  size_t first = 0;
  size_t end = 0;
  Kind kind = kUnitEnd;

  // Where the runner that owns the loop statement goes on from (the line after this one).
  size_t ContinueAfter(size_t loopLine) const {
    if (kind == kClosingLine) return end;
    // Before a boundary, so that the procedure runner still sees its 終わり and the main loop its definition.
    return std::max(end, loopLine + 1) - 1;
  }
};

// Where a scan from each line for the end of a body stops, for the whole unit in one backward pass: at a
// boundary (終わり, a procedure header), at a closing line at its own level, or at the end of the unit; a nested
// loop line skips to after its own closing line. Loops nested thousands deep so cost one pass, not a scan per level.
void FindBodyEnds(ProgramUnit& unit, const Registry& commands) {
  const size_t count = unit.Statements.size();
  std::vector<ProgramUnit::LoopEnd>& ends = unit.LoopEnds;
  ends.assign(count + 1, {static_cast<int32_t>(count), Body::kUnitEnd});
  for (size_t i = count; i-- > 0;) {
    const Statement& statement = unit.Statements[i];
    const auto here = static_cast<int32_t>(i);
    if (statement.Kind == StatementKind::EndStmt || statement.Kind == StatementKind::ProcedureHeaderStmt) {
      ends[i] = {here, Body::kBoundary};
    } else if (ClosesLoop(statement)) {
      ends[i] = {here, Body::kClosingLine};
    } else if (OpensLoop(statement, commands) && ends[i + 1].kind == Body::kClosingLine) {
      ends[i] = ends[static_cast<size_t>(ends[i + 1].line) + 1];
    } else {
      ends[i] = ends[i + 1];
    }
  }
}

Body FindBody(ProgramUnit& unit, size_t loopLine, const Registry& commands) {
  if (unit.LoopEnds.size() != unit.Statements.size() + 1) FindBodyEnds(unit, commands);
  const ProgramUnit::LoopEnd& end = unit.LoopEnds[std::min(loopLine + 1, unit.Statements.size())];
  return {loopLine + 1, static_cast<size_t>(end.line), static_cast<Body::Kind>(end.kind)};
}

}  // namespace

bool OpensLoopBlock(const Statement& statement, const Registry& commands) { return OpensLoop(statement, commands); }
bool ClosesLoopBlock(const Statement& statement) { return ClosesLoop(statement); }

namespace {

// The loop counter: a variable, or, for a まで without a counter name, a count of our own.
class Counter {
 public:
  Counter(Engine& engine, Text name, bool hidden) : engine_(engine), name_(std::move(name)), hidden_(hidden) {}

  bool Active() const { return hidden_ || !name_.empty(); }

  void Start(double value) {
    value_ = value;
    if (!hidden_) engine_.StoreNumber(name_, value);
  }

  // Adds 1 (reading the variable again, as the body may have changed it); true when the value before the
  // addition had reached the end value, so a start above the end, or a body that moves the counter past the end,
  // still ends the loop.
  bool Advance(bool bounded, int32_t last) {
    if (!Active()) return false;
    const double before = hidden_ ? value_ : engine_.EvaluateNumber(name_);
    value_ = before + 1;
    if (!hidden_) engine_.StoreNumber(name_, value_);
    return bounded && before >= static_cast<double>(last);
  }

 private:
  Engine& engine_;
  Text name_;
  bool hidden_;
  double value_ = 0;
};

struct Plan {
  bool forever = false;
  int32_t times = 0;     // passes of a counted loop
  bool bounded = false;  // a まで phrase: the loop ends when the counter was at `last`
  int32_t last = 0;
};

bool Leaving(Engine& engine) { return engine.StopPending() || engine.LeaveProcedure || engine.LeaveLoop; }

void RunInline(Engine& engine, const Text& operand, const Plan& plan, Counter& counter) {
  const size_t open = operand.find(u'「');
  const size_t close = operand.rfind(u'」');
  if (open == Text::npos || close == Text::npos || close < open) {
    engine.ReportError(22, kInformationIcon);
    return;
  }
  const TextView body = TextView(operand).substr(open + 1, close - open - 1);
  const Registry& settings = engine.registries().Settings;
  std::vector<Statement> pieces;
  const size_t stop = reader::FindLastOutside(body, u"。", reader::kParticlePairs);
  if (stop == TextView::npos) {
    pieces.push_back(reader::ClassifyLine(reader::TrimSpaces(body), settings));
  } else {
    const TextView left = body.substr(0, stop);
    if (Contains(left, u"なら")) return;  // the conditional's own line form
    pieces.push_back(reader::ClassifyLine(reader::TrimSpaces(left), settings));
    pieces.push_back(reader::ClassifyLine(reader::TrimSpaces(body.substr(stop + 1)), settings));
  }

  const auto repetition = [&] {
    for (Statement& piece : pieces) {
      if (Leaving(engine)) return;
      engine.ExecuteStatement(piece);
    }
  };
  if (plan.forever) {
    for (;;) {
      repetition();
      engine.eventPump().ProcessPendingEvents();
      if (Leaving(engine) || counter.Advance(plan.bounded, plan.last)) return;
    }
  }
  for (int32_t pass = 0; pass < plan.times; ++pass) {
    repetition();
    if (Leaving(engine)) return;
    counter.Advance(false, 0);
  }
}

enum class PassEnd { kDone, kJumpedOut, kStopped };

// One pass over the body lines. A jump inside the body goes on from its label; a jump out of the body leaves the
// loop with JumpPending still set, so the runner that owns the loop goes on from the label.
PassEnd RunPass(Engine& engine, int32_t unitIndex, const Body& body) {
  size_t i = body.first;
  while (i < body.end) {
    if (engine.StopPending()) return PassEnd::kStopped;
    Statement& statement = engine.Context.Units[static_cast<size_t>(unitIndex)].Statements[i];
    // After 抜ける the rest of the pass is skipped; a nested loop's closing line is reached only by a jump into
    // that loop's body and means nothing on its own.
    if (engine.LeaveProcedure || engine.LeaveLoop || ClosesLoop(statement)) {
      ++i;
      continue;
    }
    engine.CurrentIndex = static_cast<int32_t>(i);
    engine.ExecuteStatement(statement);
    if (engine.JumpPending) {
      const int32_t to = engine.CurrentIndex;
      if (to < static_cast<int32_t>(body.first) || to >= static_cast<int32_t>(body.end)) return PassEnd::kJumpedOut;
      engine.JumpPending = false;
      i = static_cast<size_t>(to) + 1;
    } else {
      ++i;
    }
  }
  return engine.StopPending() ? PassEnd::kStopped : PassEnd::kDone;
}

void RunBlock(Engine& engine, const Plan& plan, Counter& counter) {
  ProgramUnit* unit = RunningUnit(engine);
  if (!unit) return;  // no lines to loop over
  const int32_t unitIndex = engine.CurrentUnit;
  const size_t loopLine = static_cast<size_t>(std::max(engine.CurrentIndex, 0));
  const Body body = FindBody(*unit, loopLine, engine.registries().Commands);
  const auto finished = [&](PassEnd end) {
    return end != PassEnd::kDone || Leaving(engine) || body.kind == Body::kBoundary;
  };
  PassEnd end = PassEnd::kDone;
  if (plan.forever) {
    for (;;) {
      end = RunPass(engine, unitIndex, body);
      if (finished(end)) break;
      engine.eventPump().ProcessPendingEvents();
      if (counter.Advance(plan.bounded, plan.last)) break;
    }
  } else {
    for (int32_t pass = 0; pass < plan.times; ++pass) {
      end = RunPass(engine, unitIndex, body);
      if (finished(end)) break;
      counter.Advance(false, 0);
    }
  }
  if (engine.StopPending() || end == PassEnd::kJumpedOut) return;
  engine.CurrentIndex = static_cast<int32_t>(body.ContinueAfter(loopLine));
  engine.JumpPending = true;
}

// Error 31 for a count or end value that does not fit a whole 32-bit number.
bool WholeNumber(Engine& engine, const Text& phrase, int32_t& out) {
  if (ToInt32(engine.EvaluateNumber(phrase), out)) return true;
  engine.ReportError(31, kInformationIcon);
  return false;
}

}  // namespace

void Loop(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // Loops nested without end (a procedure that loops into itself, blocks or inline bodies thousands deep) stop the
  // run with a message at a counted depth, the same in every build: block loops share the count of もし blocks,
  // inline bodies the count of run-time statements and the budget for the text those keep.
  const bool inline_ = !statement.Operand.empty();
  std::optional<BlockNesting> blockLevel;
  std::optional<StatementLevel> inlineLevel;
  if (inline_) {
    inlineLevel.emplace(engine, statement.Text, statement.Text.size());
  } else {
    blockLevel.emplace(engine, statement.Text);
  }
  if ((inlineLevel && !inlineLevel->Entered()) || (blockLevel && blockLevel->refused())) {
    engine.RequestStop();
    return;
  }
  engine.LeaveProcedure = false;
  engine.LeaveLoop = false;
  struct ClearLeaveLoop {
    Engine& engine;
    ~ClearLeaveLoop() { engine.LeaveLoop = false; }
  } clearLeaveLoop{engine};

  // The particles are bound on a copy, so that the stored statement keeps its text and its own marks.
  Statement loop = statement;
  Plan plan;
  if (loop.Text.starts_with(kForeverPrefix)) {
    plan.forever = true;
    loop.Text.erase(0, kForeverPrefix.size());
    loop.MarkedText = loop.Text;
    loop.Operand.clear();
    loop.Target.clear();
    std::vector<Text> particles{u"を", u"へ", u"に"};
    reader::SplitParticles(loop, particles);
  }
  Text countPhrase = u"回";
  Text endPhrase = u"まで";
  Text startPhrase = u"から";
  BindParticles(loop, {&countPhrase, &endPhrase, &startPhrase});

  Text counterName = loop.Target;
  if (counterName == kForever) {
    plan.forever = true;
    counterName.clear();
  } else if (counterName.starts_with(kForever)) {
    counterName.erase(0, kForever.size());
    if (counterName.starts_with(u"、")) counterName.erase(0, 1);
    plan.forever = true;
  }

  const bool counted = !countPhrase.empty();
  plan.bounded = !endPhrase.empty();
  if (!plan.forever && !counted && !plan.bounded) {
    if (Contains(loop.Verb, kEndWord)) {
      engine.ReportErrorText(Text(kLoopSyntaxMessage), kLoopSyntaxNumber, kInformationIcon);
    } else {
      engine.ReportError(35, kInformationIcon);
    }
    return;
  }
  if (counted && !WholeNumber(engine, countPhrase, plan.times)) return;
  if (plan.bounded) {
    if (!WholeNumber(engine, endPhrase, plan.last)) return;
    plan.forever = true;  // it ends on the end value
  }

  // まで without a counter name still ends on the end value: a count of our own runs from から (or 0).
  Counter counter(engine, counterName, plan.bounded && counterName.empty());
  if (counter.Active()) {
    if (!startPhrase.empty()) {
      counter.Start(engine.EvaluateNumber(startPhrase));
    } else {
      counter.Start(counterName.empty() ? 0 : engine.EvaluateNumber(counterName));
    }
  }

  if (!loop.Operand.empty()) {
    RunInline(engine, loop.Operand, plan, counter);
  } else {
    RunBlock(engine, plan, counter);
  }
}

}  // namespace rvk::library::control
