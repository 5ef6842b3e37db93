/*
 * Drives a pool that is handed ready-made thread objects and checks its limits, shutdown,
 * lifetime, notifications and pausing. Closures block on gates, so a test decides when a thread
 * may end, and atomics carry what the closures saw back to the test. State that other threads
 * bring about is polled with WaitUntil, since a closure that has returned has not yet left the
 * pool.
 */
#include "core/threading/GivenThreadPool.h"

#include <gtest/gtest.h>

#include <array>

#include "core/threading/ThreadingTestSupport.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TClosureThread;
using testing::TGate;
using testing::WaitUntil;

// Tells when it is destroyed.
class TObservedThreadPool : public TThreadPool {
 public:
  // The flag must outlive the pool, whose destructor may run on another thread after the test has
  // let go of its own reference.
  explicit TObservedThreadPool(std::atomic<bool>& destroyed) : fDestroyed(destroyed) {}
  ~TObservedThreadPool() override { fDestroyed.store(true); }

 private:
  std::atomic<bool>& fDestroyed;
};

TEST(GivenThreadPoolTest, RunsAtMostMaxRunningThreadsAndStartsTheNextWhenOneEnds) {
  auto pool = NewThreadPool<TThreadPool>();
  pool->SetMaxRunningThreads(2);
  std::array<TGate, 5> release;
  std::atomic<int> running{0};
  std::atomic<int> mostRunning{0};
  std::atomic<int> ended{0};
  std::vector<std::shared_ptr<TClosureThread>> threads;
  for (auto& gate : release) {
    threads.push_back(New<TClosureThread>([&](TClosureThread&) {
      const int now = running.fetch_add(1) + 1;
      int most = mostRunning.load();
      // Raises the maximum without a lock: a failed exchange reloads most, so the loop ends once
      // the stored maximum is at least now.
      while (now > most && !mostRunning.compare_exchange_weak(most, now)) {
      }
      gate.Wait();
      running.fetch_sub(1);
      ended.fetch_add(1);
    }));
    pool->Add(threads.back());
  }
  ASSERT_TRUE(WaitUntil([&] { return running.load() == 2; }));
  // Threads are added in order, so indexes 0 and 1 hold the two places and 2 to 4 must not have
  // been started.
  for (std::size_t i = 2; i < threads.size(); ++i) EXPECT_TRUE(threads[i]->Suspended()) << i;

  // Gates open in the order of adding, because opening the gate of a thread that has not started
  // ends nothing and frees no place.
  for (std::size_t i = 0; i < release.size(); ++i) {
    release[i].Open();
    // Wait for the end first: running could still read 2 from the thread that is about to leave,
    // and the next check would pass too early.
    ASSERT_TRUE(WaitUntil([&] { return ended.load() == static_cast<int>(i) + 1; }));
    // With five threads the expected numbers after each end are 2, 2, 2, 1 and 0: a successor
    // fills the place until none is left waiting.
    const int expectedRunning = std::min<int>(2, static_cast<int>(release.size() - i - 1));
    ASSERT_TRUE(WaitUntil([&] { return running.load() == expectedRunning; })) << i;
  }
  EXPECT_TRUE(WaitUntil([&] { return !pool->ThreadsActive(); }));
  EXPECT_EQ(mostRunning.load(), 2);
}

TEST(GivenThreadPoolTest, AThreadAddedDuringATerminateAllEndsAsSoonAsItStarts) {
  auto pool = NewThreadPool<TThreadPool>();
  TGate started;
  TGate release;
  pool->Add(New<TClosureThread>([&](TClosureThread&) {
    started.Open();
    release.Wait();  // ignores the request to terminate
  }));
  // Makes sure the closure is already running, so that the request below meets a thread that will
  // not end by itself.
  ASSERT_TRUE(started.Wait());
  // The release gate is still shut, so the termination stays in progress while the late thread is
  // added.
  pool->TerminateAllThreads(false);
  EXPECT_TRUE(pool->Terminated());

  std::atomic<bool> sawTerminated{false};
  auto late = New<TClosureThread>([&](TClosureThread& self) { sawTerminated = self.Terminated(); });
  pool->Add(late);
  ASSERT_TRUE(WaitUntil([&] { return late->Finished(); }));
  // The closure of the late thread does run, but finds its own terminate flag set already.
  // Finished is set after the closure, so the result is final here.
  EXPECT_TRUE(sawTerminated);

  release.Open();
  // The terminate-all is over once the last thread has left.
  EXPECT_TRUE(WaitUntil([&] { return !pool->ThreadsActive() && !pool->Terminated(); }));
}

