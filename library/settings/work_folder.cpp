/*
 * Sets and reads the process's current folder through chdir and getcwd, mapping the language's
 * path to a native one on the way in and turning the UTF-8 folder into text on the way out.
 */
#include "library/settings/work_folder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "lang/text/utf.h"
#include "platform/path_mapping.h"

namespace rvk::library::settings {

void WorkFolderSetting(engine::Statement& statement, engine::Engine& engine) {
  const Text path = engine.EvaluatePhrase(statement.Operand);
  const std::string native = text::ToUtf8(platform::ToNativePath(path));
  // An empty native path counts as a failure, reported like a failed chdir with the path as
  // written.
  if (native.empty() || chdir(native.c_str()) != 0) engine.ReportError(201, engine::kStopIcon, path);
}

void WorkFolderFunction(Text& result, const Text&, engine::Engine&) {
  std::string folder(PATH_MAX, '\0');
  // getcwd fails with ERANGE when the buffer is too short, so the buffer doubles until the whole
  // path fits.
  while (!getcwd(folder.data(), folder.size())) {
    if (errno != ERANGE) return;  // the folder no longer exists: nothing to name
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  if (folder.empty() || folder.back() != '/') folder += '/';
  result = text::FromUtf8(folder);
}

}  // namespace rvk::library::settings
