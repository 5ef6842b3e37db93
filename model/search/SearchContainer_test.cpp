/*
 * Drives the container with TTestSearch, a search whose state the tests set by hand and which
 * counts its stops and disposals. The fixture gives each of its tests a fresh container and
 * records the states that container announces. The tests after it leave the fixture and work on
 * the process-wide instance, once for its creation and once for the reset of sign-ins on its
 * roots.
 */
#include "model/search/SearchContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/containers/ContainersTesting.h"
#include "model/RemoteStorageServiceTesting.h"
#include "model/ResultObjectsTesting.h"
#include "model/search/SearchResultList.h"
#include "model/search/SearchTestRoots.h"
#include "model/search/SearchTesting.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"

namespace qel {
namespace {

using testing::TStateRecorder;
using testing::TTestSearch;
using TKeyObserver = testing::TRecordingObserver<TGUID>;
using THeardKeys = std::vector<std::pair<TGUID, TElementOperation>>;
using THeardResultItems = std::vector<std::pair<PHierarchicalObject, TElementOperation>>;

constexpr TGUID kFirstPresenter = presenter_ids::Results;
constexpr TGUID kSecondPresenter = presenter_ids::BasicSearch;
constexpr TGUID kThirdPresenter = presenter_ids::CustomSearch;

class SearchContainerTest : public ::testing::Test {
 protected:
  SearchContainerTest() { fContainer->GetOnStateChanged().Add(fStates.Handler()); }
  // Disposes in the destructor's body, while fStates still lives: a search left running is stopped
  // here, and that may call the recorder's handler. Members go in reverse order, so fStates would
  // be gone before fContainer.
  ~SearchContainerTest() override { fContainer->Dispose(); }

  std::shared_ptr<TTestSearch> Register(const TPresenterIDs& pIDs) {
    auto search = New<TTestSearch>();
    fContainer->RegisterSearch(search, pIDs);
    return search;
  }
  // Asking is not neutral: GetItem makes a missing list and announces its identifier to observers,
  // so the place of a call decides what a key observer hears.
  [[nodiscard]] PResultList ListOf(const TGUID& pID) const { return fContainer->GetSearchCollection()->GetItem(pID); }

  const std::shared_ptr<TSearchContainer> fContainer = New<TSearchContainer>();
  TStateRecorder fStates;
};

// Three requests for two identifiers: the repeated one must answer the same list and stay silent,
// which leaves two announcements in the order of the first requests.
TEST_F(SearchContainerTest, AnUnknownIdentifierGetsAnEmptyResultListOnceAndIsAnnouncedOnce) {
  const auto observer = New<TKeyObserver>();
  std::dynamic_pointer_cast<IObservable<TGUID>>(fContainer->GetSearchCollection())->Subscribe(observer);
  const auto list = ListOf(kFirstPresenter);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_NE(std::dynamic_pointer_cast<TSearchResultList>(list), nullptr);
  EXPECT_EQ(ListOf(kFirstPresenter), list);
  EXPECT_NE(ListOf(kSecondPresenter), list);
  EXPECT_EQ(observer->Heard(), (THeardKeys{{kFirstPresenter, TElementOperation::tvoAdd},
                                           {kSecondPresenter, TElementOperation::tvoAdd}}));
}

TEST_F(SearchContainerTest, RegisteringSharesTheRootsAndReplacesWhatTheIdentifiersHad) {
  const auto old = Register({kFirstPresenter, kSecondPresenter});
  EXPECT_EQ(old->GetSearchRoots(), fContainer->GetSearchRoots());
  EXPECT_EQ(fContainer->GetSearch(kSecondPresenter), old);
  // Started so that the replacement below has a running search to stop; an idle one would only be
  // disposed.
  old->Start({});
  const auto oldList = ListOf(kFirstPresenter);
  const auto item = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/x",
                                                         std::weak_ptr<IHierarchicalRoot>());
  oldList->Add(item);
  const auto listObserver = New<testing::TRecordingObserver<PHierarchicalObject>>();
  std::dynamic_pointer_cast<IObservable<PHierarchicalObject>>(oldList)->Subscribe(listObserver);
  // Subscribed after the list was made, so its tvoAdd is not among the keys heard.
  const auto keyObserver = New<TKeyObserver>();
  std::dynamic_pointer_cast<IObservable<TGUID>>(fContainer->GetSearchCollection())->Subscribe(keyObserver);

