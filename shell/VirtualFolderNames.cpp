/*
 * Turns special folders and virtual-folder class ids into display names. A class id is matched
 * against the namespace's own classes first, then looked up as a known-folder id; the special
 * folder found gets a fixed name, the last part of the home path or a name from the table.
 * Installing hands this lookup to the item-name code as a callback.
 */
#include "shell/VirtualFolderNames.h"

#include <optional>

#include "core/paths/KnownFolderTable.h"
#include "platform/PathsEnvironment.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemNames.h"
#include "shell/VirtualFolders.h"

namespace qel {

namespace {

// The special folder a class of the namespace's own stands for.
std::optional<TQelShellFolder> VirtualFolderNamesOwnClass(const TGUID& classId) {
  if (classId == ComputerFolderClassId()) return TQelShellFolder::SF_DRIVES;
  if (classId == NetworkFolderClassId()) return TQelShellFolder::SF_NETWORK;
  if (classId == TrashFolderClassId()) return TQelShellFolder::SF_BITBUCKET;
  if (classId == QuickAccessFolderClassId()) return TQelShellFolder::SF_QUICKACCESS;
  if (classId == HomeFolderClassId()) return TQelShellFolder::SF_PROFILE;
  return std::nullopt;
}

}  // namespace

std::string SpecialFolderDisplayName(const TQelShellFolder folder) {
  switch (folder) {
    case TQelShellFolder::SF_DESKTOP: return "Desktop";
    case TQelShellFolder::SF_DRIVES: return "This PC";
    case TQelShellFolder::SF_NETWORK: return "Network";
    case TQelShellFolder::SF_BITBUCKET: return "Trash";
    case TQelShellFolder::SF_QUICKACCESS: return "Quick Access";
    // The home folder is asked for on each call, so a changed home shows in the next name.
    case TQelShellFolder::SF_PROFILE: {
      const std::string home = platform::GetHomeFolder();
      return home.empty() ? std::string() : ItemNameOfPath(home);
    }
    default: break;
  }
  // The table's rows give the "shell:" name first and the plain one
  // ("Documents" beside "Personal") second.
  const TSpecialFolderRow& row = SpecialFolderRowOf(folder);
  return std::string(!row.Names[1].empty() ? row.Names[1] : row.Names[0]);
}

std::string VirtualFolderDisplayName(const TGUID& classId) {
  std::optional<TQelShellFolder> folder = VirtualFolderNamesOwnClass(classId);
  // The table knows ids by their text form, hence the conversion. A miss here leaves the result
  // empty, which callers take as "no name".
  if (!folder) folder = FindSpecialFolderByKnownFolderId(GUIDToString(classId));
  return folder ? SpecialFolderDisplayName(*folder) : std::string();
}

void InstallVirtualFolderNames() {
  SetVirtualFolderNameSource([](const TGUID& classId, std::uint32_t) { return VirtualFolderDisplayName(classId); });
}

}  // namespace qel
