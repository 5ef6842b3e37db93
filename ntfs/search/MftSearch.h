#pragma once
// The one search engine of the program. It keeps the current request, finds
// the index roots of the request's search paths in the registry, decides
// whether the search runs now, waits for an index still being filled, or is
// pointless, queues one work item per root on its own pool, and clears and
// refills the result list of the results presenter. It observes the index
// roots: a search that waits for an index starts when the fill ends, and a
// refreshed root restarts the current search.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/threading/AtomicInterface.h"
#include "model/ScanRoots.h"
#include "model/search/BaseSearch.h"
#include "ntfs/roots/MftRootInterfaces.h"
#include "ntfs/search/MftSearchInterfaces.h"

namespace qel {

class TLiveSearchResults;

class TMftSearch : public TBaseSearch,
                   public virtual IMftSearch,
                   public virtual IRootObserver,
                   public virtual ITerminatable,
                   public virtual IProgressive,
                   public std::enable_shared_from_this<TMftSearch> {
 public:
  // Over the program's registry of index roots.
  TMftSearch();
  // Over the given registry (a TMftRoots or one derived from it).
  explicit TMftSearch(std::shared_ptr<IScanRoots> pRegistry);
  // Ends the pool's threads.
  ~TMftSearch() override;

  // The search the service container holds.
  [[nodiscard]] static std::shared_ptr<IMftSearch> Instance();

  void StartSearch(const std::shared_ptr<IMftSearchOptions>& pSearchOptions) override;
  std::shared_ptr<IHierarchicalRoot> AddImage(const std::string& pPath, bool pStartScan) override;
  // Asks on the global pool; the answer is posted to the main thread.
  void QueueAddImage(const std::string& pPath, TImageAdded pAdded) override;
  void CancelImageAdds() override;
  void RemoveImage(const std::string& pPath, bool pForce) override;
  void RefreshRoots(const TSearchPaths& pPaths) override;
  [[nodiscard]] std::shared_ptr<IMftSearchOptions> GetSearchOptions() const override { return fSearchOptions.Load(); }
  void DiscardSearch() override;
  [[nodiscard]] std::shared_ptr<ISearchProgress> GetSearchProgress() const override { return fSearchProgress; }
  [[nodiscard]] TSearchFilterFlags GetUsedRootFilterFlags() override;
  void SetOnBeforeClearResultList(TNotifyEvent pEvent) override;
  [[nodiscard]] TNotifyEvent GetOnBeforeClearResultList() const override;
  void SetOnAfterClearResultList(TNotifyEvent pEvent) override;
  [[nodiscard]] TNotifyEvent GetOnAfterClearResultList() const override;
  [[nodiscard]] std::shared_ptr<ICancellationToken> GetSearchCancellationToken() const override {
    return GetCancellationToken();
  }
  [[nodiscard]] int GetProgress() override;
  [[nodiscard]] TSearchRun::TShare JoinSearchRun() override;

  // A request without query (while no index is filled) or without search
  // path is discarded; one that must wait for an index waits in
  // ssInitializing. Other states are set as they are.
  void SetState(TSearchState pState) override;
  // Cancels the work and ends in ssStopped.
  void Stop() override;
  // The registry keeps the roots: another collection is not taken.
  void SetSearchRoots(std::shared_ptr<IScanRoots>) override {}
  // The registry, with this engine observing every root and restarting on
  // its refresh event from the first call on.
  [[nodiscard]] std::shared_ptr<IScanRoots> GetSearchRoots() override;
  // The engine's one search pool, made on first use and kept until the
  // engine is disposed, so that its threads stay warm between searches. Every
  // call applies the limits anew: at most 50 percent CPU and at most the
  // options' MaximumThreads and twice as many threads as processors running
  // at once (a ceiling the work cannot raise); up to as many as there are
  // processors start without waiting, so that a short search is spread at once.
  [[nodiscard]] std::shared_ptr<TWorkerThreadPool> GetThreadPool() override;
  // The results presenter's filter: one evaluated copy per request, the
  // same one at every call while the request is current (the list asks for
  // it at every cell it paints, and its highlighting keeps what it found for
  // as long as the expression stays the same).
  [[nodiscard]] std::shared_ptr<ISearchExpressions> GetExpressions() override;
  [[nodiscard]] std::vector<std::string> GetSearchPaths() const override;

  // A root's fill ended: a search that waits for it starts; one that read
  // the index the fill replaced runs again.
  void Update(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) override;
  // Cancels the current work.
  void Terminate() override;
  // Cancels the current work and the adds not yet done, and ends the pool's threads.
  void Dispose() override;
  // The current request once more.
  void RestartSearch();

 protected:
  // The current run's work items are all done: ssFinished and its duration;
  // from then on changes of live roots reach the result list.
  void ThreadsDone() override;

 private:
  class TRootFollower;
  // A location being added on a worker. Wanted goes false when the path is
  // removed (or the adds are cancelled) before the add ends; a new add of the
  // path makes it true again. Both under fPendingImagesLock.
  struct TPendingImage {
    std::string Path;
    bool Wanted = true;
    std::vector<TImageAdded> Callers;
  };

  // The existing root of the path, or a new one joined to the registry,
  // followed and (with pStartScan) its fill started; pMade tells which.
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> FindOrMakeRoot(const std::string& pPath, bool pStartScan,
                                                                  bool& pMade);
  // The worker's part of QueueAddImage.
  void AddPendingImage(const std::shared_ptr<TPendingImage>& pPending);
  // Some wanted add is of a search path or of a place that holds one.
  [[nodiscard]] bool SearchPathBeingAdded() const;

  [[nodiscard]] std::vector<std::shared_ptr<IHierarchicalRoot>> GetUsedRoots();
  [[nodiscard]] bool NoSearchTerm() const;
  [[nodiscard]] bool NoSearchPath() const;
  [[nodiscard]] bool RootEnumerationHasToBeFinished();
  [[nodiscard]] TSearchState CorrectedState(TSearchState pState);
  void ClearResultList();
  // The trimmed text of the filter the search evaluates.
  [[nodiscard]] std::string SearchTermText() const;
  void FollowRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot);
  // One per searched root that follows changes of its place, subscribed
  // before the work items read the index.
  void StartLiveResults(const std::vector<std::shared_ptr<IHierarchicalRoot>>& pRoots,
                        const std::shared_ptr<IMftSearchOptions>& pRequest);
  void StopLiveResults();
  // Makes the run of the given token the one whose end is pending, and ends
  // it at once when its items are already done.
  // Makes a run over the current token the current one and answers the
  // starter's share in it.
  [[nodiscard]] TSearchRun::TShare OpenRun();
  // The last share of a run left: a cancelled run writes its cancelled line,
  // the current one finishes the search, one replaced meanwhile does nothing.
  void RunEnded(const TSearchRun& pRun);
  // Marks the request as started by the end of a fill, or starts it at once
  // when the fill ended meanwhile.
  void WaitForIndex();
  void WriteRunEnd(bool pCancelled, std::int32_t pElapsed) const;
  // A stopped search cancels the expressions it handed out: the next call
  // makes them afresh.
  void ForgetExpressions();

