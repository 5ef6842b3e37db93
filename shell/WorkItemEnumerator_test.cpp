/*
 * Tests the pass rules with a simulated clock, then the work item with a real folder, and last the
 * call to the main thread by itself. The pass tests use no threads: a scripted pass moves the time
 * by hand. The work item tests record what the handler receives and on which thread. One of them
 * replaces the main-thread queue with one that only holds calls, to catch a worker in the middle
 * of its wait.
 */
#include "shell/WorkItemEnumerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/threading/ThreadUtils.h"
#include "core/threading/ThreadingTestSupport.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

TEST(EnumerationPassesTest, OnlyANetworkFolderIsListedAgainUntilItStopsGrowing) {
  struct Case {
    const char* name;
    bool network;
    // Items found and milliseconds taken by each pass the folder allows.
    std::vector<std::pair<int, int>> passes;
    int expectedPasses;
  };
  // Except for the last case, each script holds more passes than it expects, so one pass too many
  // shows as a wrong count. In the case with 5, 5, 5, 5, 9 the repeats at passes 2 and 3 are not
  // compared; pass 4 finds 5 against 5 and ends before the 9.
  const Case cases[] = {
      {"other folder", false, {{3, 10}, {4, 10}}, 1},
      {"steady growth: ten passes",
       true,
       {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}, {10, 10}, {11, 10}},
       10},
      {"no growth before pass 4 goes on", true, {{5, 10}, {5, 10}, {5, 10}, {5, 10}, {9, 10}}, 4},
      {"no growth at pass 5", true, {{3, 10}, {4, 10}, {5, 10}, {6, 10}, {6, 10}, {9, 10}}, 5},
      {"fewer than before ends too", true, {{3, 10}, {4, 10}, {5, 10}, {6, 10}, {2, 10}, {9, 10}}, 5},
      {"an empty folder is listed ten times", true, std::vector<std::pair<int, int>>(12, {0, 10}), 10},
      {"a slow pass ends it", true, {{1, 10}, {2, 1501}, {3, 10}}, 2},
      {"exactly 1,500 ms is not slow", true, {{1, 1500}, {2, 1500}, {3, 1501}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Time moves only when a pass or a pause adds to it, so the nine pauses of a ten-pass case, 27
    // seconds, cost nothing and the 1,500 ms limit can be hit exactly.
    std::chrono::milliseconds now{1'000'000};
    std::vector<std::chrono::milliseconds> sleeps;
    TEnumerationClock clock;
    clock.Now = [&] { return now; };
    clock.Sleep = [&](const std::chrono::milliseconds duration, const std::function<bool()>&) {
      sleeps.push_back(duration);
      now += duration;
    };
    std::size_t ran = 0;
    const int passes = RunEnumerationPasses(
        c.network,
        [&] {
          // Running past the end of the script throws from at() instead of reading beyond it.
          const auto [found, took] = c.passes.at(ran++);
          now += std::chrono::milliseconds(took);
          return found;
        },
        [] { return false; }, clock);
    EXPECT_EQ(passes, c.expectedPasses);
    EXPECT_EQ(ran, static_cast<std::size_t>(c.expectedPasses));
    // Pauses lie between passes, so there is one fewer than passes, and none for a single pass.
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(c.expectedPasses - 1, 3000ms));
  }
}

TEST(EnumerationPassesTest, CancellingDuringThePauseEndsThePasses) {
  bool cancelled = false;
  TEnumerationClock clock;
  clock.Now = [] { return 0ms; };
  clock.Sleep = [&](std::chrono::milliseconds, const std::function<bool()>& isCancelled) {
    // The flag turns inside the pause after pass 1. The folder counts as a network folder and the
    // clock stands still, so nothing but the cancellation can end the run here.
    cancelled = true;
    EXPECT_TRUE(isCancelled());
  };
  int ran = 0;
  EXPECT_EQ(RunEnumerationPasses(
                true, [&] { return ++ran; }, [&] { return cancelled; }, clock),
            1);
  EXPECT_EQ(ran, 1);
}

// A main-thread queue that only keeps what is posted, as a main thread that
// is busy elsewhere would.
class THeldMainThreadQueue final : public IMainThreadQueue {
 public:
  void Post(TMainThreadCall call) override {
    {
      const std::lock_guard lock(fLock);
      fCalls.push_back(std::move(call));
    }
    fPosted.notify_all();
  }
  void PostAndWait(TMainThreadCall call) override { PostAndWaitThrough(*this, std::move(call)); }
  std::size_t Pump(std::chrono::milliseconds) override {
    std::deque<TMainThreadCall> calls;
    {
      const std::lock_guard lock(fLock);
      // The calls are taken out under the lock and run without it, so a call may post again; what
      // it posts waits for the next Pump.
      calls.swap(fCalls);
    }
    for (auto& call : calls) call();
    return calls.size();
  }
  bool WaitForPost() {
    std::unique_lock lock(fLock);
    // The predicate also covers a post made before this wait began. False means the time ran out.
    return fPosted.wait_for(lock, testing::kGenerousWait, [this] { return !fCalls.empty(); });
  }

