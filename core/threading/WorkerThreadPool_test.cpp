/*
 * Drives a worker pool through its public interface and checks limits, run order, cancellation,
 * shutdown and the all-done notice. Most tests build a private pool whose CPU reading is faked,
 * then hold its workers at gates, so that the main thread knows which items run and which still
 * wait in the queue. Results come back through atomics, item states or the pool's counters, polled
 * with WaitUntil because workers change them at their own pace. Where work captures locals by
 * reference, the test must wait for that work or end the pool before those locals go. The tests
 * that use the global pool share it within the process.
 */
#include "core/threading/WorkerThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/threading/Processors.h"
#include "core/threading/ThreadingTestSupport.h"
#include "core/threading/WorkerPool.h"
#include "core/threading/WorkerThread.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TCapturedErrors;
using testing::TClosureWorkItem;
using testing::TGate;
using testing::WaitUntil;

// A pool whose CPU reading the test sets, and that tells when it is destroyed.
class TTestWorkerPool : public TWorkerThreadPool {
 public:
  explicit TTestWorkerPool(std::atomic<bool>* destroyed = nullptr) : fDestroyed(destroyed) {}
  // The flag is set before the base destructor runs, so true means that destruction has begun, not
  // that the threads have ended. The flag must outlive the pool.
  ~TTestWorkerPool() override {
    if (fDestroyed) fDestroyed->store(true);
  }
  // Starts at 0, below the default MaxCpuUsage of 80, so the CPU test doesn't hold back growth
  // unless a test raises it. Atomic, as a test changes it while workers run.
  std::atomic<int> CpuUsage{0};

 protected:
  // Without this override the number of threads would depend on how busy the machine is that runs
  // the tests.
  int CurrentCpuUsage() const override { return CpuUsage.load(); }

 private:
  std::atomic<bool>* fDestroyed;
};

// Has no members: it is only a type to search for with ContainsWorkItemSupporting.
class IMarkedWork : public virtual IInterface {};
class TMarkedWorkItem : public TClosureWorkItem, public virtual IMarkedWork {
 public:
  using TClosureWorkItem::TClosureWorkItem;
};

// Tag 0 suits items that no test looks up, since ContainsWorkItem(0) matches any item. The
// callback follows the tag, so a test that wants notifications but no tag passes 0 explicitly.
std::shared_ptr<TClosureWorkItem> Item(std::function<void(TClosureWorkItem&)> work, std::int64_t tag = 0,
                                       TWorkDoneEvent onWorkDone = nullptr) {
  return New<TClosureWorkItem>(std::move(work), nullptr, std::move(onWorkDone), tag);
}

// An item that runs until it is cancelled.
std::shared_ptr<TClosureWorkItem> UntilCancelled(TGate* started = nullptr) {
  // The gate is held as a plain pointer and must still exist when the work starts. The work
  // returns only after a cancellation request, so a test that uses it has to cancel the item or
  // end the pool.
  return Item([started](TClosureWorkItem& self) {
    if (started) started->Open();
    while (!self.IsCancellationRequested()) std::this_thread::sleep_for(1ms);
  });
}

TEST(WorkerThreadPoolTest, TheGlobalPoolIsSizedFromTheProcessorCount) {
  struct Case {
    int processors;
    bool asLibrary;
    int minimum;
    int maximum;
  };
  // Below 4 processors n stays 4: 2 processors give 4 x 2 = 8 and 4 x 4 = 16. As a library, 8
  // processors give a minimum of 8 instead of 16, while the maximum stays 8 x 4 = 32.
  const Case cases[] = {
      {8, false, 16, 32}, {2, false, 8, 16}, {1, false, 8, 16}, {4, false, 8, 16}, {8, true, 8, 32},
  };
  for (const auto& [processors, asLibrary, minimum, maximum] : cases) {
    const auto limits = GlobalPoolThreadLimits(processors, asLibrary);
    EXPECT_EQ(limits.MinWorkerThreads, minimum) << processors;
    EXPECT_EQ(limits.MaxRunningThreads, maximum) << processors;
  }

  // The interface pointer is cast down because the limits are read through the class. These
  // expectations hold only while nothing else in the process has changed the global pool's limits.
  const auto global = std::dynamic_pointer_cast<TWorkerThreadPool>(TWorkerThreadPool::Instance());
  ASSERT_TRUE(global);
  EXPECT_EQ(TWorkerPool::GlobalInstance(), TWorkerThreadPool::Instance());
  const auto expected = GlobalPoolThreadLimits(GetNumberOfProcessors());
  EXPECT_EQ(global->MinWorkerThreads(), expected.MinWorkerThreads);
  EXPECT_EQ(global->MaxRunningThreads(), expected.MaxRunningThreads);
  EXPECT_TRUE(global->IsGlobalPool());
}

// What a pool thread keeps per thread is freed when the thread ends; the end
// of the program ends the global pool's threads before its statics go. Work
// added afterwards still runs.
TEST(WorkerThreadPoolTest, EndingTheGlobalThreadsFreesWhatTheyKeptPerThread) {
  struct TPerThread {
    std::atomic<bool>* Freed = nullptr;
    // Runs when the thread that owns the object exits. Freed is null until the work item has set
    // it.
    ~TPerThread() {
      if (Freed != nullptr) Freed->store(true);
    }
  };
  // Static, so that the destructor of the per-thread object still finds the flag if its thread
  // should outlive the test body.
  static std::atomic<bool> freed{false};
  TGate ran;
  TWorkerPool::GlobalInstance()->AddWorkItem(Item([&ran](TClosureWorkItem&) {
                                               // Constructed when a thread first passes this line,
                                               // so only the worker that runs this item owns one,
                                               // and its destruction marks the end of that very
                                               // thread.
                                               thread_local TPerThread perThread;
                                               perThread.Freed = &freed;
                                               ran.Open();
                                             }),
                                             TPriority::Normal);
  // The item must have run before the threads are ended, otherwise there would be no per-thread
  // object to free.
  ASSERT_TRUE(ran.Wait());
  TWorkerPool::EndGlobalThreads();
  // Checked without polling: EndGlobalThreads has to have waited for the thread by the time it
  // returns.
  EXPECT_TRUE(freed.load());

  TGate ranAfterwards;
  TWorkerPool::GlobalInstance()->AddWorkItem(Item([&ranAfterwards](TClosureWorkItem&) { ranAfterwards.Open(); }),
                                             TPriority::Normal);
  EXPECT_TRUE(ranAfterwards.Wait());
}

