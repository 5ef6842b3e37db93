/*
 * Runs the aggregator against real threads and short real intervals. The procedures passed in
 * count or time their own runs, the tests send requests with Execute, and WaitUntil waits for the
 * expected number of runs. Where a run too many would be the failure, a fixed sleep longer than
 * the interval follows, so that it has time to show up.
 */
#include "core/threading/UpdateAggregator.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/threading/ThreadingTestSupport.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TCapturedErrors;
using testing::TGate;
using testing::WaitUntil;

using Clock = std::chrono::steady_clock;

TEST(UpdateAggregatorTest, ABurstOfRequestsRunsTheProcedureOnceAndThenOnceMore) {
  for (const bool oneAtATime : {false, true}) {
    TGate burstDone;
    std::atomic<int> runs{0};
    auto aggregator = New<TUpdateAggregator>(
        [&] {
          // The first run lasts until the burst is over, so that every
          // request falls into its cycle.
          if (runs.fetch_add(1) == 0) burstDone.Wait();
        },
        true, 100, oneAtATime);
    // The first call raises the count from 0 to 1 and starts the cycle; the other 99 only raise it
    // to 100. When the cycle closes, the count read is above 1, so Execute is called once more:
    // that is the second run. Its own cycle closes with a count of 1 and starts nothing.
    for (int i = 0; i < 100; ++i) aggregator->Execute();
    burstDone.Open();
    ASSERT_TRUE(WaitUntil([&] { return runs.load() == 2; })) << oneAtATime;
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(runs.load(), 2) << oneAtATime;
    aggregator->Dispose();
  }
}

TEST(UpdateAggregatorTest, AfterAQuietCycleTheNextRequestRunsAtOnce) {
  std::atomic<int> runs{0};
  auto aggregator = New<TUpdateAggregator>([&] { runs.fetch_add(1); }, true, 50);
  aggregator->Execute();
  ASSERT_TRUE(WaitUntil([&] { return runs.load() == 1; }));
  // Well past the 50 ms interval, so the reset step has set the count back to 0 and the next
  // request starts a cycle itself instead of being counted into the old one.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(runs.load(), 1);
  aggregator->Execute();
  EXPECT_TRUE(WaitUntil([&] { return runs.load() == 2; }));
  aggregator->Dispose();
}

TEST(UpdateAggregatorTest, TheSecondRunWaitsForTheIntervalFromTheStartOrWithOneAtATimeFromTheEnd) {
  constexpr auto kInterval = 150ms;
  // The run outlasts the interval, so the two modes differ. Counted from the start, the interval
  // is over at about 150 ms and the run closes the cycle at 200 ms; counted from the end, the
  // reset step is queued at 200 ms and the second run starts at about 350 ms.
  constexpr auto kRunTime = 200ms;
  for (const bool oneAtATime : {false, true}) {
    std::mutex timesLock;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> runs;
    TGate firstStarted;
    auto aggregator = New<TUpdateAggregator>(
        [&] {
          const auto start = Clock::now();
          firstStarted.Open();
          std::this_thread::sleep_for(kRunTime);
          std::lock_guard lock(timesLock);
          runs.emplace_back(start, Clock::now());
        },
        true, static_cast<int>(kInterval.count()), oneAtATime);
    aggregator->Execute();
    ASSERT_TRUE(firstStarted.Wait());
    aggregator->Execute();
    // An entry is added when its run ends, so two entries mean that both runs have done their
    // writing and the vector can be read below without the lock.
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard lock(timesLock);
      return runs.size() == 2;
    }));
    // The second run never overlaps the first.
    EXPECT_GE(runs[1].first, runs[0].second) << oneAtATime;
    EXPECT_GE(runs[1].first - runs[0].first, kInterval) << oneAtATime;
    if (oneAtATime) {
      EXPECT_GE(runs[1].first - runs[0].second, kInterval);
    }
    aggregator->Dispose();
  }
}

TEST(UpdateAggregatorTest, WithoutAsyncTheProcedureRunsOnTheMainThread) {
  std::atomic<int> runsOnMainThread{0};
  std::atomic<int> runsElsewhere{0};
  auto aggregator = New<TUpdateAggregator>(
      [&] { (IsMainThread() ? runsOnMainThread : runsElsewhere).fetch_add(1); }, false, 50);
  aggregator->Execute();
  EXPECT_TRUE(WaitUntil([&] { return runsOnMainThread.load() == 1; }));
  EXPECT_EQ(runsElsewhere.load(), 0);
  aggregator->Dispose();
}

TEST(UpdateAggregatorTest, DisposeBetweenARequestAndItsRunMeansNoRun) {
  std::atomic<int> runs{0};
  auto aggregator = New<TUpdateAggregator>([&] { runs.fetch_add(1); }, false, 50);
  aggregator->Execute();  // the run is posted to the main thread, which has not taken it yet
  aggregator->Dispose();
  EXPECT_TRUE(aggregator->IsCancellationRequested());
  PumpMainThreadQueue(300ms);
  std::this_thread::sleep_for(100ms);
  PumpMainThreadQueue();
  EXPECT_EQ(runs.load(), 0);
  // Execute tests the cancellation before StartCycle, so a request after Dispose queues no steps,
  // whatever the count is by then.
  aggregator->Execute();
  PumpMainThreadQueue(100ms);
  EXPECT_EQ(runs.load(), 0);
}

TEST(UpdateAggregatorTest, AFailingProcedureReportsItsErrorAndLaterRequestsRunItAgain) {
  TCapturedErrors errors;
  for (const bool oneAtATime : {false, true}) {
    std::atomic<int> runs{0};
    auto aggregator = New<TUpdateAggregator>(
        [&] {
          if (runs.fetch_add(1) == 0) throw std::runtime_error("refresh failed");
        },
        true, 50, oneAtATime);
    aggregator->Execute();
    ASSERT_TRUE(WaitUntil([&] { return runs.load() == 1; }));
    // By now the failed run has closed its cycle. If the exception skipped StepFinished, one step
    // would stay pending, the count would never return to 0 and the next request would only be
    // counted.
    std::this_thread::sleep_for(200ms);
    aggregator->Execute();
    EXPECT_TRUE(WaitUntil([&] { return runs.load() == 2; })) << oneAtATime;
    aggregator->Dispose();
  }
  // One capture spans both modes, and only the first run of each throws, hence two messages.
  EXPECT_EQ(errors.Messages(), (std::vector<std::string>{"refresh failed", "refresh failed"}));
}

}  // namespace
}  // namespace qel
