#pragma once
// Helpers for any thread: stopping one safely, sleeping while watching for
// termination, and the process priority class and display text of a thread
// priority.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/threading/Thread.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

// The application's terminating flag, set by the application when it begins
// to shut down.
[[nodiscard]] bool ApplicationTerminating() noexcept;
void SetApplicationTerminating(bool value) noexcept;

// On a thread of this program: its terminated flag; on the main thread:
// whether the application is terminating; on any other thread: false.
[[nodiscard]] bool CurrentThreadTerminated() noexcept;

// Sleeps in 50-ms steps until at least `milliseconds` have passed; ends early
// once the current thread is terminated or the application is terminating.
void SleepFor(int milliseconds);

namespace detail {
// Asks the thread to end and waits up to the limit; the wait also ends when
// `callerLetGo` turns true. Yields false when the thread was abandoned.
bool StopThread(const std::shared_ptr<TThread>& thread, const std::function<bool()>& callerLetGo,
                std::uint32_t timeUntilHardTerminate) noexcept;
}  // namespace detail

// Asks the thread to end and waits up to `timeUntilHardTerminate` ms, on the
// main thread running posted calls meanwhile (so that the thread can finish a
// call that waits for the main thread). A thread that does not end in time is
// abandoned: Linux cannot stop it from outside, so it runs on and frees
// itself when it ends. The caller's variable is emptied; when the thread's own
// end handler empties it first, nothing more is done. Never raises.
template <class T>
  requires std::derived_from<T, TThread>
void TerminateSecure(std::shared_ptr<T>& thread, std::uint32_t timeUntilHardTerminate) noexcept {
  if (!thread) return;
  const std::shared_ptr<TThread> held = thread;
  detail::StopThread(held, [&thread] { return thread == nullptr; }, timeUntilHardTerminate);
  thread.reset();
}

// The Windows process priority class for a thread priority (the program's
// stored vocabulary). Raises EUnknownEnumException for a value outside the enumeration.
[[nodiscard]] std::uint32_t PriorityToProcessPriority(TThreadPriority priority);

// The translated display text ("Idle" ... "Realtime"); empty for a value
// outside the enumeration.
[[nodiscard]] std::string PriorityToStr(TThreadPriority priority);

}  // namespace qel
