#pragma once
// The index root that is kept current after its fill: it watches its place
// while it holds rsAutomaticUpdates, and makes index records for paths that
// appear below it. Records that cannot be read from a master file table get
// made-up numbers above every 32-bit record number.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/containers/DictionaryInterfaces.h"
#include "core/containers/UpdateQueue.h"
#include "core/threading/UpdateAggregator.h"
#include "ntfs/roots/FileChangeFolderPaths.h"
#include "ntfs/roots/FileChangeMonitor.h"
#include "ntfs/roots/FileChangeMonitorTypes.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/roots/MftRoot.h"

namespace qel {

class IFileChangeMftRoot : public virtual IInterface {
 public:
  // Folders (with a trailing delimiter) whose changes are ignored.
  virtual void SetFileChangeExcludes(std::vector<std::string> pExcludes) = 0;
  [[nodiscard]] virtual std::vector<std::string> GetFileChangeExcludes() const = 0;
  // Observers of what the changes of the root's place do to its index, told
  // after each change was applied, on the thread that applied it: an entry
  // added (tvoAdd), an entry replaced (tvoChanged, the new entry) or an
  // entry removed (tvoRemove). A rename is a removal and an addition; a
  // removed folder takes its files and folders along, each told.
  virtual void SubscribeToChanges(std::shared_ptr<IMftItemDataObserver> pObserver) = 0;
  virtual void UnsubscribeFromChanges(const std::shared_ptr<IMftItemDataObserver>& pObserver) = 0;
};

// It keeps the sub-folders of every folder, so that the index enumerators
// can walk the volume's index as a tree.
//
// Changes reach the root on the monitor's pool thread and are applied one
// at a time: creations add records, removals take a file or a folder with
// everything below it, renames and moves carry the entry (and a folder's
// descendants) to the new place, and changed files are re-read in batches,
// at most every 500 ms. A refill keeps the old index in place for searches
// until the new one is full; what was queued before it is dropped (the fill
// reads everything anew), and changes that come while a fill runs are kept
// by path and applied to the new index once it has ended. A change that
// cannot be applied is written to the debug log and dropped; watching goes
// on.
class TFileChangeMftRoot : public THierarchicalMftRoot, public virtual IFileChangeMftRoot {
 public:
  // The counter's value after creation and reset: the first made-up number
  // is one above it.
  static constexpr std::int64_t kLastUnusedRecordNumber = 2147483647;
  // Changed files are re-read at most this often.
  static constexpr int kUpdateIntervalMs = 500;

  TFileChangeMftRoot(const std::string& pPath, bool pHasMftAccess, TNotifyEvent pWorkDoneEvent, bool pFillAsync);

  void SetFileChangeExcludes(std::vector<std::string> pExcludes) override;
  [[nodiscard]] std::vector<std::string> GetFileChangeExcludes() const override;
  void SubscribeToChanges(std::shared_ptr<IMftItemDataObserver> pObserver) override;
  void UnsubscribeFromChanges(const std::shared_ptr<IMftItemDataObserver>& pObserver) override;

  // Watching starts with rsAutomaticUpdates, pauses without it and ends for
  // good with rsDisposed; then the state is stored.
  void SetState(TRootStates pState) override;
  void Dispose() override;
  // First the changes that came during the fill.
  void FinishScan() override;

  // The index record of a path below the root, under the given parent: read
  // from the volume's table, or made without it (made-up number, the
  // earliest file time, no sizes) when the path cannot be read there.
  [[nodiscard]] virtual TMftItemData FillRecordFromPath(std::int64_t pParent, const std::string& pPath, bool pFolder);

  // The monitor of the root's place; empty until watching first started.
  [[nodiscard]] std::shared_ptr<TQelFileChangeMonitor> GetChangeMonitor() const;
  // Whether the watch of the root's place is set and running (its folders'
  // watches are in place).
  [[nodiscard]] bool IsChangeWatchSet() const;
  // Whether changes of the root's place are being watched now.
  [[nodiscard]] bool IsWatchingChanges() const noexcept { return fWatching.load(); }

  // The folders the user's own programs write to all the time: roaming and
  // local application data ($XDG_CONFIG_HOME and $XDG_DATA_HOME).
  [[nodiscard]] static std::vector<std::string> DefaultFileChangeExcludes();
  // Whether names in this root are compared without regard to case, as on
  // NTFS; elsewhere they are compared exactly.
  [[nodiscard]] bool NamesIgnoreCase() const noexcept { return fNamesIgnoreCase; }

 protected:
  // Adds the record of a path that appeared: normalised, into the folder or
  // file dictionary, counted as found.
  void AddRecordForPath(std::int64_t pParent, const std::string& pPath, bool pFolder);
  // The record of a path that cannot be read, with the next made-up number.
  [[nodiscard]] TMftItemData RecordWithoutData(std::int64_t pParent, const std::string& pPath, bool pFolder);
  [[nodiscard]] std::int64_t NextMadeUpRecordNumber() noexcept { return fUIDCounter.fetch_add(1) + 1; }
  // The first of pCount consecutive made-up numbers, taken at once.
  [[nodiscard]] std::int64_t NextMadeUpRecordNumbers(std::int64_t pCount) noexcept {
    return fUIDCounter.fetch_add(pCount) + 1;
  }
  // Made-up numbers start again; the folder paths are built anew. A root
  // that watches its place goes on watching: changes during the refill are
  // kept for the new index.
  void ResetState() override;
  // From now on changes wait for the fill's end; queued re-reads are dropped.
  void PrepareScan() override;
  // Searches read the old index until the refill has ended.
  [[nodiscard]] bool KeepsIndexDuringRefill() const override { return true; }
  // With the root's rule for names.
  [[nodiscard]] std::shared_ptr<IFileDictionary> CreateFileDictionary(int pCapacity) const override;

