#pragma once
// The contract of the search engine over the index roots, as its work items
// and the presenters see it.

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
  // Takes the root of the path out of the registry and disposes it, unless
  // its index is complete and pForce is not given.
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