TEST(WorkerThreadPoolTest, MinimumAndMaximumKeepEachOtherConsistent) {
  struct Case {
    int maximum, minimum;  // set in this order
    int newMaximum;        // 0: unchanged
    int expectedMinimum, expectedMaximum;
  };
  // A minimum of 20 over a maximum of 14 lifts the maximum to 20. A new maximum of 3 under a
  // minimum of 8 puts the minimum one below it, at 2; a maximum of 1 would make that 0, so it
  // stops at 1. A minimum of 4 already fits under 10 and stays.
  const Case cases[] = {
      {14, 20, 0, 20, 20},
      {14, 8, 3, 2, 3},
      {14, 8, 1, 1, 1},
      {14, 4, 10, 4, 10},
  };
  for (const auto& c : cases) {
    auto pool = NewThreadPool<TTestWorkerPool>();
    pool->SetMaxRunningThreads(c.maximum);
    pool->SetMinWorkerThreads(c.minimum);
    if (c.newMaximum) pool->SetMaxRunningThreads(c.newMaximum);
    EXPECT_EQ(pool->MinWorkerThreads(), c.expectedMinimum) << c.minimum << "/" << c.newMaximum;
    EXPECT_EQ(pool->MaxRunningThreads(), c.expectedMaximum) << c.minimum << "/" << c.newMaximum;
  }
}

// The ceiling is the owner's limit: neither limit passes it, whatever the
// work later asks for, and setting it lowers limits already above it.
TEST(WorkerThreadPoolTest, NoLimitPassesTheThreadCeiling) {
  struct Case {
    int ceiling;
    int maximum, minimum;  // set in this order after the ceiling
    int expectedMinimum, expectedMaximum;
  };
  // With ceiling 3, the maximum 14 and the minimum 8 are both cut to 3. In the second row the
  // minimum 20 is cut to 3 first and then lifts the maximum from 2 to 3, not to 20. Ceiling 0 sets
  // no bound, so 20 lifts the maximum from 14 to 20.
  const Case cases[] = {
      {3, 14, 8, 3, 3},
      {3, 2, 20, 3, 3},
      {4, 2, 1, 1, 2},
      {0, 14, 20, 20, 20},
  };
  for (const auto& c : cases) {
    auto pool = NewThreadPool<TTestWorkerPool>();
    pool->SetThreadCeiling(c.ceiling);
    pool->SetMaxRunningThreads(c.maximum);
    pool->SetMinWorkerThreads(c.minimum);
    EXPECT_EQ(pool->MinWorkerThreads(), c.expectedMinimum) << c.ceiling << ": " << c.maximum << "/" << c.minimum;
    EXPECT_EQ(pool->MaxRunningThreads(), c.expectedMaximum) << c.ceiling << ": " << c.maximum << "/" << c.minimum;
  }
  // The opposite order: the limits 12 and 6 exist before the ceiling. Both end at 2, whereas
  // lowering the maximum through SetMaxRunningThreads may leave the minimum one below it.
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(12);
  pool->SetMinWorkerThreads(6);
  pool->SetThreadCeiling(2);
  EXPECT_EQ(pool->MinWorkerThreads(), 2);
  EXPECT_EQ(pool->MaxRunningThreads(), 2);
}

TEST(WorkerThreadPoolTest, WorkThatAsksForMoreThreadsStillRunsWithinTheCeiling) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetThreadCeiling(2);
  std::atomic<int> running{0};
  std::atomic<int> peak{0};
  std::atomic<int> done{0};
  for (int i = 0; i < 12; ++i) {
    pool->AddWorkItem(Item([&](TClosureWorkItem&) {
                        // As a search item does that wants its share items to run at once.
                        pool->SetMinWorkerThreads(8);
                        const int now = running.fetch_add(1) + 1;
                        int seen = peak.load();
                        // Raises peak to now unless another item has stored a higher value. A
                        // failed exchange reloads seen, so the loop ends once seen is at least
                        // now.
                        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                        }
                        // Keeps the item running long enough to overlap with others; without
                        // overlap the peak would say nothing about the limit.
                        std::this_thread::sleep_for(5ms);
                        running.fetch_sub(1);
                        // Counted last, so when done reaches 12 no item touches the captured
                        // locals any more.
                        done.fetch_add(1);
                      }),
                      TPriority::Normal);
  }
  ASSERT_TRUE(WaitUntil([&] { return done.load() == 12; }));
  // An upper bound, not an exact value: how many threads really overlap depends on scheduling.
  EXPECT_LE(peak.load(), 2);
  EXPECT_LE(pool->ThreadCount(), 2);
}

// A pool of pThreads workers that have each run one item and now wait for
// work.
std::shared_ptr<TTestWorkerPool> PoolOfIdleWorkers(int pThreads) {
  // With both limits at pThreads, all the threads lie within the minimum, where neither the CPU
  // test nor the 400-ms pause delays their start.
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(pThreads);
  pool->SetMinWorkerThreads(pThreads);
  // Shared with the items, which may still be leaving Wait when this returns.
  struct TFirstItems {
    TGate release;
    std::atomic<int> started{0};
  };
  const auto first = std::make_shared<TFirstItems>();
  // Each item holds its worker at the gate, so pThreads started items prove that pThreads
  // different workers exist.
  for (int i = 0; i < pThreads; ++i) {
    pool->AddWorkItem(Item([first](TClosureWorkItem&) {
                        first->started.fetch_add(1);
                        first->release.Wait();
                      }),
                      TPriority::Normal);
  }
  // EXPECT rather than ASSERT, because ASSERT can't leave a function that returns a value. The
  // gate is therefore opened even after a failure, and callers check HasFailure themselves.
  EXPECT_TRUE(WaitUntil([&] { return first->started.load() == pThreads; }));
  EXPECT_EQ(pool->ThreadCount(), pThreads);
  first->release.Open();
  EXPECT_TRUE(WaitUntil([&] { return pool->WorkItemsCount() == 0; }));
  // A count of 0 shows that the items are done, not that their workers are waiting again. The
  // pause gives them time to get there.
  std::this_thread::sleep_for(20ms);
  return pool;
}

