/*
 * Runs an object's work on its own system thread and keeps the object alive until that work is
 * over. Start launches Run, which executes the work, records an escaped exception, calls the
 * termination handler and then signals the end to waiting threads. Separate locks guard the
 * handle, the handler and the finish state, so none of them is held while foreign code runs.
 */
#include "core/threading/Thread.h"

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "platform/Thread.h"

namespace qel {
namespace {

// Stays null on threads that were not started through this class.
thread_local TThread* tCurrentThread = nullptr;

}  // namespace

TThread::~TThread() {
  try {
    JoinUnlessSelf();
  } catch (...) {
    // A destructor cannot report; joining only fails on broken handles.
  }
}

void TThread::JoinUnlessSelf() {
  // The handle is taken out under the lock and joined outside it, so of two callers only one joins
  // and the other finds nothing to do.
  std::thread handle;
  {
    std::lock_guard lock(fHandleLock);
    handle = std::move(fHandle);
  }
  if (!handle.joinable()) return;
  // True when Run drops the last reference and the destructor runs on the thread itself, which
  // cannot join itself.
  if (handle.get_id() == std::this_thread::get_id())
    handle.detach();
  else
    handle.join();
}

void TThread::Start() {
  std::lock_guard lock(fHandleLock);
  if (fStarted.load()) return;
  // Throws when no shared_ptr owns the object; as this comes before the flag is set, the thread
  // still counts as not started.
  auto self = shared_from_this();
  fStarted.store(true, std::memory_order_release);
  try {
    fHandle = std::thread([this, self = std::move(self)]() mutable { Run(std::move(self)); });
  } catch (...) {
    // Lets a later Start try again after the system refused a thread.
    fStarted.store(false, std::memory_order_release);
    throw;
  }
  // Run stores the same id, so it is known both when Start returns and when the work begins,
  // whichever comes first.
  fThreadID.store(fHandle.get_id());
}

void TThread::Terminate() {
  fTerminated.store(true, std::memory_order_release);
  TerminatedSet();
}

void TThread::WaitFor() {
  if (Suspended()) throw EInvalidOperation("Cannot wait for a thread that was never started.");
  if (ThreadID() == std::this_thread::get_id()) throw EInvalidOperation("A thread cannot wait for itself.");
  {
    std::unique_lock lock(fFinishLock);
    // Finished is set under this lock, so the signal cannot slip in between the check and the
    // wait.
    fFinishedSignal.wait(lock, [this] { return Finished(); });
  }
  JoinUnlessSelf();
}

bool TThread::WaitFor(std::chrono::milliseconds timeout) {
  if (Suspended()) throw EInvalidOperation("Cannot wait for a thread that was never started.");
  if (ThreadID() == std::this_thread::get_id()) throw EInvalidOperation("A thread cannot wait for itself.");
  {
    std::unique_lock lock(fFinishLock);
    // After a timeout the handle is untouched, so the caller can wait again.
    if (!fFinishedSignal.wait_for(lock, timeout, [this] { return Finished(); })) return false;
  }
  // Only the last instructions of the thread function remain.
  JoinUnlessSelf();
  return true;
}

void TThread::Abandon() {
  std::lock_guard lock(fHandleLock);
  fAbandoned.store(true, std::memory_order_release);
  // With the handle gone, the destructor has nothing to join and cannot block on a thread that
  // never ends.
  if (fHandle.joinable()) fHandle.detach();
}

std::exception_ptr TThread::FatalException() const {
  std::lock_guard lock(fFinishLock);
  return fFatalException;
}

void TThread::SetOnTerminate(TNotifyEvent handler) {
  std::lock_guard lock(fHandlerLock);
  fOnTerminate = std::move(handler);
}

TThread* TThread::CurrentThread() noexcept { return tCurrentThread; }

void TThread::NameThreadForDebugging(std::string_view name) noexcept {
  platform::SetCurrentThreadName(name);
}

void TThread::DoTerminate() {
  TNotifyEvent handler;
  {
    std::lock_guard lock(fHandlerLock);
    // Copied so that the lock is free during the call and the handler may itself call
    // SetOnTerminate.
    handler = fOnTerminate;
  }
  if (handler) SynchronizeWithMainThread([&] { handler(this); });
}

// Nothing may escape a noexcept function without ending the program, so work and termination are
// caught separately. The error is stored before DoTerminate so that the handler can read it, and
// Finished comes last so that WaitFor returns only after the handler is done.
void TThread::Run(std::shared_ptr<TThread> self) noexcept {
  tCurrentThread = this;
  fThreadID.store(std::this_thread::get_id());
  fOsThreadId.store(platform::CurrentOsThreadId());
  std::exception_ptr fatal;
  try {
    RunExecute();
  } catch (...) {
    fatal = std::current_exception();
  }
  {
    std::lock_guard lock(fFinishLock);
    fFatalException = fatal;
  }
  try {
    DoTerminate();
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
  {
    std::lock_guard lock(fFinishLock);
    fFinished.store(true, std::memory_order_release);
  }
  fFinishedSignal.notify_all();
  tCurrentThread = nullptr;
  // Dropping `self` may destroy the object here; the destructor then lets
  // the thread go instead of joining itself.
  self.reset();
}

bool ProcessSynchronize() {
  if (!IsMainThread()) return false;
  return PumpMainThreadQueue() > 0;
}

}  // namespace qel
