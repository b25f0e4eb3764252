/*
 * Decides whether this process starts as a packaged program and, for one, writes its attachments
 * into a folder of the run, reporting through the run's dialogs whatever cannot be written.
 * MakeFolder creates the folder lazily, on the first block that needs it, and ExtractAttachments
 * and GuiModulePath share that single attempt and its result.
 */
#include "runtime/packaged_run.h"

#include <algorithm>
#include <cctype>

#include "lang/text/utf.h"
#include "platform/self_process.h"

namespace rvk::runtime {

namespace {

constexpr TextView kCannotCreate = u"ファイルが作成できませんでした。";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool IsReserved(const Text& name) { return text::ToUtf8(name).starts_with(kReservedPrefix); }

}  // namespace

std::unique_ptr<PackagedProgram> OwnPackagedProgram(const std::string& executableName,
                                                    const std::vector<std::string>& arguments) {
  // The base name is cut after the last '/' (npos + 1 is 0, so a name without one is kept whole)
  // and at its first '.', then lower-cased: "/opt/RvkScript.bin" gives "rvkscript".
  std::string base = executableName.substr(executableName.find_last_of('/') + 1);
  base = Lower(base.substr(0, base.find('.')));
  if (base == "rvkscript") return nullptr;
  if (!arguments.empty() && Lower(arguments.front()) == "/run") return nullptr;
  const std::string self = platform::ExecutablePath();
  return self.empty() ? nullptr : PackagedProgram::Open(self);
}

CommandLine PackagedCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  line.programArguments = arguments;
  return line;
}

PackagedRun::PackagedRun(const PackagedProgram& program, engine::Dialogs& dialogs)
    : program_(program), dialogs_(dialogs) {}

bool PackagedRun::MakeFolder() {
  // Only the first call tries to create the folder and shows the warning; later calls return the
  // remembered result without a second dialog.
  if (folderTried_) return folderMade_;
  folderTried_ = true;
  std::string error;
  folderMade_ = folder_.Create(error);
  if (!folderMade_) {
    dialogs_.ErrorBox(Text(kCannotCreate) + u"\r\n" + text::FromUtf8(error), engine::kWarningIcon, u"Ruvaki");
  }
  return folderMade_;
}

void PackagedRun::ExtractAttachments() {
  const Payload& payload = program_.payload();
  for (const std::string& problem : payload.problems) {
    dialogs_.ErrorBox(u"添付されたファイルを展開できません。" + Text(kLineBreak) + text::FromUtf8(problem),
                      engine::kWarningIcon, u"Ruvaki");
  }
  for (const PayloadBlock& block : payload.blocks) {
    // Reserved names are left out here; a block whose written name was refused has no name and
    // gets a warning quoting the name as written.
    if (block.name && IsReserved(*block.name)) continue;
    if (!block.name) {
      dialogs_.ErrorBox(Text(kCannotCreate) + u"\r\n" + block.writtenName, engine::kWarningIcon, u"Ruvaki");
      continue;
    }
    // A folder that cannot be made ends extraction, its warning already shown once, rather than
    // giving one more warning for every block.
    if (!MakeFolder()) return;
    std::string error;
    if (!folder_.Write(*block.name, program_.Data(block), error)) {
      dialogs_.ErrorBox(Text(kCannotCreate) + u"\r\n" + text::FromUtf8(folder_.PathOf(*block.name)) + u" (" +
                            text::FromUtf8(error) + u")",
                        engine::kWarningIcon, u"Ruvaki");
    }
  }
}

std::string PackagedRun::GuiModulePath() {
  const Payload& payload = program_.payload();
  const auto module = std::find_if(payload.blocks.begin(), payload.blocks.end(), [](const PayloadBlock& block) {
    return block.name && text::ToUtf8(*block.name) == kGuiModuleAttachment;
  });
  // Gives "" when no block carries the GUI module's name, the folder cannot be made, or the write
  // fails.
  if (module == payload.blocks.end() || !MakeFolder()) return {};
  std::string error;
  if (!folder_.Write(*module->name, program_.Data(*module), error)) return {};
  return folder_.PathOf(*module->name);
}

}  // namespace rvk::runtime