// Lowering the limit ends the idle workers above it. The wake-up for a new
// item must still reach the worker that stays: none may wait out an idle
// slice (half a second) while its item sits in the queue.
TEST(WorkerThreadPoolTest, AfterTheLimitIsLoweredEveryNewItemStartsAtOnce) {
  using TClock = std::chrono::steady_clock;
  constexpr int kThreads = 8;
  constexpr int kItems = 20;
  // Well below the half-second idle slice, so a lost wake-up exceeds the bound while ordinary
  // scheduling delay does not.
  constexpr auto kHandOverBound = 200ms;
  auto pool = PoolOfIdleWorkers(kThreads);
  // Picks up failures recorded inside the helper; measuring a pool that isn't idle would mislead.
  if (::testing::Test::HasFailure()) return;

  // Seven of the eight idle workers are now surplus. No item is queued yet, so they may still be
  // waiting when the first one arrives and could catch its wake-up.
  pool->SetMaxRunningThreads(1);
  std::vector<TClock::duration> waits;
  for (int i = 0; i < kItems; ++i) {
    TGate ran;
    TClock::time_point startedAt;
    const auto queuedAt = TClock::now();
    pool->AddWorkItem(Item([&](TClosureWorkItem&) {
                        // Written before the gate opens, so the main thread reads it only after
                        // the write.
                        startedAt = TClock::now();
                        ran.Open();
                      }),
                      TPriority::Normal);
    ASSERT_TRUE(ran.Wait()) << "item " << i;
    waits.push_back(startedAt - queuedAt);
  }
  // Compared after the loop, so that one late item doesn't stop the measuring of the others.
  for (int i = 0; i < kItems; ++i) {
    EXPECT_LT(waits[i], kHandOverBound)
        << "item " << i << " waited " << std::chrono::duration_cast<std::chrono::milliseconds>(waits[i]).count()
        << " ms";
  }
  // Polled, because surplus workers leave when they next wake, which may be after the last item
  // has run.
  EXPECT_TRUE(WaitUntil([&] { return pool->ThreadCount() == 1; }));
}

// Items queued together with as many idle workers start together: the one
// wake-up a batch sends is passed on by the worker that takes the first item.
TEST(WorkerThreadPoolTest, ABatchOfItemsStartsOnIdleWorkersAtOnce) {
  constexpr int kThreads = 4;
  constexpr auto kHandOverBound = 200ms;
  auto pool = PoolOfIdleWorkers(kThreads);
  if (::testing::Test::HasFailure()) return;
  std::atomic<int> started{0};

  TGate secondRelease;
  started.store(0);
  std::vector<std::shared_ptr<IWorkItem>> batch;
  // The items hold their workers until the second gate opens, so four can be started at once only
  // on four workers; one worker can't run them in turn.
  for (int i = 0; i < kThreads; ++i) {
    batch.push_back(Item([&](TClosureWorkItem&) {
      started.fetch_add(1);
      secondRelease.Wait();
    }));
  }
  pool->AddWorkItems(batch, TPriority::Normal);
  EXPECT_TRUE(WaitUntil([&] { return started.load() == kThreads; }, kHandOverBound))
      << started.load() << " of " << kThreads << " started";
  // Must be reached even when the expectation above failed, or the items would keep waiting and
  // the count would not fall to 0. Hence EXPECT there and not ASSERT.
  secondRelease.Open();
  EXPECT_TRUE(WaitUntil([&] { return pool->WorkItemsCount() == 0; }));
}

TEST(WorkerThreadPoolTest, MaxCpuUsageIsAPercentage) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  // Values outside the range go to the nearer end: 150 becomes 100 and -5 becomes 0, while 55 is
  // kept.
  for (const auto& [given, kept] : {std::pair{150, 100}, {-5, 0}, {55, 55}}) {
    pool->SetMaxCpuUsage(given);
    EXPECT_EQ(pool->MaxCpuUsage(), kept) << given;
  }
  // Reads the real machine, so no more than the range can be checked.
  const int usage = TWorkerThreadPool::GetCPUUsage();
  EXPECT_GE(usage, 0);
  EXPECT_LE(usage, 100);
}

