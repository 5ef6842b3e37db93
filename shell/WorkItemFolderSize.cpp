#include "shell/WorkItemFolderSize.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// The path without trailing "/" (the root "/" stays as it is).
std::string FolderSizeTrimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Whether path is root itself or lies below it; both are real paths.
bool FolderSizeIsInTree(const std::string_view root, const std::string_view path) {
  if (root == "/") return true;
  if (!path.starts_with(root)) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

}  // namespace

struct TQelFolderSizeWorkItem::TScanState {
  struct TFolder {
    std::string Path;  // with a trailing "/"
    bool BelowLink = false;
  };
  // The real path of the root, for the test of link targets.
  std::string RealRoot;
  // The folders counted so far, by (device, inode), so that no folder is
  // counted twice whatever leads to it.
  std::set<std::pair<std::uint64_t, std::uint64_t>> Visited;
  // While links are followed, the files counted so far, likewise: a file
  // reached both through a link and directly counts once.
  std::set<std::pair<std::uint64_t, std::uint64_t>> VisitedFiles;
  // Folders still to read; a stack rather than recursion, so the depth of a
  // tree sets no limit.
  std::vector<TFolder> Pending;
  std::int64_t Size = 0;
  std::int64_t Files = 0;
  std::int64_t Folders = 0;
};

TQelFolderSizeWorkItem::TQelFolderSizeWorkItem(std::string rootPath, const std::int64_t tag,
                                               std::shared_ptr<ICancellationIndicator> cancellationToken,
                                               const bool recursive, const bool followSymbolicLinks, const int factor)
    : TBasicWorkItem(std::move(cancellationToken)),
      fRootPath(std::move(rootPath)),
      fFactor(factor),
      fRecursive(recursive),
      fFollowSymbolicLinks(followSymbolicLinks) {
  SetTag(tag);
}

void TQelFolderSizeWorkItem::DoWork() {
  const std::string root = FolderSizeTrimmed(fRootPath);
  platform::TFileStatus own;
  if (root.empty() || platform::QueryFileStatus(root, false, own) != 0) return;
  platform::TFileStatus status = own;
  if (own.IsSymbolicLink() && platform::QueryFileStatus(root, true, status) != 0) return;
  if (!status.IsFolder()) {
    fSize.store(static_cast<std::int64_t>(status.Size));
    fFileCount.store(1);
    return;
  }
  fFolderCount.store(1);
  if (!fRecursive) return;
  TScanState state;
  if (platform::RealPath(root, state.RealRoot) != 0) return;
  state.Visited.emplace(status.Device, status.Inode);
  state.Pending.push_back({root == "/" ? root : root + "/", own.IsSymbolicLink()});
  ScanTree(state);
  fSize.store(state.Size);
  fFileCount.store(state.Files);
  fFolderCount.store(1 + state.Folders);
}

void TQelFolderSizeWorkItem::ScanTree(TScanState& state) {
  platform::TDirectoryEntry entry;
  platform::TFileStatus status;
  bool first = true;
  while (!state.Pending.empty()) {
    const TScanState::TFolder folder = std::move(state.Pending.back());
    state.Pending.pop_back();
    platform::TDirectoryHandle handle;
    if (handle.Open(folder.Path) != 0) {
      // A folder that cannot be read still counts; nothing inside it does.
      if (!first) ++state.Folders;
      first = false;
      continue;
    }
    // A folder reached twice (through a link, a bind mount) is read once.
    if (!first) {
      if (platform::QueryFileStatus(handle.Get(), status) != 0) continue;
      if (!state.Visited.emplace(status.Device, status.Inode).second) continue;
      ++state.Folders;
    }
    first = false;
    platform::TDirectoryReader reader(handle.Get());
    while (reader.Next(entry) == 0) {
      // GetStatus also turns a cancellation of the caller's indicator into Canceled.
      const TTaskStatus taskStatus = GetStatus();
      if (taskStatus == TTaskStatus::Canceled || (taskStatus == TTaskStatus::Paused && !WaitWhilePaused())) return;
      platform::TDirectoryEntryType type = entry.Type;
      // Folders and links need no status here; every other entry is counted
      // as a file with its size, and an unknown type is asked for.
      if (type != platform::TDirectoryEntryType::Folder && type != platform::TDirectoryEntryType::SymbolicLink) {
        if (platform::QueryFileStatusAt(handle.Get(), entry.Name, status) != 0) continue;
        if (status.IsSymbolicLink()) type = platform::TDirectoryEntryType::SymbolicLink;
        else if (status.IsFolder()) type = platform::TDirectoryEntryType::Folder;
        else type = platform::TDirectoryEntryType::Regular;
      }
      if (type == platform::TDirectoryEntryType::Folder) {
        // Counted when it is read, after the test against folders seen.
        state.Pending.push_back({folder.Path + entry.Name + "/", folder.BelowLink});
        continue;
      }
      if (type == platform::TDirectoryEntryType::SymbolicLink) {
        if (!fFollowSymbolicLinks && !folder.BelowLink) continue;
        std::string path = folder.Path + entry.Name;
        std::string target;
        if (platform::RealPath(path, target) != 0 || FolderSizeIsInTree(state.RealRoot, target)) continue;
        if (platform::QueryFileStatus(target, true, status) != 0) continue;
        if (status.IsFolder()) {
          state.Pending.push_back({std::move(path) + "/", true});
          continue;
        }
      }
      if ((fFollowSymbolicLinks || folder.BelowLink) && !state.VisitedFiles.emplace(status.Device, status.Inode).second)
        continue;
      state.Size += static_cast<std::int64_t>(status.Size);
      ++state.Files;
    }
  }
}

}  // namespace qel
