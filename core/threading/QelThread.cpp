/*
 * Adds status, pausing, priority and a link to the owning pool to the basic thread. A started
 * thread passes through RunExecute and then DoTerminate, and both mark the stretches in which work
 * or handlers run. Only within such a stretch can the pool detach the thread; afterwards the
 * thread ends without notifying the pool.
 */
#include "core/threading/QelThread.h"

#include <chrono>
#include <thread>

#include "core/Exceptions.h"
#include "core/threading/CustomThreadPool.h"
#include "platform/Thread.h"

namespace qel {

int NiceValueOf(TThreadPriority priority) {
  switch (priority) {
    case TThreadPriority::tpIdle: return platform::kLowestNiceValue;
    case TThreadPriority::tpLowest: return 10;
    case TThreadPriority::tpLower: return 5;
    case TThreadPriority::tpNormal: return 0;
    case TThreadPriority::tpHigher: return -5;
    case TThreadPriority::tpHighest: return -10;
    case TThreadPriority::tpTimeCritical: return platform::kHighestNiceValue;
  }
  // Reached only by a value outside the enumeration; ApplyPriority swallows the exception.
  throw EUnknownEnumException::CreateFor(priority);
}

TQelThread::TQelThread(std::shared_ptr<ICancellationIndicator> cancellationIndicator)
    : fCancellationIndicator(std::move(cancellationIndicator)) {}

void TQelThread::Start() {
  auto waiting = TTaskStatus::WaitingToRun;
  // Only WaitingToRun becomes Running, so a thread paused before its start stays paused and blocks
  // at its first CheckCanceled.
  fStatus.compare_exchange_strong(waiting, TTaskStatus::Running);
  TThread::Start();
}

void TQelThread::SetPaused(bool value) {
  auto status = Status();
  for (;;) {
    TTaskStatus next = status;
    if (value && (status == TTaskStatus::WaitingToRun || status == TTaskStatus::Running))
      next = TTaskStatus::Paused;
    else if (!value && status == TTaskStatus::Paused)
      next = TTaskStatus::Running;
    // A failed exchange reloads status and the next state is worked out again, so a Completed set
    // in the meantime is not overwritten by Paused.
    if (next == status || fStatus.compare_exchange_weak(status, next)) return;
  }
}

void TQelThread::SetBackgroundMode(bool value) {
  if (fBackgroundMode.exchange(value) == value) return;
  platform::SetCurrentThreadBackgroundMode(value);
}

void TQelThread::SetPriority(TThreadPriority priority) {
  // Stored before the thread id is read, so a thread that is just starting can pick the value up
  // in RunExecute.
  fPriority.store(priority);
  ApplyPriority();
}

void TQelThread::ApplyPriority() noexcept {
  const int osThreadId = OsThreadId();
  if (osThreadId == 0) return;  // applied when the thread starts
  try {
    platform::SetThreadNiceValue(osThreadId, NiceValueOf(fPriority.load()));
  } catch (...) {
    // An unknown priority value changes nothing.
  }
}

bool TQelThread::CheckCanceled() {
  using namespace std::chrono_literals;
  while (Paused() && !Terminated()) std::this_thread::sleep_for(100ms);
  return Terminated() || (fCancellationIndicator && fCancellationIndicator->IsCancellationRequested());
}

std::string TQelThread::HardTerminationText() const {
  return "Terminating Thread " + ClassName() + " the hard way. Thread ID: " + std::to_string(OsThreadId());
}

void TQelThread::RunExecute() {
  if (fPriority.load() != TThreadPriority::tpNormal) ApplyPriority();
  const bool entered = EnterForeignCode();
  try {
    Execute();
  } catch (...) {
    // The stretch must be closed on this path too, or DoTerminate could not open its own; the
    // error then goes on to Run, which records it.
    if (entered) LeaveForeignCode();
    throw;
  }
  if (entered) LeaveForeignCode();
}

void TQelThread::DoTerminate() {
  // A thread the pool gave up on keeps the status Canceled it got then.
  if (DetachedFromPool()) {
    TThread::DoTerminate();
    return;
  }
  SetStatus(TTaskStatus::Completed);
  // The handler's error is held back so that the pool is notified first and does not go on
  // counting a thread that has ended.
  std::exception_ptr handlerError;
  const bool entered = EnterForeignCode();
  try {
    TThread::DoTerminate();
  } catch (...) {
    handlerError = std::current_exception();
  }
  const bool attached = !entered || LeaveForeignCode();
  if (attached) NotifyThreadPool();
  if (handlerError) std::rethrow_exception(handlerError);
}

void TQelThread::NotifyThreadPool() {
  // A thread that was never given to a pool has no one to notify.
  if (auto* pool = ThreadPool()) pool->ThreadTerminated(*this);
}

bool TQelThread::EnterForeignCode() noexcept {
  auto expected = TPoolLink::Attached;
  return fPoolLink.compare_exchange_strong(expected, TPoolLink::InForeignCode);
}

bool TQelThread::LeaveForeignCode() noexcept {
  auto expected = TPoolLink::InForeignCode;
  if (fPoolLink.compare_exchange_strong(expected, TPoolLink::Attached)) return true;
  // The failed exchange has put the actual state into expected, so only a detached thread gets
  // false.
  return expected != TPoolLink::Detached;
}

bool TQelThread::DetachedFromPool() const noexcept { return fPoolLink.load() == TPoolLink::Detached; }

// Competes with LeaveForeignCode for the same state, and exactly one of them wins: either the
// thread returns and may notify the pool, or the pool is rid of it. An attached thread is refused,
// as it may be calling the pool right now; repeating a successful detach succeeds again.
bool TQelThread::TryDetachFromPool() noexcept {
  auto expected = TPoolLink::InForeignCode;
  return fPoolLink.compare_exchange_strong(expected, TPoolLink::Detached) || expected == TPoolLink::Detached;
}

}  // namespace qel