TEST(GivenThreadPoolTest, AForcedTerminationAbandonsAThreadThatDoesNotEndAndItLaterEndsWithoutThePool) {
  TGate started;
  TGate release;
  std::weak_ptr<TThread> watched;
  {
    auto pool = NewThreadPool<TThreadPool>();
    // The closure never ends while its gate is shut, so the forced termination has to use up this
    // limit; a small one keeps the test short.
    pool->SetMaxTimeUntilHardTerminate(100);
    auto stuck = New<TClosureThread>([&](TClosureThread&) {
      started.Open();
      release.Wait();
    });
    // A weak reference shows whether the thread object was freed without keeping it alive.
    watched = stuck;
    pool->Add(stuck);
    ASSERT_TRUE(started.Wait());

    pool->TerminateAllThreads(true);
    EXPECT_EQ(pool->ThreadCount(), 0);
    EXPECT_FALSE(pool->Terminated());
    // The thread keeps this status when it ends later, because DoTerminate skips setting Completed
    // for a thread detached from its pool.
    EXPECT_EQ(stuck->Status(), TTaskStatus::Canceled);
    EXPECT_TRUE(stuck->Abandoned());
    // Abandoning only lets go of the handle; the closure still waits at its gate.
    EXPECT_FALSE(stuck->Finished());
  }
  // The pool is gone; the thread must end without reaching back into it.
  EXPECT_TRUE(EndsAndFreesItself(watched, release));
}

TEST(GivenThreadPoolTest, APoolReleasedOnItsOwnThreadIsShutDownElsewhere) {
  std::atomic<bool> destroyed{false};
  TGate release;
  {
    auto pool = NewThreadPool<TObservedThreadPool>(destroyed);
    // The closure shares a holder rather than the pool pointer itself: captures of a non-mutable
    // lambda are const and could not be reset. Once the local pool variable is gone, the holder
    // has the last reference, so the reset drops it on one of the pool's own threads.
    auto lastReference = std::make_shared<std::shared_ptr<TThreadPool>>(pool);
    pool->Add(New<TClosureThread>([&release, lastReference](TClosureThread&) {
      release.Wait();
      lastReference->reset();
    }));
  }
  EXPECT_FALSE(destroyed.load());
  release.Open();
  EXPECT_TRUE(WaitUntil([&] { return destroyed.load(); }));
}

TEST(GivenThreadPoolTest, FreeOnLastThreadTerminationKeepsThePoolUntilItsLastThreadLeft) {
  std::atomic<bool> destroyed{false};
  TGate release;
  {
    auto pool = NewThreadPool<TObservedThreadPool>(destroyed);
    // Unlike in the test above, the closure holds no reference to the pool, so after the block
    // only this setting keeps it alive.
    pool->SetFreeOnLastThreadTermination(true);
    pool->Add(New<TClosureThread>([&](TClosureThread&) { release.Wait(); }));
  }
  EXPECT_FALSE(destroyed.load());
  release.Open();
  EXPECT_TRUE(WaitUntil([&] { return destroyed.load(); }));
}

TEST(GivenThreadPoolTest, EndNotificationsArriveOnThePromisedThreads) {
  auto pool = NewThreadPool<TThreadPool>();
  std::atomic<int> endedOnMainThread{0};
  std::atomic<int> allEnded{0};
  std::atomic<bool> allEndedOnPoolThread{false};
  pool->SetOnThreadTerminated([&](TObject*) {
    // A notification on another thread would not be counted and would leave the total short of 2.
    if (IsMainThread()) endedOnMainThread.fetch_add(1);
  });
  pool->SetOnAllThreadsTerminated([&](TObject* sender) {
    allEndedOnPoolThread = !IsMainThread() && sender == pool.get();
    allEnded.fetch_add(1);
  });
  TGate release;
  for (int i = 0; i < 2; ++i) pool->Add(New<TClosureThread>([&](TClosureThread&) { release.Wait(); }));
  release.Open();
  // Once the final notification is seen, both single ones must have arrived, so the count below is
  // checked without polling.
  ASSERT_TRUE(WaitUntil([&] { return allEnded.load() == 1; }));
  EXPECT_EQ(endedOnMainThread.load(), 2);
  EXPECT_TRUE(allEndedOnPoolThread);
}

TEST(GivenThreadPoolTest, ThreadsAddedToAPausedPoolWaitUntilItIsResumed) {
  auto pool = NewThreadPool<TThreadPool>();
  pool->SetPaused(true);
  std::atomic<bool> passed{false};
  auto thread = New<TClosureThread>([&](TClosureThread& self) {
    // CheckCanceled blocks while the thread is paused, so passed can turn true only after the pool
    // is resumed.
    if (!self.CheckCanceled()) passed = true;
  });
  pool->Add(thread);
  EXPECT_EQ(thread->Status(), TTaskStatus::Paused);
  // Longer than one 100 ms polling step of CheckCanceled, so a thread that slipped through the
  // pause would have shown it.
  std::this_thread::sleep_for(150ms);
  EXPECT_FALSE(passed.load());
  pool->SetPaused(false);
  EXPECT_TRUE(WaitUntil([&] { return passed.load(); }));
}

}  // namespace
}  // namespace qel
