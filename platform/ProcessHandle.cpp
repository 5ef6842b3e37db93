#include "platform/ProcessHandle.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>
#include <utility>

#include "platform/OsError.h"
#include "platform/ProcessReaper.h"

namespace qel::platform {
namespace {

using Clock = std::chrono::steady_clock;

int OpenProcessDescriptor(const int processId) noexcept {
  return static_cast<int>(::syscall(SYS_pidfd_open, processId, 0));
}

// The milliseconds left until the deadline as poll takes them; -1 for none.
int PollTimeout(const std::optional<Clock::time_point>& deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

}  // namespace

TProcessHandle::TProcessHandle(TFileDescriptor processDescriptor, const int processId, const bool child) noexcept
    : fDescriptor(std::move(processDescriptor)), fProcessId(processId), fChild(child) {}

TProcessHandle::TProcessHandle(TProcessHandle&& other) noexcept
    : fDescriptor(std::move(other.fDescriptor)),
      fProcessId(std::exchange(other.fProcessId, 0)),
      fChild(std::exchange(other.fChild, false)),
      fExitStatus(std::exchange(other.fExitStatus, std::nullopt)) {}

TProcessHandle& TProcessHandle::operator=(TProcessHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fDescriptor = std::move(other.fDescriptor);
    fProcessId = std::exchange(other.fProcessId, 0);
    fChild = std::exchange(other.fChild, false);
    fExitStatus = std::exchange(other.fExitStatus, std::nullopt);
  }
  return *this;
}

TProcessHandle::~TProcessHandle() { Close(); }

TProcessHandle TProcessHandle::Open(const int processId) {
  if (processId <= 0) {
    errno = EINVAL;
    return {};
  }
  TFileDescriptor descriptor(OpenProcessDescriptor(processId));
  if (!descriptor.IsOpen()) return {};
  return TProcessHandle(std::move(descriptor), processId, false);
}

TProcessHandle TProcessHandle::AdoptChild(const int processId) {
  // A child that has not been waited for keeps its id, so the descriptor
  // opened now is the child's. Kernels without process descriptors (before
  // 5.3) still let a child be polled by its id.
  TFileDescriptor descriptor(OpenProcessDescriptor(processId));
  return TProcessHandle(std::move(descriptor), processId, true);
}

void TProcessHandle::Close() noexcept {
  if (fChild && !Collected() && fProcessId > 0) {
    try {
      ReapStartedProcess(fProcessId);
    } catch (...) {
      // No thread could be started: the child stays a zombie until this
      // process ends, which is all that is lost.
    }
  }
  fDescriptor.Close();
  fProcessId = 0;
  fChild = false;
  fExitStatus.reset();
}

bool TProcessHandle::CollectChild() noexcept {
  if (Collected()) return true;
  siginfo_t info{};
  int result = 0;
  while ((result = ::waitid(P_PID, static_cast<id_t>(fProcessId), &info, WEXITED | WNOHANG)) == -1 &&
         errno == EINTR) {
  }
  if (result != 0 || info.si_pid != fProcessId) return false;
  fExitStatus = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
  return true;
}

TProcessWait TProcessHandle::Wait(const std::chrono::milliseconds timeout) {
  if (!IsValid()) return TProcessWait::Failed;
  if (Collected()) return TProcessWait::Ended;
  std::optional<Clock::time_point> deadline;
  if (timeout.count() >= 0) deadline = Clock::now() + timeout;
  if (fDescriptor.IsOpen()) {
    for (;;) {
      pollfd entry{fDescriptor.Get(), POLLIN, 0};
      const int ready = ::poll(&entry, 1, PollTimeout(deadline));
      if (ready > 0) {
        if (fChild) static_cast<void>(CollectChild());
        return TProcessWait::Ended;
      }
      if (ready == 0) return TProcessWait::Running;
      if (errno != EINTR) return TProcessWait::Failed;
    }
  }
  if (!fChild) return TProcessWait::Failed;
  // Without a descriptor a child is polled, with a growing pause.
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    siginfo_t info{};
    const int polled = ::waitid(P_PID, static_cast<id_t>(fProcessId), &info, WEXITED | WNOHANG | WNOWAIT);
    if (polled == 0 && info.si_pid == fProcessId) {
      static_cast<void>(CollectChild());
      return TProcessWait::Ended;
    }
    if (polled == -1 && errno != EINTR) return TProcessWait::Failed;
    const auto now = Clock::now();
    if (deadline && now >= *deadline) return TProcessWait::Running;
    std::this_thread::sleep_for(deadline ? std::min<Clock::duration>(pause, *deadline - now) : pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

std::optional<int> TProcessHandle::ExitStatus() {
  if (!fChild) return std::nullopt;
  static_cast<void>(CollectChild());
  return fExitStatus;
}

std::uint32_t TProcessHandle::Kill() noexcept {
  if (!IsValid()) return winerror::ERROR_INVALID_HANDLE;
  // A collected child's id may name another process by now.
  if (Collected()) return WinErrorFromErrno(ESRCH);
  const long result = fDescriptor.IsOpen()
                          ? ::syscall(SYS_pidfd_send_signal, fDescriptor.Get(), SIGKILL, nullptr, 0)
                          : ::kill(fProcessId, SIGKILL);
  return result == 0 ? 0 : LastOSError();
}

}  // namespace qel::platform
