/*
 * Exercises the life of a thread from suspended start to self-release, then the pausing,
 * cancelling and priority features that TQelThread adds. The threads run closures, and gates hold
 * them at known points while the test looks at their state or changes it. Where a thread's end
 * depends on a main-thread call, the test waits with WaitUntil, which pumps the queue.
 */
#include "core/threading/Thread.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Exceptions.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/QelThread.h"
#include "core/threading/ThreadingTestSupport.h"
#include "platform/Thread.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TGate;
using testing::WaitUntil;

using testing::TClosureThread;

TEST(ThreadTest, RunsItsWorkOnAThreadOfItsOwnAndReportsAnEscapedError) {
  std::thread::id ranOn;
  auto thread = New<TClosureThread>([&](TClosureThread&) {
    ranOn = std::this_thread::get_id();
    throw std::runtime_error("lost in Execute");
  });
  EXPECT_TRUE(thread->Suspended());
  thread->Start();
  thread->WaitFor();
  EXPECT_TRUE(thread->Finished());
  EXPECT_NE(ranOn, std::this_thread::get_id());
  // An escaped error does not change the final status; it shows only in FatalException.
  EXPECT_EQ(thread->Status(), TTaskStatus::Completed);
  // Must stop the test on null, since rethrowing a null exception_ptr is undefined.
  ASSERT_TRUE(thread->FatalException());
  EXPECT_THROW(std::rethrow_exception(thread->FatalException()), std::runtime_error);
}

TEST(ThreadTest, TheEndHandlerRunsOnTheMainThreadWhileTheThreadWaitsForIt) {
  auto thread = New<TClosureThread>([](TClosureThread&) {});
  bool onMainThread = false;
  TObject* sender = nullptr;
  thread->SetOnTerminate([&](TObject* s) {
    onMainThread = IsMainThread();
    sender = s;
  });
  thread->Start();
  // Pumping is what runs the handler. The thread waits for it before it counts as finished, so
  // both variables are set once this returns.
  ASSERT_TRUE(WaitUntil([&] { return thread->Finished(); }));
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(sender, thread.get());
}

TEST(ThreadTest, AThreadDroppedByItsOwnerFreesItselfWhenItEnds) {
  TGate release;
  std::weak_ptr<TThread> watched;
  {
    auto thread = New<TClosureThread>([&](TClosureThread&) { release.Wait(); });
    watched = thread;
    thread->Start();
  }
  // The only strong reference here went with the block, yet the object lives on because its
  // running function holds one.
  EXPECT_FALSE(watched.expired());
  EXPECT_TRUE(EndsAndFreesItself(watched, release));
}

TEST(ThreadTest, AnAbandonedThreadRunsOnAndFreesItselfWhenItEnds) {
  TGate release;
  auto thread = New<TClosureThread>([&](TClosureThread&) { release.Wait(); });
  thread->Start();
  // The gate is still closed, so the wait has to time out.
  EXPECT_FALSE(thread->WaitFor(20ms));
  thread->Abandon();
  EXPECT_TRUE(thread->Abandoned());
  std::weak_ptr<TThread> watched = thread;
  // Drops the test's reference, so that the thread's own is what keeps it alive until the gate
  // opens.
  thread.reset();
  EXPECT_TRUE(EndsAndFreesItself(watched, release));
}

TEST(ThreadTest, WaitingIsRefusedOnAThreadNeverStarted) {
  auto thread = New<TClosureThread>([](TClosureThread&) {});
  EXPECT_THROW(thread->WaitFor(), EInvalidOperation);
}

TEST(ThreadTest, ProcessSynchronizeRunsPostedCallsOnlyOnTheMainThread) {
  bool ran = false;
  QueueToMainThread([&] { ran = true; });
  bool answeredElsewhere = true;
  std::thread([&] { answeredElsewhere = ProcessSynchronize(); }).join();
  EXPECT_FALSE(answeredElsewhere);
  // The call from the other thread left the posted closure in the queue, where the main thread
  // finds it next.
  EXPECT_FALSE(ran);
  EXPECT_TRUE(ProcessSynchronize());
  EXPECT_TRUE(ran);
}

