// What evaluating a phrase will do, decided once per distinct phrase text. Which step of the evaluation applies
// (a number, a join, embedding, quoted text, arithmetic, a name) depends on the text alone, so loops that evaluate
// the same phrase again skip the scanning; what a name means is still looked up at every evaluation.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "lang/engine/arithmetic.h"
#include "lang/text/text.h"

namespace rvk::engine {

struct xxCmdData;

struct PhrasePlan {
  enum Kind : uint8_t {
    kLiteral,     // a number (without enclosing parentheses) or a quoted text: `text` is the value
    kEmpty,       // nothing but spaces
    kJoin,        // `text` joined at `at` ("＆")
    kEmbed,       // `text` with ［name］ replaced from `at`; `quoted` when its 「」 are then removed
    kArithmetic,  // `arithmetic`, its operands planned in `operands` when they could be kept
    kInner,       // a phrase in parentheses: `name` is the inside
    kLookup,      // a variable, an element, a function, a property or a procedure: see `name` and `argument`
  };
  Kind kind = kEmpty;
  bool numeric = false;       // kLiteral: the phrase was numeric text
  bool quoted = false;        // kEmbed
  bool readVariable = false;  // kLookup: a variable (or its element) may answer
  size_t at = 0;
  double number = 0;  // kLiteral: ToNumber(text)
  Text text;          // the trimmed phrase, or the value or inside as above
  Text name;          // kLookup
  Text argument;      // kLookup: the text inside a call's or an index's parentheses
  const CompiledArithmetic* arithmetic = nullptr;
  // kArithmetic: the plans of the operands; kJoin: of the two sides; kInner: of the inside. Empty when they were
  // not kept (they are then planned at each evaluation).
  std::vector<const PhrasePlan*> operands;
  // kLookup: the function the name found and the argument text bound to its particles, from the first call on.
  mutable const xxCmdData* function = nullptr;
  mutable bool functionKnown = false;
  mutable Text boundArgument;
};

// A handler's comma list cut at its top-level separators (SplitArguments), each part with its plan.
struct ArgumentList {
  std::vector<Text> parts;
  std::vector<const PhrasePlan*> plans;
  std::vector<PhrasePlan> ownPlans;  // plans of parts too long to keep
};

class PhrasePlanner {
 public:
  // The plan of `phrase`. Plans of short phrases are kept (and stay valid until Clear); a phrase too long to keep,
  // or one met once the table is full, is planned into `scratch`.
  const PhrasePlan& Get(TextView phrase, PhrasePlan& scratch);
  const CompiledArithmetic& Arithmetic(TextView expression) { return arithmetic_.Get(expression); }
  // The parts of a comma list with their plans, kept (until Clear) for a list short enough; otherwise made in
  // `scratch`.
  const ArgumentList& Arguments(TextView list, ArgumentList& scratch);
  void Clear();
  // Changes at every Clear: a plan remembered elsewhere is valid while the generation is the same.
  uint64_t Generation() const { return generation_; }

 private:
  void Plan(TextView phrase, PhrasePlan& plan, bool keepOperands);
  void KeepOperands(PhrasePlan& plan, const std::vector<TextView>& operands, bool keep);
  static constexpr size_t kLongestKeptPhrase = 256;
  static constexpr size_t kMostKeptPlans = 1 << 16;
  // Operands are planned inside their expression's plan; a malformed text must not recurse without end.
  static constexpr int kDeepestOperandPlan = 32;
  int operandDepth_ = 0;
  uint64_t generation_ = 1;
  ArithmeticCache arithmetic_;
  std::unordered_map<Text, PhrasePlan, TextHash, std::equal_to<>> plans_;
  std::unordered_map<Text, ArgumentList, TextHash, std::equal_to<>> argumentLists_;
};

}  // namespace rvk::engine
