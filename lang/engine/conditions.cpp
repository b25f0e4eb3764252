/*
 * Judges the condition texts of the interpreter's statements. EvaluateConditionGroup splits a text
 * into top-level ［ ］ sub-conditions and hands each one, or the whole text, to EvaluateCondition.
 * EvaluateCondition takes a ConditionShape, found once per text and mode and kept in
 * function-static maps across calls. The shape records where the operator or joiner sits and
 * whether the right side is a quoted test, a から range, a または pair or a plain value. It then
 * evaluates the phrases through the engine and compares them as whole numbers, normalised numbers
 * or texts, and any RuntimeFailure becomes error 3 and false.
 */
#include "lang/engine/conditions.h"

#include <filesystem>
#include <unordered_map>
#include <system_error>

#include "gui/core/object_system.h"
#include "lang/engine/arithmetic.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"
#include "library/strings/regex.h"
#include "library/text/width_and_kana.h"
#include "platform/path_mapping.h"

namespace rvk::engine {

namespace {

// Operators and joiners inside a quoted text or a call's parentheses belong to an operand.
constexpr reader::BracketPairs kOperandPairs{u"「（(", u"」）)"};

// A comparison symbol and the mode it selects once it is found outside quotes and parentheses.
struct Operator {
  TextView text;
  int mode;
};
// The search order matters: the two-character operators before the one-character ones they begin with.
constexpr Operator kOperators[] = {
    {u"＞＝", kGreaterOrEqual}, {u"＜＝", kLessOrEqual}, {u"＜＞", kNotEqual}, {u"！＝", kNotEqual},
    {u"＞", kGreater},         {u"＜", kLess},          {u"＝", kEqual},
};
// Tried in this order, and the first joiner found anywhere wins, even when a later one in the list
// stands earlier in the text.
constexpr TextView kJoiners[] = {u"は、", u"は ", u"が ", u"が、"};

struct QuotedTest {
  TextView name;
  int mode;
};
// Matched exactly against the text between the quotes; a name not listed here makes the quoted
// text a regular expression.
constexpr QuotedTest kQuotedTests[] = {
    {u"存在する", kExists},   {u"ファイル", kFileExists}, {u"フォルダ", kFolderExists}, {u"大文字", kUpperCase},
    {u"小文字", kLowerCase},  {u"ひらがな", kHiragana},   {u"カタカナ", kKatakana},     {u"半角", kHalfWidth},
    {u"全角", kFullWidth},    {u"数字", kNumber},         {u"文字", kNotNumber},        {u"オブジェクト", kObject},
    {u"空", kEmpty},
};

// An empty value is converted along with the numeric ones, so an empty side can compare equal to
// the number ToNumber gives for it.
bool EmptyOrNumeric(const Text& value) { return value.empty() || IsNumericText(value); }

// 1 and 1.0 are the same value; texts stay as they are.
void NormaliseNumbers(Text& a, Text& b) {
  // When either side is a non-numeric text, both stay as written, so "1" and "abc" compare as
  // texts; identical texts are left alone because they already match.
  if (a != b && EmptyOrNumeric(a) && EmptyOrNumeric(b)) {
    a = NumberText(ToNumber(a));
    b = NumberText(ToNumber(b));
  }
}

void NormaliseNumber(Text& value) {
  if (EmptyOrNumeric(value)) value = NumberText(ToNumber(value));
}

// ASCII and full-width Latin letters change case; every other character stays.
Text ChangeCase(TextView text, bool upper) {
  Text changed(text);
  for (char16_t& c : changed) {
    // The lower and capital ranges are 0x20 apart in both ASCII (a is 0x61, A is 0x41) and
    // full-width forms (ａ is U+FF41, Ａ is U+FF21), so one offset serves both.
    const bool lower = (c >= u'a' && c <= u'z') || (c >= u'ａ' && c <= u'ｚ');
    const bool capital = (c >= u'A' && c <= u'Z') || (c >= u'Ａ' && c <= u'Ｚ');
    if (upper && lower) c = static_cast<char16_t>(c - 0x20);
    if (!upper && capital) c = static_cast<char16_t>(c + 0x20);
  }
  return changed;
}

// Counts ASCII below 0x80 and half-width katakana U+FF61 to U+FF9F; the case tests need at least
// one, so "ＡＢＣ" is neither upper nor lower case.
bool HasHalfWidthCharacter(TextView text) {
  for (char16_t c : text) {
    if (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) return true;
  }
  return false;
}

// Ranges of the code page's hiragana (82 9F..82 F1) and katakana (83 40..83 96); both are contiguous in Unicode.
bool AllInRange(TextView text, char16_t first, char16_t last) {
  // An empty text passes, since no character falls outside the range.
  for (char16_t c : text) {
    if (c < first || c > last) return false;
  }
  return true;
}

enum class PathKind { kNothing, kFolder, kFile };

// Any status error counts as nothing there, and anything existing that is not a directory counts
// as a file.
PathKind KindOfPath(const Text& value) {
  if (value.empty()) return PathKind::kNothing;
  const std::filesystem::path path(text::ToUtf8(platform::ToNativePath(value)));
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return PathKind::kNothing;
  return std::filesystem::is_directory(status) ? PathKind::kFolder : PathKind::kFile;
}

bool MatchesPattern(Engine& engine, const Text& left, TextView quoted) {
  Text pattern(quoted);
  // A quoted text that names a variable uses that variable's value as the pattern; otherwise the
  // quoted text itself is the pattern, matched ignoring case.
  if (const Text* variable = engine.FindVariable(quoted)) pattern = *variable;
  library::RegexError compileError;
  const auto regex = library::Regex::CompileCached(pattern, library::RegexOptions{.ignoreCase = true}, &compileError);
  if (!regex) {
    // A broken pattern is the program's mistake: say so, and never let it pass as a match.
    engine.ReportError(38, kStopIcon, text::FromAscii(std::to_string(compileError.code)));
    return false;
  }
  try {
    return regex->Test(left);
  } catch (const library::RegexError& error) {
    engine.ReportError(38, kStopIcon, text::FromAscii(std::to_string(error.code)));
    return false;
  }
}

bool ApplyQuotedTest(Engine& engine, int mode, const Text& left, TextView quoted) {
  switch (mode) {
    case kExists:
      return KindOfPath(left) != PathKind::kNothing;
    case kFileExists:
      return KindOfPath(left) == PathKind::kFile;
    case kFolderExists:
      return KindOfPath(left) == PathKind::kFolder;
    case kUpperCase:
    case kLowerCase:
      // For example, "ABC1" is upper case, while "Abc" and "123" are not: a numeric text never has
      // a case.
      return !left.empty() && !IsNumericText(left) && HasHalfWidthCharacter(left) &&
             left == ChangeCase(left, mode == kUpperCase);
    case kHiragana:
      return AllInRange(left, u'ぁ', u'ん');
    case kKatakana:
      return AllInRange(left, u'ァ', u'ヶ');
    case kHalfWidth:
      return !left.empty() && left == library::ToHalfWidth(left);
    case kFullWidth:
      return !left.empty() && left == library::ToFullWidth(left);
    case kNumber:
      return !left.empty() && IsNumericText(left);
    case kNotNumber:
      return !IsNumericText(left);
    case kObject:
      return engine.Objects().ObjectExists(left);
    case kEmpty:
      return left.empty();
    default:
      return MatchesPattern(engine, left, quoted);
  }
}

// Only equality and inequality compare texts; the ordering modes compare ToNumber values, and any
// other mode is false.
bool Compare(int mode, const Text& left, const Text& right) {
  switch (mode) {
    case kEqual:
      return left == right;
    case kNotEqual:
      return left != right;
    case kGreater:
      return ToNumber(left) > ToNumber(right);
    case kLess:
      return ToNumber(left) < ToNumber(right);
    case kGreaterOrEqual:
      return ToNumber(left) >= ToNumber(right);
    case kLessOrEqual:
      return ToNumber(left) <= ToNumber(right);
    default:
      return false;
  }
}

// Only ASCII double quotes at both ends make a quoted test.
bool IsQuotedTest(TextView right) { return right.size() >= 2 && right.front() == u'"' && right.back() == u'"'; }

}  // namespace

int QuotedTestMode(TextView name) {
  for (const QuotedTest& test : kQuotedTests) {
    if (test.name == name) return test.mode;
  }
  return kPattern;
}

namespace {

// Where a condition's operator is and what its right side is: read once per distinct text and mode.
struct ConditionShape {
  enum Kind { kNoOperator, kPlain, kQuotedTest, kRange, kEither };
  Kind kind = kNoOperator;
  int mode = kEqual;
  Text left;
  Text right;        // trimmed; kQuotedTest: inside the quotes
  Text low, high;    // kRange: the から bounds; kEither: the two または values
  int quotedMode = kPattern;
};

// The は of the word または is no joiner: "Ａが、3 または 10" joins at が、, not inside the alternatives.
size_t FindJoiner(TextView text, TextView joiner) {
  constexpr TextView kEitherWord = u"または";
  for (size_t at = reader::FindFirstOutside(text, joiner, kOperandPairs); at != TextView::npos;
       at = reader::FindFirstOutside(text, joiner, kOperandPairs, at + 1)) {
    const bool inEitherWord = at >= 2 && text.substr(at - 2, kEitherWord.size()) == kEitherWord;
    if (!inEitherWord) return at;
  }
  return TextView::npos;
}

ConditionShape ReadConditionShape(int mode, TextView text) {
  ConditionShape shape;
  size_t at = TextView::npos;
  size_t length = 0;
  // kFindOperator and kEqual are both 0, so mode 0 searches for an operator; a comparison word's
  // mode is kept and only joiners are looked for.
  if (mode == kFindOperator) {
    for (const Operator& op : kOperators) {
      at = reader::FindFirstOutside(text, op.text, kOperandPairs);
      if (at != TextView::npos) {
        mode = op.mode;
        length = op.text.size();
        break;
      }
    }
  }
  if (at == TextView::npos) {
    for (TextView joiner : kJoiners) {
      at = FindJoiner(text, joiner);
      if (at != TextView::npos) {
        length = joiner.size();
        break;
      }
    }
  }
  if (at == TextView::npos) return shape;
  shape.mode = mode;
  shape.left = Text(text.substr(0, at));
  // The right side is classified in this order: quoted test, then " から " (4 characters skipped),
  // then " または " (5 skipped), else plain; the spaces around the words are required.
  const TextView right = reader::TrimSpaces(text.substr(at + length));
  if (IsQuotedTest(right)) {
    shape.kind = ConditionShape::kQuotedTest;
    shape.right = Text(right.substr(1, right.size() - 2));
    shape.quotedMode = QuotedTestMode(shape.right);
  } else if (const size_t from = reader::FindFirstOutside(right, u" から ", reader::kQuotePairs);
             from != TextView::npos) {
    shape.kind = ConditionShape::kRange;
    shape.low = Text(right.substr(0, from));
    shape.high = Text(right.substr(from + 4));
  } else if (const size_t either = reader::FindFirstOutside(right, u" または ", reader::kQuotePairs);
             either != TextView::npos) {
    shape.kind = ConditionShape::kEither;
    shape.low = Text(right.substr(0, either));
    shape.high = Text(right.substr(either + 5));
  } else {
    shape.kind = ConditionShape::kPlain;
    shape.right = Text(right);
  }
  return shape;
}

// Each mode 0 to 31 has its own map, because one text reads differently under kFindOperator than
// under a word's mode. Texts over 512 characters, modes outside that range and texts arriving
// after a map holds 16384 entries are read into the caller's scratch each time. A reference into
// an unordered_map stays valid as later entries are added.
const ConditionShape& ConditionShapeOnce(int mode, TextView text, ConditionShape& scratch) {
  constexpr int kModes = 32;
  constexpr size_t kMostKept = 1 << 14;
  constexpr size_t kLongestKept = 512;
  static std::unordered_map<Text, ConditionShape, TextHash, std::equal_to<>> shapes[kModes];
  if (mode < 0 || mode >= kModes || text.size() > kLongestKept) {
    scratch = ReadConditionShape(mode, text);
    return scratch;
  }
  auto& kept = shapes[mode];
  if (const auto found = kept.find(text); found != kept.end()) return found->second;
  if (kept.size() >= kMostKept) {
    scratch = ReadConditionShape(mode, text);
    return scratch;
  }
  return kept.emplace(Text(text), ReadConditionShape(mode, text)).first->second;
}

}  // namespace

bool EvaluateCondition(Engine& engine, int mode, TextView text) {
  ConditionShape scratch;
  const ConditionShape& shape = ConditionShapeOnce(mode, text, scratch);
  // A text with neither operator nor joiner is reported before any phrase is evaluated.
  if (shape.kind == ConditionShape::kNoOperator) {
    engine.ReportError(3, kWarningIcon);
    return false;
  }
  try {
    Text left = engine.EvaluatePhrase(shape.left);
    switch (shape.kind) {
      case ConditionShape::kQuotedTest:
        // Only the named test decides; the operator or comparison word found for the shape plays
        // no part here.
        return ApplyQuotedTest(engine, shape.quotedMode, left, shape.right);
      case ConditionShape::kRange: {
        const Text low = engine.EvaluatePhrase(shape.low);
        const Text high = engine.EvaluatePhrase(shape.high);
        const double value = ToNumber(left);
        // Both bounds are inclusive: a left side of 5 with "1 から 5" holds.
        return ToNumber(low) <= value && value <= ToNumber(high);
      }
      case ConditionShape::kEither: {
        Text first = engine.EvaluatePhrase(shape.low);
        Text second = engine.EvaluatePhrase(shape.high);
        // Numbers are normalised only when both alternatives are empty or numeric; then a left
        // side of "1.0" matches an alternative "1".
        if (EmptyOrNumeric(first) && EmptyOrNumeric(second)) {
          NormaliseNumber(first);
          NormaliseNumber(second);
          NormaliseNumber(left);
        }
        return left == first || left == second;
      }
      default: {
        Text rightValue = engine.EvaluatePhrase(shape.right);
        // Two plain whole numbers compare as numbers, which is what normalising their texts would come to.
        double leftNumber, rightNumber;
        if (ParsePlainInteger(left, leftNumber) && ParsePlainInteger(rightValue, rightNumber)) {
          switch (shape.mode) {
            case kEqual: return leftNumber == rightNumber;
            case kNotEqual: return leftNumber != rightNumber;
            case kGreater: return leftNumber > rightNumber;
            case kLess: return leftNumber < rightNumber;
            case kGreaterOrEqual: return leftNumber >= rightNumber;
            case kLessOrEqual: return leftNumber <= rightNumber;
            default: break;
          }
        }
        NormaliseNumbers(left, rightValue);
        return Compare(shape.mode, left, rightValue);
      }
    }
  } catch (const RuntimeFailure&) {
    engine.ReportError(3, kWarningIcon);
    return false;
  }
}

bool EvaluateConditionGroup(Engine& engine, TextView text, int mode, bool any) {
  // Sub-conditions: top-level ［ ］ pairs, which may hold embedded ［name］ of their own.
  constexpr reader::BracketPairs kGroupPairs{u"「（(", u"」）)"};
  std::vector<TextView> parts;
  // Each ［ outside quotes and parentheses starts a part, and its closing ］ is found by counting
  // nesting, so "［Ａ＝［Ｂ］］［Ｃ＝１］" gives two parts. Text outside the brackets is ignored once any part
  // is found.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'［' || reader::IsInsideBrackets(text, i, kGroupPairs)) continue;
    int nesting = 0;
    size_t close = TextView::npos;
    for (size_t k = i; k < text.size(); ++k) {
      if (reader::IsInsideBrackets(text, k, kGroupPairs)) continue;
      if (text[k] == u'［') ++nesting;
      if (text[k] == u'］' && --nesting == 0) {
        close = k;
        break;
      }
    }
    if (close == TextView::npos) break;  // an unclosed bracket is no sub-condition
    const TextView part = text.substr(i + 1, close - i - 1);
    if (!reader::TrimSpaces(part).empty()) parts.push_back(part);
    i = close;
  }
  if (parts.empty()) return EvaluateCondition(engine, mode, text);

  bool anyTrue = false;
  for (TextView part : parts) {
    const bool holds = EvaluateCondition(engine, mode, part);
    if (any) {
      anyTrue = anyTrue || holds;  // every sub-condition is evaluated
    } else if (!holds) {
      return false;
    }
  }
  // Without any, every part held, since a false one returned early.
  return any ? anyTrue : true;
}

}  // namespace rvk::engine
