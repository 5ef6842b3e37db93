/*
 * Lists the entries below a scope whose names match a query, by walking the file system each time
 * it is asked. An item id carries query and scope; the folder built from it turns the scope into
 * starting paths, and one walk works through them with an explicit stack. The streamed and the
 * plain listing both run on that walk and differ in the callbacks they pass: the first filters
 * hits by flags and can stop early, the second collects every hit. Query and scope are fixed at
 * construction, so calls share no changing search state.
 */
#include "shell/SearchFolder.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/Exceptions.h"
#include "core/files/FileAttributes.h"
#include "core/paths/MountTable.h"
#include "core/paths/ShellPaths.h"
#include "core/text/StringUtils.h"
#include "enumerators/DriveEnumerator.h"
#include "enumerators/FileSystemEnumerator.h"
#include "platform/PathsEnvironment.h"
#include "shell/FileSearchOptions.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemNames.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

// An empty path becomes "/", and a path that already ends with "/" is left alone, so names can be
// appended directly.
std::string SearchFolderWithDelimiter(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Letters, digits and "-._~" stand as they are; every other byte as %XX.
std::string SearchFolderPercentEncoded(const std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char character : text) {
    // isalnum is undefined for negative values, which a plain char holds for UTF-8 bytes where
    // char is signed.
    const auto byte = static_cast<unsigned char>(character);
    // "/" is kept as well, so a scope path keeps its shape: "/a b/c" gives "/a%20b/c".
    if (std::isalnum(byte) != 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/') {
      encoded += character;
    } else {
      encoded += '%';
      // High half first: byte 0xC3 gives "C", then "3", so "%C3".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

// The entry the enumerator stands on, with its find data.
TFileSystemItemId SearchFolderEntryOf(const TCustomFileSystemEnumerator& entries) {
  TFileSystemItemId entry;
  entry.Name = entries.GetObjectName();
  entry.FindData.Attributes = entries.GetAttributes().Bits();
  // A negative size is raised to 0 before the cast; -1 would otherwise turn into the largest
  // unsigned value.
  entry.FindData.Size = static_cast<std::uint64_t>(std::max<std::int64_t>(entries.GetSize(), 0));
  entry.FindData.CreationTime = entries.GetCreationDate();
  entry.FindData.LastAccessTime = entries.GetLastAccessDate();
  entry.FindData.LastWriteTime = entries.GetLastChangeDate();
  return entry;
}

// One folder still to be walked: its path (ending with "/") and its list.
struct TSearchFolderPending {
  std::string Path;
  TItemIdList List;
};

}  // namespace

// Sorting puts an outer path before the paths inside it, so its root is already in the result when
// they are tested. The trailing "/" keeps siblings apart: "/mnt/a/" covers "/mnt/a/x/" but not
// "/mnt/ab/".
std::vector<std::string> OutermostMountPoints(std::vector<std::string> mountPoints) {
  for (auto& each : mountPoints) each = SearchFolderWithDelimiter(each);
  std::sort(mountPoints.begin(), mountPoints.end());
  mountPoints.erase(std::unique(mountPoints.begin(), mountPoints.end()), mountPoints.end());
  std::vector<std::string> roots;
  for (const auto& each : mountPoints)
    if (std::none_of(roots.begin(), roots.end(), [&](const std::string& root) { return each.starts_with(root); }))
      roots.push_back(each);
  return roots;
}

bool IsSearchFolderList(const TItemIdList& list) {
  // The depth is tested first because an empty list has no id 0 to read.
  return list.Depth() >= 1 && ReadSearchFolderItemId(list.Id(0)).has_value();
}

std::string SearchFolderLocation(const TSearchFolderItemId& search) {
  const std::string scopePath = ItemIdListToPath(search.Scope);
  const std::string scope = GetItemIdListName(search.Scope, scopePath, SIGDN_DESKTOPABSOLUTEPARSING);
  return "search-ms:query=" + SearchFolderPercentEncoded(search.Query) +
         "&crumb=location:" + SearchFolderPercentEncoded(scope);
}

std::shared_ptr<IItemIdList> TQelSearchFolder::Create(const std::string_view query,
                                                      const std::shared_ptr<IItemIdList>& scope) {
  // Trimming only decides whether there is anything to search for; the query is stored with its
  // blanks.
  if (Trim(query).empty() || !scope || scope->IsInvalid()) return TQelItemIdList::NullItem();
  const TItemIdList* const scopeList = scope->WindowsPointer();
  if (scopeList == nullptr) return TQelItemIdList::NullItem();
  TSearchFolderItemId search{std::string(query), *scopeList};
  return TQelItemIdList::Create(TItemIdList::FromId(MakeSearchFolderItemId(search)));
}

TQelSearchFolder::TQelSearchFolder(TItemIdList folderIdList, TSearchFolderItemId search)
    : TGatheredFolder(std::move(folderIdList), {}), fSearch(std::move(search)) {}

std::shared_ptr<IItemIdList> TQelSearchFolder::SearchScope() const { return TQelItemIdList::Create(fSearch.Scope); }

bool TQelSearchFolder::IsComputerScope() const {
  const TItemIdList& scope = fSearch.Scope;
  return scope.Depth() == 1 && ReadVirtualFolderItemId(scope.Id(0)) == ComputerFolderClassId();
}

std::vector<std::string> TQelSearchFolder::SearchRoots() const {
  const TItemIdList& scope = fSearch.Scope;
  // A scope deeper than one id leaves this empty, and an empty optional equals no class id, so
  // such a scope goes on to the plain path below.
  const std::optional<TGUID> classId = scope.Depth() == 1 ? ReadVirtualFolderItemId(scope.Id(0)) : std::nullopt;
  if (IsComputerScope()) {
    // Each volume is walked on its own (the walk stays on it), so a share
    // mounted below a local volume is left out too.
    std::vector<std::string> roots;
    TDriveEnumerator drives;
    while (drives.Next())
      if (!IsNetworkPath(drives.GetObjectName())) roots.push_back(SearchFolderWithDelimiter(drives.GetObjectName()));
    // A volume reported twice would be walked twice and its hits listed twice; unique needs equal
    // paths side by side, hence the sort.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
  }
  if (classId == HomeFolderClassId()) {
    const std::string home = platform::GetHomeFolder();
    return home.empty() ? std::vector<std::string>() : std::vector<std::string>{SearchFolderWithDelimiter(home)};
  }
  const std::string path = ItemIdListToPath(scope);
  if (path.empty()) return {};
  return {SearchFolderWithDelimiter(path)};
}

void TQelSearchFolder::Walk(const std::function<bool(const TItemIdList& hit)>& found,
                            const std::function<bool()>& stopped) const {
  TQelSearchOptions options;
  options.SetFilter(fSearch.Query);
  options.SetAutoWildcard(true);
  // Hidden entries are found too; the views decide whether they show them.
  options.SetIncludeHidden(true);
  // Taken once and held for the whole walk, so every folder is judged by the same table. Without a
  // table no path counts as a mount point.
  const std::shared_ptr<const TMountEntries> mounts = CurrentMountTable();
  const bool stayOnVolume = IsComputerScope();
  // Finding a mount for the path is not enough: the path must be the mount point itself, not
  // something inside it.
  const auto isMountPoint = [&](const std::string& path) {
    const platform::TMountEntry* const mount = mounts ? FindMountOf(path, *mounts) : nullptr;
    return mount != nullptr && IsSamePath(mount->MountPoint, path);
  };
  for (const std::string& root : SearchRoots()) {
    std::optional<TItemIdList> rootList =
        mounts ? FileSystemPathToItemIdList(root, *mounts) : FileSystemPathToItemIdList(root);
    if (!rootList) continue;
    // Depth first without recursion: a deep tree cannot exhaust the stack.
    std::vector<TSearchFolderPending> pending{{root, std::move(*rootList)}};
    while (!pending.empty()) {
      // Moved out before the pop, which destroys the stack's element.
      const TSearchFolderPending folder = std::move(pending.back());
      pending.pop_back();
      // Declared outside the try block, so the subfolders seen before a read error are still
      // walked.
      std::vector<TSearchFolderPending> subFolders;
      try {
        const auto entries = New<TCustomFileSystemEnumerator>(folder.Path, THierarchicalEnumeratorOptions::Empty());
        while (entries->Next()) {
          // Asked per entry: a walk through names that match nothing still
          // ends soon after it is told to.
          if (stopped()) return;
          const TFileSystemItemId entry = SearchFolderEntryOf(*entries);
          if (!IsItemIdEntryName(entry.Name)) continue;
          const std::string path = folder.Path + entry.Name;
          const bool isLink = (entry.FindData.Attributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
          const bool mountPoint = entry.IsFolder() && !isLink && isMountPoint(path);
          // Links are never entered, which also keeps a link to a parent folder from making the
          // walk circle. Over the computer folder a mount point is not entered either, since each
          // local volume is a root of its own.
          const bool descend = entry.IsFolder() && !isLink && !(mountPoint && stayOnVolume);
          // Matching and descending are independent: for "report", a folder "docs" is entered
          // without being a hit, while "report-link" is a hit that is not entered.
          const bool matches = options.Matches(entry, folder.Path);
          if (!matches && !descend) continue;
          // A mount point starts a list of its own (its drive id).
          std::optional<TItemIdList> own =
              mountPoint && mounts ? FileSystemPathToItemIdList(path, *mounts) : std::nullopt;
          TItemIdList list = own ? std::move(*own) : folder.List.Append(MakeFileSystemItemId(entry));
          // The hit is handed out before its list is moved into subFolders. Answering false ends
          // the entire walk, with the remaining roots, not just this folder.
          if (matches && !found(list)) return;
          if (descend) subFolders.push_back({path + "/", std::move(list)});
        }
      } catch (const EOSError&) {
        // A folder that cannot be read (or is gone) is skipped; the hits
        // before it stay.
      }
      // Pushed in reverse, so the folders are walked in listing order.
      std::move(subFolders.rbegin(), subFolders.rend(), std::back_inserter(pending));
    }
  }
}

void TQelSearchFolder::EnumObjectsEach(const std::uint32_t flags,
                                       const std::function<bool(const TItemIdList& child)>& each,
                                       const std::function<bool()>& stopped) {
  Walk(
      [&](const TItemIdList& hit) {
        // True means "go on": a hit the flags leave out is passed over without ending the walk.
        if (!IsChildListed(flags, ChildAttributes(hit, SFGAO_FOLDER | SFGAO_HIDDEN))) return true;
        return each(hit);
      },
      stopped);
}

HRESULT TQelSearchFolder::ListChildren(std::vector<TItemIdList>& children) {
  // Collects without a filter and never stops early. Unreadable folders are skipped inside the
  // walk, so they do not change the result code.
  Walk(
      [&](const TItemIdList& hit) {
        children.push_back(hit);
        return true;
      },
      [] { return false; });
  return S_OK;
}

}  // namespace qel
