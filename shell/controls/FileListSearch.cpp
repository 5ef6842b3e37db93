// The search of TQelFileList and its reactions to changes on disk.

#include <chrono>

#include "core/threading/CustomThreadPool.h"
#include "core/threading/WorkerThreadPool.h"
#include "core/MainThreadQueue.h"
#include "core/paths/ShellPaths.h"
#include "shell/ChangeNotifier.h"
#include "shell/FileSearchOptions.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionListFiles.h"
#include "shell/controls/FileList.h"
#include "shell/controls/FileSearchWorker.h"

namespace qel {

namespace {

// Counts above this make LookUpCreated, ScanFolderAgain and CheckItemsBelow return at once; a list
// of exactly 5000 items still reacts.
constexpr int kMaxItemsForChangeReactions = 5000;
constexpr int kMaxItemsForResortWhileSearching = 9999;
constexpr std::int64_t kChangeReactionIntervalMs = 1000;
constexpr std::int64_t kResortIntervalMs = 1000;
constexpr std::int64_t kRescanAfterSearchStartMs = 5000;

// The added slash keeps siblings apart: "/a/bc" is not below "/a/b", while "/a/b/c" is. The folder
// itself does not count, written with or without its final slash, and an empty folder has nothing
// below it.
bool FileListIsBelow(const std::string& path, const std::string& folder) {
  std::string prefix = folder;
  if (prefix.empty()) return false;
  if (prefix.back() != '/') prefix += '/';
  return path.starts_with(prefix) && path.size() > prefix.size();
}

}  // namespace

TQelFileList::TQelFileList(QWidget* parent)
    : TQelCustomFileList(parent),
      fSearchOptions(std::make_unique<TQelSearchOptions>()),
      fSink(std::make_shared<TFileSearchSink>(*this)) {
  ChangeNotifier().SetEventFilter(
      {TNotificationEvent::neFileChange, TNotificationEvent::neFileCreate, TNotificationEvent::neFileDelete,
       TNotificationEvent::neFileRename, TNotificationEvent::neDriveAdd, TNotificationEvent::neDriveRemove,
       TNotificationEvent::neShellDriveAdd, TNotificationEvent::neFolderCreate, TNotificationEvent::neFolderDelete,
       TNotificationEvent::neFolderRename, TNotificationEvent::neFolderUpdate});
  RestoreColumns();
}

TQelFileList::~TQelFileList() {
  // Detaching comes first: Stop then finds no list behind the sink and returns before sorting, and
  // calls still queued for the main thread do nothing.
  fSink->Detach();
  Stop();
}

// Counts the pool's work items, so a rescan started by ScanFolderAgain also reads as searching.
// Without a pool the answer is false.
bool TQelFileList::IsSearching() const {
  const auto pool = std::dynamic_pointer_cast<TWorkerThreadPool>(fSearchThreadPool);
  return pool != nullptr && pool->WorkItemsCount() > 0;
}

// Moves the watch to the new path and queues one worker. Items already listed stay, and a search
// still running is not stopped. An empty path leaves nothing watched, but its worker is queued all
// the same.
void TQelFileList::Search(const std::string& path) {
  fIgnoreNewFiles = false;
  // The searched folder is watched, not the folders of every item found.
  for (const auto& folder : fWatchedFolders) ChangeNotifier().RemovePath(folder);
  fWatchedFolders.clear();
  ChangeNotifier().RemovePath("*");
  if (!path.empty()) {
    ChangeNotifier().AddPath(path);
    fWatchedFolders.insert(path);
    if (AutomaticRefresh()) ChangeNotifier().SetEnabled(true);
  }
  fLastSearchPath = path;
  fLastSearchTickCount = FileSearchTickCount();
  // The pool is made by the first search and kept until Stop, so its end handler is set once,
  // before any work is added.
  if (fSearchThreadPool == nullptr) {
    auto pool = NewThreadPool<TWorkerThreadPool>();
    // Queued after the last flush of the last worker, so the end comes last.
    pool->SetOnAllWorkItemsDone([sink = std::weak_ptr<TFileSearchSink>(fSink)](bool terminating) {
      if (terminating) return;
      QueueToMainThread([sink] {
        // The list may go away between queueing and running, so both the sink and the list behind
        // it are checked.
        const auto held = sink.lock();
        if (held != nullptr && held->List() != nullptr) held->List()->SearchEnded();
      });
    });
    fSearchThreadPool = pool;
  }
  auto worker = New<TQelFileSearch>(*fSearchOptions, fSink, path, false);
  fSearchThreadPool->AddWorkItem(worker->AsWorkItem(), TPriority::Normal);
}

void TQelFileList::Stop() {
  if (fSearchThreadPool == nullptr) return;
  auto pool = std::dynamic_pointer_cast<TWorkerThreadPool>(fSearchThreadPool);
  // The member is emptied before the wait, so IsSearching already answers false and
  // ScanFolderAgain finds no pool to add work to.
  fSearchThreadPool.reset();
  if (pool != nullptr) {
    // Without its handler the cancelled pool does not report an ended search.
    pool->SetOnAllWorkItemsDone(nullptr);
    // Cancel first, then wait: a worker only posts to the main thread, so
    // it reaches its next entry and ends.
    (void)pool->CancelAllWorkItems();
    pool->TerminateAllThreads(true);
  }
  fFoundToAdd.clear();
  // A slice call still queued runs later on the empty queue; with this flag left set it would
  // raise OnEndSearch for a stopped search.
  fEndSearchPending = false;
  if (!fSink->List()) return;  // the list is going away
  DoSort();
}

TQelFileListItem* TQelFileList::AddFoundPath(const TFoundPath& found) {
  // Found paths exist: the item was made from the text alone on the worker,
  // without asking the disk again.
  auto item = found.Item ? found.Item : std::shared_ptr<IItemIdList>(TQelItemIdList::CreateSimpleIdList(found.Path));
  auto* added = Add(item, false, -1);
  // A trailing slash in the found path is what marks a folder here; LookUpCreated appends one for
  // that reason.
  if (added != nullptr && found.Path.ends_with('/')) added->SetIsFolder(true);
  return added;
}

// Queues the batch behind paths still waiting and adds a first slice at once. The result counts
// only the items added in this slice, not the ones left for later.
int TQelFileList::AddFound(std::vector<TFoundPath> paths, bool onlyNew) {
  ++fStatistics.Flushes;
  for (auto& found : paths) fFoundToAdd.emplace_back(std::move(found), onlyNew);
  return AddFoundSlice();
}

int TQelFileList::AddFoundSlice() {
  // A batch may be large when the walk is fast: it is added in slices of
  // about 20 ms, the rest in the next call, so that the window stays live.
  constexpr auto kSlice = std::chrono::milliseconds(20);
  const auto started = std::chrono::steady_clock::now();
  int added = 0;
  if (!fFoundToAdd.empty()) {
    // Room for the whole batch first: grown on the way, the lookups would
    // move every item at once in the middle of a slice.
    ReserveItems(static_cast<std::size_t>(ItemCount()) + fFoundToAdd.size());
    BeginUpdate();
    try {
      int sinceClockRead = 0;
      while (!fFoundToAdd.empty()) {
        const auto [found, onlyNew] = std::move(fFoundToAdd.front());
        // The entry leaves the queue before it is added, so one that throws is not met again by
        // the next slice.
        fFoundToAdd.pop_front();
        // The check for a listed path is made now rather than when queueing, so a duplicate that
        // came in with the same batch is caught too.
        if (!(onlyNew && IsItemInList(found.Path)) && AddFoundPath(found) != nullptr) ++added;
        // The clock is read once per 64 entries, skipped ones included. With 1000 waiting and the
        // time used up at the tenth reading, 640 are done and 360 remain.
        if (++sinceClockRead == 64) {
          sinceClockRead = 0;
          if (std::chrono::steady_clock::now() - started >= kSlice) break;
        }
      }
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  if (added > 0) fItemsAddedSinceSort = true;
  const auto spent =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
  fStatistics.LongestFlushMicroseconds = std::max<std::int64_t>(fStatistics.LongestFlushMicroseconds, spent);
  if (fFoundToAdd.empty() && fEndSearchPending) {
    fEndSearchPending = false;
    if (OnEndSearch) OnEndSearch();
  }
  // At most one follow-up call is queued at a time, however many batches arrive meanwhile.
  if (!fFoundToAdd.empty() && !fSliceQueued) {
    fSliceQueued = true;
    QueueToMainThread([sink = std::weak_ptr<TFileSearchSink>(fSink)] {
      const auto held = sink.lock();
      if (held == nullptr || held->List() == nullptr) return;
      // Cleared before the slice runs, since otherwise the slice could not queue its own
      // successor.
      held->List()->fSliceQueued = false;
      (void)held->List()->AddFoundSlice();
      held->List()->FoundItemsAdded(!held->List()->IsSearching());
    });
  }
  return added;
}

void TQelFileList::SearchEnded() {
  // The end is told once the last found path is in the list.
  if (!fFoundToAdd.empty()) {
    fEndSearchPending = true;
    return;
  }
  if (OnEndSearch) OnEndSearch();
}

void TQelFileList::FoundItemsAdded(bool searchComplete) {
  if (!fItemsAddedSinceSort) return;
  const std::int64_t now = FileSearchTickCount();
  // During a search a sort needs more than 1000 ms since the last one and at most 9999 items.
  // After a sort at 10000, a call at 11000 still waits and one at 11001 sorts. A finished search
  // passes both limits.
  if (!searchComplete &&
      (now - fLastResortTickCount <= kResortIntervalMs || ItemCount() > kMaxItemsForResortWhileSearching))
    return;
  fLastResortTickCount = now;
  // Reset only when a sort is really queued; items held back above keep the flag, so a later call
  // sorts them.
  fItemsAddedSinceSort = false;
  QueueToMainThread([sink = std::weak_ptr<TFileSearchSink>(fSink)] {
    const auto held = sink.lock();
    if (held != nullptr && held->List() != nullptr) held->List()->DoSort();
  });
}

void TQelFileList::ShellChangeNotification(TNotificationEvent event, const std::string& path1,
                                           const std::string& path2) {
  TQelCustomFileList::ShellChangeNotification(event, path1, path2);
  if (fIgnoreNewFiles) return;
  switch (event) {
    case TNotificationEvent::neFileCreate:
    case TNotificationEvent::neFolderCreate:
      LookUpCreated(path1);
      break;
    case TNotificationEvent::neFileChange:
      // A change reported for the watched folder itself names no new item.
      if (!fWatchedFolders.contains(path1)) LookUpCreated(path1);
      break;
    case TNotificationEvent::neFolderUpdate:
      if (!path1.empty()) ScanFolderAgain(path1);
      break;
    case TNotificationEvent::neFolderDelete:
      CheckItemsBelow(path1);
      break;
    default:
      break;
  }
}

void TQelFileList::LookUpCreated(const std::string& path) {
  if (ItemCount() > kMaxItemsForChangeReactions) return;
  const std::int64_t now = FileSearchTickCount();
  if (now - fLastAddIfNotExistsSearch < kChangeReactionIntervalMs) return;
  // Taken before the lookups, so an event that adds nothing also starts the 1000 ms pause.
  fLastAddIfNotExistsSearch = now;
  // Both spellings are tried because found folders are listed with a trailing slash.
  if (IsItemInList(path) || IsItemInList(path + "/")) return;
  TSelectionFindData found;
  if (!TSelectionFindHandle::FindEntry(path, found)) return;
  // Keeps the slash: "/a/b.txt" gives "/a/". A path without any slash gives an empty folder.
  std::string folder = path.substr(0, path.rfind('/') + 1);
  if (!fSearchOptions->Matches(found.Name, found.FindData, folder)) return;
  (void)AddFoundPath(TFoundPath{found.IsFolder() ? path + "/" : path, nullptr});
}

void TQelFileList::ScanFolderAgain(const std::string& folder) {
  if (ItemCount() > kMaxItemsForChangeReactions || fSearchThreadPool == nullptr) return;
  if (IsSamePath(folder, fLastSearchPath) &&
      FileSearchTickCount() - fLastSearchTickCount < kRescanAfterSearchStartMs)
    return;
  // A separate copy, so that turning recursion off for this one folder leaves the list's own
  // search options as they are.
  TQelSearchOptions options;
  options.Assign(*fSearchOptions);
  options.SetRecursiveSearch(false);
  auto worker = New<TQelFileSearch>(options, fSink, folder, true);
  fSearchThreadPool->AddWorkItem(worker->AsWorkItem(), TPriority::Normal);
}

void TQelFileList::CheckItemsBelow(const std::string& path) {
  if (ItemCount() > kMaxItemsForChangeReactions) return;
  const std::int64_t now = FileSearchTickCount();
  if (now - fLastDeleteIfNotExistsSearch < kChangeReactionIntervalMs) return;
  // Paths are collected first, because removing items inside the loop would shift the indexes it
  // runs over.
  std::vector<std::string> below;
  for (int i = 0; i < ItemCount(); ++i)
    if (FileListIsBelow(FileItem(i).GetPath(), path)) below.push_back(FileItem(i).GetPath());
  if (!below.empty()) RemoveItemsOfVanishedFiles(std::move(below));
  // Taken after the work, so the pause counts from the end of a check, however long that took.
  fLastDeleteIfNotExistsSearch = FileSearchTickCount();
}

}  // namespace qel
