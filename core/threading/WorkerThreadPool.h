#pragma once
// The pool that runs the program's work items. Workers take items from one
// queue by priority; the pool grows on demand up to MaxRunningThreads, beyond
// MinWorkerThreads only while the machine's CPU usage stays below
// MaxCpuUsage and by at most one thread per 400 ms, and threads that found no
// work for MaxIdleTime end. The process-wide pool is Instance(); private pools
// are made with NewThreadPool or TWorkerPool::CreateInstance.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/threading/AutoResetEvent.h"
#include "core/threading/CustomThreadPool.h"
#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkItemsQueue.h"

namespace qel {

class TWorkerThread;
class TWorkerThreadPool;
struct TWorkerPoolConfig;

// Called when the pool has no item left; the argument tells whether the
// pool is terminating its threads at that moment.
using TAllWorkItemsFinished = std::function<void(bool terminating)>;
using TNewThreadEvent = std::function<void(TWorkerThreadPool& sender, TQelThread& thread)>;

// The thread limits of the process-wide pool for a processor count.
struct TGlobalPoolThreadLimits {
  int MinWorkerThreads;
  int MaxRunningThreads;
};
// n = max(processors, 4): minimum n x 2 (n when the program runs as a library
// inside another process), maximum n x 4.
TGlobalPoolThreadLimits GlobalPoolThreadLimits(int processorCount, bool runsAsLibrary = false);

class TWorkerThreadPool : public TCustomThreadPool, public virtual IWorkerThreadPool {
 public:
  TWorkerThreadPool();
  ~TWorkerThreadPool() override;

  // The process-wide pool, made on first use.
  static std::shared_ptr<IWorkerThreadPool> Instance();
  // Ends the process-wide pool's threads and waits for them (see
  // TWorkerPool::EndGlobalThreads).
  static void EndGlobalThreads();

  // Highest when UseLIFO is set, else Normal.
  void AddWorkItem(std::shared_ptr<IWorkItem> workItem);
  // Never waits for the work. Raises EInvalidOperation while the pool is being
  // destroyed; drops the item (set Canceled) while CancelAllWorkItems runs.
  void AddWorkItem(std::shared_ptr<IWorkItem> workItem, TPriority priority) override;
  void AddWorkItems(const std::vector<std::shared_ptr<IWorkItem>>& workItems, TPriority priority) override;

  // A queued or running item with that tag (any item for tag 0).
  [[nodiscard]] bool ContainsWorkItem(std::int64_t tag);
  [[nodiscard]] bool ContainsWorkItem(const TWorkItemPredicate& matches) override;

  // Items queued and not yet taken by a worker.
  [[nodiscard]] std::size_t QueueLength() const noexcept { return fWorkerItemsQueue.Count(); }
  // Items added and not yet done (queued plus running).
  [[nodiscard]] int WorkItemsCount() const noexcept { return fWorkItemsCount.load(); }
  // Raises EInvalidOperation when items are counted but the pool has no thread.
  [[nodiscard]] bool WorkItemsActive() const;
  // Threads that run an item right now.
  [[nodiscard]] int ActiveThreadCount() const;

  [[nodiscard]] int MinWorkerThreads() const noexcept { return fMinWorkerThreads.load(); }
  // Raises MaxRunningThreads to the new minimum when needed; both stay
  // within the thread ceiling.
  void SetMinWorkerThreads(int value);
  // Lowers the minimum below a new, smaller maximum (but not below 1); a
  // value above the thread ceiling is taken as the ceiling.
  void SetMaxRunningThreads(int value) override;
  // A hard upper bound for MaxRunningThreads and MinWorkerThreads that no
  // later setting passes (0: none), so that the owner's limit holds even
  // when the work asks the pool for more threads. Setting it lowers both
  // limits to it.
  [[nodiscard]] int ThreadCeiling() const noexcept { return fThreadCeiling.load(); }
  void SetThreadCeiling(int value);
  [[nodiscard]] int MaxCpuUsage() const noexcept { return fMaxCpuUsage.load(); }
  // Clamped to 0..100.
  void SetMaxCpuUsage(int value) noexcept;
  [[nodiscard]] std::uint32_t MaxIdleTime() const noexcept { return fMaxIdleTime.load(); }
  void SetMaxIdleTime(std::uint32_t milliseconds) noexcept { fMaxIdleTime.store(milliseconds); }
  [[nodiscard]] bool UseLIFO() const noexcept { return fUseLIFO.load(); }
  void SetUseLIFO(bool value) noexcept { fUseLIFO.store(value); }

