#pragma once
// The in-memory index of one scan root: a volume read from its master file
// table, or (for the virtual variants) a folder, archive or web location read
// by enumeration. The root owns the folder and file dictionaries, runs the
// fill on a pool of its own, keeps the counters for progress and the item
// counts of the last complete fill (in the options, for the next start), and
// builds full paths from record numbers.

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/threading/AtomicInterface.h"
#include "core/threading/ThreadingTypes.h"
#include "enumerators/VolumeInformation.h"
#include "model/PathChangeObserver.h"
#include "model/ResultObservables.h"
#include "model/results/ScanRoot.h"
#include "ntfs/FolderDictionary.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

class TMftRootWorkItem;

// How an entry is stored: a cloud placeholder (reparse point that recalls on
// data access) loses both bits and shows as a plain file; a reparse point
// with data loses the reparse and sparse bits.
void AdjustMftItemAttributes(TMftItemData& pEntry);
[[nodiscard]] std::uint32_t AdjustedMftItemAttributes(std::uint32_t pAttributes, std::int64_t pSize) noexcept;

class TBaseMftRoot : public TBaseRoot,
                     public virtual IBaseMftRoot,
                     public virtual IProgressive,
                     public virtual ICancellationToken,
                     public virtual IPathChangeObserver,
                     public virtual IRenamable,
                     public virtual IRefreshable,
                     public virtual IRootObservable {
 public:
  // An estimate that is not known yet.
  static constexpr std::int64_t kUnknownEstimate = std::numeric_limits<std::int64_t>::min();
  // How long the reachability test of a scan may take.
  static constexpr std::uint32_t kReachabilityTimeoutMs = 5000;
  // Parent links followed at most while building a path; deeper chains are
  // taken for damaged ones.
  static constexpr int kMaxPathDepth = 4096;

  // A URL gets "webdav:", a ".zip" path "zip:", any other path "file:"; the
  // path gets a trailing "/". pFillAsync: fill on the root's pool (else on
  // the thread that calls Scan).
  explicit TBaseMftRoot(const std::string& pPath, bool pFillAsync = true);
  TBaseMftRoot(const std::string& pPath, bool pHasMftAccess, TNotifyEvent pWorkDoneEvent, bool pFillAsync);

  // "file:", "zip:" or "webdav:" for the path, and the path as the root keeps it.
  [[nodiscard]] static std::string ProtocolPrefixForPath(const std::string& pPath);
  [[nodiscard]] static std::string RootPathFor(const std::string& pPath);

  // --- IBaseMftRoot ---
  void AuthenticateStorage() override;
  // Cloud placeholders and reparse points with data are stored as plain files.
  void AddItem(TMftItemData pEntry) override;
  void AddItems(TMftEntryBatch& pEntries) override;
  [[nodiscard]] std::shared_ptr<IFolderDictionary> GetFolders() const override { return fFolders.Load(); }
  [[nodiscard]] std::shared_ptr<IFileDictionary> GetFiles() const override { return fFiles.Load(); }
  [[nodiscard]] std::shared_ptr<IFolderDictionary> GetFillFolders() const override { return fFillFolders.Load(); }
  [[nodiscard]] std::shared_ptr<IFileDictionary> GetFillFiles() const override { return fFillFiles.Load(); }
  // Ignored while the state has bit 2 or rsShowScanDate.
  void AddError(const std::shared_ptr<IHierarchicalObject>& pItem) override;
  [[nodiscard]] std::vector<std::shared_ptr<IHierarchicalObject>> GetErrors() const;
  // Why the last scan could not reach the root's place, as the user reads it
  // (the error of the check, naming the place); empty when it was reached or
  // the check gave no reason.
  [[nodiscard]] std::string GetUnreachableReason() const;
  void FillFailed(const std::string& pMessage) override;
  // The estimate, from the options' item counts while not known; low 32 bits.
  [[nodiscard]] std::int32_t GetEstimatedFileCount() override;
  [[nodiscard]] std::int32_t GetEstimatedFolderCount() override;
  [[nodiscard]] std::shared_ptr<ICancellationIndicator> GetCancellationToken() const override {
    return CurrentCancellationToken();
  }
  [[nodiscard]] bool HasMftAccess() const override { return fHasMftAccess; }
  // Walks up the parent links through the folder dictionary and, for
  // folders it does not hold, the volume itself; stops at a repeated record
  // or after kMaxPathDepth links.
  [[nodiscard]] std::string GetPathOfRecord(std::int64_t pMftRecordNumber, const std::string& pName) override;
  void FinishScan() override;
  [[nodiscard]] std::shared_ptr<IWorkerThreadPool> GetScanThreads() override;

  // --- IHierarchicalRoot ---
  // Starts a fill unless one runs; see the source for the steps.
  void Scan() override;
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override;
  // An index root resolves no paths to objects: ENotImplemented.
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetObjectForPath(
      const std::string& pPath, bool pCreate, THierarchicalObjectTypes pTypes,
      const std::shared_ptr<IHierarchicalElement>& pStart) override;
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override;
  // Cancels the fill and ends the pool.
  void Terminate() override;
  void Dispose() override;

  // --- the other interfaces ---
  [[nodiscard]] int GetProgress() override;
  void Cancel() override { CurrentCancellationToken()->Cancel(); }
  void PathChanged(std::uint8_t, const std::string&, const std::string&) override {}
  [[nodiscard]] bool CanRename() const override { return true; }
  void Rename(const std::string& pNewPath) override { SetPath(RootPathFor(pNewPath)); }
  // Terminate, then Rescan.
  void Refresh(bool pForce) override;
  // Told (this root, tvoFinished) when a fill has ended completely.
  using TBaseRoot::Notify;
  using TBaseRoot::Subscribe;
  using TBaseRoot::Unsubscribe;
  void Subscribe(std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>> pObserver) override;
  void Unsubscribe(const std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>>& pObserver) override;
  void Notify(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) override;

  // ResetState, Scan, then the work-done event.
  void Rescan();
  [[nodiscard]] std::string GetProtocolPrefix() const { return fProtocolPrefix; }
  [[nodiscard]] int GetTotalObjectsFound() const noexcept { return fTotalObjectsFound.load(); }

 protected:
  // A new fill of this root.
  [[nodiscard]] virtual std::shared_ptr<TMftRootWorkItem> CreateFillWorkItem();
  // The entry of the record as the volume holds it; false when it has no name.
  virtual bool ReadMftItemData(std::int64_t pMftRecordNumber, TMftItemData& pEntry);
  // The highest record in use; -1 when it cannot be told.
  [[nodiscard]] virtual std::int64_t GetMftEntryCount();
  // rsScanPending and rsAccessible (a disposed root stays disposed); both
  // estimates unknown.
  virtual void ResetState();
  // Counters, estimates, fresh dictionaries and a fresh cancellation token.
  // The fresh dictionaries are published at once, unless the root keeps its
  // index during a refill and holds a complete one: then searches read the
  // old index until the new one is full.
  virtual void PrepareScan();
  // Whether a refill leaves the old index in place until it has ended.
  [[nodiscard]] virtual bool KeepsIndexDuringRefill() const { return false; }
  // The dictionaries of the fill become the ones that GetFolders and
  // GetFiles answer; done when a fill ends that was not cancelled.
  virtual void PublishFilledIndex();
  // The file dictionary of a new fill, with room for pCapacity folders.
  [[nodiscard]] virtual std::shared_ptr<IFileDictionary> CreateFileDictionary(int pCapacity) const;
  // Whether the root's place can be reached now; may raise.
  [[nodiscard]] virtual bool IsRootAccessible();
  // Writes the item counts of the complete fill into the options.
  virtual void StoreEstimates();

  [[nodiscard]] std::string PathDelimiterText() const { return fPathDelimiter; }
  [[nodiscard]] std::int64_t EstimatedFileCountField() const noexcept { return fEstimatedFileCount.load(); }
  [[nodiscard]] std::int64_t EstimatedFolderCountField() const noexcept { return fEstimatedFolderCount.load(); }

 private:
  // The options' counts for the root path; zeros when there are none.
  [[nodiscard]] std::int32_t EstimateFromOptions(bool pFiles);
  // Runs the fill on the pool, FinishScan when it has ended.
  void QueueFill(const std::shared_ptr<TMftRootWorkItem>& pFill);
  void AdjustStateForReachableRoot();
  void KeepUnreachableReason(const std::string& pReason);

  const std::string fProtocolPrefix;
  const std::string fPathDelimiter;
  const bool fFillAsync;
  const TNotifyEvent fWorkDoneEvent;
  const bool fHasMftAccess;
  std::atomic<std::int64_t> fEstimatedFileCount{kUnknownEstimate};
  std::atomic<std::int64_t> fEstimatedFolderCount{kUnknownEstimate};
  const std::shared_ptr<IRootObservable> fRootObservers;
  mutable std::mutex fErrorsLock;
  std::vector<std::shared_ptr<IHierarchicalObject>> fErrors;
  std::string fUnreachableReason;  // under fErrorsLock
  // The current fill ended at an error.
  std::atomic<bool> fFillFailed{false};
  // The current fill replaces an index: the memory of the old one goes back
  // to the system when the fill ends.
  std::atomic<bool> fFillReplacesIndex{false};
  // What searches and changes read; what the running fill writes (the same
  // dictionaries unless a refill keeps the old index in place).
  TAtomicInterface<IFolderDictionary> fFolders;
  TAtomicInterface<IFileDictionary> fFiles;
  TAtomicInterface<IFolderDictionary> fFillFolders;
  TAtomicInterface<IFileDictionary> fFillFiles;
  mutable std::mutex fVolumeInformationLock;
  mutable std::shared_ptr<IVolumeInformation> fVolumeInformation;
  std::atomic<std::int32_t> fTotalObjectsFound{0};
  std::mutex fScanThreadsLock;
  std::shared_ptr<IWorkerThreadPool> fScanThreads;
  // The asynchronous fill queued or running; dropped when it has ended.
  TAtomicInterface<TMftRootWorkItem> fCurrentFill;
};

