/*
 * Turns the state events of a search container into two callbacks, one for the start of a search
 * and one for its end, and forwards them to a presenter's virtual methods. AfterConstruction opens
 * the subscription and Dispose closes it. The callbacks reach the presenter through a weak
 * pointer, so the subscription does not keep it alive.
 */
#include "ui/views/SearchPresenter.h"

#include <utility>

#include "model/search/SearchContainer.h"

namespace qel {

bool SearchStateEndsSearch(TSearchState pState) noexcept {
  return pState == TSearchState::ssStopped || pState == TSearchState::ssDiscarded ||
         pState == TSearchState::ssFinished;
}

void TSearchStateFollower::Start(std::function<void()> pStarted, std::function<void()> pEnded,
                                 std::shared_ptr<ISearchContainer> pContainer) {
  // Without this, a second call would overwrite fHandlerId and the earlier handler could no longer
  // be removed.
  Stop();
  fContainer = pContainer ? std::move(pContainer) : TSearchContainer::Instance();
  if (!fContainer) return;
  fHandlerId = fContainer->GetOnStateChanged().Add(
      [started = std::move(pStarted), ended = std::move(pEnded)](IInterface*, TSearchState pState) {
        if (pState == TSearchState::ssSearching) {
          if (started) started();
        } else if (SearchStateEndsSearch(pState)) {
          if (ended) ended();
        }
      });
}

void TSearchStateFollower::Stop() {
  // Emptying the member first makes a repeated call find null and remove nothing; id 0 stands for
  // no handler.
  const auto container = std::exchange(fContainer, nullptr);
  if (container && fHandlerId != 0) container->GetOnStateChanged().Remove(fHandlerId);
  fHandlerId = 0;
}

bool TSearchStateFollower::IsFollowing() const { return fContainer != nullptr && fHandlerId != 0; }

TQelBaseSearchPresenter::TQelBaseSearchPresenter(
    std::shared_ptr<IPresenterManager<IHierarchicalObject>> pPresenterManager)
    : fPresenterManager(std::move(pPresenterManager)) {}

// Kept apart from the constructor because weak_from_this is empty until a shared_ptr owns the
// object.
void TQelBaseSearchPresenter::AfterConstruction() {
  TDisposableObject::AfterConstruction();
  // The handler holds the presenter weakly: a state change racing with the
  // presenter's end finds nothing to call.
  const std::weak_ptr<TQelBaseSearchPresenter> weak = weak_from_this();
  fOnSearchStateChangedHandler.Start(
      [weak] {
        if (const auto self = weak.lock()) self->SearchStarted();
      },
      [weak] {
        if (const auto self = weak.lock()) self->SearchEnded();
      });
}

void TQelBaseSearchPresenter::Dispose() {
  fOnSearchStateChangedHandler.Stop();
  fPresenterManager.Store(nullptr);
}

void TQelBaseSearchPresenter::SearchStarted() {}

void TQelBaseSearchPresenter::SearchEnded() {}

}  // namespace qel