 private:
  std::mutex fLock;
  std::condition_variable fPosted;
  std::deque<TMainThreadCall> fCalls;
};

struct TReceivedEvent {
  TEnumerationEvent Event;
  std::string Path;
  bool OnMainThread;
};

class ShellFolderEnumeratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) fFolder.WriteFile(name, "x");
    fPaneview.SetFolder(fFolder.Path());
  }
  void TearDown() override {
    // Both settings are global and would reach later tests. Resetting them here also covers a test
    // that an ASSERT ended early.
    SetMainThreadQueue(nullptr);
    SetApplicationTerminating(false);
  }
  TEnumerationChangeHandler Recorder() {
    return [this](IWorkItem&, const TEnumerationEvent event, const std::shared_ptr<IItemIdList>& item,
                  const std::shared_ptr<IItemIdList>& item2) {
      EXPECT_EQ(item2, TQelItemIdList::NullItem());
      // No lock is needed while the handler runs on the main thread, the thread that also reads
      // the events; the flag recorded here checks just that.
      fEvents.push_back({event, item ? item->Path() : std::string(), IsMainThread()});
    };
  }
  testing::TTemporaryFolder fFolder;
  TPaneview fPaneview;
  std::vector<TReceivedEvent> fEvents;
};

TEST_F(ShellFolderEnumeratorTest, EachItemReachesTheHandlerOnTheMainThreadThenThePopulatedFolder) {
  const std::shared_ptr<IWorkItem> item = TShellFolderEnumeratorWorkItem::CreateAndQueue(Recorder(), fPaneview);
  // The populated event must come last, so seeing it at the back means the three files were handed
  // over: four events in all.
  ASSERT_TRUE(WaitUntil([&] { return !fEvents.empty() && fEvents.back().Event == TEnumerationEvent::nePopulated; }));
  ASSERT_EQ(fEvents.size(), 4U);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fEvents[i].Event, TEnumerationEvent::neAsyncResult);
    names.push_back(std::filesystem::path(fEvents[i].Path).filename().string());
  }
  // The order in which a directory lists its files is not fixed, so the names are sorted before
  // comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  std::string folder = fEvents[3].Path;
  // The folder's path may end in a slash, which the temporary folder's path is compared without.
  if (folder.ends_with('/')) folder.pop_back();
  EXPECT_EQ(folder, fFolder.Path());
  EXPECT_TRUE(std::all_of(fEvents.begin(), fEvents.end(), [](const TReceivedEvent& e) { return e.OnMainThread; }));
  EXPECT_TRUE(item->WaitFor());
}

TEST_F(ShellFolderEnumeratorTest, AWorkerWaitingForABusyMainThreadStopsWhenCancelledOrShuttingDown) {
  for (const bool byShutdown : {false, true}) {
    SCOPED_TRACE(byShutdown ? "shutdown" : "cancelled");
    fEvents.clear();
    const auto queue = std::make_shared<THeldMainThreadQueue>();
    SetMainThreadQueue(queue);
    const auto item = TShellFolderEnumeratorWorkItem::CreateNoAdd(Recorder(), fPaneview);
    // DoWork runs directly on a thread of its own, so the future tells when it has returned.
    auto work = std::async(std::launch::async, [item] { item->DoWork(); });
    // Stopping before a call is posted would end the work without ever reaching the wait under
    // test.
    ASSERT_TRUE(queue->WaitForPost());
    if (byShutdown)
      SetApplicationTerminating(true);
    else
      item->Terminate();
    ASSERT_EQ(work.wait_for(testing::kGenerousWait), std::future_status::ready) << "the worker still waits";
    work.get();
    // The main thread comes back later: the dropped call does nothing.
    queue->Pump(0ms);
    // In the shutdown round the item itself is not cancelled, so only the Dropped phase keeps the
    // late call from the handler.
    EXPECT_TRUE(fEvents.empty());
    SetMainThreadQueue(nullptr);
    SetApplicationTerminating(false);
  }
}

TEST(SynchronizeWithMainThreadUnlessTest, RunsTheCallAndHandsBackItsError) {
  int ran = 0;
  auto worker = std::async(std::launch::async, [&] {
    // The abandon function always answers false, so the call has to run for this to return true.
    EXPECT_TRUE(SynchronizeWithMainThreadUnless([&] { ++ran; }, [] { return false; }));
    EXPECT_THROW(SynchronizeWithMainThreadUnless([] { throw std::runtime_error("call failed"); }, [] { return false; }),
                 std::runtime_error);
  });
  // The worker needs the main thread to serve its calls; going straight to get() would block both
  // threads.
  ASSERT_TRUE(WaitUntil([&] { return worker.wait_for(0ms) == std::future_status::ready; }));
  worker.get();
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace qel
