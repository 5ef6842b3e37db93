/*
 * Runs a concrete test search through its life cycle and checks its state notices, tokens, pool,
 * scan errors and status text. The fixture gives each test one search and one recorder, and
 * disposes the search at the end. The recorder learns only of changes made after its handler is
 * added, so the place of that call decides what a test expects. Tests that need an untouched
 * search for each case or round make their own. Two tests race threads against the lazy creation
 * of pool and roots and against the order of state notices.
 */
#include "model/search/BaseSearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Core.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/threading/WorkItem.h"
#include "filters/ContentExpressions.h"
#include "filters/ExpressionTesting.h"
#include "filters/StringExpression.h"
#include "model/ResultObjectsTesting.h"
#include "model/search/SearchTesting.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using testing::TStateRecorder;
using testing::TTestSearch;
using TSearchExpressionMap = TConcurrentDictionary<TGUID, TExpressionPtr, TPresenterIDHash>;

// Waits on the pool until the test lets it go.
class TBlockingWorkItem final : public TBasicWorkItem {
 public:
  // Only a reference is kept, so the latch must live until the item has run.
  explicit TBlockingWorkItem(std::latch& pRelease) : fRelease(pRelease) {}
  void DoWork() override { fRelease.wait(); }

 protected:
  [[nodiscard]] bool HasWorkDoneHandler() const override { return false; }

 private:
  std::latch& fRelease;
};

// Returns the concrete type, so that a test can ask the expression itself whether it was
// cancelled.
std::shared_ptr<TFileContentExpression> SearchContentExpression(const std::string& pText) {
  return New<TFileContentExpression>(
      TStringExpressionParameters::CreateForFileContent(pText, TStringOperator::Contains, {}, false));
}

class BaseSearchTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the search is still whole here. A test may
  // have disposed it already, so a second Dispose must do no harm.
  ~BaseSearchTest() override { fSearch->Dispose(); }

  const std::shared_ptr<TTestSearch> fSearch = New<TTestSearch>();
  TStateRecorder fStates;
};

TEST_F(BaseSearchTest, ANewStateCallsEveryHandlerOnceWithTheSearchAndTheCurrentStateCallsNone) {
  TStateRecorder second;
  fSearch->GetOnStateChanged().Add(fStates.Handler());
  fSearch->GetOnStateChanged().Add(second.Handler());
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssInitializing);
  // Of the four calls only two change anything: ssInitializing is already the state, ssDiscarded
  // is new, the second ssDiscarded is not, and ssStopped is new. Each handler therefore records
  // two calls.
  fSearch->SetState(TSearchState::ssInitializing);
  fSearch->SetState(TSearchState::ssDiscarded);
  fSearch->SetState(TSearchState::ssDiscarded);
  fSearch->SetState(TSearchState::ssStopped);
  // Handlers get the sender as an IInterface pointer. The cast goes by way of ISearch to form the
  // pointer that the recorded one is compared with.
  IInterface* const sender = static_cast<ISearch*>(fSearch.get());
  const std::vector<TStateRecorder::TCall> expected{{sender, TSearchState::ssDiscarded},
                                                    {sender, TSearchState::ssStopped}};
  EXPECT_EQ(fStates.Calls(), expected);
  EXPECT_EQ(second.Calls(), expected);
  EXPECT_EQ(dynamic_cast<ISearch*>(fStates.Calls().front().Sender), fSearch.get());
}

TEST_F(BaseSearchTest, EachStartMakesANewTokenAndLeavesTheOldOneUncancelled) {
  fSearch->GetOnStateChanged().Add(fStates.Handler());
  EXPECT_EQ(fSearch->GetCancellationToken(), nullptr);
  fSearch->Start({presenter_ids::Results});
  // Held here, because the search lets go of this token at the next Start and the test still has
  // to look at it.
  const auto first = fSearch->GetCancellationToken();
  fSearch->Start({presenter_ids::Results});
  const auto second = fSearch->GetCancellationToken();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->IsCancellationRequested());
  // The second Start sets ssSearching while the search is already in it, so two runs give a single
  // notice.
  EXPECT_EQ(fStates.States(), (std::vector<TSearchState>{TSearchState::ssSearching}));
}

TEST_F(BaseSearchTest, StopCancelsTheRunAndItsContentExpressionsFreesThePoolAndFinishes) {
  const auto content = SearchContentExpression("report");
  fSearch->Expressions = New<TSearchExpressionMap>();
  // Only this expression is checked for cancellation; the plain name expression beside it makes
  // Stop go through a map with more than one entry.
  fSearch->Expressions->Add(presenter_ids::Results, content);
  fSearch->Expressions->Add(presenter_ids::BasicSearch, testing::FakeExpression("name"));
  fSearch->Start({});
  const auto token = fSearch->GetCancellationToken();
  // A weak pointer, since a shared one would keep the pool alive and expired() below could not
  // become true. The pointer from lock() is gone at the end of its statement.
  std::weak_ptr<TWorkerThreadPool> firstPool = fSearch->GetThreadPool();
  EXPECT_EQ(firstPool.lock()->MaxCpuUsage(), 90);

  fSearch->Stop();
  EXPECT_TRUE(token->IsCancellationRequested());
  EXPECT_TRUE(content->IsCancellationRequested());
  EXPECT_TRUE(firstPool.expired());
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssFinished);

  // Asking again after Stop makes a new pool with the same CPU limit, and further calls return
  // that one.
  const auto next = fSearch->GetThreadPool();
  EXPECT_EQ(next->MaxCpuUsage(), 90);
  EXPECT_EQ(fSearch->GetThreadPool(), next);
}

