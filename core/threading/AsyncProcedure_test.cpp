/*
 * Runs procedure items on the global pool and checks order, threads, final status and
 * notification. Expected results are polled with WaitUntil where they come from other threads or
 * from the main-thread queue; absent ones are checked after a delay during which they could have
 * shown up.
 */
#include "core/threading/AsyncProcedure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/Exceptions.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/ThreadingTestSupport.h"
#include "core/threading/WorkerPool.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TCapturedErrors;
using testing::TGate;
using testing::WaitUntil;

TEST(AsyncProcedureTest, RunsOnAPoolThreadThenNotifiesOnTheMainThread) {
  std::vector<std::string> events;
  std::mutex eventsLock;
  auto record = [&](std::string event) {
    // The two closures run on different threads, and the test polls the vector as well.
    std::lock_guard lock(eventsLock);
    events.push_back(std::move(event));
  };
  auto item = TAsyncProcedure::CreateAndQueue(
      [&] { record(IsMainThread() ? "work on main" : "work on pool"); }, nullptr,
      [&] { record(IsMainThread() ? "done on main" : "done on pool"); });
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(eventsLock);
    return events.size() == 2;
  }));
  EXPECT_EQ(events, (std::vector<std::string>{"work on pool", "done on main"}));
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Completed);
}

TEST(AsyncProcedureTest, CreateNoAddKeepsTheTagAndHandsTheItemToItsHandler) {
  std::shared_ptr<IWorkItem> notified;
  auto item = TAsyncProcedure::CreateNoAdd([] {}, nullptr,
                                           [&](const std::shared_ptr<IWorkItem>& done) { notified = done; }, 42);
  EXPECT_EQ(item->GetTag(), 42);
  // Created shows that the factory did not queue the item; the explicit AddWorkItem below does.
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Created);
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  ASSERT_TRUE(WaitUntil([&] { return notified != nullptr; }));
  EXPECT_EQ(notified, item->AsWorkItem());
}

TEST(AsyncProcedureTest, AnItemCancelledBeforeItStartsNeitherRunsNorNotifies) {
  auto token = TCustomCancellationToken::Construct();
  // Cancelling before queueing leaves no race with a pool thread that might pick the item up
  // first.
  token->Cancel();
  std::atomic<bool> ran{false};
  std::atomic<bool> notified{false};
  auto item = TAsyncProcedure::CreateAndQueue([&] { ran = true; }, token, [&] { notified = true; });
  EXPECT_TRUE(item->WaitFor());
  // A notification posted by mistake would need the main-thread queue to run, so the queue is
  // pumped before notified is read.
  PumpMainThreadQueue(50ms);
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(notified);
}

TEST(AsyncProcedureTest, AnErrorEndsTheItemCanceledAndGoesToTheUnhandledErrorHandler) {
  TCapturedErrors errors;
  std::atomic<bool> notified{false};
  auto item = TAsyncProcedure::CreateAndQueue([] { throw std::runtime_error("disk vanished"); }, nullptr,
                                              [&] { notified = true; });
  EXPECT_TRUE(item->WaitFor());
  // The message is polled for, as the end of the item alone does not promise that it has arrived.
  ASSERT_TRUE(WaitUntil([&] { return !errors.Messages().empty(); }));
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{"disk vanished"});
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
  PumpMainThreadQueue(50ms);
  EXPECT_FALSE(notified);
}

TEST(AsyncProcedureTest, AProcedureQueuedWhileTheGlobalPoolIsPausedStartsOnlyAfterItResumes) {
  auto pool = std::dynamic_pointer_cast<TWorkerThreadPool>(TWorkerPool::GlobalInstance());
  ASSERT_TRUE(pool);
  pool->SetPaused(true);
  std::atomic<bool> ran{false};
  TAsyncProcedure::CreateAndQueue([&] { ran = true; });
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(ran.load());
  // The global pool is shared by the process, so leaving it paused would hold up later tests that
  // queue work there.
  pool->SetPaused(false);
  EXPECT_TRUE(WaitUntil([&] { return ran.load(); }));
}

TEST(AsyncProcedureTest, AMissingProcedureIsRefused) {
  // The constructor throws, so nothing reaches the queue.
  EXPECT_THROW(TAsyncProcedure::CreateAndQueue(nullptr), EArgumentNilException);
}

}  // namespace
}  // namespace qel
