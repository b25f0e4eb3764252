#include "lang/reader/statement_reader.h"

#include "lang/reader/brackets.h"
#include "lang/reader/particles.h"
#include "lang/text/utf.h"

namespace rvk::reader {

using engine::Statement;
using engine::StatementKind;

namespace {

std::vector<Text> SplitLines(TextView program) {
  Text withoutTabs;
  withoutTabs.reserve(program.size());
  for (char16_t c : program) {
    if (c != u'\t') withoutTabs += c;
  }
  std::vector<Text> lines;
  TextView rest = withoutTabs;
  for (size_t at = rest.find(kLineBreak); at != TextView::npos; at = rest.find(kLineBreak)) {
    lines.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + 2);
  }
  lines.emplace_back(rest);
  return lines;
}

void RemoveComment(Text& line) {
  size_t at = FindFirstOutside(line, u"’", kCommentPairs);
  if (at == TextView::npos) at = FindFirstOutside(line, u"'", kCommentPairs);
  if (at != TextView::npos) line.erase(at);
}

bool EndsWith(TextView text, TextView tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool StartsWith(TextView text, TextView head) { return text.substr(0, head.size()) == head; }

// Lines ending in "、" continue on the next line; "_" continues with a line break kept in the joined text.
// The joined statement takes the first line's place and the rest of its group become empty lines.
void PreprocessLines(std::vector<Text>& lines, const ParenthesisReport& report) {
  Text pending;
  size_t group = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    Text& line = lines[i];
    RemoveComment(line);
    if (EndsWith(line, u"、")) {
      pending += line;
      line.clear();
      ++group;
    } else if (EndsWith(line, u"_")) {
      pending.append(line, 0, line.size() - 1);
      pending += kLineBreak;
      line.clear();
      ++group;
    } else if (group == 0) {
      const Text problem = CheckParentheses(line);
      if (!problem.empty()) {
        report(static_cast<int>(i) + 1, problem);
        return;  // the remaining lines stay as they are
      }
    } else {
      lines[i - group] = pending + line;
      line.clear();
      pending.clear();
      group = 0;
    }
    line = Trimmed(line);
  }
  // A continued group at the very end of the program still forms a statement instead of vanishing.
  if (group > 0) lines[lines.size() - group] = pending;
}

// The assignment position: the first "は" followed by a separator, else the first "=" or "＝"; outside brackets.
// Returns the position and the length of the marker with its separator.
std::pair<size_t, size_t> FindAssignment(TextView line) {
  // The first candidate is tested directly; a line with more maps its brackets once, so a long line of quoted
  // "は、" stays linear.
  std::vector<bool> inside;
  bool tested = false;
  for (size_t at = line.find(u'は'); at != TextView::npos; at = line.find(u'は', at + 1)) {
    if (at + 1 >= line.size()) break;
    const char16_t next = line[at + 1];
    if (next != u'、' && next != u' ' && next != u'　') continue;
    if (!tested) {
      tested = true;
      if (!IsInsideBrackets(line, at, kParticlePairs)) return {at, 2};
      continue;
    }
    if (inside.empty()) inside = InsideBracketsMap(line, kParticlePairs);
    if (!inside[at]) return {at, 2};
  }
  Text equals(line);
  for (auto& c : equals) {
    if (c == u'=') c = u'＝';
  }
  const size_t at = FindFirstOutside(equals, u"＝", kParticlePairs);
  return {at, 1};
}

void ClassifyCommand(Statement& statement) {
  std::vector<Text> particles{u"を", u"へ", u"に"};
  const std::vector<Text> parts = SplitParticles(statement, particles);
  const TextView line = statement.Text;
  const size_t found = ParticleCount(parts);
  if (found == 0) {
    // A space inside a quoted text or a call's parentheses belongs to the argument, never to the split.
    constexpr BracketPairs kArgumentPairs{u"「（(", u"」）)"};
    size_t space = FindFirstOutside(line, u"　", kArgumentPairs);
    if (space == TextView::npos) space = FindFirstOutside(line, u" ", kArgumentPairs);
    if (space == TextView::npos) {
      statement.Verb = statement.Text;
    } else {
      statement.Verb = Text(line.substr(0, space));
      statement.Operand = Text(line.substr(space + 1));
    }
  } else if (found == 1 && parts[1] == u"へ" &&
             (line.find(u"へ　") != TextView::npos || line.find(u"へ ") != TextView::npos)) {
    // A turn such as "右へ　90": the particle belongs to the verb and the number is its operand.
    statement.Verb = parts[0] + u"へ";
    statement.Operand = Trimmed(parts[2]);
    return;
  }
  statement.Verb = Trimmed(statement.Verb);
}

}  // namespace

Text CheckParentheses(TextView line) {
  long opening = 0, closing = 0;
  const std::vector<bool> quoted = InsideBracketsMap(line, kQuotePairs);
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c != u'（' && c != u'(' && c != u'）' && c != u')') continue;
    if (quoted[i]) continue;
    (c == u'（' || c == u'(') ? ++opening : ++closing;
  }
  if (opening > closing) return u"）が" + text::FromAscii(std::to_string(opening - closing)) + u"ヶ所不足しています";
  if (closing > opening) return u"（が" + text::FromAscii(std::to_string(closing - opening)) + u"ヶ所不足しています";
  return {};
}

Statement ClassifyLine(TextView line, const engine::Registry& settings) {
  Statement statement;
  if (line.empty()) return statement;
  statement.Text = Text(line);
  statement.MarkedText = statement.Text;

  if (StartsWith(line, u"手順は　")) {
    statement.Kind = StatementKind::ProcedureHeaderStmt;
  } else if (line == u"終わり") {
    statement.Kind = StatementKind::EndStmt;
  } else if (line.back() == u'：') {
    statement.Kind = StatementKind::LabelStmt;
  } else if (StartsWith(line, u"もし　") || StartsWith(line, u"もし ") || StartsWith(line, u"もし、")) {
    statement.Kind = StatementKind::IfStmt;
    statement.Verb = u"もし";
    statement.Operand = Text(line.substr(3));
  } else if (FindFirstOutside(line, u"。", kParticlePairs) != TextView::npos) {
    statement.Kind = StatementKind::CompoundStmt;
  } else {
    const auto [at, length] = FindAssignment(line);
    if (at == TextView::npos || FindFirstOutside(line, u"を", kParticlePairs) != TextView::npos) {
      ClassifyCommand(statement);
    } else {
      statement.Verb = Trimmed(line.substr(0, at));
      statement.Operand = Trimmed(line.substr(at + length));
      if (const engine::xxCmdData* setting = settings.Find(statement.Verb)) {
        statement.Kind = StatementKind::SettingAssignStmt;
        statement.Handler = setting;
      } else if (statement.Verb.find(u'の') != Text::npos) {
        statement.Kind = StatementKind::PropertyAssignStmt;
      } else {
        statement.Kind = StatementKind::VariableAssignStmt;
      }
    }
  }
  return statement;
}

std::vector<Statement> ReadStatements(TextView program, const engine::Registry& settings,
                                      const ParenthesisReport& report) {
  std::vector<Text> lines = SplitLines(program);
  PreprocessLines(lines, report);
  std::vector<Statement> statements;
  statements.reserve(lines.size());
  for (const Text& line : lines) statements.push_back(ClassifyLine(line, settings));
  return statements;
}

}  // namespace rvk::reader
