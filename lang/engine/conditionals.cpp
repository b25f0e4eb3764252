#include "lang/engine/conditionals.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "lang/engine/arithmetic.h"
#include "lang/engine/conditions.h"
#include "lang/engine/engine.h"
#include "lang/reader/brackets.h"
#include "platform/stack_room.h"

namespace rvk::engine {

namespace {

constexpr TextView kBlockEnd = u"もし終わり";
int blockNesting = 0;  // block runners and branches now running (there is one interpreter thread)

// Inside 「 」 by the reader's rule (a pair unbalanced over the text makes nothing inside), for every position.
std::vector<bool> QuotedPositions(TextView text) {
  std::vector<bool> inside(text.size(), false);
  size_t opens = 0, closes = 0;
  for (char16_t c : text) {
    opens += c == u'「';
    closes += c == u'」';
  }
  if (opens == 0 || opens != closes) return inside;
  long level = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'「') ++level;
    if (text[i] == u'」') --level;
    inside[i] = level != 0;
  }
  return inside;
}

size_t FindUnquoted(TextView text, TextView needle, const std::vector<bool>& quoted, size_t from = 0) {
  for (size_t at = text.find(needle, from); at != TextView::npos; at = text.find(needle, at + 1)) {
    if (!quoted[at]) return at;
  }
  return TextView::npos;
}

bool IsSeparator(char16_t c) { return c == u'、' || c == u'。' || c == u'，' || c == u',' || c == u' '; }

// A branch text: from `start`, past one separator, up to `end`; when the other branch's keyword is at `end`, the
// separator before it ("。") is dropped.
TextView BranchText(TextView line, size_t start, size_t end) {
  if (start < end && start < line.size() && IsSeparator(line[start])) ++start;
  if (end > start && end < line.size() && IsSeparator(line[end - 1])) --end;
  if (start >= end || start >= line.size()) return {};
  return reader::TrimSpaces(line.substr(start, end - start));
}

ProgramUnit& RunningUnit(Engine& engine) {
  static ProgramUnit none;
  const auto index = static_cast<size_t>(engine.CurrentUnit);
  if (engine.CurrentUnit < 0 || index >= engine.Context.Units.size()) return none;
  return engine.Context.Units[index];
}

int DepthOf(const ProgramUnit& unit, int32_t line) {
  if (line < 0 || static_cast<size_t>(line) >= unit.Depth.size()) return 0;
  return unit.Depth[static_cast<size_t>(line)];
}

int32_t LineCount(const ProgramUnit& unit) { return static_cast<int32_t>(unit.Statements.size()); }

// Where the owner of a finished block goes on: CurrentIndex for the line before the first line outside it.
int32_t BlockExit(const ProgramUnit& unit, int32_t from, int depth) {
  const int32_t count = LineCount(unit);
  if (depth > 0) {
    for (int32_t line = from; line < count; ++line) {
      if (DepthOf(unit, line) < depth) return line - 1;
    }
    return count - 1;
  }
  // A block the analysis could not pair ends at the first もし終わり of its own level.
  for (int32_t line = from; line < count; ++line) {
    if (DepthOf(unit, line) == 0 && unit.Statements[static_cast<size_t>(line)].Text == kBlockEnd) return line;
  }
  return count - 1;
}

// The operand of a 他でもし line: what follows the word and its separator.
Text ElseIfOperand(TextView line) {
  TextView rest = line.substr(4);
  if (!rest.empty() && (IsSeparator(rest.front()) || rest.front() == u'　')) rest.remove_prefix(1);
  return Text(rest);
}

// What a conditional line says, read once per distinct line: its condition, comparison and branches.
struct ConditionalLine {
  int error = 0;  // the message a malformed line reports; 0 when it is well formed
  Text condition;
  int mode = kEqual;
  bool any = false;
  bool negated = false;  // a でない form: the block runs when the condition fails
  Text thenPart, elsePart;
};

