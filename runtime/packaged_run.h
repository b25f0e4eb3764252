// Starting a packaged program: the attachments are extracted into a folder of this run, the program text is
// handed to the engine, and the folder goes when the run ends (AttachmentFolder's destructor).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lang/engine/dialogs.h"
#include "runtime/attachment_folder.h"
#include "runtime/command_line.h"
#include "runtime/packaged_program.h"

namespace rvk::runtime {

// This process's own payload when it starts as a packaged program: the executable carries a payload, its name is
// not the script runner's (rvkscript) and the command line does not begin with "/run". Null otherwise.
std::unique_ptr<PackagedProgram> OwnPackagedProgram(const std::string& executableName,
                                                    const std::vector<std::string>& arguments);

// A packaged program's command line: every argument is the program's own (コマンドライン).
CommandLine PackagedCommandLine(const std::vector<std::string>& arguments);

class PackagedRun {
 public:
  PackagedRun(const PackagedProgram& program, engine::Dialogs& dialogs);

  // Makes the folder and extracts the program's attachments; a file that cannot be written is reported with its
  // path (as a warning) and start-up goes on. Damaged blocks were dropped by the payload reader and are reported
  // once here.
  void ExtractAttachments();
  // The GUI module carried in the payload, extracted the first time it is asked for; "" when there is none.
  std::string GuiModulePath();
  // The folder of the attachments, with a trailing "/" ("" when it could not be made).
  const std::string& Folder() const { return folder_.Path(); }

 private:
  const PackagedProgram& program_;
  engine::Dialogs& dialogs_;
  AttachmentFolder folder_;
  bool folderTried_ = false;
  bool folderMade_ = false;
  bool MakeFolder();
};

}  // namespace rvk::runtime