  void SetOnNewThread(TNewThreadEvent handler);
  void SetOnAllWorkItemsDone(TAllWorkItemsFinished handler);

  void TerminateThreads(bool force) { TerminateAllThreads(force); }
  // Asks every thread to end without waiting.
  void Dispose() override;
  // Cancels running items and drops queued ones (they end Canceled, without
  // notification), then stops the threads; with force waits for them.
  void TerminateAllThreads(bool force) override;
  // Drops every queued item and terminates every running one; yields how many.
  virtual int CancelAllWorkItems();

  // The machine's CPU usage in whole percent, sampled at most every 200 ms.
  static int GetCPUUsage();

  [[nodiscard]] bool IsGlobalPool() const noexcept { return fIsGlobal.load(); }

 protected:
  // Runs on each new worker when it starts: the OnNewThread handler.
  virtual void ThreadStarted(TQelThread& thread);
  // What the CPU test reads; a seam for tests.
  [[nodiscard]] virtual int CurrentCpuUsage() const { return GetCPUUsage(); }

  void ThreadRemoved() override;
  void ThreadAbandoned(TQelThread& thread) override;

 private:
  friend class TWorkerThread;

  static const std::shared_ptr<TWorkerThreadPool>& Global();

  // Starts at most one more worker when the queue needs one. `unthrottled`
  // skips the 400-ms pause (a thread just left while items wait).
  void EnsureWorkerThreads(bool unthrottled = false);
  std::shared_ptr<IWorkItem> GetNextWorkItem(TWorkerThread& thread);
  // Called by a worker that took an item or stops taking them: passes the
  // wake-up on while items wait.
  void HandOnWakeUp();
  // One item is done; false when the pool gave up on the calling worker.
  bool WorkItemDone();
  // Runs the all-done handler on one thread at a time. A notice that
  // arrives while it runs is answered by one more run after it returns (when
  // the pool is still empty then); no item starts before the handler returns.
  bool DoAllWorkItemsDone();
  // One run of the handler; false when the pool gave up on the calling worker.
  bool RunAllWorkItemsDoneHandler(const TAllWorkItemsFinished& handler, TWorkerThread* worker);
  [[nodiscard]] TAllWorkItemsFinished AllWorkItemsDoneHandler() const;
  // Takes the next queued item (empty when there is none); false while the
  // all-done handler is being delivered.
  bool TryExtractWorkItem(std::shared_ptr<IWorkItem>& item);
  // Items dropped without running end Canceled, so that nobody waits for them forever.
  static void DropWorkItems(const std::vector<std::shared_ptr<IWorkItem>>& items);
  int SubtractWorkItems(int count);
  [[nodiscard]] TWorkerThread* CurrentWorker() const noexcept;

  mutable std::mutex fHandlerLock;
  TAllWorkItemsFinished fOnAllWorkItemsDone;
  TNewThreadEvent fOnNewThread;

  [[nodiscard]] int WithinCeiling(int value) const noexcept;

  std::atomic<int> fMinWorkerThreads{1};
  std::atomic<int> fThreadCeiling{0};
  std::atomic<bool> fUseLIFO{false};
  std::atomic<bool> fIsTerminatingAllWorkitems{false};
  // Notices not yet answered, the one being answered included: above 0
  // while the handler is delivered. Its rise from 0 and the workers' taking
  // of items happen under fAllWorkItemsDoneLock.
  std::atomic<int> fAllWorkItemsDoneEventCount{0};
  std::mutex fAllWorkItemsDoneLock;
  TWorkItemsQueue fWorkerItemsQueue;
  std::atomic<std::uint32_t> fMaxIdleTime{60000};
  std::atomic<int> fWorkItemsCount{0};
  std::atomic<std::int64_t> fLastCheckAddNewWorkerThread;
  std::atomic<int> fMaxCpuUsage{80};
  TAutoResetEvent fNewWorkItemEvent;
  std::atomic<bool> fIsGlobal{false};
};

// The class of every private pool.
class TWorkerThreadPoolRefCounted : public TWorkerThreadPool {
 public:
  TWorkerThreadPoolRefCounted() = default;
  explicit TWorkerThreadPoolRefCounted(const TWorkerPoolConfig& config);
};

}  // namespace qel