TEST(WorkerThreadPoolTest, ItemsRunByPriority) {
  struct Step {
    char name;
    bool highest;  // else Normal, or by UseLIFO when `plain` is set
  };
  struct Case {
    bool useLIFO;
    bool plain;  // AddWorkItem without priority
    std::vector<Step> added;
    std::string order;
  };
  // Normal items queue at the back and Highest ones at the front. For A, B, X, Y the queue grows
  // as A, AB, XAB, YXAB, so highest items run in reverse order of adding. Without a priority,
  // UseLIFO makes all three items Highest, which gives CBA.
  const Case cases[] = {
      {false, true, {{'A', false}, {'B', false}, {'C', false}}, "ABC"},
      {true, true, {{'A', false}, {'B', false}, {'C', false}}, "CBA"},
      {false, false, {{'A', false}, {'B', false}, {'X', true}, {'Y', true}}, "YXAB"},
      {false, false, {{'A', false}, {'X', true}, {'B', false}}, "XAB"},
  };
  for (const auto& c : cases) {
    auto pool = NewThreadPool<TTestWorkerPool>();
    // One thread, so that the order in which items run is the order in which they leave the queue.
    pool->SetMaxRunningThreads(1);
    pool->SetUseLIFO(c.useLIFO);
    TGate blockerStarted;
    TGate releaseBlocker;
    // Occupies the only worker until all items are queued. Otherwise A could be taken before the
    // later ones had a chance to overtake it.
    pool->AddWorkItem(Item([&](TClosureWorkItem&) {
                        blockerStarted.Open();
                        releaseBlocker.Wait();
                      }),
                      TPriority::Normal);
    ASSERT_TRUE(blockerStarted.Wait());

    std::mutex orderLock;
    std::string order;
    for (const auto& step : c.added) {
      // The name is copied because step is gone by the time the item runs.
      auto item = Item([&, name = step.name](TClosureWorkItem&) {
        std::lock_guard lock(orderLock);
        order += name;
      });
      if (c.plain)
        pool->AddWorkItem(item);
      else
        pool->AddWorkItem(item, step.highest ? TPriority::Highest : TPriority::Normal);
    }
    releaseBlocker.Open();
    // A count of 0 means that the items have run, so order can then be read without the lock.
    ASSERT_TRUE(WaitUntil([&] { return pool->WorkItemsCount() == 0; }));
    EXPECT_EQ(order, c.order);
  }
}

TEST(WorkerThreadPoolTest, AFailingItemEndsCanceledWithoutNotificationAndThePoolGoesOn) {
  TCapturedErrors errors;
  std::atomic<int> allDone{0};
  std::atomic<bool> allDoneWhileTerminating{false};
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(1);
  pool->SetOnAllWorkItemsDone([&](bool terminating) {
    allDoneWhileTerminating = terminating;
    allDone.fetch_add(1);
  });
  std::atomic<int> notifications{0};
  auto failing = Item([](TClosureWorkItem&) { throw std::runtime_error("bad sector"); }, 0,
                      [&](const std::shared_ptr<IWorkItem>&) { notifications.fetch_add(1); });
  auto next = Item([](TClosureWorkItem&) {}, 0, [&](const std::shared_ptr<IWorkItem>&) { notifications.fetch_add(1); });
  // Added as one batch, so that the count falls to 0 once. Added singly, the first could end
  // before the second is counted, and there would be two all-done notices.
  pool->AddWorkItems({failing, next}, TPriority::Normal);

  // The one notification has to come from next, as the failing item ends Canceled. Both conditions
  // are awaited because the notice and the notification need not arrive in a fixed order.
  ASSERT_TRUE(WaitUntil([&] { return allDone.load() == 1 && notifications.load() == 1; }));
  EXPECT_EQ(failing->GetStatus(), TTaskStatus::Canceled);
  EXPECT_EQ(next->GetStatus(), TTaskStatus::Completed);
  EXPECT_EQ(pool->WorkItemsCount(), 0);
  EXPECT_FALSE(allDoneWhileTerminating);
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{"bad sector"});
}

// Adds a further item to its pool when it is terminated.
class TAddingOnTerminateItem : public TClosureWorkItem {
 public:
  TAddingOnTerminateItem(TWorkerThreadPool& pool, std::shared_ptr<IWorkItem> extra, TGate& started)
      : TClosureWorkItem([&started](TClosureWorkItem& self) {
          started.Open();
          while (!self.IsCancellationRequested()) std::this_thread::sleep_for(1ms);
        }),
        fPool(pool),
        fExtra(std::move(extra)) {}
  // Tries to add work from inside the pool's own cancellation. The exchange empties fExtra before
  // the call, so a second Terminate adds nothing. The base must still be called, since the work
  // loops until cancellation is requested.
  void Terminate() override {
    if (fExtra) fPool.AddWorkItem(std::exchange(fExtra, nullptr), TPriority::Normal);
    TClosureWorkItem::Terminate();
  }

 private:
  // A plain reference, valid while the pool lives. A shared pointer would let a queued item keep
  // its own pool alive.
  TWorkerThreadPool& fPool;
  std::shared_ptr<IWorkItem> fExtra;
};

TEST(WorkerThreadPoolTest, CancelAllWorkItemsDropsQueuedItemsTerminatesRunningOnesAndRefusesAdditions) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(1);
  std::atomic<int> notifications{0};
  const TWorkDoneEvent count = [&](const std::shared_ptr<IWorkItem>&) { notifications.fetch_add(1); };
  TGate started;
  auto extra = Item([](TClosureWorkItem&) {});
  auto running = New<TAddingOnTerminateItem>(*pool, extra, started);
  pool->AddWorkItem(running, TPriority::Normal);
  // The item must be running before the cancellation, because a queued one would be dropped and
  // not terminated.
  ASSERT_TRUE(started.Wait());
  auto queued1 = Item([](TClosureWorkItem&) {}, 0, count);
  auto queued2 = Item([](TClosureWorkItem&) {}, 0, count);
  pool->AddWorkItem(queued1, TPriority::Normal);
  pool->AddWorkItem(queued2, TPriority::Highest);
  EXPECT_EQ(pool->WorkItemsCount(), 3);

  // Counts the running item and the two queued ones. The extra item added during the call is
  // refused and not counted, but it too has to end Canceled.
  EXPECT_EQ(pool->CancelAllWorkItems(), 3);
  ASSERT_TRUE(WaitUntil([&] { return pool->WorkItemsCount() == 0; }));
  for (const auto& item : {queued1, queued2, extra}) {
    EXPECT_FALSE(item->Started());
    EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
  }
  EXPECT_EQ(running->GetStatus(), TTaskStatus::Canceled);
  // Gives a notification that was sent by mistake time to arrive, so that the zero below means
  // something.
  PumpMainThreadQueue(50ms);
  EXPECT_EQ(notifications.load(), 0);
  EXPECT_EQ(pool->CancelAllWorkItems(), 0);
}