  const auto replacement = Register({kFirstPresenter});
  // The old search is stopped once and disposed for each identifier it had.
  EXPECT_EQ(old->Stops, 1);
  EXPECT_EQ(old->Disposals, 1);
  // Disposing the old list announces the removal of the item it held, which is how views showing
  // it learn that it is gone.
  EXPECT_EQ(listObserver->Heard(), (THeardResultItems{{item, TElementOperation::tvoRemove}}));
  // Has to be checked before the ListOf call at the end, which makes a new list and would add a
  // tvoAdd.
  EXPECT_EQ(keyObserver->Heard(), (THeardKeys{{kFirstPresenter, TElementOperation::tvoRemove}}));
  EXPECT_EQ(fContainer->GetSearch(kFirstPresenter), replacement);
  // Only the identifiers given were unregistered.
  EXPECT_EQ(fContainer->GetSearch(kSecondPresenter), old);
  EXPECT_NE(ListOf(kFirstPresenter), oldList);
}

// Six state changes reach the container and four are announced. The second start brings the state
// it already has, and the first search's end is held back because the other one still searches.
TEST_F(SearchContainerTest, TheContainerStaysSearchingUntilItsLastSearchEnds) {
  const auto first = Register({kFirstPresenter});
  const auto second = Register({kSecondPresenter});
  first->Start({});
  second->Start({});
  first->SetState(TSearchState::ssFinished);
  EXPECT_EQ(fContainer->GetState(), TSearchState::ssSearching);
  second->SetState(TSearchState::ssStopped);
  EXPECT_EQ(fContainer->GetState(), TSearchState::ssStopped);
  // A search starting again shows at once.
  first->Start({});
  EXPECT_EQ(fContainer->GetState(), TSearchState::ssSearching);
  first->Stop();
  // The last entry comes from the Stop just above: this test search ends as ssFinished when
  // stopped, and the container passes on the state it is given.
  EXPECT_EQ(fStates.States(), (std::vector<TSearchState>{TSearchState::ssSearching, TSearchState::ssStopped,
                                                         TSearchState::ssSearching, TSearchState::ssFinished}));
  // Converted by the same route as in SetState, so that the two pointers compare equal as the same
  // base of the container.
  const IInterface* const sender = static_cast<ISearchContainer*>(fContainer.get());
  EXPECT_EQ(fStates.Calls().front().Sender, sender);
}

// Three kinds of identifier in one call: the third has a list but no search, the second has
// neither, the first has only a search. The first comes last, so it also shows that the others do
// not end the loop.
TEST_F(SearchContainerTest, UnregisteringSkipsIdentifiersWithoutSearchAndKeepsTheirLists) {
  const auto list = ListOf(kThirdPresenter);
  const auto search = Register({kFirstPresenter});
  fContainer->UnregisterSearches({kThirdPresenter, kSecondPresenter, kFirstPresenter});
  EXPECT_EQ(ListOf(kThirdPresenter), list);
  EXPECT_EQ(fContainer->GetSearch(kFirstPresenter), nullptr);
  // A search that is not searching is disposed without being stopped.
  EXPECT_EQ(search->Stops, 0);
  EXPECT_EQ(search->Disposals, 1);
}

// The unregistering at the start finds nothing to remove, so the repeated identifier gets as far
// as Add. The third Add raises and the two entries before it stay, since nothing is rolled back.
TEST_F(SearchContainerTest, AnIdentifierListedTwiceRaisesAfterTheEarlierOnesWereRegistered) {
  const auto search = New<TTestSearch>();
  EXPECT_THROW(fContainer->RegisterSearch(search, {kFirstPresenter, kSecondPresenter, kFirstPresenter}),
               EArgumentException);
  EXPECT_EQ(fContainer->GetSearch(kFirstPresenter), search);
  EXPECT_EQ(fContainer->GetSearch(kSecondPresenter), search);
}

// The shared search is visited under both of its identifiers, yet its count must be 1, because the
// first stop takes it out of ssSearching.
TEST_F(SearchContainerTest, StopAllSearchesStopsEachSearchingSearchOnce) {
  const auto shared = Register({kFirstPresenter, kSecondPresenter});
  const auto idle = Register({kThirdPresenter});
  shared->Start({});
  fContainer->StopAllSearches();
  EXPECT_EQ(shared->Stops, 1);
  EXPECT_EQ(idle->Stops, 0);
}

TEST_F(SearchContainerTest, DisposingUnregistersEverySearchAndDisposesTheRoots) {
  const auto search = Register({kFirstPresenter, kSecondPresenter});
  search->Start({});
  // A list without a search is not reached by Dispose, which goes by the searches' identifiers,
  // and the collection still answers it afterwards.
  const auto orphanList = ListOf(kThirdPresenter);
  fContainer->Dispose();
  EXPECT_EQ(search->Stops, 1);
  EXPECT_EQ(fContainer->GetSearch(kFirstPresenter), nullptr);
  EXPECT_EQ(fContainer->GetSearchRoots(), nullptr);
  EXPECT_EQ(ListOf(kThirdPresenter), orphanList);
}

TEST_F(SearchContainerTest, StartNewSearchRegistersAndStartsTheRegisteredSearch) {
  const TPresenterIDs ids{kFirstPresenter};
  // Has to run before the registration below: with no ISearch to resolve, the call must fail and
  // leave nothing registered.
  EXPECT_THROW(fContainer->StartNewSearch(ids, nullptr), EResolveException);
  EXPECT_EQ(fContainer->GetSearch(kFirstPresenter), nullptr);

  TQelGlobalContainer::RegisterType<ISearch, TTestSearch>();
  TQelGlobalContainer::Build();
  // Takes the registration out again when the test ends, however it ends, so that the tests after
  // it start without one.
  const testing::TScopedServiceRemoval removal(TQelGlobalContainer::ServiceName<ISearch>());
  TStateRecorder searchStates;
  fContainer->StartNewSearch(ids, searchStates.Handler());
  const auto search = std::dynamic_pointer_cast<TTestSearch>(fContainer->GetSearch(kFirstPresenter));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->StartedWith, ids);
  EXPECT_EQ(searchStates.States(), (std::vector<TSearchState>{TSearchState::ssSearching}));
  EXPECT_EQ(fContainer->GetState(), TSearchState::ssSearching);
  // Unregistered here rather than left to the fixture: its destructor would stop the search after
  // searchStates, a local of this test, is gone.
  fContainer->UnregisterSearches(ids);
  EXPECT_EQ(search->Stops, 1);
}

