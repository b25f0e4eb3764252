// rvkrun --man [NAME]: a reference entry, or the whole reference.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace rvk::runtime {

// Prints every entry named NAME (a command and a function may share it), or the whole reference as Markdown
// without a name. A name that is not found gets the nearest names on `err` and exit code 1.
int RunManOption(const std::optional<std::string>& name, std::ostream& out, std::ostream& err);

}  // namespace rvk::runtime
