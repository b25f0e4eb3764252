// The special folders of the language, as this system has them.
//
// The desktop and the documents folder are the XDG user directories ($XDG_CONFIG_HOME/user-dirs.dirs); the start
// menu and its programs are the user's application entries ($XDG_DATA_HOME/applications), the startup folder the
// autostart entries ($XDG_CONFIG_HOME/autostart), the Windows folder the runtime's own configuration folder
// ($XDG_CONFIG_HOME/rvkrun), the system folder the multiarch library folder, program files /opt. There is no
// favourites or send-to folder here. Every folder result ends with "/"; a folder that does not exist gives "".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rvk::library::files {

// The folder `key` (such as "XDG_DESKTOP_DIR") names in the text of a user-dirs.dirs file, with "$HOME" replaced
// by `home`. Nothing when the key is absent, malformed, or set to the home folder itself (which means "none").
std::optional<std::string> UserDirFromFile(std::string_view fileText, std::string_view key, std::string_view home);

// $XDG_CONFIG_HOME, else $HOME/.config; and $XDG_DATA_HOME, else $HOME/.local/share.
std::string ConfigHome();
std::string DataHome();

}  // namespace rvk::library::files