TEST(WorkerThreadPoolTest, FindsQueuedAndRunningItemsByTagAndInterface) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(1);
  // Tag 0 asks for any item, so this is false only because the pool is empty.
  EXPECT_FALSE(pool->ContainsWorkItem(0));
  TGate started;
  TGate release;
  pool->AddWorkItem(Item(
                        [&](TClosureWorkItem&) {
                          started.Open();
                          release.Wait();
                        },
                        11),
                    TPriority::Normal);
  ASSERT_TRUE(started.Wait());
  EXPECT_TRUE(pool->ContainsWorkItem(11));  // running
  EXPECT_FALSE(pool->ContainsWorkItem(12));
  EXPECT_FALSE(pool->ContainsWorkItemSupporting<IMarkedWork>());
  // The only worker is held at the gate, so this item is sure to stay queued during the next
  // checks.
  pool->AddWorkItem(New<TMarkedWorkItem>([](TClosureWorkItem&) {}, nullptr, nullptr, 12), TPriority::Normal);
  EXPECT_TRUE(pool->ContainsWorkItem(12));  // queued
  EXPECT_TRUE(pool->ContainsWorkItemSupporting<IMarkedWork>());
  // The queue length leaves out the running item, which shows in the active thread count instead.
  EXPECT_EQ(pool->QueueLength(), 1u);
  EXPECT_EQ(pool->ActiveThreadCount(), 1);
  release.Open();
  ASSERT_TRUE(WaitUntil([&] { return pool->WorkItemsCount() == 0; }));
  EXPECT_FALSE(pool->ContainsWorkItem(0));
}

TEST(WorkerThreadPoolTest, ABusyMachineGetsThreadsOnlyUpToTheMinimum) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(6);
  pool->SetMinWorkerThreads(2);
  pool->CpuUsage = 100;
  TGate release;
  // Six items for two permitted workers leave four waiting, so the pool has a lasting reason to
  // grow and only the CPU reading of 100 against it.
  for (int i = 0; i < 6; ++i) pool->AddWorkItem(Item([&](TClosureWorkItem&) { release.Wait(); }), TPriority::Normal);
  ASSERT_TRUE(WaitUntil([&] { return pool->ActiveThreadCount() == 2; }));
  // Longer than the 400-ms pause between added threads, so the pause can't be what keeps the count
  // at 2.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(pool->ThreadCount(), 2);

  // Once the machine is idle, the next check adds a thread above the minimum.
  pool->CpuUsage = 0;
  std::this_thread::sleep_for(450ms);
  // The 450 ms before this outlast the pause, and adding an item makes the pool check again
  // whether it needs a thread.
  pool->AddWorkItem(Item([&](TClosureWorkItem&) { release.Wait(); }), TPriority::Normal);
  // At least 3, not exactly 3, since further checks may add more threads up to the maximum of 6.
  EXPECT_TRUE(WaitUntil([&] { return pool->ThreadCount() >= 3; }));
  release.Open();
  EXPECT_TRUE(WaitUntil([&] { return pool->WorkItemsCount() == 0; }));
  EXPECT_LE(pool->ThreadCount(), 6);
}

TEST(WorkerThreadPoolTest, APoolThatMayRunNoThreadSaysSoWhenAskedForActiveItems) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  // Without items there is nothing to raise about, even though the pool has no thread yet.
  EXPECT_FALSE(pool->WorkItemsActive());
  // A maximum of 0 is accepted and leaves the next item counted but with no thread to run it, the
  // state that WorkItemsActive reports as an error.
  pool->SetMaxRunningThreads(0);
  pool->AddWorkItem(Item([](TClosureWorkItem&) {}), TPriority::Normal);
  try {
    (void)pool->WorkItemsActive();
    FAIL() << "no error";
  } catch (const EInvalidOperation& error) {
    // The message begins with the name of the pool's actual class, so renaming the test class
    // changes it.
    EXPECT_EQ(error.Message(), "TTestWorkerPool should have worker threads in case it has worker items.");
  }
}

TEST(WorkerThreadPoolTest, PausingHoldsQueuedItemsAndPausesTheRunningOne) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(1);
  TGate started;
  TGate release;
  auto running = Item([&](TClosureWorkItem&) {
    started.Open();
    release.Wait();
  });
  pool->AddWorkItem(running, TPriority::Normal);
  ASSERT_TRUE(started.Wait());

  // Pausing changes the state of the running item but doesn't halt its thread: the closure goes on
  // waiting at the gate.
  pool->SetPaused(true);
  EXPECT_EQ(running->GetStatus(), TTaskStatus::Paused);
  pool->SetPaused(false);
  EXPECT_EQ(running->GetStatus(), TTaskStatus::Running);

  pool->SetPaused(true);
  auto next = Item([](TClosureWorkItem&) {});
  pool->AddWorkItem(next, TPriority::Normal);
  // The running item can end while the pool is paused, which frees the only worker. From here the
  // pause alone keeps next from starting.
  release.Open();
  ASSERT_TRUE(WaitUntil([&] { return running->GetStatus() == TTaskStatus::Completed; }));
  // Long enough for a worker that ignored the pause to take the item.
  std::this_thread::sleep_for(250ms);
  EXPECT_FALSE(next->Started());
  pool->SetPaused(false);
  EXPECT_TRUE(WaitUntil([&] { return next->GetStatus() == TTaskStatus::Completed; }));
}

