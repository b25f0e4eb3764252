// 開け (command): a document, folder or address opened with the desktop's application for it (xdg-open), or with
// what a file association registered for the verb (open, edit, print …); without one, edit opens the document in
// the text editor and print hands it to the print system (lp).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "lang/engine/binding.h"
#include "lang/engine/safety.h"
#include "lang/text/utf.h"
#include "library/files/file_commands.h"
#include "library/files/file_support.h"
#include "library/files/paths.h"
#include "library/registry/shell_verbs.h"
#include "library/system/application_names.h"
#include "library/system/system_commands.h"
#include "platform/child_processes.h"

extern char** environ;

namespace rvk::library::files {

using namespace engine;

namespace {

// xdg-open's own exit codes.
constexpr int kOpenerFileMissing = 2;

char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

bool IsOpenVerb(TextView verb) {
  Text folded(verb);
  for (char16_t& c : folded) c = Folded(c);
  // "explore" opens a folder in the file manager, which is what opening a folder does here.
  return folded.empty() || folded == u"open" || folded == u"explore";
}

// Runs xdg-open without a shell and waits for its answer, letting window events run meanwhile; -1 when it could
// not be started, else its exit code.
int RunOpener(Engine& engine, const std::string& document, std::string& failure) {
  std::string argument = document;
  if (!argument.empty() && argument.front() == '-') argument = "./" + argument;  // never read as an option
  char program[] = "xdg-open";
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  if (const int error = ::posix_spawnp(&child, program, nullptr, nullptr, argv, environ); error != 0) {
    failure = std::string("xdg-open: ") + std::strerror(error);
    return -1;
  }
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      failure = std::string("xdg-open: ") + std::strerror(errno);
      return -1;
    }
    engine.eventPump().ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  failure = "xdg-open ended abnormally";
  return 1;
}

// A verb no association names: edit and print have the desktop's own ways; any other verb names nothing to do.
void OpenWithVerb(Engine& engine, const Text& document, const Text& verb, const std::string& target) {
  Text folded(verb);
  for (char16_t& c : folded) c = Folded(c);
  if (folded == u"edit") {
    const char* override = std::getenv("RVKRUN_APPLICATIONS");
    const system::ApplicationChoice editor = system::ChooseApplication(u"notepad.exe", override ? override : "");
    if (editor.command.empty()) {
      engine.ReportError(210, kWarningIcon, document + u"（" + editor.missingReason + u"）");
      return;
    }
    system::StartForDocument(engine, u"\"" + text::FromUtf8(editor.command.front()) + u"\"", target);
  } else if (folded == u"print") {
    if (platform::RunHelper({"lp", "--", target}) != 0) {
      engine.ReportError(210, kWarningIcon, document + u"（印刷できません。印刷のコマンドlpとプリンタを確かめてください）");
    }
  } else {
    engine.ReportError(210, kWarningIcon, document + u"（「" + verb + u"」で開く方法が登録されていません）");
  }
}

}  // namespace

void OpenDocument(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text verbPhrase = u"で";
  BindParticles(statement, {&verbPhrase});
  if (!engine.ConfirmProtected(kFileGroup)) return;
  const Text document = engine.EvaluatePhrase(statement.Operand);
  const Text verb = verbPhrase.empty() ? Text() : engine.EvaluatePhrase(verbPhrase);
  if (document.empty()) {
    engine.ReportError(40, kStopIcon, u"開くファイル");
    return;
  }
  // Addresses go to the opener as written; paths are this system's paths, checked first so that a missing file
  // is reported in the language's words.
  const bool address = IsAddress(document) && ::access(NativePath(document).c_str(), F_OK) != 0;
  const std::string target = address ? text::ToUtf8(document) : NativePath(document);
  if (!address && ::access(target.c_str(), F_OK) != 0) {
    engine.ReportError(201, kStopIcon, document);
    return;
  }
  if (!address) {
    if (const std::optional<Text> command = registry::AssociatedCommandLine(document, verb)) {
      system::StartForDocument(engine, *command, target);
      return;
    }
  }
  if (!IsOpenVerb(verb)) {
    OpenWithVerb(engine, document, verb, target);
    return;
  }
  std::string failure;
  const int answer = RunOpener(engine, target, failure);
  if (answer == 0) return;
  if (answer < 0) {
    ReportOperationFailure(engine, document, failure);
  } else if (answer == kOpenerFileMissing) {
    engine.ReportError(201, kStopIcon, document);
  } else {
    engine.ReportError(210, kWarningIcon, document);
  }
}

}  // namespace rvk::library::files
