/*
 * Keeps one search per presenter identifier, beside a collection of result lists under the same
 * identifiers, and folds the states of the searches into one. Registering first clears what the
 * identifiers had, then gives the search the shared roots and listens to it. From then on a state
 * change runs from the search through OnSearchStateChanged to SetState, which calls the
 * container's own handlers. The static methods work on one container held in an atomic slot.
 */
#include "model/search/SearchContainer.h"

#include <utility>
#include <vector>

#include "core/containers/DeletionSafeEnumerator.h"
#include "model/RemoteStorageService.h"
#include "model/results/RootCollection.h"
#include "options/locator/ServiceLocator.h"

namespace qel {
namespace {

// A static inside a function is built at the first call, under the language's own guard, so the
// slot is ready even for callers that run during static initialisation.
TAtomicInterface<ISearchContainer>& SearchContainerInstanceSlot() {
  static TAtomicInterface<ISearchContainer> instance;
  return instance;
}

using TRegisteredSearch = TPair<TGUID, std::shared_ptr<ISearch>>;

bool SearchHasEnded(TSearchState pState) {
  return pState == TSearchState::ssStopped || pState == TSearchState::ssFinished;
}

}  // namespace

TSearchContainer::TSearchContainer()
    : fSearchRoots(New<TDSMCustomRoots>()),
      fSearches(New<TConcurrentDictionary<TGUID, std::shared_ptr<ISearch>, TPresenterIDHash>>()),
      fSearchCollection(New<TSearchCollection>(TSearchCollection::ResultListFactory())) {}

std::shared_ptr<ISearchContainer> TSearchContainer::Instance() {
  auto& slot = SearchContainerInstanceSlot();
  if (auto container = slot.Load()) return container;
  std::shared_ptr<ISearchContainer> made;
  try {
    made = TQelGlobalContainer::Resolve<ISearchContainer>();
  } catch (const EResolveException&) {
    // Only a failed resolve leads to the plain container; other exceptions reach the caller and
    // leave the slot as it was.
    made = New<TSearchContainer>();
  }
  slot.SetIfEmpty(made);
  // Answers what the slot holds and not the local pointer, so that callers agree on one container
  // even if the slot was filled in between.
  return slot.Load();
}

// The slot is emptied before the container is disposed: Instance no longer hands out the one being
// taken down, and a second call finds null and does nothing.
void TSearchContainer::DisposeInstance() {
  if (const auto container = SearchContainerInstanceSlot().Exchange(nullptr)) container->Dispose();
}

void TSearchContainer::ResetRootAuthentication() {
  const auto roots = Instance()->GetSearchRoots();
  if (!roots) return;
  for (const auto& root :
       TDeletionSafeEnumerator<std::shared_ptr<IHierarchicalRoot>>::CreateEnumerable(roots->GetEnumerator())) {
    const auto provider = Supports<IRemoteStorageServiceProvider>(root);
    if (!provider) continue;
    const auto service = provider->GetRemoteStorageService();
    if (!service) continue;
    const auto state = service->GetAuthenticationState();
    // Issued and authenticated sign-ins stay as they are, so a user who is signed in is not asked
    // again.
    if (state == TAuthenticationState::Failed || state == TAuthenticationState::Cancelled)
      service->ResetAuthenticationState();
  }
}

void TSearchContainer::Dispose() {
  // The identifiers are gathered first because UnregisterSearches removes entries from the
  // dictionary being listed.
  TPresenterIDs registered;
  for (const auto& id : TDeletionSafeEnumerator<TGUID>::CreateEnumerable(fSearches->GetKeys()))
    registered.push_back(id);
  // Searches go before the roots, since a running search still works on them.
  UnregisterSearches(registered);
  // The exchange leaves null behind, so a second Dispose does not dispose the roots again, and
  // GetSearchRoots answers null from here on.
  if (const auto roots = fSearchRoots.Exchange(nullptr)) {
    if (const auto disposable = Supports<IDisposable>(roots)) disposable->Dispose();
  }
}

std::shared_ptr<IScanRoots> TSearchContainer::GetSearchRoots() { return fSearchRoots.Load(); }

void TSearchContainer::RegisterSearch(const std::shared_ptr<ISearch>& pSearch, const TPresenterIDs& pPresenterIDs) {
  if (!pSearch) throw EArgumentNilException("pSearch");
  // Must come before the Add calls below, which raise for an identifier that still has an entry.
  UnregisterSearches(pPresenterIDs);
  pSearch->SetSearchRoots(fSearchRoots.Load());
  // The container outlives its searches' state changes only while it is
  // referenced; a disposed container's searches are disposed too.
  const std::weak_ptr<TSearchContainer> container = weak_from_this();
  // The handler holds a weak pointer because the container owns the search and the search owns the
  // handler; a strong one would close a cycle and keep both alive. It is added once per search,
  // however many identifiers share it.
  pSearch->GetOnStateChanged().Add([container](IInterface*, TSearchState pState) {
    if (const auto self = container.lock()) self->OnSearchStateChanged(pState);
  });
  for (const auto& id : pPresenterIDs) fSearches->Add(id, pSearch);
}

// An end state passes only when no registered search is left outside the end states, so the
// container shows the state of the one that ended last: one search finishes, then the other is
// stopped, and the container goes from ssSearching to ssStopped.
void TSearchContainer::OnSearchStateChanged(TSearchState pState) {
  if (SearchHasEnded(pState)) {
    for (const auto& entry : TDeletionSafeEnumerator<TRegisteredSearch>::CreateEnumerable(fSearches->GetEnumerator()))
      if (!SearchHasEnded(entry.Value->GetState())) return;
  }
  SetState(pState);
}

void TSearchContainer::UnregisterSearches(const TPresenterIDs& pPresenterIDs) {
  for (const auto& id : pPresenterIDs) {
    const auto search = GetSearch(id);
    if (!search) continue;
    // A search shared by several identifiers comes by once for each. After the first visit it no
    // longer searches, so it is stopped once, while Dispose is called again each time.
    if (search->GetState() == TSearchState::ssSearching) search->Stop();
    search->Dispose();
    fSearches->Remove(id);
    PResultList list;
    // Looks without creating: GetItem would make a missing list and announce it, only for it to be
    // removed again.
    if (fSearchCollection->TryGetExistingValue(id, list)) {
      if (const auto disposable = Supports<IDisposable>(list)) disposable->Dispose();
      fSearchCollection->Remove(id);
    }
  }
}

void TSearchContainer::StartNewSearch(const TPresenterIDs& pPresenterIDs, const TSearchStateHandler& pOnStateChanged) {
  // Resolved before anything is unregistered, so when no ISearch can be made the exception leaves
  // the identifiers' present searches and lists untouched.
  const auto search = TQelGlobalContainer::Resolve<ISearch>();
  // Added before Start, so that the caller hears the change to ssSearching too.
  if (pOnStateChanged) search->GetOnStateChanged().Add(pOnStateChanged);
  RegisterSearch(search, pPresenterIDs);
  search->Start(pPresenterIDs);
}

std::shared_ptr<ISearch> TSearchContainer::GetSearch(const TGUID& pPresenterID) const {
  std::shared_ptr<ISearch> search;
  fSearches->TryGetValue(pPresenterID, search);
  return search;
}

TSearchStateEvent& TSearchContainer::GetOnStateChanged() { return fOnStateChanged; }

void TSearchContainer::SetState(TSearchState pState) {
  // Compares and sets in one step: when two threads bring the same new state, one of them calls
  // the handlers and the other returns.
  if (fState.exchange(pState) == pState) return;
  fOnStateChanged.Invoke(static_cast<ISearchContainer*>(this), pState);
}

TSearchState TSearchContainer::GetState() const { return fState.load(); }

void TSearchContainer::StopAllSearches() {
  // A search registered under two identifiers is listed twice; the state is read at each visit, so
  // the second one finds it stopped already.
  for (const auto& entry : TDeletionSafeEnumerator<TRegisteredSearch>::CreateEnumerable(fSearches->GetEnumerator()))
    if (entry.Value->GetState() == TSearchState::ssSearching) entry.Value->Stop();
}

std::shared_ptr<ISearchCollection> TSearchContainer::GetSearchCollection() const { return fSearchCollection; }

}  // namespace qel
