// 処理状況: long-running commands report their progress to a procedure the program names.
#pragma once

#include <cstdint>

#include "lang/engine/engine.h"

namespace rvk::library::settings {

// The setting 処理状況: the value, as written, names the procedure; an empty value switches reporting off.
void ProgressSetting(engine::Statement& statement, engine::Engine& engine);

// The progress of one long-running operation. Make one per operation, so that percentages start afresh: a second
// operation that reaches the percentage the first one ended at still reports it.
class ProgressReporter {
 public:
  explicit ProgressReporter(engine::Engine& engine) : engine_(engine) {}

  // True while 処理状況 names a procedure; callers report only then.
  bool On() const { return !engine_.ProgressProcedure.empty(); }
  // After item `index` of `count`: when the whole percentage index * 100 / count differs from the last one
  // reported, calls the procedure with "percent,index,count". A count of 0 or less reports nothing. A procedure
  // that does not exist is reported once per operation. False when the program was asked to stop, so the
  // caller ends its operation.
  bool ReportProgress(int64_t index, int64_t count);

 private:
  engine::Engine& engine_;
  int64_t lastPercent_ = -1;
  bool missingReported_ = false;
};

}  // namespace rvk::library::settings
