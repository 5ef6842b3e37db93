#include "core/threading/DelayedProcedure.h"

#include <gtest/gtest.h>

#include "core/threading/CancellationToken.h"
#include "core/threading/ThreadingTestSupport.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

TEST(DelayedProcedureTest, RunsOnAPoolThreadAfterItsDelay) {
  for (const int delay : {120, 0, -5}) {
    std::atomic<bool> ran{false};
    std::atomic<bool> onMainThread{true};
    const auto queued = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point ranAt;
    auto item = TDelayedProcedure::CreateAndQueue(
        [&] {
          ranAt = std::chrono::steady_clock::now();
          onMainThread = IsMainThread();
          ran = true;
        },
        delay, true);
    ASSERT_TRUE(WaitUntil([&] { return ran.load(); })) << delay;
    EXPECT_FALSE(onMainThread.load()) << delay;
    EXPECT_GE(ranAt - queued, std::chrono::milliseconds(std::max(delay, 0))) << delay;
    EXPECT_TRUE(item->WaitFor());
    EXPECT_EQ(item->GetStatus(), TTaskStatus::Completed) << delay;
  }
}

TEST(DelayedProcedureTest, ForTheMainThreadItRunsWhenTheMainThreadTakesItsCalls) {
  std::atomic<int> ranOnMainThread{0};
  auto item = TDelayedProcedure::CreateAndQueue([&] { ranOnMainThread += IsMainThread() ? 1 : 100; }, 60, false);
  // The pool's part ends with posting the call.
  EXPECT_TRUE(item->WaitFor());
  EXPECT_EQ(ranOnMainThread.load(), 0);
  EXPECT_TRUE(WaitUntil([&] { return ranOnMainThread.load() != 0; }));
  EXPECT_EQ(ranOnMainThread.load(), 1);
}

TEST(DelayedProcedureTest, CancellingDuringTheDelayMeansItNeverRuns) {
  CancellationToken token;
  std::atomic<bool> ran{false};
  auto item = TDelayedProcedure::CreateAndQueue([&] { ran = true; }, 60000, true, token);
  ASSERT_TRUE(WaitUntil([&] { return item->GetStatus() == TTaskStatus::Running; }));
  token.Cancel();
  EXPECT_TRUE(item->WaitFor());
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
  EXPECT_FALSE(ran.load());
}

TEST(DelayedProcedureTest, ACancellationBetweenThePostAndTheMainThreadStopsTheCall) {
  CancellationToken token;
  bool ran = false;
  auto item = TDelayedProcedure::CreateAndQueue([&] { ran = true; }, 0, false, token);
  EXPECT_TRUE(item->WaitFor());
  token.Cancel();
  PumpMainThreadQueue(100ms);
  PumpMainThreadQueue();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qel
