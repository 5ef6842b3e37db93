#pragma once
// Presenters that follow the state of the searches: a search starts when the
// search container reports ssSearching and ends with ssStopped, ssDiscarded
// or ssFinished. TSearchStateFollower is the subscription both the list
// presenter of search results and the small presenters (search box, status
// bar) hold; TQelBaseSearchPresenter is the base of the small ones.

#include <cstddef>
#include <functional>
#include <memory>

#include "core/Core.h"
#include "core/threading/AtomicInterface.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultObjects.h"
#include "model/search/SearchInterfaces.h"

namespace qel {

// Whether a state ends a search.
[[nodiscard]] bool SearchStateEndsSearch(TSearchState pState) noexcept;

// One handler on the state event of the search container, removed again by
// Stop (or the destructor). The handler runs on whichever thread changes the
// state.
class TSearchStateFollower {
 public:
  TSearchStateFollower() = default;
  ~TSearchStateFollower() { Stop(); }
  TSearchStateFollower(const TSearchStateFollower&) = delete;
  TSearchStateFollower& operator=(const TSearchStateFollower&) = delete;

  // Follows the container (TSearchContainer::Instance() when empty):
  // pStarted on ssSearching, pEnded when a search ends, nothing on
  // ssInitializing. A second call replaces the first subscription.
  void Start(std::function<void()> pStarted, std::function<void()> pEnded,
             std::shared_ptr<ISearchContainer> pContainer = nullptr);
  // Idempotent.
  void Stop();
  [[nodiscard]] bool IsFollowing() const;

 private:
  // The container is held so that the handler can be removed from it even
  // after the process-wide instance was replaced.
  std::shared_ptr<ISearchContainer> fContainer;
  std::size_t fHandlerId = 0;
};

// The base of presenters that are no lists but follow the search state.
class TQelBaseSearchPresenter : public TDisposableObject,
                                public virtual IPresenter<IHierarchicalObject>,
                                public std::enable_shared_from_this<TQelBaseSearchPresenter> {
 public:
  explicit TQelBaseSearchPresenter(std::shared_ptr<IPresenterManager<IHierarchicalObject>> pPresenterManager);

  // Starts following the search state.
  void AfterConstruction() override;
  // Stops following the search state and lets go of the manager. Idempotent.
  void Dispose() override;
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return fPresenterManager.Load();
  }
  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel pUpdateLevel) override = 0;

  // Called on the thread that changed the state; empty here.
  virtual void SearchStarted();
  virtual void SearchEnded();

 private:
  TAtomicInterface<IPresenterManager<IHierarchicalObject>> fPresenterManager;
  TSearchStateFollower fOnSearchStateChangedHandler;
};

}  // namespace qel
