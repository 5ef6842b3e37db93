/*
 * Keeps a pool's threads in two lists under one lock: fThreads for members, and fEndedThreads for
 * those that have left but may still run their last steps. A thread enters through Add, reports
 * its end through ThreadTerminated, moves to the second list in RemoveThread and is joined later.
 * Stopping sets fTerminated, asks each member to end and, when forced, waits for them in turn and
 * may abandon one that overruns its time. Event handlers are copied under the lock and called
 * outside it. A self reference can keep the pool alive until its last thread has gone.
 */
#include "core/threading/CustomThreadPool.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/logging/CommonMessageManager.h"
#include "core/threading/Processors.h"

namespace qel {
namespace {

constexpr std::string_view kLogCategory = "Threading";

template <class List>
bool EraseThread(List& list, const TQelThread& thread) {
  const auto found =
      std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == &thread; });
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

}  // namespace

TCustomThreadPool::TCustomThreadPool() : fMaxRunningThreads(DefaultMaxRunningThreads()) {}

TCustomThreadPool::~TCustomThreadPool() { ShutDown(); }

// Stops the threads while the object is still whole, including its derived parts. The destructor
// calls ShutDown again for a pool that did not come this way; the exchange in ShutDown makes a
// repeated call return at once.
void TCustomThreadPool::BeforeDestruction() {
  TInterfacedObject::BeforeDestruction();
  ShutDown();
}

