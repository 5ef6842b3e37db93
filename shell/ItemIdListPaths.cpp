/*
 * Translates between absolute paths and item ID lists in both directions. A path is split into
 * names, matched against a mount table, and turned into the computer folder's id, a drive id and
 * one id per remaining name. One template builds that list; its callers differ in whether they
 * read an entry's status or store the bare name. The way back takes the mount point from the
 * second id and appends the names that follow. Input that does not fit yields no value or an empty
 * string.
 */
#include "shell/ItemIdListPaths.h"

#include <algorithm>

#include "core/files/FileEntry.h"
#include "platform/FileSystem.h"
#include "shell/ItemIds.h"
#include "shell/ShellPathText.h"
#include "shell/VolumeItemId.h"

namespace qel {

namespace {

// Joins the first count names; count must not exceed names.size(), as the index is not checked. No
// names give "/", the one result that ends with a slash.
std::string ItemIdListPathsJoin(const std::vector<std::string>& names, const std::size_t count) {
  if (count == 0) return "/";
  std::string path;
  for (std::size_t index = 0; index < count; ++index) path += "/" + names[index];
  return path;
}

// The list of the names, below the innermost mount of the path; describe
// gives each name's id from its path, or none when it is missing.
template <class TDescribe>
std::optional<TItemIdList> ItemIdListPathsMake(const std::string_view path, const TMountEntries& mounts,
                                               const TDescribe& describe) {
  const std::optional<std::vector<std::string>> names = SplitItemIdListPath(path);
  if (!names) return std::nullopt;
  // Rejoining drops doubled and trailing slashes before the mount look-up: "/data//a/" is looked
  // up as "/data/a".
  const std::string plain = ItemIdListPathsJoin(*names, names->size());
  const platform::TMountEntry* const mount = FindMountOf(plain, mounts);
  const std::string mountPoint = mount ? mount->MountPoint : std::string("/");
  const std::optional<std::vector<std::string>> mountNames = SplitItemIdListPath(mountPoint);
  // The loop below skips as many names as the mount point has, so a mount point with more names
  // than the path cannot be its prefix.
  if (!mountNames || mountNames->size() > names->size()) return std::nullopt;
  std::string entryPath = ItemIdListPathsJoin(*mountNames, mountNames->size());
  TItemIdList list = TItemIdList::FromId(MakeVirtualFolderItemId(ComputerFolderClassId()));
  list.Add(MakeDriveItemId(entryPath));
  // The loop puts a slash before each name; clearing the root keeps "/" and "etc" from becoming
  // "//etc".
  if (entryPath == "/") entryPath.clear();
  for (std::size_t index = mountNames->size(); index < names->size(); ++index) {
    entryPath += '/';
    entryPath += (*names)[index];
    std::optional<TItemIdBytes> id = describe((*names)[index], entryPath);
    if (!id) return std::nullopt;
    list.Add(*id);
  }
  return list;
}

}  // namespace

const TGUID& ComputerFolderClassId() noexcept {
  static constexpr TGUID kComputer{0x20D04FE0, 0x3AEA, 0x1069, {0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}};
  return kComputer;
}

const TGUID& NetworkFolderClassId() noexcept {
  static constexpr TGUID kNetwork{0xF02C1A0D, 0xBE21, 0x4350, {0x88, 0xB0, 0x73, 0x67, 0xFC, 0x96, 0xEF, 0x3C}};
  return kNetwork;
}

std::optional<std::vector<std::string>> SplitItemIdListPath(const std::string_view path) {
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < path.size()) {
    // A last name without a slash after it ends at the text's end: in "/a//b" the find from 4
    // gives npos, end becomes 5 and at 6, which stops the loop.
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view name = path.substr(at, end - at);
    if (name == "." || name == "..") return std::nullopt;
    if (!name.empty()) names.emplace_back(name);
    at = end + 1;
  }
  return names;
}

std::optional<TItemIdList> FileSystemPathToItemIdList(const std::string_view path, const TMountEntries& mounts) {
  return ItemIdListPathsMake(
      path, mounts, [](const std::string& name, const std::string& entryPath) -> std::optional<TItemIdBytes> {
        platform::TFileStatus status;
        if (platform::QueryFileStatus(entryPath, false, status) != 0) return std::nullopt;
        TFileSystemItemId entry;
        entry.Name = name;
        entry.FindData.Attributes = GetEntryAttributes(entryPath, status);
        entry.FindData.Size = status.IsFolder() ? 0 : status.Size;
        entry.FindData.CreationTime = FileTimeOfTimestamp(status.BirthTime);
        entry.FindData.LastAccessTime = FileTimeOfTimestamp(status.AccessTime);
        entry.FindData.LastWriteTime = FileTimeOfTimestamp(status.ModifyTime);
        return MakeFileSystemItemId(entry);
      });
}

