#include "shell/controls/FileSearchWorker.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/MainThreadQueue.h"
#include "core/paths/KnownFolders.h"
#include "enumerators/DriveEnumerator.h"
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
  TSelectionFindData found;
  std::vector<std::string> subFolders;
  const auto handle = TSelectionFindHandle::FindFirst(folder + "*", found);
  if (handle == nullptr) return;  // unreadable or gone: skipped
  const TSimpleChildItemIdLists childLists(folder);
  do {
    if (!MayGoOn()) return;
    const bool isFolder = found.IsFolder();  // links are no folders here
    std::string path = folder + found.Name;
    if (isFolder) path += '/';
    if (fSearchOptions.Matches(found.Name, found.FindData, folder)) {
      // The item is made here, so that the main thread only adds it.
      TFoundPath entry{path, TQelItemIdList::CreateSimpleIdList(path, childLists.Child(found.Name))};
      const std::lock_guard lock(fItemsToAddLock);
      fItemsToAdd.push_back(std::move(entry));
    }
    if (isFolder && fSearchOptions.RecursiveSearch()) subFolders.push_back(std::move(path));
    if (FileSearchTickCount() - fLastUpdateTickCount > kFlushIntervalMs) {
      PostFlush();
      QueueToMainThread([sink = fSink, self = shared_from_this(), current = folder + found.Name] {
        const auto list = sink.lock();
        if (list == nullptr || list->List() == nullptr || self->IsCancellationRequested()) return;
        if (list->List()->OnSearchProgress) list->List()->OnSearchProgress(current);
      });
    }
  } while (handle->FindNext(found));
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
