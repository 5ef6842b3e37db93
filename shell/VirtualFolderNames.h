#pragma once
// The display names of the virtual folders and of the special folders that
// have no file-system name of their own: the namespace's own folders (This
// PC, Network, Trash, Quick Access, the home folder) by fixed names, the
// other special folders by the plain name the special-folder table gives.

#include <string>

#include "core/paths/ShellFolder.h"
#include "core/xml/Guid.h"

namespace qel {

// The display name of a special folder; the home folder is the user's
// folder name. Empty when the folder has none.
[[nodiscard]] std::string SpecialFolderDisplayName(TQelShellFolder folder);

// The display name of a virtual folder's class id: the namespace's own
// classes, then known-folder ids of the special-folder table. Empty for an
// unknown id.
[[nodiscard]] std::string VirtualFolderDisplayName(const TGUID& classId);

// Makes VirtualFolderDisplayName the item names' virtual-folder name source
// (SetVirtualFolderNameSource); the desktop root's install calls it.
void InstallVirtualFolderNames();

}  // namespace qel
