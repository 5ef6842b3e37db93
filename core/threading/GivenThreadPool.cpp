/*
 * Admits threads made by the caller and, when one leaves, starts the first suspended one if fewer
 * than the maximum are running.
 */
#include "core/threading/GivenThreadPool.h"

#include "core/Exceptions.h"

namespace qel {

int TThreadPool::Add(std::shared_ptr<TQelThread> thread) {
  if (!thread) throw EArgumentNilException("Item");
  if (Terminated()) thread->Terminate();
  return TCustomThreadPool::Add(std::move(thread));
}

int TThreadPool::RunningThreadCount() const {
  std::lock_guard lock(Lock());
  int running = 0;
  for (const auto& thread : Threads())
    if (!thread->Suspended() && thread->Status() != TTaskStatus::Completed) ++running;
  return running;
}

void TThreadPool::ThreadRemoved() {
  // Held over both count and start, so that two ending threads cannot fill the same free place.
  std::lock_guard lock(Lock());
  if (RunningThreadCount() >= MaxRunningThreads()) return;
  for (const auto& thread : Threads()) {
    if (thread->Suspended()) {
      thread->Start();
      return;
    }
  }
}

}  // namespace qel
