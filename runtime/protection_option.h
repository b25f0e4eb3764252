// rvkrun --protection: the machine's user shows or sets the protection setting that limits what programs may do.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace rvk::runtime {

// Why `digits` cannot be stored as the setting, or "" when it can: digits only (an empty text clears the
// setting), and intact, so that runs do not report it as damaged.
std::string CheckProtectionDigits(const std::string& digits);

// Shows the setting (no digits) or stores checked digits; returns the exit code (1 when the store fails).
int RunProtectionOption(const std::optional<std::string>& digits, std::ostream& out, std::ostream& err);

}  // namespace rvk::runtime