  const std::shared_ptr<IScanRoots> fRegistry;
  TAtomicInterface<IMftSearchOptions> fSearchOptions;
  const std::shared_ptr<ISearchProgress> fSearchProgress;
  std::atomic<std::uint64_t> fTickCountBefore{0};
  mutable std::mutex fEventsLock;
  TNotifyEvent fOnBeforeClearResultList;
  TNotifyEvent fOnAfterClearResultList;
  std::once_flag fRegistryFollowed;
  std::shared_ptr<TRootFollower> fRootFollower;
  std::mutex fLiveResultsLock;
  std::vector<std::shared_ptr<TLiveSearchResults>> fLiveResults;
  std::mutex fPoolLock;
  std::shared_ptr<TWorkerThreadPool> fPool;
  // Read from the options when a search starts, applied by GetThreadPool.
  std::atomic<int> fThreadLimit{0};
  // The run that work items made now join; empty once it ended.
  std::mutex fRunLock;
  // StartSearch left the request to the end of a fill (ssInitializing).
  std::atomic<bool> fStartWaitsForIndex{false};
  std::shared_ptr<TSearchRun> fCurrentRun;
  // The expressions GetExpressions made last, and the request they are of.
  std::mutex fExpressionsLock;
  std::shared_ptr<IMftSearchOptions> fExpressionsRequest;
  std::shared_ptr<ISearchExpressions> fExpressions;
  mutable std::mutex fPendingImagesLock;
  std::vector<std::shared_ptr<TPendingImage>> fPendingImages;
};

}  // namespace qel
