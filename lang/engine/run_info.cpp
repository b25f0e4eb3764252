/*
 * Handlers behind the run-information functions and the one setting. Each function ignores its
 * argument and writes its answer as text into `result`.
 */
#include "lang/engine/run_info.h"

#include <cstdio>

#include "lang/engine/engine.h"
#include "lang/text/utf.h"
#include "platform/self_process.h"

#ifndef RVK_VERSION_REVISION
// Used when the build defines no revision; VersionText then gives "1.32.116".
#define RVK_VERSION_REVISION 116
#endif

namespace rvk::engine::run_info {

void RunModeName(Text& result, const Text&, Engine& engine) {
  switch (engine.RunMode) {
    case kHostedRun: result = u"RVKA"; break;
    case kEditorRun: result = u"エディタ"; break;
    case kProgramFileRun: result = u"RVKファイル"; break;
    // Any run mode not named above reports itself as a standalone executable.
    default: result = u"実行ファイル"; break;
  }
}

void CommandLineFunction(Text& result, const Text&, Engine& engine) { result = engine.CommandLine; }

Text VersionText() { return u"1.32." + text::FromAscii(std::to_string(RVK_VERSION_REVISION)); }

void Version(Text& result, const Text&, Engine&) { result = VersionText(); }

void LastUpdated(Text& result, const Text&, Engine&) {
  const std::optional<std::time_t> modified = platform::ExecutableModificationTime();
  // With no modification time, `result` is left as the caller passed it.
  if (!modified) return;
  std::tm local{};
  localtime_r(&*modified, &local);
  char buffer[64];
  // tm_year counts from 1900 and tm_mon from 0; month, day, minutes and seconds are zero-padded,
  // the hour is not.
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  result = text::FromAscii(buffer);
}

void AlreadyRunning(Text& result, const Text&, Engine& engine) {
  // "1" when the host flags a run in progress or another instance of the process is found, else
  // "0".
  result = engine.HostRunningFlag || platform::AnotherInstanceRunning() ? u"1" : u"0";
}

void CommandLineSetting(Statement& statement, Engine& engine) {
  // Outside editor runs the setting is read but ignored, and the command line stays as the process
  // received it.
  if (engine.RunMode == kEditorRun) engine.CommandLine = engine.EvaluatePhrase(statement.Operand);
}

}  // namespace rvk::engine::run_info
