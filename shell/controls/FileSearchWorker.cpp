#include "shell/controls/FileSearchWorker.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/MainThreadQueue.h"
#include "core/paths/KnownFolders.h"
#include "enumerators/DriveEnumerator.h"
#include "platform/DirectoryReader.h"
#include "platform/OsError.h"
#include "shell/ItemIdListPaths.h"
#include "shell/QelItemIdList.h"
#include "shell/SearchFolder.h"
#include "shell/SelectionList.h"
#include "shell/SelectionListFiles.h"
#include "shell/controls/FileList.h"

namespace qel {

namespace {

constexpr std::int64_t kFlushIntervalMs = 400;

std::string FileSearchWithDelimiter(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::int64_t FileSearchTickCount() noexcept {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TQelFileSearch::TQelFileSearch(const TQelSearchOptions& options, std::weak_ptr<TFileSearchSink> sink,
                               std::string initialPath, bool onlyNewFiles)
    : fSink(std::move(sink)),
      fInitialPath(std::move(initialPath)),
      fOnlyNewFiles(onlyNewFiles),
      fLastUpdateTickCount(FileSearchTickCount()) {
  fSearchOptions.Assign(options);
}

std::vector<std::string> TQelFileSearch::SearchRoots(std::vector<std::string> mountPoints) {
  return OutermostMountPoints(std::move(mountPoints));
}

bool TQelFileSearch::MayGoOn() { return WaitWhilePaused() && !IsCancellationRequested(); }

void TQelFileSearch::DoWork() {
  if (MayGoOn()) {
    if (!fInitialPath.empty()) {
      Scan(FileSearchWithDelimiter(fInitialPath));
    } else if (fSearchOptions.RecursiveSearch()) {
      std::vector<std::string> mountPoints;
      TDriveEnumerator drives;
      while (drives.Next()) mountPoints.push_back(drives.GetObjectName());
      for (const auto& root : SearchRoots(std::move(mountPoints))) {
        if (!MayGoOn()) break;
        Scan(root);
      }
    } else {
      Scan(FileSearchWithDelimiter(GetSpecialFolderPath(TQelShellFolder::SF_DESKTOPDIRECTORY)));
    }
  }
  fSearchComplete.store(true);
  PostFlush();
}

void TQelFileSearch::Scan(const std::string& folder) {
  platform::TDirectoryHandle handle;
  if (handle.Open(folder) != platform::winerror::ERROR_SUCCESS) return;  // unreadable or gone: skipped
  platform::TDirectoryReader reader(handle.Get());
  const TSimpleChildItemIdLists childLists(folder);
  // Criteria without sizes and dates read only what the listing tells, so
  // no entry's status is read but where the listing cannot tell: an entry
  // of unknown type, a mount point, and any entry before the first status
  // read in the folder, which shows that the folder can be searched (the
  // entries of one that may be listed but not searched are passed over).
  const bool readEveryStatus = fSearchOptions.ReadsSizesOrDates();
  bool searchable = false;
  std::vector<std::string> subFolders;
  TSelectionFindData found;
  platform::TDirectoryEntry entry;
  while (reader.Next(entry) == platform::winerror::ERROR_SUCCESS) {
    if (!MayGoOn()) return;
    const bool listed =
        searchable && !readEveryStatus && !childLists.IsMountPoint(entry.Name) && DescribeListedEntry(entry, found);
    if (!listed) {
      // An entry that vanished since the listing read it is passed over.
      if (!DescribeFolderEntry(handle.Get(), folder, entry.Name, found)) continue;
      searchable = true;
    }
    const bool isFolder = found.IsFolder();  // links are no folders here
    std::string path = folder + found.Name;
    if (isFolder) path += '/';
    if (isFolder && fSearchOptions.RecursiveSearch()) subFolders.push_back(path);
    if (fSearchOptions.Matches(found.Name, found.FindData, folder)) {
      // The item is made here, so that the main thread only adds it.
      auto item = TQelItemIdList::CreateSimpleIdList(path, childLists.Child(found.Name));
      TFoundPath foundPath{std::move(path), std::move(item)};
      const std::lock_guard lock(fItemsToAddLock);
      fItemsToAdd.push_back(std::move(foundPath));
    }
    if (FileSearchTickCount() - fLastUpdateTickCount > kFlushIntervalMs) {
      PostFlush();
      QueueToMainThread([sink = fSink, self = shared_from_this(), current = folder + found.Name] {
        const auto list = sink.lock();
        if (list == nullptr || list->List() == nullptr || self->IsCancellationRequested()) return;
        if (list->List()->OnSearchProgress) list->List()->OnSearchProgress(current);
      });
    }
  }
  handle.Close();  // the sub-folders are walked without holding this one open
  for (const auto& each : subFolders) {
    if (!MayGoOn()) return;
    Scan(each);
  }
}

void TQelFileSearch::PostFlush() {
  fLastUpdateTickCount = FileSearchTickCount();
  auto self = std::static_pointer_cast<TQelFileSearch>(shared_from_this());
  QueueToMainThread([self] { self->Flush(); });
}

void TQelFileSearch::Flush() {
  if (IsCancellationRequested()) return;
  const auto sink = fSink.lock();
  TQelFileList* const list = sink != nullptr ? sink->List() : nullptr;
  if (list == nullptr) return;
  std::vector<TFoundPath> paths;
  {
    const std::lock_guard lock(fItemsToAddLock);
    paths.swap(fItemsToAdd);
  }
  (void)list->AddFound(std::move(paths), fOnlyNewFiles);
  list->FoundItemsAdded(SearchComplete());
}

}  // namespace qel
