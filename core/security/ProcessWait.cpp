#include <chrono>

#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "core/security/Process.h"
#include "core/system/SysUtils.h"
#include "platform/OsError.h"

namespace qel {
namespace {

// What a wait of one step answered, as the numbers the debug lines give:
// 0 ended, 258 time-out, 0xFFFFFFFF failed.
constexpr std::uint32_t kWaitEnded = 0;
constexpr std::uint32_t kWaitTimedOut = 258;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFF;

std::uint32_t WaitStep(TProcessHandle& handle, const std::uint32_t interval) {
  const auto step = interval == TProcess::kInfinite ? std::chrono::milliseconds(-1) : std::chrono::milliseconds(interval);
  switch (handle.Wait(step)) {
    case platform::TProcessWait::Ended: return kWaitEnded;
    case platform::TProcessWait::Running: return kWaitTimedOut;
    case platform::TProcessWait::Failed: break;
  }
  return kWaitFailed;
}

}  // namespace

TWaitResult WaitForTermination(TProcessHandle& handle, const std::uint32_t timeout, std::uint32_t interval) {
  const std::uint64_t start = TSystem::TickCount();
  interval = std::min(interval, timeout);
  TMessageManager::Write("WaitForTermination: Using a timeout of %d milliseconds.", {timeout}, TMessageLevel::mlDebug);
  for (;;) {
    TMessageManager::Write("WaitForTermination: Calling WaitForSingleObject with a polling interval of %d milliseconds.",
                           {interval}, TMessageLevel::mlDebug);
    const std::uint32_t answer = WaitStep(handle, interval);
    TMessageManager::Write("WaitForTermination: Return code of WaitForSingleObject: %d", {answer},
                           TMessageLevel::mlDebug);
    if (answer == kWaitEnded) return TWaitResult::wrSignaled;
    if (answer != kWaitTimedOut) return TWaitResult::wrError;
    if (timeout != TProcess::kInfinite && TSystem::TickCount() - start >= timeout) return TWaitResult::wrTimeout;
  }
}

std::int32_t TProcess::GetExitCode(TProcessHandle& handle) {
  if (!handle.IsValid()) throw EOSError(platform::winerror::ERROR_INVALID_HANDLE);
  if (handle.Wait(std::chrono::milliseconds(0)) == platform::TProcessWait::Running) return kStillActive;
  if (const auto status = handle.ExitStatus()) return *status;
  throw EOSError(platform::winerror::ERROR_ACCESS_DENIED);
}

TProcessHandle TProcess::GetHandle(const int processId) { return TProcessHandle::Open(processId); }

bool TProcess::IsRunningByHandle(TProcessHandle& processHandle) {
  if (!processHandle.IsValid()) return false;
  return WaitForTermination(processHandle, 5, 5000) == TWaitResult::wrTimeout;
}

bool TProcess::IsRunningByProcessID(const int processId) {
  TProcessHandle handle = GetHandle(processId);
  return IsRunningByHandle(handle);
}

bool TProcess::IsRunning(std::string_view processName) {
  TProcessHandle handle = GetHandle(processName);
  return IsRunningByHandle(handle);
}

std::uint32_t TProcess::TerminateByHandle(TProcessHandle& handle, const bool closeHandle) {
  std::uint32_t error = handle.Kill();
  if (error == 0 && WaitForTermination(handle, kInfinite, 5000) != TWaitResult::wrSignaled)
    error = platform::winerror::ERROR_INVALID_HANDLE;
  if (closeHandle) handle.Close();
  return error;
}

std::uint32_t TProcess::TerminateByID(const int processId) {
  TProcessHandle handle = GetHandle(processId);
  return TerminateByHandle(handle, true);
}

std::uint32_t TProcess::Terminate(std::string_view processName) { return TerminateByID(GetPID(processName)); }

}  // namespace qel
