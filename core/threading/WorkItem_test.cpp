/*
 * Checks the status rules, cancellation and completion notification of a work item without any
 * pool: the tests drive the item by hand through SetStatus, Terminate and Finished. A notification
 * finished on a worker stays in the main thread's queue until the test waits or pumps, which lets
 * a test look at the state in between.
 */
#include "core/threading/WorkItem.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/threading/CancellationToken.h"
#include "core/threading/ThreadingTestSupport.h"

namespace qel {
namespace {

using testing::TClosureWorkItem;
using testing::WaitUntil;

std::shared_ptr<TClosureWorkItem> NewItem(std::shared_ptr<ICancellationIndicator> token = nullptr,
                                          TWorkDoneEvent onWorkDone = nullptr) {
  return New<TClosureWorkItem>([](TClosureWorkItem&) {}, std::move(token), std::move(onWorkDone));
}

TEST(WorkItemTest, FinalStatesStayExceptThatACompletedItemMayStillBeCancelled) {
  struct Case {
    TTaskStatus before;
    TTaskStatus set;
    TTaskStatus after;
  };
  // Rows that start from a final status find it in SetStatus and store nothing. The last row still
  // changes the status because Canceled is handled before that test, by way of Terminate.
  const Case cases[] = {
      {TTaskStatus::Created, TTaskStatus::WaitingToRun, TTaskStatus::WaitingToRun},
      {TTaskStatus::Running, TTaskStatus::Paused, TTaskStatus::Paused},
      {TTaskStatus::Paused, TTaskStatus::Running, TTaskStatus::Running},
      {TTaskStatus::Running, TTaskStatus::Completed, TTaskStatus::Completed},
      {TTaskStatus::Canceled, TTaskStatus::Running, TTaskStatus::Canceled},
      {TTaskStatus::Canceled, TTaskStatus::Paused, TTaskStatus::Canceled},
      {TTaskStatus::Canceled, TTaskStatus::Completed, TTaskStatus::Canceled},
      {TTaskStatus::Completed, TTaskStatus::Running, TTaskStatus::Completed},
      {TTaskStatus::Completed, TTaskStatus::WaitingToRun, TTaskStatus::Completed},
      {TTaskStatus::Completed, TTaskStatus::Canceled, TTaskStatus::Canceled},
  };
  for (const auto& [before, set, after] : cases) {
    auto item = NewItem();
    item->SetStatus(before);
    item->SetStatus(set);
    EXPECT_EQ(item->GetStatus(), after) << EnumToString(before) << " then " << EnumToString(set);
  }
}

TEST(WorkItemTest, CancellingGoesThroughTerminateOnce) {
  auto item = NewItem();
  item->SetStatus(TTaskStatus::Canceled);
  item->SetStatus(TTaskStatus::Canceled);
  // The second call finds the item Canceled already and does not call Terminate again.
  EXPECT_EQ(item->TerminateCalls(), 1);
  EXPECT_TRUE(item->IsCancellationRequested());
}

TEST(WorkItemTest, ACancelledIndicatorTurnsTheStatusCanceledWhenItIsRead) {
  CancellationToken token;
  auto item = NewItem(token);
  item->SetStatus(TTaskStatus::Running);
  EXPECT_FALSE(item->IsCancellationRequested());
  token.Cancel();
  EXPECT_TRUE(item->IsCancellationRequested());
  // IsCancellationRequested only looks at the indicator and leaves the status alone. GetStatus is
  // the call that turns the request into Canceled, and so into the one Terminate.
  EXPECT_EQ(item->TerminateCalls(), 0);
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
  EXPECT_EQ(item->TerminateCalls(), 1);
}

TEST(WorkItemTest, FinishedOnAWorkerPostsTheNotificationToTheMainThread) {
  std::vector<std::shared_ptr<IWorkItem>> notified;
  bool onMainThread = false;
  auto item = NewItem(nullptr, [&](const std::shared_ptr<IWorkItem>& done) {
    onMainThread = IsMainThread();
    notified.push_back(done);
  });
  item->SetStatus(TTaskStatus::Completed);
  // Joined first, so Finished has returned and its call is posted, while the main thread, busy
  // here, cannot have taken it yet.
  std::thread([&] { item->Finished(); }).join();
  EXPECT_TRUE(notified.empty());
  ASSERT_TRUE(WaitUntil([&] { return !notified.empty(); }));
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(notified.front(), item->AsWorkItem());

  // On the main thread the notification comes at once.
  item->Finished();
  // Nothing records that an item has notified already: a second Finished calls the handler a
  // second time.
  EXPECT_EQ(notified.size(), 2u);
}

TEST(WorkItemTest, AnItemCancelledAfterThePostNotifiesNothing) {
  int notifications = 0;
  auto item = NewItem(nullptr, [&](const std::shared_ptr<IWorkItem>&) { ++notifications; });
  item->SetStatus(TTaskStatus::Completed);
  std::thread([&] { item->Finished(); }).join();
  // Completed may still become Canceled. The posted call runs Finished again, which sees the new
  // status and returns before the handler.
  item->Terminate();
  PumpMainThreadQueue();
  EXPECT_EQ(notifications, 0);
}

TEST(WorkItemTest, WaitForReturnsOnceAnotherThreadCancelsTheItem) {
  auto item = NewItem();
  item->SetStatus(TTaskStatus::Running);
  std::thread canceller([&] { item->Terminate(); });
  // WaitFor polls the status, so a cancellation that comes before the wait begins is not missed
  // either.
  EXPECT_TRUE(item->WaitFor());
  canceller.join();
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
}

}  // namespace
}  // namespace qel