TEST(WorkerThreadPoolTest, ReleasingAPrivatePoolEndsItsWorkAndItsThreadsBeforeTheReleaseReturns) {
  auto config = TWorkerPoolConfig::Create();
  config.MaxRunningThreads = 1;
  auto pool = TWorkerPool::CreateInstance(config);
  // A plain pointer adds no reference, so the reset below releases the last one. It must not be
  // used after that.
  auto* workerPool = dynamic_cast<TWorkerThreadPool*>(pool.get());
  ASSERT_TRUE(workerPool);
  std::mutex threadsLock;
  // Weak references, because shared ones would keep the thread objects alive and defeat the last
  // check.
  std::vector<std::weak_ptr<TThread>> threads;
  workerPool->SetOnNewThread([&](TWorkerThreadPool& sender, TQelThread& thread) {
    EXPECT_EQ(&sender, workerPool);
    // The handler runs on the new worker, while the main thread owns the list.
    std::lock_guard lock(threadsLock);
    threads.push_back(thread.weak_from_this());
  });
  TGate started;
  auto running = UntilCancelled(&started);
  auto queued = Item([](TClosureWorkItem&) {});
  pool->AddWorkItem(running, TPriority::Normal);
  pool->AddWorkItem(queued, TPriority::Normal);
  ASSERT_TRUE(started.Wait());

  // The states are read right after this without polling, which checks that the release itself
  // waits for the work and the threads.
  pool.reset();
  EXPECT_EQ(running->GetStatus(), TTaskStatus::Canceled);
  EXPECT_EQ(queued->GetStatus(), TTaskStatus::Canceled);
  EXPECT_FALSE(queued->Started());
  std::lock_guard lock(threadsLock);
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_TRUE(threads.front().expired());
}

TEST(WorkerThreadPoolTest, AnItemThatDoesNotEndIsAbandonedAndEndsLaterWithoutThePool) {
  TGate started;
  TGate release;
  std::weak_ptr<TThread> worker;
  std::atomic<int> allDone{0};
  std::atomic<bool> allDoneWhileTerminating{false};
  auto stuck = Item([&](TClosureWorkItem&) {
    started.Open();
    release.Wait();  // deaf to cancellation
  });
  {
    auto pool = NewThreadPool<TTestWorkerPool>();
    // The pool waits 100 ms for a thread asked to end before it gives the thread up; this keeps
    // the test short.
    pool->SetMaxTimeUntilHardTerminate(100);
    pool->SetOnAllWorkItemsDone([&](bool terminating) {
      allDoneWhileTerminating = terminating;
      allDone.fetch_add(1);
    });
    pool->SetOnNewThread([&](TWorkerThreadPool&, TQelThread& thread) { worker = thread.weak_from_this(); });
    pool->AddWorkItem(stuck, TPriority::Normal);
    ASSERT_TRUE(started.Wait());

    // The item ignores the request, so after the time limit its worker is abandoned. The thread
    // and the item leave the counts although the closure still waits at its gate, and the fall to
    // 0 brings one notice with terminating set.
    pool->TerminateThreads(true);
    EXPECT_EQ(pool->ThreadCount(), 0);
    EXPECT_EQ(pool->WorkItemsCount(), 0);
    EXPECT_EQ(allDone.load(), 1);
    EXPECT_TRUE(allDoneWhileTerminating);
  }
  EXPECT_EQ(stuck->GetStatus(), TTaskStatus::Canceled);
  // The pool is already destroyed here. The abandoned worker has to finish its closure and free
  // itself without touching the pool.
  release.Open();
  EXPECT_TRUE(WaitUntil([&] { return worker.expired(); }));
}

TEST(WorkerThreadPoolTest, APoolReleasedByItsOwnWorkIsShutDownElsewhere) {
  std::atomic<bool> destroyed{false};
  TGate release;
  {
    auto pool = NewThreadPool<TTestWorkerPool>(&destroyed);
    // The item carries the pool's last reference once the scope ends. Pool and item then hold each
    // other until the work resets the pointer.
    auto lastReference = std::make_shared<std::shared_ptr<TWorkerThreadPool>>(pool);
    pool->AddWorkItem(Item([&release, lastReference](TClosureWorkItem&) {
                        release.Wait();
                        lastReference->reset();
                      }),
                      TPriority::Normal);
  }
  // The item waits at the gate and still holds its reference, so leaving the scope must not
  // destroy the pool.
  EXPECT_FALSE(destroyed.load());
  release.Open();
  // The last release happens on a worker, which can't wait for its own end. The shutdown therefore
  // runs on another thread, and the test polls for it.
  EXPECT_TRUE(WaitUntil([&] { return destroyed.load(); }));
}

TEST(WorkerThreadPoolTest, WorkAddedWhileThePoolIsBeingDestroyedIsRefused) {
  TCapturedErrors errors;
  auto pool = NewThreadPool<TTestWorkerPool>();
  TGate started;
  // A shared pointer captured by the item would keep the pool alive, and the reset below would not
  // start its destruction.
  TWorkerThreadPool* rawPool = pool.get();
  pool->AddWorkItem(Item([&](TClosureWorkItem& self) {
                      started.Open();
                      while (!self.IsCancellationRequested()) std::this_thread::sleep_for(1ms);
                      // Reached once destruction has requested cancellation. The pool object still
                      // exists then, because its release waits for this worker. The error leaves
                      // the closure and is captured as a failing item's message.
                      rawPool->AddWorkItem(Item([](TClosureWorkItem&) {}), TPriority::Normal);
                    }),
                    TPriority::Normal);
  ASSERT_TRUE(started.Wait());
  pool.reset();
  EXPECT_EQ(errors.Messages(),
            std::vector<std::string>{"New workitems cannot be added to a threadpool that is destroying."});
}

TEST(WorkerThreadPoolTest, AnIdleWorkerEndsAndNewWorkStartsAnotherOne) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxIdleTime(100);
  std::atomic<int> ran{0};
  pool->AddWorkItem(Item([&](TClosureWorkItem&) { ran.fetch_add(1); }), TPriority::Normal);
  // The count falls all the way to 0, so the next item finds no waiting worker and needs a new one
  // started.
  ASSERT_TRUE(WaitUntil([&] { return ran.load() == 1 && pool->ThreadCount() == 0; }));
  pool->AddWorkItem(Item([&](TClosureWorkItem&) { ran.fetch_add(1); }), TPriority::Normal);
  EXPECT_TRUE(WaitUntil([&] { return ran.load() == 2; }));
}

