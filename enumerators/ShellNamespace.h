#pragma once
// The part of the desktop's namespace that shell addresses can name on this
// system: the special folders behind "shell:" names (Downloads, Personal,
// AppData, ...), the computer folder (the drive list) and the network folder
// (the computer list). Everything else that such addresses name on other
// systems (libraries, portable devices, the Internet folder, control panels)
// has no counterpart and parses as an invalid item.

#include <string>
#include <string_view>
#include <vector>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TShellItemKind, sikInvalid, sikFileSystem, sikComputer, sikNetwork);

struct TShellItem {
  TShellItemKind Kind = TShellItemKind::sikInvalid;
  // The item's name as it is shown, and the path of names that leads to it.
  std::string DisplayName;
  std::string DisplayPath;
  // The folder or file behind a file-system item; empty for the others.
  std::string FileSystemPath;

  [[nodiscard]] bool HasFileSystemPath() const noexcept { return !FileSystemPath.empty(); }
};

// The computer folder and the network folder as items.
[[nodiscard]] TShellItem ComputerShellItem();
[[nodiscard]] TShellItem NetworkShellItem();
// A drive or folder of the file system, shown under the name given.
[[nodiscard]] TShellItem FileSystemShellItem(std::string displayName, std::string path);

// The item a shell address names:
// - "shell:" (any case) followed by a special folder's name ("shell:Downloads",
//   "shell:Local AppData"), optionally followed by "/" and a path below it;
//   "shell:MyComputerFolder" and "shell:NetworkPlacesFolder";
// - the parsing names of the computer and network folders ("::{20D04FE0-...}",
//   also after "shell:") and "\\*" for the network folder;
// - the computer folder's display name followed by "/" and a path: the
//   computer folder itself for nothing more, else the existing file-system
//   object at that path.
// A special folder without a folder on this system, and anything else, is
// an invalid item whose display path is the text.
[[nodiscard]] TShellItem ParseShellAddress(std::string_view text);

// The text begins, letter case ignored, with the computer folder's display
// name followed by "/".
[[nodiscard]] bool IsBelowComputerFolder(std::string_view text);

// The items of a folder item: the drives of the computer folder, each by its
// mount point; nothing for other items.
[[nodiscard]] std::vector<TShellItem> ListShellFolder(const TShellItem& folder);

}  // namespace qel