ConditionalLine ReadConditionalLine(TextView operand) {
  ConditionalLine read;
  // Full-width spaces count as spaces, except inside quoted texts, whose values stay as written.
  Text line(operand);
  const std::vector<bool> quoted = QuotedPositions(line);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u'　' && !quoted[i]) line[i] = u' ';
  }
  const TextView view = line;

  const size_t nara = FindUnquoted(view, u"なら", quoted);
  if (nara == TextView::npos) {
    read.error = 2;
    return read;
  }
  size_t space = TextView::npos;
  for (size_t i = nara; i-- > 0;) {
    if (view[i] == u' ' && !quoted[i]) {
      space = i;
      break;
    }
  }
  if (space == TextView::npos) {
    read.error = 7;
    return read;
  }
  const TextView word = view.substr(space + 1, nara - space - 1);

  struct ComparisonWord {
    TextView word;
    int mode;
    bool any;
  };
  static constexpr ComparisonWord kWords[] = {
      {u"", kEqual, false},       {u"でない", kEqual, false}, {u"より上", kGreater, false},
      {u"より下", kLess, false},   {u"以上", kGreaterOrEqual, false}, {u"以下", kLessOrEqual, false},
      {u"のどれか", kEqual, true},
  };
  const ComparisonWord* chosen = nullptr;
  for (const ComparisonWord& entry : kWords) {
    if (entry.word == word) chosen = &entry;
  }
  if (!chosen) {
    read.error = 2;
    return read;
  }
  read.condition = Text(view.substr(0, space));
  read.mode = chosen->mode;
  read.any = chosen->any;

  // The then-branch follows the main なら, the else-branch でないなら; whichever comes first ends at the other.
  size_t mainNara = nara;
  size_t elseAt = TextView::npos;
  if (word == u"でない") {
    elseAt = nara - 3;
    mainNara = FindUnquoted(view, u"なら", quoted, nara + 2);
  } else {
    elseAt = FindUnquoted(view, u"でないなら", quoted, nara + 2);
  }
  if (mainNara != TextView::npos) {
    const size_t end = (elseAt != TextView::npos && elseAt > mainNara) ? elseAt : view.size();
    read.thenPart = Text(BranchText(view, mainNara + 2, end));
  }
  if (elseAt != TextView::npos) {
    const size_t end = (mainNara != TextView::npos && mainNara > elseAt) ? mainNara : view.size();
    read.elsePart = Text(BranchText(view, elseAt + 5, end));
  }
  read.negated = elseAt != TextView::npos;
  return read;
}

const ConditionalLine& ReadConditionalLineOnce(TextView operand, ConditionalLine& scratch) {
  static std::unordered_map<Text, ConditionalLine, TextHash, std::equal_to<>> lines;
  constexpr size_t kMostKept = 1 << 14;
  constexpr size_t kLongestKept = 512;
  if (const auto found = lines.find(operand); found != lines.end()) return found->second;
  if (operand.size() > kLongestKept || lines.size() >= kMostKept) {
    scratch = ReadConditionalLine(operand);
    return scratch;
  }
  return lines.emplace(Text(operand), ReadConditionalLine(operand)).first->second;
}

}  // namespace

ConditionalShape ReadConditionalShape(TextView operand) {
  const ConditionalLine read = ReadConditionalLine(operand);
  return {read.error, read.thenPart, read.elsePart};
}

Text ElseIfOperandOf(TextView line) { return ElseIfOperand(line); }

void ExecuteIf(Engine& engine, const Statement& statement) { ExecuteConditional(engine, statement.Operand); }