  // The monitor's change callback; from any thread.
  void OnFileChange(TDirectoryChangeAction pAction, const std::string& pNewPath, const std::string& pOldPath);
  // Re-reads the queued files (the aggregator's procedure).
  virtual void ProcessUpdateQueue();
  // Replaces the file's entry under the parent (its record number in the
  // index as it is now) by what the file system says now; adds it when the parent holds no such name. Raises EOSError when
  // the file cannot be read.
  virtual void RereadChangedFile(std::int64_t pParent, const std::string& pPath);
  // The records of a fill that the root refreshes after lost changes.
  virtual void RefreshAfterLostChanges();

 private:
  // Where the file change monitor of the root's place is started, paused and
  // freed.
  void EnableChangeMonitor(bool pEnable);
  void FreeChangeMonitor();
  [[nodiscard]] std::shared_ptr<TQelFileChangeMonitor> CreateChangeMonitor();
  [[nodiscard]] bool IsExcludedFromChanges(const std::string& pPath) const;
  // When the system refuses further watches.
  void DropAutomaticUpdates();
  // When the root's own folder goes away and comes back
  // (FileChangeMftRootFolderReturn.cpp): the monitor reports the end of its
  // watch; the root stops claiming live updates until the folder is back,
  // then it is filled again and follows changes as before.
  void FollowFolderReturn(TQelFileChangeMonitor& pMonitor);
  void WatchedFolderGone();
  void WatchedFolderReturned();

  // Applying, under fApplyLock.
  void ApplyChange(const TFileChangeMonitorData& pChange);
  void ApplyChangeKind(const TFileChangeMonitorData& pChange);
  [[nodiscard]] bool TryGetFolderRecordNumber(const std::string& pPath, std::int64_t& pRecord);
  void BuildFolderPaths();
  [[nodiscard]] bool IsRootPath(const std::string& pPath) const;
  [[nodiscard]] bool HoldsFile(std::int64_t pParent, const std::string& pName);
  void AddCreated(std::int64_t pParent, const std::string& pPath, bool pFolder);
  void AddFolder(std::int64_t pParent, const std::string& pPath);
  void RemovePath(const std::string& pPath);
  void RenameFile(std::int64_t pNewParent, const std::string& pNewPath, const std::string& pOldPath);
  void RenameFolder(std::int64_t pNewParent, const std::string& pNewPath, const std::string& pOldPath);
  // Queues the file for a re-read; its parent is looked up when it is read,
  // so that a refill in between cannot leave it under a stale number.
  void QueueUpdate(const std::string& pPath);
  // Adds the folder and, read from the file system, everything it holds.
  void AddTree(std::int64_t pParent, const std::string& pPath);
  // Takes the file entries of the folder out of the file dictionary.
  void RemoveFilesOf(std::int64_t pFolder);
  // Tells the change observers.
  void NotifyChange(const TMftItemData& pEntry, TElementOperation pOperation);
  void NotifyFolderChange(std::int64_t pRecord, const TMftHardlinkData& pFolder, TElementOperation pOperation);
  // Still able to change the index.
  [[nodiscard]] bool CanApplyChanges() const;

  const bool fNamesIgnoreCase;
  std::atomic<std::int64_t> fUIDCounter{kLastUnusedRecordNumber};
  mutable std::mutex fExcludesLock;
  std::vector<std::string> fFileChangeExcludes;
  std::atomic<bool> fWatching{false};
  std::atomic<bool> fMonitorFreed{false};
  // A wait for the root's folder to come back runs.
  std::atomic<bool> fAwaitingFolder{false};
  // One state change at a time, so that a watch that fails at once cannot
  // drop rsAutomaticUpdates before the change that set it is stored.
  std::recursive_mutex fStateLock;
  // Set while a reset keeps the watch running (under fStateLock).
  bool fKeepWatchingThroughReset = false;
  mutable std::mutex fMonitorLock;
  std::shared_ptr<TQelFileChangeMonitor> fChangeNotifier;
  // One change at a time; changes held back while a fill runs.
  std::mutex fApplyLock;
  bool fHoldChanges = false;
  std::vector<TFileChangeMonitorData> fChangesDuringFill;
  TFileChangeFolderPaths fFolderPaths;
  // Paths of changed files to re-read.
  const std::shared_ptr<TUpdateQueue<std::string>> fUpdateQueue;
  const std::shared_ptr<TMftItemDataObservable> fChangeObservers;
  // Made on first need, when the root's owner is known.
  std::mutex fAggregatorLock;
  std::shared_ptr<TUpdateAggregator> fUpdateAggregator;
};

}  // namespace qel
