#pragma once
// The contract of the search engine over the index roots, as its work items
// and the presenters see it.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/Core.h"
#include "core/threading/ThreadingTypes.h"
#include "model/ResultObjects.h"
#include "model/search/SearchInterfaces.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchProgress.h"
#include "ntfs/search/SearchRun.h"

namespace qel {

class IMftSearch : public virtual ISearch {
 public:
  // Discards the running search and starts the request: its roots are
  // searched now, or once the index they wait for is filled.
  virtual void StartSearch(const std::shared_ptr<IMftSearchOptions>& pSearchOptions) = 0;
  // The root of the path from the registry, made (and filled when
  // pStartScan) when there is none; empty when none can be made.
  virtual std::shared_ptr<IHierarchicalRoot> AddImage(const std::string& pPath, bool pStartScan) = 0;
  // Hears how adding a location ended: its root, or the error that kept it
  // from being made (an unsupported place, a refused one).
  using TImageAdded = std::function<void(const std::shared_ptr<IHierarchicalRoot>& pRoot, std::exception_ptr pError)>;
  // AddImage(pPath, true) for a caller that must not wait (the window): the
  // questions about the place (which kind of volume, whether it answers) may
  // take seconds, so they are asked on a worker. Until the root is made and
  // its fill started, a search over the path waits for it. pAdded (may be
  // empty) runs on the main thread afterwards; it does not run when the path
  // is removed or the adds are cancelled first. A path asked for again while
  // it is being added joins that add: one root. This form adds at once, for
  // engines whose roots need no questions.
  virtual void QueueAddImage(const std::string& pPath, TImageAdded pAdded) {
    std::shared_ptr<IHierarchicalRoot> root;
    std::exception_ptr error;
    try {
      root = AddImage(pPath, true);
    } catch (...) {
      error = std::current_exception();
    }
    if (pAdded) pAdded(root, error);
  }
  // Forgets the adds not yet done: their roots are not kept and their
  // callers do not hear of them (the window is closing).
  virtual void CancelImageAdds() {}
  // Takes the root of the path out of the registry and disposes it, unless
  // its index is complete and pForce is not given. A path still being added
  // (QueueAddImage) is not added.
  virtual void RemoveImage(const std::string& pPath, bool pForce) = 0;
  // Refills the roots of the request's search paths, except those of paths
  // related to one of pPaths (empty: all of them).
  virtual void RefreshRoots(const TSearchPaths& pPaths) = 0;
  [[nodiscard]] virtual std::shared_ptr<IMftSearchOptions> GetSearchOptions() const = 0;
  // Cancels the search, ends in ssDiscarded and empties the result list.
  virtual void DiscardSearch() = 0;
  [[nodiscard]] virtual std::shared_ptr<ISearchProgress> GetSearchProgress() const = 0;
  // LocalDrive, NetworkDrive, ExternalDrive and Sharepoint by the roots of
  // the request.
  [[nodiscard]] virtual TSearchFilterFlags GetUsedRootFilterFlags() = 0;
  virtual void SetOnBeforeClearResultList(TNotifyEvent pEvent) = 0;
  [[nodiscard]] virtual TNotifyEvent GetOnBeforeClearResultList() const = 0;
  virtual void SetOnAfterClearResultList(TNotifyEvent pEvent) = 0;
  [[nodiscard]] virtual TNotifyEvent GetOnAfterClearResultList() const = 0;
  // The token of the current run, which every work item of it holds.
  [[nodiscard]] virtual std::shared_ptr<ICancellationToken> GetSearchCancellationToken() const = 0;
  // 0 to 100 (the index half and the search half while waiting for an
  // index), -1 when no percentage can be given.
  [[nodiscard]] virtual int GetProgress() = 0;
  // A share in the current run for a work item made now (none after the run
  // ended): the run ends when its last share leaves, not when the engine's
  // pool, which other runs use too, runs dry.
  [[nodiscard]] virtual TSearchRun::TShare JoinSearchRun() = 0;
};

}  // namespace qel
