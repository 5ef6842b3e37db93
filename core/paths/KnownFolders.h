#pragma once
// The special folders on Linux: the XDG user folders (Desktop, Documents,
// ...), the home folder and the XDG base folders (config, data, cache,
// state), and the launcher and autostart folders that the desktop
// environments share. Folders without a Linux counterpart have no path.

#include <map>
#include <string>
#include <string_view>

#include "core/paths/ShellFolder.h"

namespace qel {

// The folders that special folders are resolved from.
struct TXdgFolders {
  std::string Home;
  std::string ConfigHome;      // $XDG_CONFIG_HOME or ~/.config
  std::string DataHome;        // $XDG_DATA_HOME or ~/.local/share
  std::string CacheHome;       // $XDG_CACHE_HOME or ~/.cache
  std::string StateHome;       // $XDG_STATE_HOME or ~/.local/state
  std::string FirstConfigDir;  // the first of $XDG_CONFIG_DIRS, or /etc/xdg
  // The user folders by their key in user-dirs.dirs: DESKTOP, DOCUMENTS,
  // DOWNLOAD, MUSIC, PICTURES, PUBLICSHARE, TEMPLATES, VIDEOS.
  std::map<std::string, std::string, std::less<>> UserDirs;
};

// The entries of a user-dirs.dirs text: XDG_<KEY>_DIR="$HOME/..." or an
// absolute path, keyed by <KEY>. Other lines, relative paths and entries
// that point at the home folder itself (a folder switched off) are left out.
[[nodiscard]] std::map<std::string, std::string, std::less<>> ParseUserDirs(std::string_view text,
                                                                            std::string_view home);

// The folders of this process's user, from the environment and user-dirs.dirs.
[[nodiscard]] TXdgFolders ReadXdgFolders();

// The path of a special folder among the given folders; empty for a folder
// that has no Linux counterpart.
[[nodiscard]] std::string SpecialFolderPathOf(TQelShellFolder folder, const TXdgFolders& folders);

// The path of a special folder of the current user; empty when it has none.
// The 32-bit program folders answer with their native counterparts.
[[nodiscard]] std::string GetSpecialFolderPath(TQelShellFolder folder);

}  // namespace qel