// Watches a pool's all-done handler: counts the notices, stamps the start of
// the latest one from a clock the work shares, notes whether two ever ran at
// once, and can hold the first notice until the test releases it.
class TAllDoneProbe {
 public:
  explicit TAllDoneProbe(std::atomic<std::int64_t>& clock, bool holdFirst = false)
      : fClock(clock), fHoldFirst(holdFirst) {}

  // The handler captures this, so the probe must outlive the pool; the tests declare it first for
  // that reason.
  TAllWorkItemsFinished Handler() {
    return [this](bool terminating) {
      // The exchange yields the former value: true means that another notice was still running.
      if (fRunning.exchange(true)) fOverlaps.fetch_add(1);
      // fetch_add yields the old value, so the first stamp is 1 and 0 stays free for "no notice
      // yet". Stored before the notice is counted, so whoever sees the new count sees this stamp
      // or a later one.
      fLastStart.store(fClock.fetch_add(1) + 1);
      if (terminating) fTerminating.fetch_add(1);
      if (fNotices.fetch_add(1) == 0 && fHoldFirst) {
        FirstEntered.Open();
        if (!ReleaseFirst.Wait()) fOverlaps.fetch_add(1000);  // a hung test shows as a failure
      }
      if (fPause.count() > 0) std::this_thread::sleep_for(fPause);
      fRunning.store(false);
    };
  }
  // Widens the window in which further notices arrive while one runs.
  void SetPause(std::chrono::microseconds pause) { fPause = pause; }

  [[nodiscard]] int Notices() const { return fNotices.load(); }
  [[nodiscard]] int Overlaps() const { return fOverlaps.load(); }
  [[nodiscard]] int TerminatingNotices() const { return fTerminating.load(); }
  // The clock value at the start of the latest notice; 0 before the first.
  [[nodiscard]] std::int64_t LastStart() const { return fLastStart.load(); }

  TGate FirstEntered;
  TGate ReleaseFirst;

 private:
  std::atomic<std::int64_t>& fClock;
  const bool fHoldFirst;
  std::chrono::microseconds fPause{0};
  std::atomic<int> fNotices{0};
  std::atomic<int> fOverlaps{0};
  std::atomic<int> fTerminating{0};
  std::atomic<bool> fRunning{false};
  std::atomic<std::int64_t> fLastStart{0};
};

TEST(WorkerThreadPoolTest, AWaitingWorkerStartsNoItemWhileTheAllDoneHandlerRunsAndThatItemIsAnnouncedToo) {
  std::atomic<std::int64_t> clock{0};
  TAllDoneProbe probe(clock, true);
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(2);
  // A minimum of 2 lets both items start without the growth pause; the test needs two workers at
  // once.
  pool->SetMinWorkerThreads(2);
  pool->SetOnAllWorkItemsDone(probe.Handler());

  // Two workers: the first to finish waits for work inside the pool while
  // the second brings the count to 0 and runs the handler.
  TGate firstStarted, secondStarted, releaseFirst, releaseSecond;
  auto first = Item([&](TClosureWorkItem&) {
    firstStarted.Open();
    releaseFirst.Wait();
  });
  auto second = Item([&](TClosureWorkItem&) {
    secondStarted.Open();
    releaseSecond.Wait();
  });
  pool->AddWorkItems({first, second}, TPriority::Normal);
  ASSERT_TRUE(firstStarted.Wait());
  ASSERT_TRUE(secondStarted.Wait());
  releaseFirst.Open();
  ASSERT_TRUE(WaitUntil([&] { return pool->WorkItemsCount() == 1; }));
  releaseSecond.Open();
  ASSERT_TRUE(probe.FirstEntered.Wait());

  std::atomic<std::int64_t> lateEnded{0};
  auto late = Item([&](TClosureWorkItem&) { lateEnded.store(clock.fetch_add(1) + 1); });
  pool->AddWorkItem(late, TPriority::Normal);
  // The idle worker is free to take the item, so only the running handler holds it back. 300 ms
  // give a wrong start time to show.
  EXPECT_FALSE(WaitUntil([&] { return late->Started(); }, 300ms));

  probe.ReleaseFirst.Open();
  ASSERT_TRUE(WaitUntil([&] { return probe.Notices() == 2; }));
  EXPECT_EQ(late->GetStatus(), TTaskStatus::Completed);
  // The first notice stamps 1, the late item 2 and the second notice 3, so 3 > 2 proves that the
  // second notice follows the item.
  EXPECT_GT(probe.LastStart(), lateEnded.load());
  PumpMainThreadQueue(50ms);
  EXPECT_EQ(probe.Notices(), 2);
  EXPECT_EQ(probe.Overlaps(), 0);
}

TEST(WorkerThreadPoolTest, TheCountFallingToZeroWhileTheAllDoneHandlerRunsGetsOneMoreNoticeAfterIt) {
  std::atomic<std::int64_t> clock{0};
  TAllDoneProbe probe(clock, true);
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(1);
  pool->SetOnAllWorkItemsDone(probe.Handler());
  pool->AddWorkItem(Item([](TClosureWorkItem&) {}), TPriority::Normal);
  ASSERT_TRUE(probe.FirstEntered.Wait());

  // Two falls to 0 while the first notice runs: they make one more notice.
  std::vector<std::shared_ptr<TClosureWorkItem>> dropped;
  // The only worker is busy in the handler, so the item stays queued. Adding takes the count from
  // 0 to 1 and cancelling takes it back to 0, twice in all.
  for (int round = 0; round < 2; ++round) {
    dropped.push_back(Item([](TClosureWorkItem&) {}));
    pool->AddWorkItem(dropped.back(), TPriority::Normal);
    EXPECT_EQ(pool->CancelAllWorkItems(), 1);
  }
  EXPECT_EQ(pool->WorkItemsCount(), 0);
  const auto droppedAt = clock.fetch_add(1) + 1;
  // The cancelling thread must not run the handler itself while the first notice is still under
  // way.
  EXPECT_EQ(probe.Notices(), 1);

  probe.ReleaseFirst.Open();
  ASSERT_TRUE(WaitUntil([&] { return probe.Notices() == 2; }));
  EXPECT_GT(probe.LastStart(), droppedAt);
  PumpMainThreadQueue(100ms);
  // Both falls to 0 are answered by a single further run. It reports no termination, because
  // cancelling items doesn't end the threads.
  EXPECT_EQ(probe.Notices(), 2);
  EXPECT_EQ(probe.TerminatingNotices(), 0);
  EXPECT_EQ(probe.Overlaps(), 0);
  for (const auto& item : dropped) {
    EXPECT_FALSE(item->Started());
    EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
  }
}

