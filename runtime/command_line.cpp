/*
 * Turns the argument vector into a CommandLine: options first, then an optional "/run", then the
 * program file and the program's own arguments. Parsing stops at the first usage error and returns
 * it in line.error, with the fields set up to that point. --pack and --unpack take over every
 * argument after them. Also joins the program's arguments into one line and holds the help text.
 */
#include "runtime/command_line.h"

#include <algorithm>
#include <cctype>

#include "library/encodings/encoding.h"
#include "runtime/protection_option.h"

namespace rvk::runtime {

namespace {

// Lowercases ASCII letters only. Taking each char as unsigned char keeps UTF-8 bytes of 0x80 and
// above in tolower's valid range.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Every argument after --pack is an input, or the value of -o/--output; a later -o replaces an
// earlier one. "--pack a.rvk data -o out" gives inputs {a.rvk, data} and output "out".
CommandLine& ParsePackArguments(const std::vector<std::string>& arguments, size_t from, CommandLine& line) {
  line.pack = true;
  for (size_t i = from; i < arguments.size(); ++i) {
    if (arguments[i] == "-o" || arguments[i] == "--output") {
      // A trailing "-o" ends the loop with no output, so the check below reports the error.
      if (i + 1 >= arguments.size()) break;
      line.packOutput = arguments[++i];
    } else {
      line.packInputs.push_back(arguments[i]);
    }
  }
  if (line.packInputs.empty() || line.packOutput.empty()) {
    line.error = "--pack needs a program file and -o OUTPUT";
  }
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  size_t i = 0;
  // i outlives the loop: it stops at the first non-option, just past "--", or at the end.
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      ++i;
      break;
    }
    // A lone "-", or any word that does not start with "-", ends the options and becomes the
    // program file.
    if (argument.size() < 2 || argument[0] != '-') break;
    if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else if (argument == "--console") {
      line.display = DisplayMode::kConsole;
    } else if (argument == "--gui") {
      line.display = DisplayMode::kGui;
    } else if (argument == "--dialogs=console") {
      line.consoleDialogs = true;
    } else if (argument == "--strict") {
      line.strict = true;
    } else if (argument == "--test-events" || argument.starts_with("--test-events=")) {
      // Accepts both "--test-events=FILE" and "--test-events FILE"; the separate form takes the
      // next argument even if it starts with "-". "--test-events=" and a trailing "--test-events"
      // leave the name empty, which is an error.
      if (argument != "--test-events") {
        line.testEventsFile = argument.substr(argument.find('=') + 1);
      } else if (i + 1 < arguments.size()) {
        line.testEventsFile = arguments[++i];
      }
      if (line.testEventsFile.empty()) {
        line.error = "--test-events needs a file";
        return line;
      }
    } else if (argument == "--protection" || argument.starts_with("--protection=")) {
      line.protection = true;
      if (argument != "--protection") {
        line.protectionDigits = argument.substr(argument.find('=') + 1);
      } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) {
        line.protectionDigits = arguments[++i];
      }
      // Digits that were given, including "", are passed to CheckProtectionDigits; a non-empty
      // answer becomes the usage error.
      if (line.protectionDigits) {
        line.error = CheckProtectionDigits(*line.protectionDigits);
        if (!line.error.empty()) return line;
      }
    } else if (argument == "--file-encoding" || argument.starts_with("--file-encoding=")) {
      if (argument != "--file-encoding") {
        line.fileEncoding = argument.substr(argument.find('=') + 1);
      } else if (i + 1 < arguments.size()) {
        line.fileEncoding = arguments[++i];
      }
      // The name is checked even when empty, as it is after a trailing "--file-encoding" with
      // nothing following.
      if (!library::encodings::WriteEncodingNamed(line.fileEncoding)) {
        line.error = "--file-encoding takes utf-8 or cp932";
        return line;
      }
    } else if (argument == "--pack") {
      // Everything after --pack belongs to packing, so a later "--strict" becomes an input file.
      return ParsePackArguments(arguments, i + 1, line);
    } else if (argument == "--unpack") {
      // Exactly one argument must follow: "--unpack x" is accepted; "--unpack" alone and "--unpack
      // x y" are errors.
      if (i + 2 != arguments.size()) {
        line.error = "--unpack needs one packaged executable";
        return line;
      }
      line.unpackFile = arguments[i + 1];
      return line;
    } else {
      line.error = "unknown option: " + argument;
      return line;
    }
  }
  // "/run", "/RUN" and "/Run" all match, and a file must follow.
  if (i < arguments.size() && Lower(arguments[i]) == "/run") {
    if (i + 1 >= arguments.size()) {
      line.error = "/run needs a program file";
      return line;
    }
    ++i;
  }
  // --protection only shows or sets the setting, so any argument left over is an error.
  if (line.protection && i < arguments.size()) {
    line.error = "--protection does not run a program: " + arguments[i];
    return line;
  }
  if (i < arguments.size()) {
    line.programFile = arguments[i];
    // Arguments after the program file are copied without parsing, so "prog.rvk --gui" hands
    // "--gui" to the program.
    line.programArguments.assign(arguments.begin() + static_cast<long>(i) + 1, arguments.end());
  }
  return line;
}

// Joins with single blanks and wraps an argument in double quotes when it is empty or holds a
// blank or tab: {"a", "b c", ""} gives a "b c" "".
std::string JoinProgramArguments(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& argument : arguments) {
    if (!joined.empty()) joined += ' ';
    const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    joined += quote ? "\"" + argument + "\"" : argument;
  }
  return joined;
}

// One string that ends in a newline, so it can be written out as it is.
std::string UsageText() {
  return "Usage: rvkrun [options] PROGRAM.rvk [arguments...]\n"
         "       rvkrun /run PROGRAM.rvk [arguments...]\n"
         "\n"
         "Runs a Ruvaki program. Without a program file, asks for one.\n"
         "\n"
         "Options:\n"
         "  --console          run in the terminal: messages on standard output, errors on standard error,\n"
         "                     answers read from standard input\n"
         "  --gui              use windows and real message boxes (needs a display)\n"
         "  --dialogs=console  keep message and input boxes on the terminal while windows are real\n"
         "  --test-events FILE replay the clicks, keys, drops and closes listed in FILE (for tests)\n"
         "  --strict           end the run at the first error shown (exit code 1)\n"
         "  --protection [DIGITS]\n"
         "                     show the protection setting, or set it (\"\" clears it), and exit. DIGITS: a\n"
         "                     parity digit, the groups to switch on (0 registry writing, 1 file writing, 2\n"
         "                     system, 3 native code, 4 ask first), a check digit; for example 115\n"
         "  --file-encoding=utf-8|cp932\n"
         "                     the encoding of the files a program writes without naming one (default cp932;\n"
         "                     also RVKRUN_FILE_ENCODING). Files read without one are UTF-8 when valid, else CP932\n"
         "  --pack PROGRAM [FILES...] -o OUTPUT\n"
         "                     make OUTPUT, one executable that runs PROGRAM alone; FILES (a folder adds the\n"
         "                     files inside it) are extracted beside it while it runs\n"
         "  --unpack EXECUTABLE\n"
         "                     list the program and files a packaged executable carries\n"
         "  --version          print the version and exit\n"
         "  --help             print this help and exit\n"
         "\n"
         "Without --console or --gui, a display (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) means GUI mode.\n"
         "\n"
         "Exit codes: 0 normal end, 1 ended at an error, 2 usage error or unreadable program file.\n";
}

}  // namespace rvk::runtime