// Holds only while no ISearchContainer is registered and no other kind of container was put in the
// slot earlier in this process, as Instance answers what it finds there.
TEST(SearchContainerInstanceTest, WithoutRegistrationTheInstanceIsOnePlainContainer) {
  const auto instance = TSearchContainer::Instance();
  EXPECT_NE(std::dynamic_pointer_cast<TSearchContainer>(instance), nullptr);
  EXPECT_EQ(TSearchContainer::Instance(), instance);
  EXPECT_NE(instance->GetSearchRoots(), nullptr);
}

// A storage service in the sign-in state the test gives.
class TSignInStateService final : public testing::TStubRemoteStorageService {
 public:
  [[nodiscard]] TAuthenticationState GetAuthenticationState() const override { return State; }
  void ResetAuthenticationState() override {
    ++Resets;
    // Follows the real course of a reset: the state leaves Failed or Cancelled, so a further pass
    // would not count this service again.
    State = TAuthenticationState::None;
  }
  TAuthenticationState State = TAuthenticationState::None;
  int Resets = 0;
};

// A root whose storage service the test sets.
class TSignInTestRoot final : public testing::TTestScanRoot {
 public:
  using TTestScanRoot::TTestScanRoot;
  // Null until the test sets Service, which is the case of a root that has no storage service.
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override { return Service; }
  std::shared_ptr<TSignInStateService> Service;
};

TEST(SearchContainerSignInTest, OnlyFailedAndCancelledSignInsOfTheInstancesRootsAreReset) {
  testing::TScopedContainerRoots<TSignInTestRoot> roots;
  struct TCase {
    TAuthenticationState State;
    int Resets;
  };
  // The order matters: the end of the test takes index 3 as the failed sign-in, whose count is 1
  // by then.
  const std::vector<TCase> cases = {{TAuthenticationState::None, 0},   {TAuthenticationState::Issued, 0},
                                    {TAuthenticationState::Authenticated, 0}, {TAuthenticationState::Failed, 1},
                                    {TAuthenticationState::Cancelled, 1}};
  std::vector<std::shared_ptr<TSignInStateService>> services;
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const auto root = roots.Join("/signin" + std::to_string(index));
    root->Service = New<TSignInStateService>();
    root->Service->State = cases[index].State;
    services.push_back(root->Service);
  }
  // A root without service is passed over.
  (void)roots.Join("/noservice");
  TSearchContainer::ResetRootAuthentication();
  for (std::size_t index = 0; index < cases.size(); ++index) {
    SCOPED_TRACE(EnumToString(cases[index].State));
    EXPECT_EQ(services[index]->Resets, cases[index].Resets);
  }
  // Every search start forgets them.
  services[3]->State = TAuthenticationState::Failed;
  // This search is never registered with a container, so the second reset comes from its own
  // Start. The count goes from 1 to 2.
  const auto search = New<TTestSearch>();
  search->Start({});
  EXPECT_EQ(services[3]->Resets, 2);
  search->Dispose();
}

}  // namespace
}  // namespace qel
