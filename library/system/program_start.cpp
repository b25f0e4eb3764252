// 起動 and 起動して待: another program started from its command line, and waited for.
//
// The command line is written the Windows way (the program, then its arguments; see platform/windows_command_line.h)
// and an application name of the language (メモ帳, 電卓 …) stands for the desktop's program of that kind
// (application_names.h). Programs start without a shell: nothing in the line is read as shell syntax.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/engine/safety.h"
#include "lang/engine/vocabulary.h"
#include "lang/text/utf.h"
#include "library/files/paths.h"
#include "library/system/application_names.h"
#include "library/system/system_commands.h"
#include "platform/child_processes.h"
#include "platform/windows_command_line.h"

namespace rvk::library::system {

using namespace engine;

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return text;
}

// A program named without a folder: on PATH (as written, or without the Windows ".exe", ".com" or ".bat"), else
// in the current folder.
std::optional<std::string> FindProgram(const std::string& name) {
  if (std::optional<std::string> found = FindOnPath(name)) return found;
  const std::string lower = Lower(name);
  for (const char* suffix : {".exe", ".com", ".bat"}) {
    if (lower.size() > 4 && lower.ends_with(suffix)) {
      if (std::optional<std::string> found = FindOnPath(name.substr(0, name.size() - 4))) return found;
    }
  }
  if (IsExecutableFile(name)) return "./" + name;
  return std::nullopt;
}

// The argument list of the command line, or nothing after reporting why it cannot start.
std::optional<std::vector<std::string>> ProgramArguments(Engine& engine, const Text& commandLine) {
  const std::vector<Text> words = platform::SplitWindowsCommandLine(commandLine);
  if (words.empty() || words.front().empty()) {
    engine.ReportError(40, kStopIcon, u"起動するプログラム");
    return std::nullopt;
  }
  std::vector<std::string> argv;
  const Text& program = words.front();
  const char* override = std::getenv("RVKRUN_APPLICATIONS");
  const ApplicationChoice application = ChooseApplication(program, override ? override : "");
  if (application.known) {
    if (application.command.empty()) {
      engine.ReportError(201, kStopIcon, program + u"（" + application.missingReason + u"）");
      return std::nullopt;
    }
    argv = application.command;
  } else if (files::LastSeparator(program) != TextView::npos) {
    const std::string path = files::NativePath(program);
    if (!Exists(path)) {
      engine.ReportError(201, kStopIcon, commandLine);
      return std::nullopt;
    }
    if (!IsExecutableFile(path)) {
      engine.ReportError(209, kStopIcon, program);
      return std::nullopt;
    }
    argv.push_back(path.front() == '/' ? path : "./" + path);
  } else {
    const std::optional<std::string> found = FindProgram(text::ToUtf8(program));
    if (!found) {
      // A document in the current folder is a file, not a program.
      if (Exists(text::ToUtf8(program))) {
        engine.ReportError(209, kStopIcon, program);
      } else {
        engine.ReportError(201, kStopIcon, commandLine);
      }
      return std::nullopt;
    }
    argv.push_back(*found);
  }
  for (size_t i = 1; i < words.size(); ++i) argv.push_back(text::ToUtf8(words[i]));
  // The file manager opens the home folder when no folder is named.
  if (application.known && argv.size() == 1 && Lower(text::ToUtf8(program)).starts_with("explorer")) {
    const char* home = std::getenv("HOME");
    argv.push_back(home && *home ? home : "/");
  }
  return argv;
}

// Starts the program of the statement; its process id, or nothing after reporting the failure.
std::optional<pid_t> StartProgram(Statement& statement, Engine& engine) {
  Text stylePhrase = u"で";
  BindParticles(statement, {&stylePhrase});
  if (!engine.ConfirmProtected(kSystemGroup)) return std::nullopt;
  const Text commandLine = engine.EvaluateWithVocabulary(VocabularyPairs(kApplicationNames), statement.Operand);
  const std::optional<std::vector<std::string>> argv = ProgramArguments(engine, commandLine);
  if (!argv) return std::nullopt;
  const platform::StartedChild child = platform::StartChild(*argv);
  if (child.pid < 0) {
    if (child.error == ENOENT) {
      engine.ReportError(201, kStopIcon, commandLine);
    } else if (child.error == EACCES || child.error == ENOEXEC) {
      engine.ReportError(209, kStopIcon, commandLine);
    } else {
      const Text description = text::FromUtf8(std::strerror(child.error));
      FailureScope failure(engine, description);
      engine.ReportError(999, kStopIcon, description);
    }
    return std::nullopt;
  }
  engine.Answer = NumberText(child.pid);
  return child.pid;
}

}  // namespace

void Start(Statement& statement, ProgramContext& context) { StartProgram(statement, *context.Engine); }

bool StartForDocument(Engine& engine, const Text& commandLine, const std::string& document) {
  std::optional<std::vector<std::string>> argv = ProgramArguments(engine, commandLine);
  if (!argv) return false;
  bool placed = false;
  for (size_t i = 1; i < argv->size(); ++i) {
    std::string& argument = (*argv)[i];
    for (const char* field : {"%1", "%L", "%l"}) {
      for (size_t at = argument.find(field); at != std::string::npos; at = argument.find(field, at + document.size())) {
        argument.replace(at, 2, document);
        placed = true;
      }
    }
  }
  if (!placed) argv->push_back(document);
  const platform::StartedChild child = platform::StartChild(*argv);
  if (child.pid < 0) {
    const Text description = text::FromUtf8(std::strerror(child.error));
    FailureScope failure(engine, description);
    engine.ReportError(child.error == ENOENT ? 201 : 209, kStopIcon, commandLine);
    return false;
  }
  return true;
}

void StartAndWait(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const std::optional<pid_t> pid = StartProgram(statement, engine);
  if (!pid) return;
  // Window events run while the program works; a stop request ends the wait, not the program.
  while (!engine.StopPending()) {
    if (platform::WaitForChild(*pid, std::chrono::milliseconds(20))) return;
    engine.eventPump().ProcessPendingEvents();
  }
}

}  // namespace rvk::library::system