// The index root whose fill also lists the sub-folders of every folder, for
// the enumerators that walk the index as a tree.
class THierarchicalMftRoot : public TBaseMftRoot, public virtual IHierarchicalMftRoot {
 public:
  using TBaseMftRoot::TBaseMftRoot;

  [[nodiscard]] std::shared_ptr<IMftFileList> GetFilesOfFolder(std::int64_t pMftRecordNumber) override;
  [[nodiscard]] std::vector<TMftHardlinkData> GetSubFolderEntries(std::int64_t pMftRecordNumber) override;
  [[nodiscard]] std::shared_ptr<ISubFolderDictionary> GetSubFolderDictionary() const override {
    return fSubFolderMftRecordNumbers.Load();
  }
  [[nodiscard]] std::shared_ptr<ISubFolderDictionary> GetFillSubFolderDictionary() const override {
    return fFillSubFolderMftRecordNumbers.Load();
  }

 protected:
  // Also a fresh sub-folder dictionary.
  void PrepareScan() override;
  void PublishFilledIndex() override;

 private:
  TAtomicInterface<ISubFolderDictionary> fSubFolderMftRecordNumbers{New<TSubFolderDictionary>()};
  TAtomicInterface<ISubFolderDictionary> fFillSubFolderMftRecordNumbers{fSubFolderMftRecordNumbers.Load()};
};

}  // namespace qel
