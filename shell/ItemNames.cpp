#include "shell/ItemNames.h"

#include <algorithm>

#include "core/Slot.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/SearchFolder.h"

namespace qel {

namespace {

constinit TSlot<TVirtualFolderNameSource> gVirtualFolderNameSource;

bool ItemNameIsParsingForm(const std::uint32_t sigdn) {
  return sigdn == SIGDN_PARENTRELATIVEPARSING || sigdn == SIGDN_DESKTOPABSOLUTEPARSING;
}

bool ItemNameIsAbsoluteForm(const std::uint32_t sigdn) {
  return sigdn == SIGDN_DESKTOPABSOLUTEPARSING || sigdn == SIGDN_DESKTOPABSOLUTEEDITING ||
         sigdn == SIGDN_FILESYSPATH || sigdn == SIGDN_URL;
}

std::string ItemNameDefaultVirtualFolder(const TGUID& classId) {
  if (classId == ComputerFolderClassId()) return "This PC";
  if (classId == NetworkFolderClassId()) return "Network";
  return {};
}

std::string ItemNameOfVirtualFolder(const TGUID& classId, const std::uint32_t sigdn) {
  if (sigdn == SIGDN_FILESYSPATH) return {};
  if (ItemNameIsParsingForm(sigdn)) return "::" + GUIDToString(classId);
  if (const TVirtualFolderNameSource source = gVirtualFolderNameSource.Get()) {
    std::string name = source(classId, sigdn);
    if (!name.empty()) return name;
  }
  return ItemNameDefaultVirtualFolder(classId);
}

}  // namespace

void SetVirtualFolderNameSource(TVirtualFolderNameSource source) {
  gVirtualFolderNameSource.Install(std::move(source));
}

std::string TrimServerRootSlash(std::string name) {
  // Only a URL: a file-system path holds "/" of its own.
  if (name.find("://") != std::string::npos && name.ends_with('/') && std::count(name.begin(), name.end(), '/') == 3)
    name.pop_back();
  return name;
}

std::string ItemNameOfPath(const std::string_view path) {
  if (path.empty()) return {};
  if (IsRootPath(path)) return std::string(path);
  const std::shared_ptr<const TMountEntries> mounts = CurrentMountTable();
  if (mounts) {
    const platform::TMountEntry* const mount = FindMountOf(path, *mounts);
    if (mount && IsSamePath(mount->MountPoint, path)) return std::string(path);
  }
  return TPath::ExtractFileName(path);
}

std::string GetItemIdListName(const TItemIdList& list, const std::string_view path, const std::uint32_t sigdn) {
  if (!path.empty()) return ItemNameIsAbsoluteForm(sigdn) ? std::string(path) : ItemNameOfPath(path);
  if (list.IsDesktop()) return ItemNameIsParsingForm(sigdn) || sigdn == SIGDN_FILESYSPATH ? std::string() : "Desktop";
  const std::span<const std::byte> last = list.LastId();
  if (const std::optional<TGUID> classId = ReadVirtualFolderItemId(last))
    return ItemNameOfVirtualFolder(*classId, sigdn);
  if (const std::optional<TSearchFolderItemId> search = ReadSearchFolderItemId(last)) {
    // Shown by its query; as a location by its "search-ms:" text.
    if (sigdn == SIGDN_FILESYSPATH) return {};
    if (ItemNameIsAbsoluteForm(sigdn) || ItemNameIsParsingForm(sigdn)) return SearchFolderLocation(*search);
    return search->Query;
  }
  return {};
}

}  // namespace qel
