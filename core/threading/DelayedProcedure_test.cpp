/*
 * Runs delayed procedures on real worker pools and checks when, on which thread and whether the
 * closure runs. Closures report through captured locals, so a test waits for the item or a flag
 * before it reads them. The cancellation tests differ in the moment of the cancel: during the
 * delay, or after the call was posted.
 */
#include "core/threading/DelayedProcedure.h"

#include <gtest/gtest.h>

#include "core/threading/CancellationToken.h"
#include "core/threading/ThreadingTestSupport.h"
#include "core/threading/WorkerPool.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TClosureWorkItem;
using testing::WaitUntil;

TEST(DelayedProcedureTest, RunsOnAPoolThreadAfterItsDelay) {
  for (const int delay : {120, 0, -5}) {
    std::atomic<bool> ran{false};
    // Starts true, so that only the closure itself can turn it false.
    std::atomic<bool> onMainThread{true};
    const auto queued = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point ranAt;
    auto item = TDelayedProcedure::CreateAndQueue(
        [&] {
          // A plain variable is enough: it is written before the atomic flag is set and read only
          // after the flag was seen true.
          ranAt = std::chrono::steady_clock::now();
          onMainThread = IsMainThread();
          ran = true;
        },
        delay, true);
    ASSERT_TRUE(WaitUntil([&] { return ran.load(); })) << delay;
    EXPECT_FALSE(onMainThread.load()) << delay;
    EXPECT_GE(ranAt - queued, std::chrono::milliseconds(std::max(delay, 0))) << delay;
    // The flag is set inside the closure, so the worker may not have marked the item Completed
    // yet; this wait closes that gap.
    EXPECT_TRUE(item->WaitFor());
    EXPECT_EQ(item->GetStatus(), TTaskStatus::Completed) << delay;
  }
}

TEST(DelayedProcedureTest, ForTheMainThreadItRunsWhenTheMainThreadTakesItsCalls) {
  std::atomic<int> ranOnMainThread{0};
  // The sum tells thread and count apart: 1 is one run on the main thread, 2 would be two, 100 one
  // on another thread.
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
  // Without this wait the cancel could come before a worker took the item, and the delay would not
  // be tested.
  ASSERT_TRUE(WaitUntil([&] { return item->GetStatus() == TTaskStatus::Running; }));
  token.Cancel();
  EXPECT_TRUE(item->WaitFor());
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
  EXPECT_FALSE(ran.load());
}

// The item reads Canceled at once; what matters is that its worker gives up
// the delay within one 50-ms slice. A pool of one worker runs a probe only
// when that worker is free again.
TEST(DelayedProcedureTest, CancellingDuringTheDelayFreesItsWorkerWithinASlice) {
  auto config = TWorkerPoolConfig::Create();
  config.MaxRunningThreads = 1;
  const auto pool = TWorkerPool::CreateInstance(config);
  CancellationToken token;
  std::atomic<bool> ran{false};
  // Made with New, because CreateAndQueue would put it on the global pool instead of this one.
  const auto item = New<TDelayedProcedure>([&] { ran = true; }, 30000, true, token);
  pool->AddWorkItem(item, TPriority::Normal);
  ASSERT_TRUE(WaitUntil([&] { return item->GetStatus() == TTaskStatus::Running; }));
  const auto probe = New<TClosureWorkItem>([](TClosureWorkItem&) {});
  pool->AddWorkItem(probe, TPriority::Normal);

  token.Cancel();
  const auto cancelled = std::chrono::steady_clock::now();
  // The limit of 10 s lies well below the delay of 30 s, so a worker that slept on fails here.
  ASSERT_TRUE(WaitUntil([&] { return probe->Started(); }, 10s)) << "the worker waited out the delay";
  // One slice plus a margin for a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 1500ms);
  EXPECT_TRUE(probe->WaitFor());
  EXPECT_FALSE(ran.load());
}

TEST(DelayedProcedureTest, ACancellationBetweenThePostAndTheMainThreadStopsTheCall) {
  CancellationToken token;
  bool ran = false;
  auto item = TDelayedProcedure::CreateAndQueue([&] { ran = true; }, 0, false, token);
  EXPECT_TRUE(item->WaitFor());
  token.Cancel();
  // Serving the queue gives the posted call its chance; it finds the token cancelled and skips the
  // closure.
  PumpMainThreadQueue(100ms);
  PumpMainThreadQueue();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace qel
