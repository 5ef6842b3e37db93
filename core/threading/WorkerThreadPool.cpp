#include "core/threading/WorkerThreadPool.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <system_error>
#include <thread>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/logging/CommonMessageManager.h"
#include "core/threading/CpuUsageSampler.h"
#include "core/threading/Processors.h"
#include "core/threading/WorkerPool.h"
#include "core/threading/WorkerThread.h"

namespace qel {
namespace {

constexpr std::int64_t kThreadCheckIntervalMs = 400;
constexpr auto kIdleWaitSlice = std::chrono::milliseconds(500);

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TGlobalPoolThreadLimits GlobalPoolThreadLimits(int processorCount, bool runsAsLibrary) {
  const int n = std::max(processorCount, 4);
  return {runsAsLibrary ? n : n * 2, n * 4};
}

TWorkerThreadPool::TWorkerThreadPool()
    : fLastCheckAddNewWorkerThread(std::numeric_limits<std::int64_t>::min() / 2) {}

TWorkerThreadPool::~TWorkerThreadPool() { ShutDown(); }

const std::shared_ptr<TWorkerThreadPool>& TWorkerThreadPool::Global() {
  static const std::shared_ptr<TWorkerThreadPool> pool = [] {
    // The pool ends its threads when the program ends; what they may still
    // use then must be made first, so that it is destroyed after the pool.
    MainThreadQueue();
    const auto limits = GlobalPoolThreadLimits(GetNumberOfProcessors());
    TCommonMessageManager::WriteDebug("Global worker pool: %d to %d threads.",
                                      {limits.MinWorkerThreads, limits.MaxRunningThreads}, "Threading");
    auto global = NewThreadPool<TWorkerThreadPool>();
    global->fIsGlobal.store(true);
    global->SetMinWorkerThreads(limits.MinWorkerThreads);
    global->SetMaxRunningThreads(limits.MaxRunningThreads);
    return global;
  }();
  return pool;
}

std::shared_ptr<IWorkerThreadPool> TWorkerThreadPool::Instance() { return Global(); }

void TWorkerThreadPool::EndGlobalThreads() { Global()->ShutDown(); }

void TWorkerThreadPool::AddWorkItem(std::shared_ptr<IWorkItem> workItem) {
  AddWorkItem(std::move(workItem), UseLIFO() ? TPriority::Highest : TPriority::Normal);
}

void TWorkerThreadPool::AddWorkItem(std::shared_ptr<IWorkItem> workItem, TPriority priority) {
  if (!workItem) throw EArgumentNilException("pWorkItem");
  if (IsDestroying()) throw EInvalidOperation("New workitems cannot be added to a threadpool that is destroying.");
  if (fIsTerminatingAllWorkitems.load()) {
    DropWorkItems({workItem});
    return;
  }
  fWorkItemsCount.fetch_add(1);
  fWorkerItemsQueue.Add(std::move(workItem), priority == TPriority::Highest);
  fNewWorkItemEvent.Set();
  EnsureWorkerThreads();
}

void TWorkerThreadPool::AddWorkItems(const std::vector<std::shared_ptr<IWorkItem>>& workItems, TPriority priority) {
  if (std::any_of(workItems.begin(), workItems.end(), [](const auto& item) { return !item; }))
    throw EArgumentNilException("pWorkItems");
  {
    std::lock_guard lock(Lock());
    if (IsDestroying()) throw EInvalidOperation("New workitems cannot be added to a threadpool that is destroying.");
    fWorkItemsCount.fetch_add(static_cast<int>(workItems.size()));
    fWorkerItemsQueue.Add(workItems, priority == TPriority::Highest);
  }
  fNewWorkItemEvent.Set();
  EnsureWorkerThreads();
}

bool TWorkerThreadPool::ContainsWorkItem(std::int64_t tag) {
  return ContainsWorkItem(
      [tag](const std::shared_ptr<IWorkItem>& item) { return tag == 0 || item->GetTag() == tag; });
}

bool TWorkerThreadPool::ContainsWorkItem(const TWorkItemPredicate& matches) {
  if (fWorkerItemsQueue.ContainsWorkItem(matches)) return true;
  std::lock_guard lock(Lock());
  for (const auto& thread : Threads()) {
    const auto* worker = dynamic_cast<const TWorkerThread*>(thread.get());
    if (!worker) continue;
    if (auto item = worker->WorkItem(); item && matches(item)) return true;
  }
  return false;
}

bool TWorkerThreadPool::WorkItemsActive() const {
  if (WorkItemsCount() <= 0) return false;
  if (ThreadCount() == 0)
    throw EInvalidOperation(ClassName() + " should have worker threads in case it has worker items.");
  return true;
}

int TWorkerThreadPool::ActiveThreadCount() const {
  std::lock_guard lock(Lock());
  int active = 0;
  for (const auto& thread : Threads()) {
    const auto* worker = dynamic_cast<const TWorkerThread*>(thread.get());
    if (worker && worker->WorkItem()) ++active;
  }
  return active;
}

int TWorkerThreadPool::WithinCeiling(int value) const noexcept {
  const int ceiling = ThreadCeiling();
  return ceiling > 0 ? std::min(value, ceiling) : value;
}

void TWorkerThreadPool::SetMinWorkerThreads(int value) {
  value = WithinCeiling(value);
  fMinWorkerThreads.store(value);
  if (value > MaxRunningThreads()) SetMaxRunningThreads(value);
  EnsureWorkerThreads();
}

void TWorkerThreadPool::SetMaxRunningThreads(int value) {
  value = WithinCeiling(value);
  if (MinWorkerThreads() > value) fMinWorkerThreads.store(std::max(value - 1, 1));
  const bool lowered = value < MaxRunningThreads();
  TCustomThreadPool::SetMaxRunningThreads(value);
  // The workers above the new limit are only told to end: idle ones are woken
  // to leave now rather than when their wait runs out.
  if (lowered) fNewWorkItemEvent.WakeAll();
}

void TWorkerThreadPool::SetThreadCeiling(int value) {
  fThreadCeiling.store(std::max(value, 0));
  if (value <= 0) return;
  if (MinWorkerThreads() > value) fMinWorkerThreads.store(value);
  if (MaxRunningThreads() > value) SetMaxRunningThreads(value);
}

void TWorkerThreadPool::SetMaxCpuUsage(int value) noexcept { fMaxCpuUsage.store(std::clamp(value, 0, 100)); }

void TWorkerThreadPool::SetOnNewThread(TNewThreadEvent handler) {
  std::lock_guard lock(fHandlerLock);
  fOnNewThread = std::move(handler);
}

void TWorkerThreadPool::SetOnAllWorkItemsDone(TAllWorkItemsFinished handler) {
  std::lock_guard lock(fHandlerLock);
  fOnAllWorkItemsDone = std::move(handler);
}

void TWorkerThreadPool::Dispose() { TerminateAllThreads(false); }

int TWorkerThreadPool::GetCPUUsage() { return SampleCpuUsage(); }

void TWorkerThreadPool::ThreadStarted(TQelThread& thread) {
  TNewThreadEvent handler;
  {
    std::lock_guard lock(fHandlerLock);
    handler = fOnNewThread;
  }
  if (handler) handler(*this, thread);
}

void TWorkerThreadPool::EnsureWorkerThreads(bool unthrottled) {
  const auto now = NowMs();
  if (!unthrottled && now - fLastCheckAddNewWorkerThread.load() < kThreadCheckIntervalMs &&
      ThreadCount() > MinWorkerThreads())
    return;
  // Workers come here after every item they take; with an empty queue or a
  // full pool they need not take the pool's lock.
  if (QueueLength() == 0 || ThreadCount() >= MaxRunningThreads()) {
    fLastCheckAddNewWorkerThread.store(now);
    return;
  }
  {
    std::lock_guard lock(Lock());
    const int threads = ThreadCount();
    if (threads < MaxRunningThreads() && QueueLength() > 0 && !Terminated() && !IsDestroying()) {
      const bool belowMinimum = threads < MinWorkerThreads();
      if (belowMinimum || CurrentCpuUsage() < MaxCpuUsage()) {
        try {
          Add(New<TWorkerThread>(*this));
        } catch (const std::system_error&) {
          // With a thread left the work waits for it; with none it cannot run at all.
          if (threads == 0) throw;
        }
      }
    }
  }
  fLastCheckAddNewWorkerThread.store(now);
}

std::shared_ptr<IWorkItem> TWorkerThreadPool::GetNextWorkItem(TWorkerThread& thread) {
  using namespace std::chrono_literals;
  if (thread.CheckCanceled()) return nullptr;
  std::shared_ptr<IWorkItem> item;
  const auto idleSince = std::chrono::steady_clock::now();
  for (;;) {
    if (!TryExtractWorkItem(item)) {
      // The all-done handler runs: the thread comes back once it may take work.
      std::this_thread::sleep_for(1ms);
      return nullptr;
    }
    if (item) break;
    if (std::chrono::steady_clock::now() - idleSince > std::chrono::milliseconds(MaxIdleTime())) {
      thread.Terminate();
      return nullptr;
    }
    fNewWorkItemEvent.WaitFor(kIdleWaitSlice);
    if (thread.CheckCanceled()) return nullptr;
  }
  // Items queued together sent one wake-up between them: the next idle
  // worker is woken for the rest.
  HandOnWakeUp();
  EnsureWorkerThreads();
  return item;
}

void TWorkerThreadPool::HandOnWakeUp() {
  // The wake-up a worker took may have been meant for an item still queued
  // (it leaves, or took another item); another worker gets it, or the item
  // would wait for an idle slice.
  if (QueueLength() > 0) fNewWorkItemEvent.Set();
}

bool TWorkerThreadPool::TryExtractWorkItem(std::shared_ptr<IWorkItem>& item) {
  // Under the lock that also guards the start of a delivery: an item is
  // either taken before the handler starts or left queued until it returns.
  std::lock_guard lock(fAllWorkItemsDoneLock);
  if (fAllWorkItemsDoneEventCount.load() > 0) return false;
  item = fWorkerItemsQueue.Extract();
  return true;
}

int TWorkerThreadPool::SubtractWorkItems(int count) {
  // Never below 0: a forced termination may have set the count to 0 while
  // the calling worker still ran its item.
  int current = fWorkItemsCount.load();
  int next = 0;
  do {
    next = std::max(current - count, 0);
  } while (!fWorkItemsCount.compare_exchange_weak(current, next));
  return next;
}

bool TWorkerThreadPool::WorkItemDone() {
  if (SubtractWorkItems(1) == 0) return DoAllWorkItemsDone();
  return true;
}

TWorkerThread* TWorkerThreadPool::CurrentWorker() const noexcept {
  return dynamic_cast<TWorkerThread*>(CurrentPoolThread());
}

TAllWorkItemsFinished TWorkerThreadPool::AllWorkItemsDoneHandler() const {
  std::lock_guard lock(fHandlerLock);
  return fOnAllWorkItemsDone;
}

bool TWorkerThreadPool::DoAllWorkItemsDone() {
  if (!AllWorkItemsDoneHandler()) return true;
  {
    std::lock_guard lock(fAllWorkItemsDoneLock);
    // A delivery is under way: its thread runs the handler once more for this notice.
    if (fAllWorkItemsDoneEventCount.fetch_add(1) != 0) return true;
  }
  auto* worker = CurrentWorker();
  for (bool first = true;; first = false) {
    // The notices counted now are answered by the run that follows; those
    // that arrive while it runs make one more run after it.
    const int answered = fAllWorkItemsDoneEventCount.load();
    // A notice answered later is worth a run only while the pool is still
    // empty; work added meanwhile ends with a notice of its own.
    if (first || WorkItemsCount() == 0) {
      if (auto handler = AllWorkItemsDoneHandler(); handler && !RunAllWorkItemsDoneHandler(handler, worker))
        return false;
    }
    if (fAllWorkItemsDoneEventCount.fetch_sub(answered) == answered) return true;
  }
}

bool TWorkerThreadPool::RunAllWorkItemsDoneHandler(const TAllWorkItemsFinished& handler, TWorkerThread* worker) {
  // Marked before the thread enters foreign code, where the pool may give up
  // on it: ThreadAbandoned must then see that it was delivering.
  if (worker) worker->fInAllWorkItemsDoneHandler.store(true);
  const bool entered = worker && EnterForeignCode(*worker);
  try {
    handler(Terminated());
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
  // Given up on meanwhile: the pool has ended this delivery for the thread.
  if (entered ? !LeaveForeignCode(*worker) : worker && worker->DetachedFromPool()) return false;
  if (worker) worker->fInAllWorkItemsDoneHandler.store(false);
  return true;
}

void TWorkerThreadPool::ThreadAbandoned(TQelThread& thread) {
  // The abandoned thread never touches the count again; the notices it was
  // to answer go with it, so that the remaining workers may take work.
  auto* worker = dynamic_cast<TWorkerThread*>(&thread);
  if (worker && worker->fInAllWorkItemsDoneHandler.load()) fAllWorkItemsDoneEventCount.store(0);
}

void TWorkerThreadPool::ThreadRemoved() {
  // The thread has left the list, so the count is right: items still waiting
  // get a thread without the 400-ms pause.
  if (QueueLength() > 0) EnsureWorkerThreads(true);
}

void TWorkerThreadPool::DropWorkItems(const std::vector<std::shared_ptr<IWorkItem>>& items) {
  for (const auto& item : items) {
    try {
      item->SetStatus(TTaskStatus::Canceled);
    } catch (...) {
      HandleUnhandledError(std::current_exception());
    }
  }
}

int TWorkerThreadPool::CancelAllWorkItems() {
  if (WorkItemsCount() == 0) return 0;
  fIsTerminatingAllWorkitems.store(true);
  struct TResetFlag {
    std::atomic<bool>& flag;
    ~TResetFlag() { flag.store(false); }
  } resetFlag{fIsTerminatingAllWorkitems};

  const auto removed = fWorkerItemsQueue.Clear();
  DropWorkItems(removed);
  int result = static_cast<int>(removed.size());
  if (result > 0 && SubtractWorkItems(result) == 0) {
    DoAllWorkItemsDone();
    return result;
  }
  std::lock_guard lock(Lock());
  for (const auto& thread : Threads()) {
    auto* worker = dynamic_cast<TWorkerThread*>(thread.get());
    if (worker && worker->TerminateWorkItem()) ++result;
  }
  return result;
}

void TWorkerThreadPool::TerminateAllThreads(bool force) {
  StopThreads(false);
  CancelAllWorkItems();
  // Idle workers wake and see that they are to end.
  fNewWorkItemEvent.WakeAll();
  StopThreads(force);
  if (force) {
    DropWorkItems(fWorkerItemsQueue.Clear());
    if (fWorkItemsCount.exchange(0) != 0) DoAllWorkItemsDone();
  }
  EndTerminationWhenEmpty();
  ProcessSynchronize();
}

TWorkerThreadPoolRefCounted::TWorkerThreadPoolRefCounted(const TWorkerPoolConfig& config) {
  SetMaxRunningThreads(config.MaxRunningThreads);
  SetMinWorkerThreads(config.MinRunningThreads);
  SetMaxCpuUsage(config.MaxCpuUsage);
  SetPriority(config.ThreadPriority);
  SetOnAllWorkItemsDone(config.OnAllWorkItemsFinished);
}

std::shared_ptr<IWorkerThreadPool> TWorkerPool::GlobalInstance() { return TWorkerThreadPool::Instance(); }

void TWorkerPool::EndGlobalThreads() { TWorkerThreadPool::EndGlobalThreads(); }

std::shared_ptr<IWorkerThreadPool> TWorkerPool::CreateInstance(const TWorkerPoolConfig& config) {
  return NewThreadPool<TWorkerThreadPoolRefCounted>(config);
}

std::shared_ptr<IWorkerThreadPool> TWorkerPool::CreateInstance(TAllWorkItemsFinished allWorkItemsFinished) {
  auto config = TWorkerPoolConfig::Create();
  config.OnAllWorkItemsFinished = std::move(allWorkItemsFinished);
  return CreateInstance(config);
}

}  // namespace qel
