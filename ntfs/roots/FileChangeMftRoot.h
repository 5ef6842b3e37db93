#pragma once
// The index root that is kept current after its fill: it watches its place
// while it holds rsAutomaticUpdates, and makes index records for paths that
// appear below it. Records that cannot be read from a master file table get
// made-up numbers above every 32-bit record number.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ntfs/roots/MftRoot.h"

namespace qel {

class IFileChangeMftRoot : public virtual IInterface {
 public:
  // Folders (with a trailing delimiter) whose changes are ignored.
  virtual void SetFileChangeExcludes(std::vector<std::string> pExcludes) = 0;
  [[nodiscard]] virtual std::vector<std::string> GetFileChangeExcludes() const = 0;
};

// It keeps the sub-folders of every folder, so that the index enumerators
// can walk the volume's index as a tree.
class TFileChangeMftRoot : public THierarchicalMftRoot, public virtual IFileChangeMftRoot {
 public:
  // The counter's value after creation and reset: the first made-up number
  // is one above it.
  static constexpr std::int64_t kLastUnusedRecordNumber = 2147483647;

  TFileChangeMftRoot(const std::string& pPath, bool pHasMftAccess, TNotifyEvent pWorkDoneEvent, bool pFillAsync);

  void SetFileChangeExcludes(std::vector<std::string> pExcludes) override;
  [[nodiscard]] std::vector<std::string> GetFileChangeExcludes() const override;

  // Watching starts with rsAutomaticUpdates, pauses without it and ends for
  // good with rsDisposed; then the state is stored.
  void SetState(TRootStates pState) override;
  void Dispose() override;

  // The index record of a path below the root, under the given parent: read
  // from the volume's table, or made without it (made-up number, the
  // earliest file time, no sizes) when the path cannot be read there.
  [[nodiscard]] virtual TMftItemData FillRecordFromPath(std::int64_t pParent, const std::string& pPath, bool pFolder);

  // Whether changes of the root's place are being watched now.
  [[nodiscard]] bool IsWatchingChanges() const noexcept { return fWatching.load(); }

  // The folders the user's own programs write to all the time: roaming and
  // local application data.
  [[nodiscard]] static std::vector<std::string> DefaultFileChangeExcludes();

 protected:
  // Adds the record of a path that appeared: normalised, into the folder or
  // file dictionary, counted as found.
  void AddRecordForPath(std::int64_t pParent, const std::string& pPath, bool pFolder);
  // The record of a path that cannot be read, with the next made-up number.
  [[nodiscard]] TMftItemData RecordWithoutData(std::int64_t pParent, const std::string& pPath, bool pFolder);
  [[nodiscard]] std::int64_t NextMadeUpRecordNumber() noexcept { return fUIDCounter.fetch_add(1) + 1; }
  // Made-up numbers start again.
  void ResetState() override;

 private:
  // Where the file change monitor of the root's place is started, paused and
  // freed; until it exists only the watching state is kept.
  void EnableChangeMonitor(bool pEnable);
  void FreeChangeMonitor();

  std::atomic<std::int64_t> fUIDCounter{kLastUnusedRecordNumber};
  mutable std::mutex fExcludesLock;
  std::vector<std::string> fFileChangeExcludes;
  std::atomic<bool> fWatching{false};
  std::atomic<bool> fMonitorFreed{false};
};

}  // namespace qel
