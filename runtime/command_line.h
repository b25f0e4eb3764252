// Reading the process command line: options, the "/run " form, the program file and its own arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rvk::runtime {

enum class DisplayMode { kAutomatic, kConsole, kGui };

struct CommandLine {
  bool help = false;
  bool version = false;
  bool strict = false;
  bool protection = false;                      // --protection [DIGITS]: show or set the protection setting
  std::optional<std::string> protectionDigits;  // the digits to store ("" clears the setting); none: show it
  std::string testEventsFile;  // --test-events FILE: scripted input replayed through the toolkit
  bool consoleDialogs = false;  // --dialogs=console: boxes on the terminal while windows are real
  DisplayMode display = DisplayMode::kAutomatic;
  std::optional<std::string> programFile;  // none: ask for one (the script runner without a file)
  std::vector<std::string> programArguments;  // what コマンドライン returns, joined by blanks
  std::string error;                          // a usage error, reported with exit code 2
  // --pack PROGRAM [FILES...] -o OUTPUT: make a packaged executable; --unpack EXECUTABLE: list what one carries.
  bool pack = false;
  std::vector<std::string> packInputs;  // the program file first
  std::string packOutput;
  std::optional<std::string> unpackFile;
  // --file-encoding=NAME: what files are written in when the program names no encoding (empty: not given).
  std::string fileEncoding;
};

// `arguments` excludes the executable's own name. Options come before the program file; everything after the
// program file belongs to the program. "/run FILE" (any letter case) names the file the Windows way.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The program's arguments as one text line, quoting those that hold blanks.
std::string JoinProgramArguments(const std::vector<std::string>& arguments);

std::string UsageText();

}  // namespace rvk::runtime
