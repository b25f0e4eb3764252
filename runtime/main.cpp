// rvkrun: runs a Ruvaki program in a terminal or on a desktop.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <new>

#include <fstream>
#include <sstream>

#include "gui/core/test_events.h"
#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/engine/run_info.h"
#include "lang/text/utf.h"
#include "library/encodings/encoding.h"
#include "native/plugins.h"
#include "platform/heap.h"
#include "media/printing/print_backend.h"
#include "platform/modules.h"
#include "platform/power.h"
#include "platform/self_process.h"
#include "platform/stack_room.h"
#include "runtime/command_line.h"
#include "runtime/fallback_dialogs.h"
#include "runtime/gui_loader.h"
#include "runtime/packaged_run.h"
#include "runtime/packer.h"
#include "runtime/interruptible_input.h"
#include "runtime/protection_option.h"

namespace {

using rvk::Text;
using namespace rvk;

constexpr int kUsageError = 2;

bool DisplayAvailable() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

// The encoding files are written in when a program names none: --file-encoding, else RVKRUN_FILE_ENCODING, else
// CP932. False, after saying why, for a name that is neither.
bool ChooseFileEncoding(const std::string& option) {
  std::string name = option;
  const char* variable = std::getenv("RVKRUN_FILE_ENCODING");
  if (name.empty() && variable != nullptr) name = variable;
  if (name.empty()) return true;
  const std::optional<library::encodings::Encoding> encoding = library::encodings::WriteEncodingNamed(name);
  if (!encoding) {
    std::cerr << "rvkrun: RVKRUN_FILE_ENCODING=" << name << ": use utf-8 or cp932\n";
    return false;
  }
  library::encodings::SetDefaultWriteEncoding(*encoding);
  return true;
}

void OnStopSignal(int signal) { engine::Engine::RequestStopFromSignal(signal); }

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for an answer returns, so the stop is seen; a second signal ends the process.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The script runner without a file asks for one: a file dialog on a desktop, a prompt on the terminal.
std::optional<Text> AskForProgramFile(engine::Dialogs& dialogs) {
  try {
    return dialogs.ChooseFileToOpen(u"Ruvakiプログラムを指定して実行", u"Ruvakiファイル|*.rvk|");
  } catch (const engine::DialogUnavailable&) {
    std::optional<Text> typed = dialogs.InputBox(u"Ruvakiプログラムファイル名を入力してください。", u"Ruvaki", {});
    if (typed && typed->empty()) return std::nullopt;
    return typed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::WidenMainStack();
  platform::KeepFreedBlocks();
  platform::RememberStartFolder();  // paths in the environment (RVKRUN_AUDIO_OUT …) mean this folder
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // A copy of rvkrun with a program attached (--pack) runs that program and hands it every argument.
  const std::unique_ptr<runtime::PackagedProgram> packaged = runtime::OwnPackagedProgram(argv[0], arguments);
  const runtime::CommandLine line =
      packaged ? runtime::PackagedCommandLine(arguments) : runtime::ParseCommandLine(arguments);
  if (!line.error.empty()) {
    std::cerr << "rvkrun: " << line.error << "\n\n" << runtime::UsageText();
    return kUsageError;
  }
  if (line.help) {
    std::cout << runtime::UsageText();
    return 0;
  }
  if (line.version) {
    std::cout << "rvkrun " << text::ToUtf8(engine::run_info::VersionText()) << "\n";
    return 0;
  }
  if (line.protection) return runtime::RunProtectionOption(line.protectionDigits, std::cout, std::cerr);
  if (line.pack) {
    return runtime::PackProgram(line.packInputs.front(), {line.packInputs.begin() + 1, line.packInputs.end()},
                                line.packOutput, std::cout, std::cerr);
  }
  if (line.unpackFile) return runtime::ListAttachments(*line.unpackFile, std::cout, std::cerr);

  const bool gui = line.display == runtime::DisplayMode::kGui ||
                   (line.display == runtime::DisplayMode::kAutomatic && DisplayAvailable());
  // Answers typed at a console box: the first Ctrl-C (or SIGTERM) ends the wait for one, as the end of input does.
  runtime::InterruptibleInput standardInput(STDIN_FILENO, [] { return engine::Engine::StopSignal() != 0; },
                                            StopSignals());
  std::istream input(&standardInput);
  engine::ConsoleDialogs console(input, std::cout, std::cerr);
  runtime::GuiModuleLoader loader;
  loader.SetStopCheck([] { return engine::Engine::StopSignal() != 0; });
  runtime::LazyGuiDialogs guiDialogs(loader);
  runtime::LazyGuiEventPump guiPump(loader);
  engine::HeadlessEventPump headlessPump;
  runtime::FallbackDialogs dialogs(guiDialogs, console, std::cerr);
  engine::Dialogs& chosenDialogs = (gui && !line.consoleDialogs) ? static_cast<engine::Dialogs&>(dialogs) : console;
  engine::EventPump& pump = gui ? static_cast<engine::EventPump&>(guiPump) : headlessPump;

  std::vector<gui::TestEvent> testEvents;
  if (!line.testEventsFile.empty()) {
    std::ifstream file(line.testEventsFile, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    std::string error = file ? std::string() : "cannot read the file";
    if (error.empty()) testEvents = gui::ParseTestEvents(text::FromUtf8(content.str()), error);
    if (!error.empty()) {
      std::cerr << "rvkrun: --test-events " << line.testEventsFile << ": " << error << "\n";
      return kUsageError;
    }
  }
  runtime::ModuleBackendSource controls(loader, gui, std::move(testEvents));
  media::SetPrintingProvider([&controls](Text& failure) { return controls.Printing(failure); });
  media::SetNativeWindowProvider([&loader](gui::ControlHandle control) -> uint64_t {
    return loader.IsLoaded() ? loader.Load()->NativeWindowOf(control) : 0;
  });
  engine::Engine engine(chosenDialogs, pump,
                        engine::EngineOptions{.strict = line.strict,
                                              .power = &platform::PowerControlFromEnvironment(),
                                              .gui = &controls});
  engine.Plugins = std::make_unique<native::PluginObjects>(engine);
  if (!ChooseFileEncoding(line.fileEncoding)) return kUsageError;
  InstallStopSignals();

  if (packaged) {
    // The attachments' folder goes when this scope ends, however the run ended.
    runtime::PackagedRun run(*packaged, chosenDialogs);
    loader.SetModuleSource([&run] { return run.GuiModulePath(); });
    run.ExtractAttachments();
    engine.ExtractedFilesFolder = text::FromUtf8(run.Folder());
    engine.RunMode = engine::kPackagedRun;
    engine.CommandLine = text::FromUtf8(runtime::JoinProgramArguments(line.programArguments));
    engine.Run(packaged->ProgramText(), text::FromUtf8(platform::ExecutablePath()), false);
    if (const int signal = engine::Engine::StopSignal()) return 128 + signal;
    return engine.ExitStatus();
  }

  Text programFile;
  if (line.programFile) {
    programFile = text::FromUtf8(*line.programFile);
  } else {
    const std::optional<Text> chosen = AskForProgramFile(chosenDialogs);
    if (!chosen) return 0;
    programFile = *chosen;
  }
  engine.CommandLine = text::FromUtf8(runtime::JoinProgramArguments(line.programArguments));
  try {
    std::string error;
    if (!engine.RunFile(programFile, false, &error)) {
      std::cerr << "rvkrun: cannot read the program file: " << text::ToUtf8(programFile) << ": " << error << "\n";
      return kUsageError;
    }
  } catch (const std::bad_alloc&) {
    // Outside any statement (reading the program, the run's own set-up): the statements report their own.
    std::cerr << "rvkrun: not enough memory to run " << text::ToUtf8(programFile) << "\n";
    return 1;
  }
  if (const int signal = engine::Engine::StopSignal()) return 128 + signal;
  return engine.ExitStatus();
}