TEST_F(BaseSearchTest, ResetStopsOnlyARunningSearchAndAlwaysClearsErrorsAndStatus) {
  // Stops is the number of Stop calls expected, which tells a stopped search from one that was in
  // ssFinished before.
  struct TCase {
    TSearchState Before;
    TSearchState After;
    int Stops;
  };
  for (const auto& testCase : {TCase{TSearchState::ssFinished, TSearchState::ssFinished, 0},
                               TCase{TSearchState::ssDiscarded, TSearchState::ssDiscarded, 0},
                               TCase{TSearchState::ssSearching, TSearchState::ssFinished, 1}}) {
    SCOPED_TRACE(EnumToString(testCase.Before));
    // A new search for each case, so that state and stop count do not carry over.
    const auto search = New<TTestSearch>();
    search->SetState(testCase.Before);
    // One error and a status text go in first; without them the empty results after Reset would
    // prove nothing.
    search->GetScanErrors()->Add(New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/x",
                                                                     std::weak_ptr<IHierarchicalRoot>()));
    search->SetStatusInformation("/data/docs");
    EXPECT_EQ(search->GetStatusInformation(), "/data/docs");
    search->Reset();
    EXPECT_EQ(search->GetState(), testCase.After);
    EXPECT_EQ(search->Stops, testCase.Stops);
    EXPECT_EQ(search->GetScanErrors()->GetCount(), 0);
    EXPECT_EQ(search->GetStatusInformation(), "");
  }
}

TEST_F(BaseSearchTest, ThePoolEndsTheRunWhenItHasNoMoreWork) {
  fSearch->Start({});
  // Added after Start, so ssSearching is not recorded and the expected list holds ssFinished
  // alone.
  fSearch->GetOnStateChanged().Add(fStates.Handler());
  std::latch release(1);
  fSearch->GetThreadPool()->AddWorkItem(New<TBlockingWorkItem>(release));
  // Gives a pool that ends the run too early time to show it; the item cannot finish before the
  // latch is released.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssSearching);
  release.count_down();
  // Polls up to 500 times 10 ms, about five seconds, so a run that does not end fails the test
  // rather than hanging it.
  for (int wait = 0; wait < 500 && fSearch->GetState() != TSearchState::ssFinished; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(fStates.States(), (std::vector<TSearchState>{TSearchState::ssFinished}));
}

TEST_F(BaseSearchTest, ThreadsAskingAtOnceShareOnePoolAndOneRootCollection) {
  constexpr int kAskingThreads = 8;
  // Pool and roots are made on first use, so each search offers just one chance for a race; 20 new
  // searches give 20 chances.
  for (int round = 0; round < 20; ++round) {
    const auto search = New<TTestSearch>();
    std::mutex lock;
    std::set<TWorkerThreadPool*> pools;
    std::set<IScanRoots*> roots;
    testing::RunConcurrently(kAskingThreads, [&](int) {
      const auto pool = search->GetThreadPool();
      const auto collection = search->GetSearchRoots();
      // Taken after both getters, because it guards only the sets; taken earlier it would put the
      // calls in sequence and hide a race.
      const std::lock_guard guard(lock);
      pools.insert(pool.get());
      roots.insert(collection.get());
    });
    // One distinct pointer means all eight threads got the same pool. An assertion, since the sets
    // are dereferenced below and must not be empty.
    ASSERT_EQ(pools.size(), 1U) << "round " << round;
    ASSERT_EQ(roots.size(), 1U) << "round " << round;
    EXPECT_EQ(*pools.begin(), search->GetThreadPool().get());
    EXPECT_EQ(*roots.begin(), search->GetSearchRoots().get());
  }
}

// A fill that ends (ssFinished) while a search starts (ssSearching): each
// handler call reports the state the search is in, and the last one reports
// the state it stays in.
TEST_F(BaseSearchTest, RacingStateChangesReachTheHandlersInTheOrderTheyWereMade) {
  constexpr int kChanges = 20000;
  std::atomic<int> stale{0};
  std::mutex lock;
  TSearchState lastNotified = TSearchState::ssInitializing;
  // The handler refers to locals of this test while the search outlives them, so the state must
  // not change after the test body.
  fSearch->GetOnStateChanged().Add([&](IInterface*, TSearchState pState) {
    // The search holds its state lock across the change and the handler calls, so the other thread
    // cannot move the state on before this comparison.
    if (fSearch->GetState() != pState) ++stale;
    const std::lock_guard guard(lock);
    lastNotified = pState;
  });
  testing::RunConcurrently(2, [&](int thread) {
    // Each thread sets one fixed state, so a call changes something only if the other thread's
    // state came in between. The number of notices varies from run to run, and therefore is not
    // checked.
    const TSearchState state = thread == 0 ? TSearchState::ssSearching : TSearchState::ssFinished;
    for (int i = 0; i < kChanges; ++i) fSearch->SetState(state);
  });
  EXPECT_EQ(stale.load(), 0);
  EXPECT_EQ(lastNotified, fSearch->GetState());
}

TEST_F(BaseSearchTest, DisposingCancelsTheCurrentRun) {
  fSearch->Start({});
  // Kept by the test, so it can be examined after the search is disposed.
  const auto token = fSearch->GetCancellationToken();
  fSearch->Dispose();
  EXPECT_TRUE(token->IsCancellationRequested());
}

}  // namespace
}  // namespace qel