void TCustomThreadPool::ShutDown() {
  if (fShutDown.exchange(true)) return;
  fFreeOnLastThreadTermination.store(false);
  try {
    TerminateAllThreads(true);
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
}

// Eight processors, for example, give 8 * 3 + 2 = 26 threads.
int TCustomThreadPool::DefaultMaxRunningThreads() { return GetNumberOfProcessors() * 3 + 2; }

int TCustomThreadPool::Add(std::shared_ptr<TQelThread> thread) {
  if (!thread) throw EArgumentNilException("Item");
  std::lock_guard lock(fLock);
  ReapFinishedThreads();
  thread->SetThreadPool(this);
  if (Priority() != TThreadPriority::tpNormal) thread->SetPriority(Priority());
  if (GetPaused()) thread->SetPaused(true);
  fThreads.push_back(thread);
  fThreadCount.store(static_cast<int>(fThreads.size()));
  const int index = static_cast<int>(fThreads.size()) - 1;
  ThreadAdded(*thread);
  if (FreeOnLastThreadTermination() && !fSelfReference) fSelfReference = weak_from_this().lock();
  // The new thread is already counted here: with a limit of 2, the third thread added stays
  // suspended in the list.
  if (thread->Suspended() && static_cast<int>(fThreads.size()) <= MaxRunningThreads()) {
    try {
      thread->Start();
    } catch (...) {
      // A thread that could not start must not stay listed, or the pool would count it and wait
      // for its end.
      EraseThread(fThreads, *thread);
      fThreadCount.store(static_cast<int>(fThreads.size()));
      thread->SetThreadPool(nullptr);
      throw;
    }
  }
  return index;
}

bool TCustomThreadPool::ThreadExists(const TQelThread& thread) const {
  std::lock_guard lock(fLock);
  return std::any_of(fThreads.begin(), fThreads.end(), [&](const auto& entry) { return entry.get() == &thread; });
}

// Returns a copy, so the caller can walk it without the lock while threads come and go.
std::vector<std::shared_ptr<TQelThread>> TCustomThreadPool::Threads() const {
  std::lock_guard lock(fLock);
  return fThreads;
}

TQelThread* TCustomThreadPool::CurrentPoolThread() const noexcept {
  auto* current = dynamic_cast<TQelThread*>(TThread::CurrentThread());
  return current && current->ThreadPool() == this ? current : nullptr;
}

void TCustomThreadPool::SetMaxRunningThreads(int value) {
  if (fMaxRunningThreads.exchange(value) == value) return;
  std::lock_guard lock(fLock);
  int running = 0;
  for (const auto& thread : fThreads) {
    if (thread->Suspended()) continue;
    // Threads early in the list keep running. Lowering the limit from 4 to 2 with four running
    // ones leaves the first two and asks the other two to end; raising a limit starts suspended
    // ones in the second loop until the new value is reached.
    if (running < value)
      ++running;
    else
      thread->Terminate();
  }
  for (const auto& thread : fThreads) {
    if (running >= value) break;
    if (!thread->Suspended()) continue;
    thread->Start();
    ++running;
  }
}

void TCustomThreadPool::SetPaused(bool value) {
  std::lock_guard lock(fLock);
  if (fPaused.load() == value) return;
  for (const auto& thread : fThreads) thread->SetPaused(value);
  fPaused.store(value);
}

void TCustomThreadPool::SetPriority(TThreadPriority priority) {
  std::lock_guard lock(fLock);
  for (const auto& thread : fThreads) thread->SetPriority(priority);
  fPriority.store(priority);
}

void TCustomThreadPool::SetOnThreadTerminated(TNotifyEvent handler) {
  std::lock_guard lock(fLock);
  fOnThreadTerminated = std::move(handler);
}

void TCustomThreadPool::SetOnAllThreadsTerminated(TNotifyEvent handler) {
  std::lock_guard lock(fLock);
  fOnAllThreadsTerminated = std::move(handler);
}

void TCustomThreadPool::SetFreeOnLastThreadTermination(bool value) {
  // Declared before the lock so that it is destroyed after the unlock: dropping the last reference
  // may destroy the pool, and with it the mutex.
  std::shared_ptr<TCustomThreadPool> released;
  std::lock_guard lock(fLock);
  fFreeOnLastThreadTermination.store(value);
  if (value && !fThreads.empty() && !fSelfReference) fSelfReference = weak_from_this().lock();
  if (!value) released = std::move(fSelfReference);
}

std::shared_ptr<TCustomThreadPool> TCustomThreadPool::TakeSelfReference() {
  std::lock_guard lock(fLock);
  return std::move(fSelfReference);
}

void TCustomThreadPool::ThreadTerminated(TQelThread& thread) {
  TNotifyEvent handler;
  {
    std::lock_guard lock(fLock);
    handler = fOnThreadTerminated;
  }
  if (handler) {
    const bool entered = thread.EnterForeignCode();
    try {
      SynchronizeWithMainThread([&] { handler(&thread); });
    } catch (...) {
      HandleUnhandledError(std::current_exception());
    }
    // On a false result the function returns without touching the pool again; HardTerminate
    // removes abandoned threads from the lists itself.
    if (entered && !thread.LeaveForeignCode()) return;
  }
  RemoveThread(thread);
}

void TCustomThreadPool::RemoveThread(TQelThread& thread) {
  {
    std::lock_guard lock(fLock);
    const auto found = std::find_if(fThreads.begin(), fThreads.end(),
                                    [&](const auto& entry) { return entry.get() == &thread; });
    if (found == fThreads.end()) return;
    // Threads that idled out earlier are joined here, so that a long-lived
    // pool keeps no finished thread around for long.
    ReapFinishedThreads();
    // The ending thread still runs this very code, so the second list keeps its object alive until
    // it can be joined.
    fEndedThreads.push_back(*found);
    fThreads.erase(found);
    fThreadCount.store(static_cast<int>(fThreads.size()));
    if (fThreads.empty()) fAllThreadsTerminatedPending = true;
  }
  ThreadRemoved();
  {
    std::lock_guard lock(fLock);
    // ThreadRemoved ran without this lock, so the list may have filled again; then nothing is
    // reported. The exchange lets one thread alone report an emptied list.
    if (!fThreads.empty() || !std::exchange(fAllThreadsTerminatedPending, false)) return;
    fTerminated.store(false);
  }
  DoAllThreadsTerminated();
}

void TCustomThreadPool::DoAllThreadsTerminated() {
  TNotifyEvent handler;
  {
    std::lock_guard lock(fLock);
    handler = fOnAllThreadsTerminated;
  }
  if (handler) {
    auto* current = CurrentPoolThread();
    const bool entered = current && current->EnterForeignCode();
    try {
      handler(this);
    } catch (...) {
      HandleUnhandledError(std::current_exception());
    }
    if (entered && !current->LeaveForeignCode()) return;
  }
  // Letting go of the last reference may destroy the pool; nothing of it is
  // touched afterwards.
  auto self = TakeSelfReference();
  self.reset();
}

void TCustomThreadPool::TerminateAllThreads(bool force) {
  StopThreads(force);
  EndTerminationWhenEmpty();
}

void TCustomThreadPool::EndTerminationWhenEmpty() {
  std::lock_guard lock(fLock);
  if (fThreads.empty()) fTerminated.store(false);
}

void TCustomThreadPool::StopThreads(bool force) {
  {
    std::unique_lock lock(fLock);
    if (fThreads.empty()) {
      lock.unlock();
      if (force) {
        // Threads that left the list may still be running their last steps.
        while (auto ended = NextThreadToHardTerminate()) HardTerminate(ended);
      }
      auto self = TakeSelfReference();
      return;
    }
    fTerminated.store(true);
    for (auto thread = fThreads.rbegin(); thread != fThreads.rend(); ++thread) {
      (*thread)->Terminate();
      // Ending is requested before a suspended thread is started, so it finds the request already
      // there. It has to be started at all because only a running thread can reach its end.
      if ((*thread)->Suspended()) (*thread)->Start();
    }
  }
  if (force) {
    ProcessSynchronize();
    while (auto thread = NextThreadToHardTerminate()) HardTerminate(thread);
  }
  ProcessSynchronize();
}

// Skips the calling thread, which cannot wait for its own end. HardTerminate removes each thread
// it is given from both lists, so repeated calls run out of threads.
std::shared_ptr<TQelThread> TCustomThreadPool::NextThreadToHardTerminate() {
  std::lock_guard lock(fLock);
  const auto* current = CurrentPoolThread();
  for (const auto* list : {&fThreads, &fEndedThreads}) {
    for (const auto& thread : *list)
      if (thread.get() != current) return thread;
  }
  return nullptr;
}

void TCustomThreadPool::HardTerminate(const std::shared_ptr<TQelThread>& thread) {
  using namespace std::chrono_literals;
  bool abandoned = false;
  if (!thread->Finished()) {
    thread->Terminate();
    if (thread->Suspended()) thread->Start();
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(MaxTimeUntilHardTerminate());
    // A thread that waits for the main thread can finish while the main
    // thread waits here, since the main thread keeps running posted calls.
    while (!thread->WaitFor(10ms)) {
      ProcessSynchronize();
      // Passing the deadline is not enough: while TryDetachFromPool refuses, the loop goes on
      // waiting in steps of 10 ms.
      if (std::chrono::steady_clock::now() >= deadline && thread->TryDetachFromPool()) {
        abandoned = true;
        break;
      }
    }
  }
  // Taken only after the wait, because an ending thread needs this lock in RemoveThread.
  std::lock_guard lock(fLock);
  if (abandoned) {
    TCommonMessageManager::WriteDebug(thread->HardTerminationText(), kLogCategory);
    TCommonMessageManager::WriteWarning(
        "Thread %s did not end within %d ms; it cannot be stopped from outside and is left to end on its own.",
        {thread->ClassName(), static_cast<long long>(MaxTimeUntilHardTerminate())}, kLogCategory);
    thread->SetStatus(TTaskStatus::Canceled);
    thread->Abandon();
    ThreadAbandoned(*thread);
  }
  // Both lists are searched, since the thread may have moved from one to the other during the
  // wait.
  EraseThread(fEndedThreads, *thread);
  if (EraseThread(fThreads, *thread)) fThreadCount.store(static_cast<int>(fThreads.size()));
}

void TCustomThreadPool::ReapFinishedThreads() {
  // Under fLock. Joining a finished thread waits only for its last instructions.
  std::erase_if(fEndedThreads, [](const auto& thread) {
    if (!thread->Finished()) return false;
    thread->WaitFor();
    return true;
  });
}

namespace detail {

void DestroyThreadPool(TCustomThreadPool* pool) noexcept {
  auto destroy = [pool] {
    pool->BeforeDestruction();
    delete pool;
  };
  auto* current = dynamic_cast<TQelThread*>(TThread::CurrentThread());
  // A pool thread that drops the last reference cannot wait for its own end, so in that case the
  // shutdown and the delete move to a helper thread.
  if (current == nullptr || current->ThreadPool() != pool) {
    destroy();
    return;
  }
  try {
    std::thread(destroy).detach();
  } catch (...) {
    // Without a helper thread the pool cannot end safely; keeping it is the
    // lesser harm.
    TCommonMessageManager::WriteError("A thread pool released on its own thread could not be shut down.",
                                      kLogCategory);
  }
}

}  // namespace detail

}  // namespace qel