void ExecuteConditional(Engine& engine, TextView operand) {
  ConditionalLine scratch;
  const ConditionalLine& read = ReadConditionalLineOnce(operand, scratch);
  if (read.error) {
    engine.ReportError(read.error, kWarningIcon);
    return;
  }
  bool result = EvaluateConditionGroup(engine, read.condition, read.mode, read.any);
  if (engine.StopPending()) return;

  if (!read.thenPart.empty() || !read.elsePart.empty()) {
    const Text& part = result ? read.thenPart : read.elsePart;
    if (!part.empty()) engine.RunComnd(part);
    return;
  }

  if (read.negated) result = !result;
  // The block's lines have the depth of its first line: one more than the header's for a paired block, the
  // header's own for one the analysis could not pair.
  const int32_t header = engine.CurrentIndex;
  RunBlock(engine, result, header + 1, DepthOf(RunningUnit(engine), header + 1));
}

BlockNesting::BlockNesting(Engine& engine, const Text& header) {
  // The count keeps the limit the same in every build; the room check covers builds with larger frames.
  constexpr size_t kStackReserve = 512 * 1024;
  if (blockNesting >= kMaxDepth || platform::StackRoomLeft() < kStackReserve) {
    refused_ = true;
    engine.ReportErrorText(u"命令の入れ子が深すぎます。\\n%1", 0, kStopIcon, header);
    return;
  }
  ++blockNesting;
}

BlockNesting::~BlockNesting() {
  if (!refused_) --blockNesting;
}

void RunBlock(Engine& engine, bool result, int32_t firstLine, int depth) {
  const ProgramUnit& headerUnit = RunningUnit(engine);
  const BlockNesting nesting(engine, firstLine > 0 && firstLine <= LineCount(headerUnit)
                                         ? headerUnit.Statements[static_cast<size_t>(firstLine - 1)].Text
                                         : Text(u"もし"));
  if (nesting.refused()) {
    engine.CurrentIndex = BlockExit(headerUnit, firstLine, depth);
    engine.JumpPending = true;
    return;
  }
  // A leave request left over from a one-line もし outside any block is not this block's.
  engine.LeaveIf = false;
  bool active = result;
  int32_t line = firstLine;
  for (;; ++line) {
    // The unit is looked up again for every line: a statement may replace its statement list.
    ProgramUnit& unit = RunningUnit(engine);
    if (line >= LineCount(unit)) {
      engine.CurrentIndex = firstLine - 1;
      engine.ReportError(24, kInformationIcon);
      // Nothing of the block runs twice: its owner goes on at the end of the unit.
      engine.CurrentIndex = std::max(LineCount(unit) - 1, firstLine - 1);
      engine.JumpPending = true;
      return;
    }
    const int lineDepth = DepthOf(unit, line);
    if (lineDepth == depth) {
      const Text& text = unit.Statements[static_cast<size_t>(line)].Text;
      if (text == kBlockEnd) break;
      if (text == u"他なら" || text == u"でないなら") {
        if (active) break;
        active = true;
        continue;
      }
      if (text.starts_with(u"他でもし")) {
        if (active) break;
        engine.CurrentIndex = line;
        ExecuteConditional(engine, ElseIfOperand(text));
        if (engine.StopPending()) return;
        if (engine.JumpPending) {
          // Its own block runner ended this block too (or a jump left it).
          engine.LeaveIf = false;
          return;
        }
        break;
      }
      if (!active) continue;
    } else if (lineDepth < depth || !active) {
      continue;
    }

    engine.CurrentIndex = line;
    engine.ExecuteStatement(unit.Statements[static_cast<size_t>(line)]);
    if (engine.JumpPending) {
      engine.JumpPending = false;
      line = engine.CurrentIndex;
      if (DepthOf(RunningUnit(engine), line) < depth) {
        // A jump out of the block: the owner goes on from where it landed.
        engine.LeaveIf = false;
        engine.JumpPending = true;
        return;
      }
    }
    if (engine.StopPending() || engine.LeaveProcedure || engine.LeaveIf) break;
  }

  if (engine.StopPending()) return;
  engine.LeaveIf = false;
  engine.CurrentIndex = BlockExit(RunningUnit(engine), line, depth);
  engine.JumpPending = true;
}

}  // namespace rvk::engine
