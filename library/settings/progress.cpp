#include "library/settings/progress.h"

#include <cmath>
#include <limits>
#include <string>

#include "lang/text/utf.h"

namespace rvk::library::settings {

namespace {

Text NumberText(int64_t number) { return text::FromAscii(std::to_string(number)); }

// The whole part, rounded down, computed on integers so that 29 of 100 is 29 and not 28. Counts too large for
// that (beyond any real operation) are divided in floating point.
int64_t WholePercent(int64_t index, int64_t count) {
  if (count > std::numeric_limits<int64_t>::max() / 100) {
    return static_cast<int64_t>(std::floor(static_cast<long double>(index) * 100 / count));
  }
  const int64_t rest = (index % count) * 100;  // takes the sign of index
  int64_t percent = index / count * 100 + rest / count;
  if (rest % count < 0) --percent;
  return percent;
}

}  // namespace

void ProgressSetting(engine::Statement& statement, engine::Engine& engine) {
  engine.ProgressProcedure = statement.Operand;
}

bool ProgressReporter::ReportProgress(int64_t index, int64_t count) {
  if (!On() || count <= 0) return !engine_.StopPending();
  const int64_t percent = WholePercent(index, count);
  if (percent == lastPercent_) return !engine_.StopPending();
  lastPercent_ = percent;
  const Text procedure = engine_.ProgressProcedure;
  const Text arguments = NumberText(percent) + u"," + NumberText(index) + u"," + NumberText(count);
  if (engine_.CallProcedure(procedure, arguments, engine::Engine::kAsCommand, nullptr) == 0 && !missingReported_) {
    missingReported_ = true;
    engine_.ReportError(1, engine::kInformationIcon, procedure);
  }
  return !engine_.StopPending();
}

}  // namespace rvk::library::settings
