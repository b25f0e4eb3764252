#include "library/control/branching.h"

#include <optional>
#include <vector>

#include "lang/engine/binding.h"
#include "lang/engine/conditionals.h"
#include "lang/engine/conditions.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::library::control {

using engine::Engine;
using engine::ProgramUnit;

namespace {

constexpr TextView kCaseMark = u"の場合";
constexpr TextView kDefaultCase = u"他の場合";
constexpr TextView kBranchEnd = u"分岐終わり";
constexpr TextView kBranchStart = u"について分岐";
constexpr reader::BracketPairs kCasePairs{u"（「", u"）」"};

bool IsSeparator(char16_t c) { return c == u'、' || c == u'，' || c == u',' || c == u' ' || c == u'　'; }

// The statement after a case's の場合 and one separator, if any.
Text InlineStatement(TextView line, size_t after) {
  if (after < line.size() && IsSeparator(line[after])) ++after;
  return after < line.size() ? Text(reader::TrimSpaces(line.substr(after))) : Text();
}

bool IsDefaultCase(TextView line) {
  return line == kDefaultCase || (line.starts_with(kDefaultCase) && IsSeparator(line[kDefaultCase.size()]));
}

// Any case line, the default included: where a running case ends.
bool IsCaseLine(TextView line) {
  return IsDefaultCase(line) || reader::FindFirstOutside(line, kCaseMark, kCasePairs) != TextView::npos;
}

bool OpensBranch(TextView line) {
  return reader::FindFirstOutside(line, kBranchStart, reader::kQuotePairs) != TextView::npos;
}

bool CaseValueEquals(const Text& item, const Text& value, bool numeric) {
  // A text that is no number never equals a number (as 0 or its leading digits would).
  if (numeric && engine::IsNumericText(item)) return engine::ToNumber(item) == engine::ToNumber(value);
  return item == value;
}

bool CaseMatches(Engine& engine, TextView valueText, const Text& value, bool numeric) {
  if (engine::NextTopLevelComma(valueText, 0, true) == TextView::npos) {
    return CaseValueEquals(engine.EvaluatePhrase(valueText), value, numeric);
  }
  // A list of values: separators inside 「 」 and （ ） belong to their item.
  for (const Text& item : engine::SplitArguments(valueText)) {
    if (CaseValueEquals(engine.EvaluatePhrase(item), value, numeric)) return true;
  }
  return false;
}

// How the branch's lines end: at its 分岐終わり, at the procedure end 終わり, or at the end of the unit.
struct BranchEnd {
  int32_t line;
  bool found;  // the line is this branch's 分岐終わり
};

BranchEnd FindBranchEnd(const ProgramUnit& unit, int32_t from) {
  int nesting = 0;
  const auto count = static_cast<int32_t>(unit.Statements.size());
  for (int32_t line = from; line < count; ++line) {
    const Text& text = unit.Statements[static_cast<size_t>(line)].Text;
    if (text == kBranchEnd) {
      if (nesting == 0) return {line, true};
      --nesting;
    } else if (text == u"終わり") {
      return {line, false};
    } else if (OpensBranch(text)) {
      ++nesting;
    }
  }
  return {count, false};
}

}  // namespace

bool OpensBranchBlock(TextView line) { return OpensBranch(line); }

bool IsBranchCase(TextView line, Text& inlineStatement) {
  if (IsDefaultCase(line)) {
    inlineStatement = InlineStatement(line, kDefaultCase.size());
    return true;
  }
  const size_t mark = reader::FindFirstOutside(line, kCaseMark, kCasePairs);
  if (mark == TextView::npos) return false;
  inlineStatement = InlineStatement(line, mark + kCaseMark.size());
  return true;
}

