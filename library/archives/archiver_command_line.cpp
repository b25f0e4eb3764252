/*
 * Builds archiver command lines. BuildPackRequest reads the files argument in one of three ways: a
 * comma list, one absolute path, or one relative path. From that it sets the base folder, the
 * items and the quoted command line. UnpackCommandLine only joins switches with the quoted archive
 * and destination.
 */
#include "library/archives/archiver_command_line.h"

#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "library/files/paths.h"

namespace rvk::library::archives {

namespace {

Text Quoted(const Text& text) { return u"\"" + text + u"\""; }

bool IsAbsolute(TextView path) {
  // A drive form is any text whose second character is ':', such as "C:x"; a leading '/' or '\'
  // also counts as absolute.
  return (path.size() >= 2 && path[1] == u':') || (!path.empty() && (path[0] == u'/' || path[0] == u'\\'));
}

}  // namespace

PackRequest BuildPackRequest(const Text& options, const Text& archive, const Text& baseFolder, const Text& files,
                             const Text& responseFile) {
  PackRequest request;
  Text fileArgument;
  // A comma at the top level means a list; otherwise the whole argument is one path.
  if (engine::NextTopLevelComma(files, 0, true) != TextView::npos) {
    const std::vector<Text> items = engine::ListToItems(files);
    Text shortest;
    bool first = true;
    for (const Text& item : items) {
      const Text folder = files::FolderOf(item);
      // The comparison is strict '<', so among equally short folders the first item's folder
      // stays.
      if (first || folder.size() < shortest.size()) shortest = folder;
      first = false;
    }
    request.baseFolder = shortest;
    for (const Text& item : items) {
      // An item outside the shortest folder keeps its whole path.
      request.items.push_back(item.starts_with(shortest) ? item.substr(shortest.size()) : item);
    }
    // With a list, the items go into the response file rather than onto the command line; its name
    // follows "@" without quotes.
    fileArgument = u"@" + responseFile;
  } else if (IsAbsolute(files)) {
    request.baseFolder = files::FolderOf(files);
    Text name = files::FileNameOf(files);
    // A path whose file name comes back empty packs everything in its folder.
    if (name.empty()) name = u"*.*";
    request.items.push_back(name);
    fileArgument = Quoted(name);
  } else {
    request.baseFolder = baseFolder;
    request.items.push_back(files);
    fileArgument = Quoted(files);
  }
  // With no base folder the slot is empty, so two blanks stand together in the command line.
  const Text base = request.baseFolder.empty() ? Text() : Quoted(request.baseFolder);
  request.commandLine = options + u" " + Quoted(archive) + u" " + base + u" " + fileArgument;
  return request;
}

Text UnpackCommandLine(const Text& options, const Text& archive, const Text& destination, bool zip) {
  Text switches = options.empty() ? Text() : options + u" ";
  // "-x " goes before the options. With empty options the result starts "-x " followed by the
  // joining blank.
  if (zip) switches = u"-x " + switches;
  return switches + u" " + Quoted(archive) + u" " + Quoted(destination);
}

}  // namespace rvk::library::archives
