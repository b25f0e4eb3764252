/*
 * Builds a packaged executable and lists what one carries. PackProgram checks everything it can
 * first: the program must encode into digits, and every named file must exist and have a bare name
 * that is safe, unique and representable in CP932. Only then does it stream this rvkrun's image,
 * the payload mark, the program digits and one block per attachment into an OutputFile, which
 * leaves the target alone until Finish renames the completed temporary over it.
 */
#include "runtime/packer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "gui/gui_module.h"
#include "lang/text/program_text.h"
#include "lang/text/utf.h"
#include "library/encodings/cp932.h"
#include "platform/modules.h"
#include "platform/self_process.h"
#include "runtime/packaged_program.h"
#include "runtime/payload_format.h"

namespace rvk::runtime {

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 2;

struct Attachment {
  std::string path;      // where its bytes are read from
  std::string cp932Name;
  std::string shownName;  // UTF-8, for messages
};

// True for an empty file as well; false when the file cannot be opened or the read ends with the
// stream in a bad state.
bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  bytes = std::move(buffer).str();
  return !in.bad();
}

// The files a command-line argument names: the file itself, or the regular files inside a folder, by path.
bool CollectFiles(const std::string& argument, std::vector<std::string>& paths, std::string& error) {
  std::error_code code;
  if (fs::is_directory(argument, code)) {
    std::vector<std::string> inside;
    // Any error while walking the folder ends the loop and fails the whole argument.
    for (fs::recursive_directory_iterator it(argument, code), end; !code && it != end; it.increment(code)) {
      if (it->is_regular_file(code)) inside.push_back(it->path().string());
    }
    if (code) {
      error = argument + ": " + code.message();
      return false;
    }
    // Sorting by path gives the same attachment order on every run, whatever order the directory
    // listing returns.
    std::sort(inside.begin(), inside.end());
    paths.insert(paths.end(), inside.begin(), inside.end());
    return true;
  }
  // Anything that is neither a folder nor a regular file, a missing path included, is refused.
  if (!fs::is_regular_file(argument, code)) {
    error = argument + ": no such file";
    return false;
  }
  paths.push_back(argument);
  return true;
}

// Writes into a temporary file beside the target, named after the process id, with O_EXCL on its
// creation; the destructor deletes the temporary unless Finish renamed it, so an early return
// leaves `output` as it was.
class OutputFile {
 public:
  explicit OutputFile(std::string target) : target_(std::move(target)) {
    temporary_ = target_ + ".rvkpack-" + std::to_string(getpid());
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd_ < 0) error_ = std::strerror(errno);
  }
  ~OutputFile() {
    if (fd_ >= 0) close(fd_);
    if (!done_) unlink(temporary_.c_str());
  }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void Write(std::string_view bytes) {
    // After the first failure every later Write does nothing, so callers write unconditionally and
    // check once at Finish; an interrupted write is retried and a partial write goes on with the
    // rest.
    while (ok() && !bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = std::strerror(errno);
        return;
      }
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }
  bool Finish() {
    if (!ok()) return false;
    // The umask may have taken the execute bits away; the output is a program.
    if (fchmod(fd_, 0755) != 0 || close(fd_) != 0) {
      fd_ = -1;
      error_ = std::strerror(errno);
      return false;
    }
    fd_ = -1;
    // The temporary sits in the target's folder, so rename replaces the target in one step.
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      error_ = std::strerror(errno);
      return false;
    }
    done_ = true;
    return true;
  }

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool done_ = false;
  std::string error_;
};

}  // namespace

