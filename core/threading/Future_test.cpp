/*
 * Checks what a caller gets from a future that finishes, runs late, is never queued, fails, is
 * cancelled or loses its pool. The tests hold the work at a chosen point with gates and tokens and
 * then compare status and value. Values start out different from the default of their type where a
 * test has to show that TryGetValue overwrites them.
 */
#include "core/threading/Future.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/threading/CancellationToken.h"
#include "core/threading/ThreadingTestSupport.h"
#include "core/threading/WorkerPool.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TCapturedErrors;
using testing::TGate;
using testing::WaitUntil;

TEST(FutureTest, GetValueWaitsForTheResultOfEachKind) {
  auto number = TFuture<int>::CreateAndQueue([] { return 42; });
  auto text = TFuture<std::string>::CreateAndQueue([] { return std::string("Überall"); });
  auto object = TFuture<std::shared_ptr<ICancellationToken>>::CreateAndQueue(
      [] { return TCustomCancellationToken::Construct(); });
  EXPECT_EQ(number->GetValue(), 42);
  EXPECT_EQ(text->GetValue(), "Überall");
  EXPECT_NE(object->GetValue(), nullptr);
  EXPECT_EQ(number->GetStatus(), TTaskStatus::Completed);
}

TEST(FutureTest, ATimedOutWaitYieldsRunningAndTheDefaultWhileTheWorkGoesOn) {
  TGate release;
  auto future = TFuture<std::string>::CreateAndQueue([&] {
    release.Wait();
    return std::string("late");
  });
  std::string value = "stale";
  // Three slices of 40 ms and the last look all find the work held at the gate.
  EXPECT_EQ(future->TryGetValue(120, value), TTaskStatus::Running);
  EXPECT_EQ(value, "");
  release.Open();
  // Waiting for the value also keeps the gate alive until the closure, which refers to it, is
  // done.
  EXPECT_EQ(future->GetValue(), "late");
}

TEST(FutureTest, AFinishedFutureIsSeenEvenWithATimeOutShorterThanOneSlice) {
  auto future = TFuture<int>::CreateAndQueue([] { return 7; });
  ASSERT_TRUE(WaitUntil([&] { return future->GetStatus() == TTaskStatus::Completed; }));
  int value = 0;
  // A time-out of 0 gives 0 / 40 = 0 slices, so only the look after the loop can find the result.
  EXPECT_EQ(future->TryGetValue(0, value), TTaskStatus::Completed);
  EXPECT_EQ(value, 7);
}

TEST(FutureTest, AFutureNeverQueuedTimesOut) {
  auto future = TFuture<int>::Construct([] { return 1; });
  int value = -1;
  EXPECT_EQ(future->TryGetValue(80, value), TTaskStatus::Running);
  EXPECT_EQ(value, 0);
  // Timing out changes nothing in the future itself; it could still be queued.
  EXPECT_EQ(future->GetStatus(), TTaskStatus::Created);
}

TEST(FutureTest, AFailingOrCancelledFunctionYieldsCanceledWithTheDefault) {
  // Set up before the failing work is queued, so that its error cannot come too early to be
  // captured.
  TCapturedErrors errors;
  auto failing = TFuture<bool>::CreateAndQueue([]() -> bool { throw std::runtime_error("share offline"); });
  auto token = TCustomCancellationToken::Construct();
  // Cancelled before the future is queued, so its function must not be entered at all.
  token->Cancel();
  std::atomic<bool> ran{false};
  auto cancelled = TFuture<std::string>::CreateAndQueue(
      [&] {
        ran = true;
        return std::string("never");
      },
      token);

  bool flag = true;
  EXPECT_EQ(failing->TryGetValue(20000, flag), TTaskStatus::Canceled);
  EXPECT_FALSE(flag);
  std::string text = "stale";
  EXPECT_EQ(cancelled->TryGetValue(20000, text), TTaskStatus::Canceled);
  EXPECT_EQ(text, "");
  EXPECT_EQ(cancelled->GetValue(), "");
  EXPECT_FALSE(ran.load());
  // The message may arrive later than the Canceled status, hence a wait of its own.
  ASSERT_TRUE(WaitUntil([&] { return !errors.Messages().empty(); }));
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{"share offline"});
}

TEST(FutureTest, TerminatingAPrivatePoolCancelsItsRunningAndQueuedFutures) {
  auto config = TWorkerPoolConfig::Create();
  config.MaxRunningThreads = 1;
  auto pool = TWorkerPool::CreateInstance(config);
  TGate started;
  auto running = TFuture<int>::CreateAndQueue(
      [&] {
        // Tells the test that the only worker is taken; the loop then holds it until its thread is
        // asked to terminate.
        started.Open();
        while (!TThread::CurrentThread()->Terminated()) std::this_thread::sleep_for(1ms);
        return 1;
      },
      nullptr, pool);
  // Queued only after this, the second future finds no free worker and stays in the queue.
  ASSERT_TRUE(started.Wait());
  auto queued = TFuture<int>::CreateAndQueue([] { return 2; }, nullptr, pool);

  // Releases the test's reference to the pool, which ends its threads and drops the queued work.
  pool.reset();
  // The function does return 1, yet a future ended by its pool reads Canceled, not Completed.
  EXPECT_EQ(running->GetStatus(), TTaskStatus::Canceled);
  EXPECT_EQ(queued->GetStatus(), TTaskStatus::Canceled);
  // Nobody waits forever for a dropped future.
  EXPECT_EQ(queued->GetValue(), 0);
}

}  // namespace
}  // namespace qel
