// rvkrun --pack and --unpack: making a packaged executable and listing what one carries.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rvk::runtime {

// Writes `output`: this rvkrun's executable image followed by a payload holding `program` and `files` (a folder
// adds the files inside it, under their bare names) and the GUI module found beside rvkrun. The output replaces
// any file of that name only once it is complete. Returns the exit status (0, or 2 with a message on `err`).
int PackProgram(const std::string& program, const std::vector<std::string>& files, const std::string& output,
                std::ostream& out, std::ostream& err);

// Lists the attachments of the packaged executable `executable`, one "SIZE NAME" line each, after a line giving
// the program text's length. Returns the exit status.
int ListAttachments(const std::string& executable, std::ostream& out, std::ostream& err);

}  // namespace rvk::runtime
