#pragma once
// The one way work hands a call to the main thread. The program's event loop
// installs its own queue; until then (tests, console mode) calls wait in a
// queue that the main thread empties with PumpMainThreadQueue.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace qel {

using TMainThreadCall = std::function<void()>;

class IMainThreadQueue {
 public:
  virtual ~IMainThreadQueue() = default;
  // Runs the call on the main thread later; never waits.
  virtual void Post(TMainThreadCall call) = 0;
  // Runs the call on the main thread and waits until it has run; an exception
  // it raises reaches the caller. Runs the call at once on the main thread.
  virtual void PostAndWait(TMainThreadCall call) = 0;
  // Runs the calls waiting so far, on the calling (main) thread; waits up to
  // `wait` for the first one. Returns how many ran. Code that waits on the main
  // thread for a worker uses it so that the worker's own posted calls can run.
  virtual std::size_t Pump(std::chrono::milliseconds wait) = 0;
};

// PostAndWait over a queue's Post: runs the call at once on the main thread,
// else posts it and waits for it, handing its exception to the caller.
void PostAndWaitThrough(IMainThreadQueue& queue, TMainThreadCall call);

// The queue that calls go to; the pumped queue below unless one was installed.
std::shared_ptr<IMainThreadQueue> MainThreadQueue();
// Installs the event loop's queue; an empty pointer goes back to the pumped queue.
void SetMainThreadQueue(std::shared_ptr<IMainThreadQueue> queue);

// Short forms of the two operations of the current queue.
void QueueToMainThread(TMainThreadCall call);
void SynchronizeWithMainThread(TMainThreadCall call);

// Pump of the current queue. An exception of a posted call goes to the handler
// of unhandled errors.
std::size_t PumpMainThreadQueue(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

// Receives errors that escaped a call posted to the main thread; by default
// they are written to standard error.
using TUnhandledErrorHandler = std::function<void(std::exception_ptr)>;
void SetUnhandledErrorHandler(TUnhandledErrorHandler handler);
void HandleUnhandledError(std::exception_ptr error) noexcept;

}  // namespace qel