std::optional<TItemIdList> FileSystemPathToItemIdList(const std::string_view path) {
  return FileSystemPathToItemIdList(path, *CurrentMountTable());
}

std::optional<TItemIdList> SimplePathToItemIdList(const std::string_view path, const TMountEntries& mounts) {
  return ItemIdListPathsMake(path, mounts, [](const std::string& name, const std::string&) {
    TFileSystemItemId entry;
    entry.Name = name;
    entry.Simple = true;
    return std::optional<TItemIdBytes>(MakeFileSystemItemId(entry));
  });
}

std::optional<TItemIdList> SimplePathToItemIdList(const std::string_view path) {
  return SimplePathToItemIdList(path, *CurrentMountTable());
}

TSimpleChildItemIdLists::TSimpleChildItemIdLists(const std::string_view folder)
    : fFolder(folder), fMounts(CurrentMountTable()) {
  if (!fFolder.ends_with('/')) fFolder += '/';
  fList = SimplePathToItemIdList(fFolder, *fMounts);
  fMount = FindMountOf(fFolder, *fMounts);
  // A mount counts when it lies on the folder but the folder does not lie on it: for "/data/",
  // "/data/deep" counts and "/data" does not.
  fMountsBelow = std::any_of(fMounts->begin(), fMounts->end(), [&](const platform::TMountEntry& mount) {
    return platform::IsPathOnRoot(fFolder, mount.MountPoint) && !platform::IsPathOnRoot(mount.MountPoint, fFolder);
  });
}

bool TSimpleChildItemIdLists::IsMountPoint(const std::string_view name) const {
  if (!fMountsBelow) return false;
  std::string path = fFolder;
  path += name;
  // Comparing entry addresses works because both look-ups use the table held in fMounts. With a
  // mount at "/data/deep", the name "deep" in "/data/" finds another entry than the folder did.
  return FindMountOf(path, *fMounts) != fMount;
}

std::optional<TItemIdList> TSimpleChildItemIdLists::Child(const std::string_view name) const {
  // The explicit length 2 keeps the NUL in the search set; without it the text would end at the
  // slash.
  const bool plainName = !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
  // Names that are not one plain part take the full route: "with/slash" becomes two ids, ".."
  // gives none, and an empty name gives the folder's own list.
  if (!fList || !plainName || IsMountPoint(name)) return SimplePathToItemIdList(fFolder + std::string(name), *fMounts);
  TFileSystemItemId entry;
  entry.Name = std::string(name);
  entry.Simple = true;
  return fList->Append(MakeFileSystemItemId(entry));
}

std::optional<TItemIdList> PathToItemIdList(const std::string_view text) {
  if (text == kNetworkFolderPathText) return TItemIdList::FromId(MakeVirtualFolderItemId(NetworkFolderClassId()));
  const TShellPathTarget target = ResolveShellPathText(text);
  switch (target.Kind) {
    case TShellPathKind::spkComputer:
      return TItemIdList::FromId(MakeVirtualFolderItemId(ComputerFolderClassId()));
    case TShellPathKind::spkPath:
      return FileSystemPathToItemIdList(target.Path);
    case TShellPathKind::spkVirtualFolder:
      if (!target.Rest.empty()) return std::nullopt;
      return TItemIdList::FromId(MakeVirtualFolderItemId(target.ClassId));
    case TShellPathKind::spkNone:
      break;
  }
  return std::nullopt;
}

std::string ItemIdListToPath(const TItemIdList& list) {
  // The depth test comes first because ids 0 and 1 are read without a further check.
  if (list.Depth() < 2 || ReadVirtualFolderItemId(list.Id(0)) != ComputerFolderClassId()) return {};
  std::string path;
  if (std::optional<std::string> mountPoint = ReadDriveItemId(list.Id(1))) {
    path = std::move(*mountPoint);
  } else if (const std::optional<TGUID> volume = ReadVolumeItemId(list.Id(1))) {
    path = MountPointOfVolume(*volume);
  }
  if (path.empty()) return {};
  for (int index = 2; index < list.Depth(); ++index) {
    const std::optional<TFileSystemItemId> entry = ReadFileSystemItemId(list.Id(index));
    // Giving up here avoids returning a shortened path that would name a parent folder instead.
    if (!entry) return {};
    if (!path.ends_with('/')) path += '/';
    path += entry->Name;
  }
  return path;
}

}  // namespace qel
