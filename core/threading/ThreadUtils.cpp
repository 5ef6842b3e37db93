/*
 * Stops threads, sleeps in steps that termination can cut short, and maps thread priorities to
 * numbers and texts. One process-wide atomic flag says that the application is ending; the main
 * thread answers with it, a thread object with its own flag. Stopping sets the thread's flag, then
 * alternates short waits with running posted calls until the thread ends or the time is up.
 */
#include "core/threading/ThreadUtils.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/CommonMessageManager.h"

namespace qel {
namespace {

std::atomic<bool> gApplicationTerminating{false};

}  // namespace

bool ApplicationTerminating() noexcept { return gApplicationTerminating.load(); }

void SetApplicationTerminating(bool value) noexcept { gApplicationTerminating.store(value); }

bool CurrentThreadTerminated() noexcept {
  if (IsMainThread()) return ApplicationTerminating();
  const auto* thread = TThread::CurrentThread();
  return thread != nullptr && thread->Terminated();
}

void SleepFor(int milliseconds) {
  constexpr auto kStep = std::chrono::milliseconds(50);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
    // The second test matters on a worker, where CurrentThreadTerminated looks only at that
    // thread's own flag.
    if (CurrentThreadTerminated() || ApplicationTerminating()) return;
    // Each step is a full one, so SleepFor(120) takes three of them, about 150 ms.
    std::this_thread::sleep_for(kStep);
  }
}

namespace detail {

bool StopThread(const std::shared_ptr<TThread>& thread, const std::function<bool()>& callerLetGo,
                std::uint32_t timeUntilHardTerminate) noexcept {
  using namespace std::chrono_literals;
  try {
    thread->Terminate();
    // WaitFor raises for both of these threads, so they leave here with only the flag set.
    if (thread->Suspended() || thread->ThreadID() == std::this_thread::get_id()) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeUntilHardTerminate);
    while (std::chrono::steady_clock::now() < deadline) {
      if (callerLetGo()) return true;
      // The wait is short because a thread whose end handler needs the main thread cannot finish
      // until ProcessSynchronize has run it.
      if (thread->WaitFor(5ms)) return true;
      ProcessSynchronize();
    }
    // Asked once more because the last pass may have let the thread end, and a limit of 0 skips
    // the loop altogether.
    if (callerLetGo() || thread->Finished()) return true;
    TCommonMessageManager::WriteWarning(
        "Thread %s did not end within %d ms; it cannot be stopped from outside and is left to end on its own.",
        {thread->ClassName(), static_cast<long long>(timeUntilHardTerminate)}, "Threading");
    thread->Abandon();
    return false;
  } catch (...) {
    // An exception leaving this noexcept function would end the process.
    return false;
  }
}

}  // namespace detail

std::uint32_t PriorityToProcessPriority(TThreadPriority priority) {
  switch (priority) {
    case TThreadPriority::tpIdle: return 0x40;
    case TThreadPriority::tpLowest:
    case TThreadPriority::tpLower: return 0x4000;
    case TThreadPriority::tpNormal: return 0x20;
    case TThreadPriority::tpHigher: return 0x8000;
    case TThreadPriority::tpHighest: return 0x80;
    case TThreadPriority::tpTimeCritical: return 0x100;
  }
  throw EUnknownEnumException::CreateFor(priority);
}

std::string PriorityToStr(TThreadPriority priority) {
  switch (priority) {
    case TThreadPriority::tpIdle: return Translate("Idle");
    case TThreadPriority::tpLowest: return Translate("Low");
    case TThreadPriority::tpLower: return Translate("Below normal");
    case TThreadPriority::tpNormal: return Translate("Normal");
    case TThreadPriority::tpHigher: return Translate("Above normal");
    case TThreadPriority::tpHighest: return Translate("High");
    case TThreadPriority::tpTimeCritical: return Translate("Realtime");
  }
  return {};
}

}  // namespace qel
