#pragma once
// The process-wide registry of searches and result lists per presenter
// identifier. It owns the root collection that the registered searches share
// and condenses their states into one: it shows ssSearching as soon as any
// search searches, and ssStopped or ssFinished only once the last running
// search has ended.

#include <atomic>
#include <memory>

#include "core/Core.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/threading/AtomicInterface.h"
#include "model/search/SearchCollection.h"
#include "model/search/SearchInterfaces.h"

namespace qel {

class TSearchContainer : public TDisposableObject,
                         public virtual ISearchContainer,
                         public std::enable_shared_from_this<TSearchContainer> {
 public:
  // An empty root collection, no searches, ssInitializing.
  TSearchContainer();

  // The container registered in the service container, resolved on the
  // first call; a plain container when none is registered. Kept for the
  // process's life. The first call must come before concurrent use.
  [[nodiscard]] static std::shared_ptr<ISearchContainer> Instance();
  // Disposes and forgets the instance.
  static void DisposeInstance();
  // Forgets failed and cancelled sign-ins of the instance's roots, so that
  // the next search may ask again.
  static void ResetRootAuthentication();

  // Unregisters every search and disposes the root collection; result lists
  // of identifiers without a search stay.
  void Dispose() override;

  [[nodiscard]] std::shared_ptr<IScanRoots> GetSearchRoots() override;
  void RegisterSearch(const std::shared_ptr<ISearch>& pSearch, const TPresenterIDs& pPresenterIDs) override;
  void UnregisterSearches(const TPresenterIDs& pPresenterIDs) override;
  void StartNewSearch(const TPresenterIDs& pPresenterIDs, const TSearchStateHandler& pOnStateChanged) override;
  [[nodiscard]] std::shared_ptr<ISearch> GetSearch(const TGUID& pPresenterID) const override;
  [[nodiscard]] TSearchStateEvent& GetOnStateChanged() override;
  // A new state calls the handlers once with this container, on the calling thread.
  void SetState(TSearchState pState) override;
  [[nodiscard]] TSearchState GetState() const override;
  // Stops each registered search that is searching when it is visited.
  void StopAllSearches() override;
  [[nodiscard]] std::shared_ptr<ISearchCollection> GetSearchCollection() const override;

 protected:
  // A search's state changed: the container follows, unless the search
  // ended while another one still runs.
  void OnSearchStateChanged(TSearchState pState);

 private:
  TAtomicInterface<IScanRoots> fSearchRoots;
  const std::shared_ptr<TConcurrentDictionary<TGUID, std::shared_ptr<ISearch>, TPresenterIDHash>> fSearches;
  TSearchStateEvent fOnStateChanged;
  const std::shared_ptr<TSearchCollection> fSearchCollection;
  std::atomic<TSearchState> fState{TSearchState::ssInitializing};
};

}  // namespace qel
