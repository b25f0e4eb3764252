// The programs the language's application names stand for (メモ帳 is notepad.exe, 電卓 calc.exe …), as this
// desktop has them: a text editor, a calculator, the file manager through xdg-open, a paint program. The first
// installed program of each kind is used; RVKRUN_APPLICATIONS ("notepad.exe=/usr/bin/mousepad;calc.exe=…")
// chooses others, and tests use it to start programs of their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library::system {

struct ApplicationChoice {
  bool known = false;                 // the name is one of the language's application names
  std::vector<std::string> command;   // the program and its leading arguments; empty when none is installed
  Text missingReason;                 // why there is none, for the message
};

// `program` as written (notepad.exe, NOTEPAD, calc.exe …); `override` is the RVKRUN_APPLICATIONS text.
ApplicationChoice ChooseApplication(TextView program, std::string_view override);

// The full path of a program name found on PATH, or nothing.
std::optional<std::string> FindOnPath(const std::string& name);

}  // namespace rvk::library::system