int PackProgram(const std::string& program, const std::vector<std::string>& files, const std::string& output,
                std::ostream& out, std::ostream& err) {
  std::string programBytes;
  if (!ReadFile(program, programBytes)) {
    err << "rvkrun: --pack: cannot read the program file: " << program << "\n";
    return kUsageError;
  }
  std::string error;
  const std::string digits = EncodeProgramText(text::DecodeProgramBytes(programBytes), error);
  if (!error.empty()) {
    err << "rvkrun: --pack: " << program << ": " << error << "\n";
    return kUsageError;
  }

  std::vector<std::string> paths;
  for (const std::string& argument : files) {
    if (!CollectFiles(argument, paths, error)) {
      err << "rvkrun: --pack: " << error << "\n";
      return kUsageError;
    }
  }
  std::vector<Attachment> attachments;
  std::set<Text> names;
  for (const std::string& path : paths) {
    // Only the bare file name is stored, so "data/a.txt" and "more/a.txt" would collide and are
    // refused below.
    const Text written = text::FromUtf8(fs::path(path).filename().string());
    const std::optional<Text> name = SafeAttachmentName(written);
    Attachment attachment{path, {}, fs::path(path).filename().string()};
    if (!name || text::ToUtf8(*name).starts_with(kReservedPrefix)) {
      err << "rvkrun: --pack: " << path << ": this file name cannot be attached\n";
      return kUsageError;
    }
    if (!names.insert(*name).second) {
      err << "rvkrun: --pack: two files are named " << attachment.shownName
          << " (attachments are extracted side by side under their bare names)\n";
      return kUsageError;
    }
    for (char16_t c : *name) {
      // Block headers carry names in CP932, so every character needs a CP932 code.
      if (encodings::EncodeCp932Unit(c) < 0) {
        err << "rvkrun: --pack: " << path << ": the file name holds a character that CP932 cannot hold\n";
        return kUsageError;
      }
    }
    attachment.cp932Name = encodings::EncodeCp932(*name);
    attachments.push_back(std::move(attachment));
  }

  const std::string self = platform::ExecutablePath();
  MappedFile selfFile(self);
  // ExecutableImage cuts off any payload, so packing from an already packaged copy does not stack
  // a second payload onto the first.
  const std::string_view image = ExecutableImage(selfFile, error);
  if (image.empty()) {
    err << "rvkrun: --pack: cannot read rvkrun itself (" << self << "): " << error << "\n";
    return kUsageError;
  }
  const std::string module = platform::ModuleFilePath(gui::kGuiModuleFileName);
  const bool withGui = !module.empty();
  if (withGui) {
    // The GUI module goes last under kGuiModuleAttachment; its shown name appears only in
    // messages.
    attachments.push_back({module, std::string(kGuiModuleAttachment), "GUI module"});
  } else {
    err << "rvkrun: --pack: no GUI module found; " << output << " runs in a terminal only\n";
  }

  OutputFile file(output);
  file.Write(image);
  file.Write(kPayloadMark);
  file.Write(digits);
  std::string bytes;
  for (const Attachment& attachment : attachments) {
    if (!ReadFile(attachment.path, bytes)) {
      err << "rvkrun: --pack: cannot read " << attachment.path << "\n";
      return kUsageError;
    }
    // Each block is its header, exactly the file's bytes, then the end mark; because the header
    // carries the length, the reader can skip data that itself holds the end mark's bytes.
    file.Write(BlockHeader(attachment.cp932Name, bytes.size()));
    file.Write(bytes);
    file.Write(kBlockEnd);
  }
  // The format needs at least one file block: the program text ends where the first begins.
  if (attachments.empty()) {
    file.Write(BlockHeader(kEmptyAttachment, 0));
    file.Write(kBlockEnd);
  }
  if (!file.Finish()) {
    err << "rvkrun: --pack: cannot write " << output << ": " << file.error() << "\n";
    return kUsageError;
  }
  // The count leaves out the GUI module: three files plus the module print "3 attached files, with
  // the GUI module".
  out << "rvkrun: wrote " << output << " (" << (attachments.size() - (withGui ? 1 : 0)) << " attached files"
      << (withGui ? ", with the GUI module" : "") << ")\n";
  return 0;
}

int ListAttachments(const std::string& executable, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<PackagedProgram> packaged = PackagedProgram::Open(executable);
  if (!packaged) {
    err << "rvkrun: --unpack: " << executable << " carries no program\n";
    return kUsageError;
  }
  const Payload& payload = packaged->payload();
  out << "program: " << packaged->ProgramText().size() << " characters\n";
  // Each line gives the block's length and its name as written; a name SafeAttachmentName refused
  // is marked, since a packaged run will not extract it.
  for (const PayloadBlock& block : payload.blocks) {
    out << block.length << " " << text::ToUtf8(block.writtenName);
    if (!block.name) out << " (refused: not a plain file name)";
    out << "\n";
  }
  for (const std::string& problem : payload.problems) out << "damaged: " << problem << "\n";
  // Status 1 when any block was damaged; a file with no payload at all got 2 above.
  return payload.problems.empty() ? 0 : 1;
}

}  // namespace rvk::runtime
