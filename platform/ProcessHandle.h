#pragma once
// A handle on a running process: its process descriptor (pidfd), which names
// that one process even after its id has been handed to another, and can be
// waited on with a time-out. A handle on a child of this process owns the
// child: its exit status is collected through the handle, or, when the handle
// goes before the child ends, by a thread of its own, so that no finished
// child stays behind as a zombie.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/FileDescriptor.h"

namespace qel::platform {

enum class TProcessWait {
  Ended,    // the process has ended
  Running,  // the time-out passed first
  Failed,   // the handle is invalid or the wait failed
};

class TProcessHandle {
 public:
  TProcessHandle() noexcept = default;
  TProcessHandle(const TProcessHandle&) = delete;
  TProcessHandle& operator=(const TProcessHandle&) = delete;
  TProcessHandle(TProcessHandle&& other) noexcept;
  TProcessHandle& operator=(TProcessHandle&& other) noexcept;
  ~TProcessHandle();

  // Any running process by its id; an invalid handle when it cannot be opened
  // (LastOSError tells why). Its exit status stays its parent's.
  [[nodiscard]] static TProcessHandle Open(int processId);
  // A child of this process that nobody has waited for yet; the handle takes
  // over collecting its exit status.
  [[nodiscard]] static TProcessHandle AdoptChild(int processId);

  [[nodiscard]] bool IsValid() const noexcept { return fProcessId > 0; }
  [[nodiscard]] int ProcessId() const noexcept { return fProcessId; }
  [[nodiscard]] bool IsChild() const noexcept { return fChild; }

  // Waits at most timeout for the process to end; a negative time-out waits
  // without a limit.
  [[nodiscard]] TProcessWait Wait(std::chrono::milliseconds timeout);
  // The exit status of an ended child (as ExitCodeOfStatus gives it); none
  // while the process runs, and none for a process that is not this one's
  // child, whose status only its parent receives.
  [[nodiscard]] std::optional<int> ExitStatus();
  // Ends the process with SIGKILL; 0 or the error number.
  [[nodiscard]] std::uint32_t Kill() noexcept;
  // Gives the handle up (a child goes to the background reaper).
  void Close() noexcept;

 private:
  TProcessHandle(TFileDescriptor processDescriptor, int processId, bool child) noexcept;
  // A child whose status was collected: it has ended, and its id may already
  // name another process.
  [[nodiscard]] bool Collected() const noexcept { return fExitStatus.has_value(); }
  // Collects a child's status without blocking; true once it has ended.
  bool CollectChild() noexcept;

  TFileDescriptor fDescriptor;
  int fProcessId = 0;
  bool fChild = false;
  std::optional<int> fExitStatus;
};

}  // namespace qel::platform
