/*
 * Presents a local directory as a shell folder whose children are item ids carrying a name and
 * find data. DescribeFileSystemEntry makes such an id from a path, and both ListChildren and
 * ParseDisplayName build their results with it. ChildPath goes the other way, joining the names in
 * the ids onto fPath; attributes, names, menus, drops and binding all work on the path it returns.
 * An empty path is the common signal for a child that cannot be resolved.
 */
#include "shell/FileSystemFolder.h"

#include <algorithm>

#include "core/files/FileEntry.h"
#include "enumerators/ShellRootOperationsDropTarget.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/ItemNames.h"
#include "shell/ItemVerbContextMenu.h"
#include "shell/ZipFolder.h"

namespace qel {

namespace {

// Adds a slash only where one is missing, so "/" and "tmp" give "/tmp". An empty name yields the
// folder with a trailing slash, which ParseDisplayName uses as its prefix.
std::string FileSystemFolderJoin(const std::string& folder, const std::string_view name) {
  std::string path = folder;
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

// Tries the two conversions in order and falls back to an empty list, so constructing a folder
// does not fail when neither gives a result.
TItemIdList FileSystemFolderOwnList(const std::string& path) {
  if (std::optional<TItemIdList> list = FileSystemPathToItemIdList(path)) return std::move(*list);
  if (std::optional<TItemIdList> list = SimplePathToItemIdList(path)) return std::move(*list);
  return {};
}

}  // namespace

// Gives nothing when the name cannot be an entry name or the status query fails; callers treat
// that as an entry that is not there.
std::optional<TItemIdBytes> DescribeFileSystemEntry(const std::string& name, const std::string& path) {
  if (!IsItemIdEntryName(name)) return std::nullopt;
  platform::TFileStatus status;
  if (platform::QueryFileStatus(path, false, status) != 0) return std::nullopt;
  TFileSystemItemId entry;
  entry.Name = name;
  entry.FindData.Attributes = GetEntryAttributes(path, status);
  // A folder counts as size 0, whatever its own record on disk takes up.
  entry.FindData.Size = status.IsFolder() ? 0 : status.Size;
  entry.FindData.CreationTime = FileTimeOfTimestamp(status.BirthTime);
  entry.FindData.LastAccessTime = FileTimeOfTimestamp(status.AccessTime);
  entry.FindData.LastWriteTime = FileTimeOfTimestamp(status.ModifyTime);
  return MakeFileSystemItemId(entry);
}

// The base is initialised before the member, so path is still intact when the id list is made from
// it and is moved only afterwards.
TFileSystemFolder::TFileSystemFolder(std::string path)
    : TShellFolderBase(FileSystemFolderOwnList(path)), fPath(std::move(path)) {}

TFileSystemFolder::TFileSystemFolder(std::string path, TItemIdList folderIdList)
    : TShellFolderBase(std::move(folderIdList)), fPath(std::move(path)) {}

// Accepts a relative name or an absolute one below this folder. With fPath "/home", "/home/a//b/"
// becomes "a//b" and yields two ids, as empty parts are skipped. "/homework/x" fails because the
// prefix includes the slash, and "/home/" fails because nothing is left to parse.
HRESULT TFileSystemFolder::ParseDisplayName(std::string_view name, TItemIdList& relative,
                                            std::uint32_t* const attributes) {
  if (name.starts_with('/')) {
    const std::string prefix = FileSystemFolderJoin(fPath, "");
    if (!name.starts_with(prefix)) return E_INVALIDARG;
    name.remove_prefix(prefix.size());
  }
  while (name.ends_with('/')) name.remove_suffix(1);
  if (name.empty()) return E_INVALIDARG;
  TItemIdList list;
  std::string path = fPath;
  std::size_t at = 0;
  while (at <= name.size()) {
    const std::size_t end = std::min(name.find('/', at), name.size());
    const std::string part(name.substr(at, end - at));
    at = end + 1;
    if (part.empty()) continue;
    // Checked before the disk is asked, so that an impossible name is reported differently from a
    // missing entry.
    if (!IsItemIdEntryName(part)) return HResultFromWin32(platform::winerror::ERROR_INVALID_NAME);
    path = FileSystemFolderJoin(path, part);
    const std::optional<TItemIdBytes> id = DescribeFileSystemEntry(part, path);
    if (!id) return HResultFromWin32(platform::winerror::ERROR_FILE_NOT_FOUND);
    list = list.Append(*id);
  }
  // Assigned only once every part has resolved; a failure leaves the caller's list as it was.
  relative = std::move(list);
  // On entry the value holds the requested bits; on return only those that the last entry of the
  // path has.
  if (attributes != nullptr) *attributes &= GetFileSystemItemAttributes(path, *attributes);
  return S_OK;
}

// Results are gathered in a local vector and appended to children at the end, so an error midway
// adds nothing. Existing elements of children are kept.
HRESULT TFileSystemFolder::ListChildren(std::vector<TItemIdList>& children) {
  platform::TDirectoryHandle folder;
  if (const std::uint32_t error = folder.Open(fPath); error != 0) return HResultFromWin32(error);
  platform::TDirectoryReader reader(folder.Get());
  std::vector<std::pair<std::string, TItemIdList>> named;
  platform::TDirectoryEntry entry;
  for (;;) {
    const std::uint32_t error = reader.Next(entry);
    if (error == platform::winerror::ERROR_NO_MORE_FILES) break;
    if (error != 0) return HResultFromWin32(error);
    // An entry removed while the folder is listed is left out.
    if (std::optional<TItemIdBytes> id = DescribeFileSystemEntry(entry.Name, FileSystemFolderJoin(fPath, entry.Name)))
      named.emplace_back(entry.Name, TItemIdList::FromId(*id));
  }
  // Directory order is arbitrary; sorting by the bytes of the name makes it repeatable, with "B"
  // before "a".
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [name, list] : named) children.push_back(std::move(list));
  return S_OK;
}

TItemVerbTarget TFileSystemFolder::FolderTarget() const { return {fPath, {}}; }

HRESULT TFileSystemFolder::GetUIObjectOf(std::uint64_t, const std::span<const TItemIdList> children,
                                         const TGUID& interfaceId, std::shared_ptr<IInterface>& object) {
  // The folder itself, or one sub-folder, takes drops: copies, moves and
  // links go through the one drop target of local folders.
  if (interfaceId == DropTargetInterfaceId()) {
    object = nullptr;
    // No child means this folder, one child means that child, and several give an empty target,
    // which is refused below.
    std::string target = children.empty() ? fPath : children.size() == 1 ? ChildPath(children.front()) : std::string();
    platform::TFileStatus status;
    if (target.empty() || platform::QueryFileStatus(target, true, status) != platform::winerror::ERROR_SUCCESS || !status.IsFolder())
      return E_NOINTERFACE;
    object = New<TFolderDropTarget>(std::move(target));
    return S_OK;
  }
  // A child that is no entry of this folder has no path and no menu.
  return GetItemVerbUIObject(
      FolderTarget(), children, [this](const TItemIdList& child) { return TItemVerbTarget{ChildPath(child), {}}; },
      interfaceId, object);
}

// An empty list yields fPath itself. One unreadable id empties the whole result, so no caller
// works on a partly built path.
std::string TFileSystemFolder::ChildPath(const TItemIdList& child) const {
  std::string path = fPath;
  for (int index = 0; index < child.Depth(); ++index) {
    const std::optional<TFileSystemItemId> entry = ReadFileSystemItemId(child.Id(index));
    if (!entry) return {};
    path = FileSystemFolderJoin(path, entry->Name);
  }
  return path;
}

std::uint32_t TFileSystemFolder::ChildAttributes(const TItemIdList& child, const std::uint32_t requested) {
  const std::string path = ChildPath(child);
  return path.empty() ? 0 : GetFileSystemItemAttributes(path, requested) & requested;
}

std::string TFileSystemFolder::ChildName(const TItemIdList& child, const std::uint32_t sigdn) {
  const std::string path = ChildPath(child);
  return path.empty() ? std::string() : GetItemIdListName(GetFolderIdList().Concat(child), path, sigdn);
}

// Binds one level however long relative is, and reports that through used: for a list a, b it
// returns the folder a with used 1.
std::shared_ptr<IShellFolder> TFileSystemFolder::BindChild(const TItemIdList& relative, int& used) {
  used = 1;
  const TItemIdList first = relative.Start(1);
  const std::string path = ChildPath(first);
  if (path.empty()) return nullptr;
  // A ".zip" file is the folder of its entries.
  if (IsZipFolderFile(path)) return std::make_shared<TZipFolder>(path, GetFolderIdList().Concat(first));
  platform::TFileStatus status;
  // An ordinary file ends here with no folder, which is why the zip check has to come first.
  if (platform::QueryFileStatus(path, true, status) != 0 || !status.IsFolder()) return nullptr;
  return std::make_shared<TFileSystemFolder>(path, GetFolderIdList().Concat(first));
}

}  // namespace qel