TEST(WorkerThreadPoolTest, AnAllDoneHandlerThatDoesNotEndIsAbandonedAndThePoolRunsWorkAgain) {
  TGate entered;
  TGate release;
  std::weak_ptr<TThread> deliverer;
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(1);
  pool->SetMaxTimeUntilHardTerminate(100);
  pool->SetOnAllWorkItemsDone([&](bool) {
    // Only the first notice gets stuck; later ones, such as that for the item added after the
    // termination, return at once.
    if (entered.IsOpen()) return;
    deliverer = TThread::CurrentThread()->weak_from_this();
    entered.Open();
    release.Wait();  // deaf to termination
  });
  pool->AddWorkItem(Item([](TClosureWorkItem&) {}), TPriority::Normal);
  ASSERT_TRUE(entered.Wait());

  pool->TerminateThreads(true);
  EXPECT_EQ(pool->ThreadCount(), 0);
  std::atomic<bool> ran{false};
  // Items can't start while a notice is being delivered, so this one runs only if abandoning the
  // worker also ended the delivery it was stuck in.
  pool->AddWorkItem(Item([&](TClosureWorkItem&) { ran.store(true); }), TPriority::Normal);
  EXPECT_TRUE(WaitUntil([&] { return ran.load(); }));
  EXPECT_TRUE(testing::EndsAndFreesItself(deliverer, release));
}

TEST(WorkerThreadPoolTest, EveryRoundOfWorkFromSeveralThreadsEndsWithANoticeAfterItsLastItem) {
  constexpr int kProducers = 4;
  constexpr int kRounds = 100;
  std::atomic<std::int64_t> clock{0};
  TAllDoneProbe probe(clock);
  probe.SetPause(300us);
  auto pool = NewThreadPool<TTestWorkerPool>();
  pool->SetMaxRunningThreads(4);
  pool->SetMinWorkerThreads(4);
  pool->SetOnAllWorkItemsDone(probe.Handler());

  std::atomic<int> itemsRun{0};
  std::atomic<int> lostRounds{0};
  const auto produce = [&](int producer) {
    for (int round = 0; round < kRounds && lostRounds.load() == 0; ++round) {
      // Batches of 1 to 3 items that vary by producer and round: producer 2 in round 3 gets 1 + 5
      // % 3 = 3.
      const int batch = 1 + (producer + round) % 3;
      std::atomic<int> ended{0};
      std::atomic<std::int64_t> lastEnd{0};
      std::vector<std::shared_ptr<IWorkItem>> items;
      for (int i = 0; i < batch; ++i) {
        items.push_back(Item([&, i](TClosureWorkItem&) {
          // Uneven lengths of 0, 50 or 100 microseconds vary which item ends last.
          if ((round + i) % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50 * i));
          const auto now = clock.fetch_add(1) + 1;
          auto seen = lastEnd.load();
          while (seen < now && !lastEnd.compare_exchange_weak(seen, now)) {
          }
          itemsRun.fetch_add(1);
          // Counted after lastEnd is updated, so once ended equals batch, lastEnd is final and the
          // items no longer touch this round's locals.
          ended.fetch_add(1);
        }));
      }
      if (round % 2 == 0) {
        pool->AddWorkItems(items, TPriority::Normal);
      } else {
        for (const auto& item : items) pool->AddWorkItem(item, TPriority::Normal);
      }
      // The pool has run dry at least once since this batch ended: a notice
      // must have started after it.
      const auto deadline = std::chrono::steady_clock::now() + testing::kGenerousWait;
      // The notice must carry a later stamp than the last item. An equal or smaller one belongs to
      // a notice that began before the batch was done.
      while (ended.load() < batch || probe.LastStart() <= lastEnd.load()) {
        if (std::chrono::steady_clock::now() >= deadline) {
          // Also stops the other producers at their next round, so a failure doesn't cost a full
          // wait in each remaining round.
          lostRounds.fetch_add(1);
          return;
        }
        std::this_thread::sleep_for(100us);
      }
    }
  };
  std::vector<std::thread> producers;
  for (int producer = 0; producer < kProducers; ++producer) producers.emplace_back(produce, producer);
  for (auto& producer : producers) producer.join();

  EXPECT_EQ(lostRounds.load(), 0);
  EXPECT_EQ(probe.Overlaps(), 0);
  ASSERT_TRUE(WaitUntil([&] { return pool->WorkItemsCount() == 0; }));
  EXPECT_GE(probe.Notices(), 1);
  // A notice needs the count to fall to 0, which takes at least one finished item, so there can't
  // be more notices than items.
  EXPECT_LE(probe.Notices(), itemsRun.load());
}

TEST(WorkerThreadPoolTest, AMissingItemIsRefused) {
  auto pool = NewThreadPool<TTestWorkerPool>();
  EXPECT_THROW(pool->AddWorkItem(nullptr, TPriority::Normal), EArgumentNilException);
  EXPECT_THROW(pool->AddWorkItems({nullptr}, TPriority::Normal), EArgumentNilException);
  // The refusal has to come before the item is counted. A count left above 0 would keep the pool
  // from ever being seen as done.
  EXPECT_EQ(pool->WorkItemsCount(), 0);
}

}  // namespace
}  // namespace qel
