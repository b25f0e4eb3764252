#include "lang/engine/phrase_plan.h"

#include <cstddef>

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::engine {

namespace {

constexpr reader::BracketPairs kJoinPairs{u"（(「", u"）)」"};
constexpr reader::BracketPairs kParenthesisPairs{u"（(", u"）)"};
constexpr reader::BracketPairs kArithmeticPairs{u"「（", u"」）"};

bool IsQuoted(TextView phrase) { return phrase.size() >= 2 && phrase.front() == u'「' && phrase.back() == u'」'; }

// Whether an operator (not the last character) stands outside the brackets, as reader::IsInsideBrackets
// decides it, in one pass: asking it at each operator rescans the phrase, which made deep nesting cubic.
bool IsArithmetic(TextView phrase) {
  constexpr size_t kPairs = kArithmeticPairs.open.size();
  // Pairs whose opening and closing counts differ over the whole phrase are ignored, as IsInsideBrackets does.
  bool counted[kPairs] = {};
  for (size_t k = 0; k < kPairs; ++k) {
    size_t opens = 0, closes = 0;
    for (const char16_t c : phrase) {
      opens += c == kArithmeticPairs.open[k];
      closes += c == kArithmeticPairs.close[k];
    }
    counted[k] = opens > 0 && opens == closes;
  }
  ptrdiff_t depth[kPairs] = {};
  for (size_t i = 0; i + 1 < phrase.size(); ++i) {
    const char16_t c = phrase[i];
    bool bracket = false;
    for (size_t k = 0; k < kPairs; ++k) {
      if (c == kArithmeticPairs.open[k]) ++depth[k], bracket = true;
      if (c == kArithmeticPairs.close[k]) --depth[k], bracket = true;
    }
    if (bracket || kOperatorCharacters.find(c) == TextView::npos) continue;
    bool inside = false;
    for (size_t k = 0; k < kPairs; ++k) inside = inside || (counted[k] && depth[k] != 0);
    if (!inside) return true;
  }
  return false;
}

// Whether phrase[at] is inside brackets for the join. Brackets inside a quoted text are part of the text and do
// not count, so 「（」＆「b」＆「）」 joins three texts.
bool IsJoinInsideBrackets(TextView phrase, size_t at) {
  if (phrase.find(u'「') == TextView::npos) return reader::IsInsideBrackets(phrase, at, kJoinPairs);
  size_t opens = 0, closes = 0;
  for (char16_t c : phrase) {
    opens += c == u'「';
    closes += c == u'」';
  }
  if (opens != closes) return reader::IsInsideBrackets(phrase, at, kJoinPairs);
  Text masked(phrase);
  int level = 0;
  for (char16_t& c : masked) {
    if (c == u'「') {
      ++level;
    } else if (c == u'」') {
      --level;
    } else if (level > 0) {
      c = u'x';
    }
  }
  return reader::IsInsideBrackets(masked, at, kJoinPairs);
}

void MakeLiteral(PhrasePlan& plan, TextView value, bool numeric) {
  plan.kind = PhrasePlan::kLiteral;
  plan.numeric = numeric;
  plan.text = Text(value);
  plan.number = ToNumber(value);
}

}  // namespace

const PhrasePlan& PhrasePlanner::Get(TextView phrase, PhrasePlan& scratch) {
  if (const auto found = plans_.find(phrase); found != plans_.end()) return found->second;
  if (phrase.size() > kLongestKeptPhrase || plans_.size() >= kMostKeptPlans) {
    scratch = PhrasePlan{};
    Plan(phrase, scratch, false);
    return scratch;
  }
  PhrasePlan plan;
  Plan(phrase, plan, true);
  // Planning the operands may have added plans, but never this phrase's own.
  return plans_.emplace(Text(phrase), std::move(plan)).first->second;
}

void PhrasePlanner::Clear() {
  ++generation_;
  plans_.clear();
  argumentLists_.clear();
  arithmetic_.Clear();
}

const ArgumentList& PhrasePlanner::Arguments(TextView list, ArgumentList& scratch) {
  if (const auto found = argumentLists_.find(list); found != argumentLists_.end()) return found->second;
  const bool keep = list.size() <= kLongestKeptPhrase && argumentLists_.size() < kMostKeptPlans;
  ArgumentList made;
  made.parts = SplitArguments(list);
  made.ownPlans.reserve(made.parts.size());
  for (const Text& part : made.parts) {
    PhrasePlan own;
    const PhrasePlan& plan = Get(part, own);
    if (&plan == &own) {
      made.ownPlans.push_back(std::move(own));
      made.plans.push_back(&made.ownPlans.back());
    } else {
      made.plans.push_back(&plan);
    }
  }
  if (!keep) {
    scratch = std::move(made);  // the vectors move their buffers: the pointers into ownPlans stay good
    return scratch;
  }
  return argumentLists_.emplace(Text(list), std::move(made)).first->second;
}

void PhrasePlanner::KeepOperands(PhrasePlan& plan, const std::vector<TextView>& operands, bool keep) {
  if (!keep || operandDepth_ >= kDeepestOperandPlan) return;
  ++operandDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{operandDepth_};
  std::vector<const PhrasePlan*> kept;
  kept.reserve(operands.size());
  PhrasePlan unused;
  for (const TextView operand : operands) {
    const PhrasePlan& planned = Get(operand, unused);
    if (&planned == &unused) return;  // not kept: the operands are planned at each evaluation
    kept.push_back(&planned);
  }
  plan.operands = std::move(kept);
}

void PhrasePlanner::Plan(TextView phrase, PhrasePlan& plan, bool keepOperands) {
  // A number stands for itself; a number in parentheses loses them.
  if (IsNumericText(phrase)) {
    if ((phrase.starts_with(u"(") && phrase.ends_with(u")")) || (phrase.starts_with(u"（") && phrase.ends_with(u"）"))) {
      MakeLiteral(plan, phrase.substr(1, phrase.size() - 2), true);
    } else {
      MakeLiteral(plan, phrase, true);
    }
    return;
  }
  phrase = reader::TrimSpaces(phrase);
  plan.text = Text(phrase);
  if (phrase.empty()) {
    plan.kind = PhrasePlan::kEmpty;
    return;
  }
  // Joining at the first "＆", when it is outside brackets.
  const size_t join = phrase.find(u'＆');
  if (join != TextView::npos && !IsJoinInsideBrackets(phrase, join)) {
    plan.kind = PhrasePlan::kJoin;
    plan.at = join;
    KeepOperands(plan, {phrase.substr(0, join), phrase.substr(join + 1)}, keepOperands);
    return;
  }
  const bool quoted = IsQuoted(phrase);
  // Embedding of ［name］.
  const size_t firstEmbed = phrase.find(u'［');
  if (firstEmbed != TextView::npos && (quoted || !reader::IsInsideBrackets(phrase, firstEmbed, kParenthesisPairs))) {
    plan.kind = PhrasePlan::kEmbed;
    plan.at = firstEmbed;
    plan.quoted = quoted;
    return;
  }
  if (quoted) {
    MakeLiteral(plan, phrase.substr(1, phrase.size() - 2), false);
    return;
  }
  if (IsArithmetic(phrase)) {
    plan.kind = PhrasePlan::kArithmetic;
    plan.arithmetic = &arithmetic_.Get(phrase);
    std::vector<TextView> operands(plan.arithmetic->operandCount);
    for (const auto& token : plan.arithmetic->postfix) {
      if (token.kind == CompiledArithmetic::kOperand) operands[token.operand] = token.text;
    }
    KeepOperands(plan, operands, keepOperands);
    return;
  }
  // A call or index form, or a name.
  plan.kind = PhrasePlan::kLookup;
  plan.name = plan.text;
  if (phrase.back() == u'）' || phrase.back() == u')') {
    size_t open = phrase.find(u'（');
    if (open == TextView::npos) open = phrase.find(u'(');
    if (open == 0) {
      plan.kind = PhrasePlan::kInner;
      plan.name = Text(phrase.substr(1, phrase.size() - 2));
      KeepOperands(plan, {TextView(plan.name)}, keepOperands);
      return;
    }
    if (open != TextView::npos) {
      plan.name = Text(phrase.substr(0, open));
      plan.argument = Text(phrase.substr(open + 1, phrase.size() - open - 2));
      plan.readVariable = true;
    }
  } else {
    plan.readVariable = true;
  }
}

}  // namespace rvk::engine