TEST(QelThreadTest, PausingChangesOnlyWaitingAndRunningThreads) {
  struct Case {
    TTaskStatus before;
    bool pause;
    TTaskStatus after;
  };
  // Resuming gives Running whatever the status was before the pause, and final statuses stay as
  // they are in both directions.
  const Case cases[] = {
      {TTaskStatus::WaitingToRun, true, TTaskStatus::Paused},
      {TTaskStatus::Running, true, TTaskStatus::Paused},
      {TTaskStatus::Completed, true, TTaskStatus::Completed},
      {TTaskStatus::Canceled, true, TTaskStatus::Canceled},
      {TTaskStatus::Paused, false, TTaskStatus::Running},
      {TTaskStatus::Running, false, TTaskStatus::Running},
      {TTaskStatus::Completed, false, TTaskStatus::Completed},
  };
  for (const auto& [before, pause, after] : cases) {
    // The thread is never started, so nothing but the two calls below moves its status.
    auto thread = New<TClosureThread>([](TClosureThread&) {});
    thread->SetStatus(before);
    thread->SetPaused(pause);
    EXPECT_EQ(thread->Status(), after) << EnumToString(before) << (pause ? " paused" : " resumed");
  }
}

TEST(QelThreadTest, CheckCanceledWaitsOutAPauseAndReportsTerminationAndCancellation) {
  CancellationToken token;
  TGate paused;
  std::atomic<bool> firstCheck{true};
  std::atomic<bool> secondCheck{false};
  auto thread = New<TClosureThread>(
      [&](TClosureThread& self) {
        firstCheck = self.CheckCanceled();
        self.SetPaused(true);
        paused.Open();
        // Blocks here while the status is Paused, which keeps the thread unfinished for the check
        // made after the gate opens.
        secondCheck = self.CheckCanceled();  // returns once resumed
      },
      token);
  thread->Start();
  ASSERT_TRUE(paused.Wait());
  EXPECT_FALSE(thread->Finished());
  // Cancelled before the resume on purpose: in the other order the thread could wake, see no
  // cancellation yet and answer false.
  token.Cancel();
  thread->SetPaused(false);
  thread->WaitFor();
  EXPECT_FALSE(firstCheck);
  EXPECT_TRUE(secondCheck);

  // Has no token, so Terminate alone must make CheckCanceled answer true and end the loop.
  auto terminated = New<TClosureThread>([](TClosureThread& self) {
    while (!self.CheckCanceled()) std::this_thread::sleep_for(1ms);
  });
  terminated->Start();
  terminated->Terminate();
  EXPECT_TRUE(terminated->WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(testing::kGenerousWait)));
}

TEST(QelThreadTest, APriorityIsAppliedBeforeTheStartAndWhileRunning) {
  TGate started;
  TGate lowered;
  std::optional<int> niceAtStart;
  std::optional<int> niceLater;
  auto thread = New<TClosureThread>([&](TClosureThread&) {
    // Read on the thread itself, by its kernel id, as the nice value is looked up per thread.
    niceAtStart = platform::ThreadNiceValue(platform::CurrentOsThreadId());
    started.Open();
    lowered.Wait();
    niceLater = platform::ThreadNiceValue(platform::CurrentOsThreadId());
  });
  thread->SetPriority(TThreadPriority::tpLower);
  thread->Start();
  // The first reading must be taken before the priority changes, or it could show the later value.
  ASSERT_TRUE(started.Wait());
  thread->SetPriority(TThreadPriority::tpIdle);
  // Opened after the change, so the second reading is sure to follow it.
  lowered.Open();
  thread->WaitFor();
  EXPECT_EQ(niceAtStart, NiceValueOf(TThreadPriority::tpLower));
  EXPECT_EQ(niceLater, NiceValueOf(TThreadPriority::tpIdle));
}

}  // namespace
}  // namespace qel