void Branch(engine::Statement& statement, engine::ProgramContext& context) {
  Engine& engine = *context.Engine;
  // A branch's end reached by running on (a jump into a case) is where that branch ends, not a new branch.
  if (statement.Text == kBranchEnd) return;
  if (reader::TrimSpaces(statement.Target).empty()) {
    engine.ReportError(40, engine::kInformationIcon, u"変数");
    return;
  }
  const Text value = engine.EvaluatePhrase(statement.Target);
  const bool numeric = engine::IsNumericText(value);
  const int32_t start = engine.CurrentIndex;
  const auto unitIndex = static_cast<size_t>(engine.CurrentUnit);
  if (engine.CurrentUnit < 0 || unitIndex >= engine.Context.Units.size()) return;
  auto unitOf = [&engine, unitIndex]() -> ProgramUnit& { return engine.Context.Units[unitIndex]; };

  const BranchEnd end = FindBranchEnd(unitOf(), start + 1);
  // Where the owner goes on: after this branch's 分岐終わり; at the procedure's 終わり, so that the procedure
  // still ends there; at the end of the unit.
  auto finish = [&engine, &end, start]() {
    if (!end.found) {
      engine.CurrentIndex = start;
      engine.ReportError(42, engine::kInformationIcon);
    }
    engine.CurrentIndex = end.found ? end.line : end.line - 1;
    engine.JumpPending = true;
  };

  const engine::BlockNesting guard(engine, statement.Text);
  if (guard.refused()) {
    finish();
    return;
  }

  // The case to run: the first matching case line, or the default, of this branch (nested branches skipped).
  std::optional<int32_t> chosen;
  Text inlineStatement;
  int nesting = 0;
  for (int32_t line = start + 1; line < end.line; ++line) {
    const Text& text = unitOf().Statements[static_cast<size_t>(line)].Text;
    if (text == kBranchEnd) {
      --nesting;
      continue;
    }
    if (OpensBranch(text)) {
      ++nesting;
      continue;
    }
    if (nesting > 0) continue;
    if (IsDefaultCase(text)) {
      chosen = line;
      inlineStatement = InlineStatement(text, kDefaultCase.size());
      break;
    }
    const size_t mark = reader::FindFirstOutside(text, kCaseMark, kCasePairs);
    if (mark == TextView::npos) continue;
    const bool endsWithMark = TextView(text).ends_with(kCaseMark);
    const Text valueText = endsWithMark ? text.substr(0, text.size() - kCaseMark.size()) : text.substr(0, mark);
    const Text statementText = endsWithMark ? Text() : InlineStatement(text, mark + kCaseMark.size());
    engine.CurrentIndex = line;
    const bool matches = CaseMatches(engine, valueText, value, numeric);
    engine.CurrentIndex = start;
    if (engine.StopPending()) return;
    if (matches) {
      chosen = line;
      inlineStatement = statementText;
      break;
    }
  }
  if (!chosen) {
    finish();
    return;
  }

  // Run the case: its inline statement, then its lines up to the next case line. A jump inside the branch moves
  // the run there; a jump out of it is handed to the owner.
  int32_t line = *chosen;
  auto followJump = [&engine, &line, start, &end]() {
    if (!engine.JumpPending) return true;
    if (engine.CurrentIndex <= start || engine.CurrentIndex >= end.line) return false;
    engine.JumpPending = false;
    line = engine.CurrentIndex;
    return true;
  };
  engine.CurrentIndex = line;
  if (!inlineStatement.empty()) {
    engine.RunComnd(inlineStatement);
    if (!followJump()) return;
  }
  for (++line; line < end.line; ++line) {
    if (engine.StopPending() || engine.LeaveProcedure) break;
    engine::Statement& next = unitOf().Statements[static_cast<size_t>(line)];
    if (IsCaseLine(next.Text)) break;
    engine.CurrentIndex = line;
    engine.ExecuteStatement(next);
    if (!followJump()) return;
  }
  if (engine.StopPending()) return;
  finish();
}

void Choose(Text& result, const Text& argument, Engine& engine) {
  // condition,when true,when false: the values are the last two top-level parts, so that the condition keeps
  // any comma of its own.
  std::vector<size_t> commas;
  for (size_t at = engine::NextTopLevelComma(argument, 0, false); at != TextView::npos;
       at = engine::NextTopLevelComma(argument, at + 1, false)) {
    commas.push_back(at);
  }
  const TextView all = argument;
  TextView condition = all, whenTrue, whenFalse;
  if (commas.size() >= 2) {
    const size_t first = commas[commas.size() - 2];
    const size_t second = commas.back();
    condition = all.substr(0, first);
    whenTrue = all.substr(first + 1, second - first - 1);
    whenFalse = all.substr(second + 1);
  } else if (commas.size() == 1) {
    condition = all.substr(0, commas[0]);
    whenTrue = all.substr(commas[0] + 1);
  }
  const Text trueValue = engine.EvaluatePhrase(whenTrue);
  const Text falseValue = engine.EvaluatePhrase(whenFalse);
  // As in もし, a full-width space joins like a half-width one (outside quoted texts).
  Text text(condition);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'　' && !reader::IsInsideBrackets(text, i, reader::kQuotePairs)) text[i] = u' ';
  }
  result = engine::EvaluateCondition(engine, engine::kFindOperator, text) ? trueValue : falseValue;
}

}  // namespace rvk::library::control
