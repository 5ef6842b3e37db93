#include "platform/Process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/ChildProcess.h"
#include "platform/OsError.h"
#include "platform/ProcessReaper.h"

namespace qel::platform {

namespace {

bool IsExecutableProgramFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Spawns the program; 0 or the error number, the child's id in pid.
// With ownGroup the child leads a new process group, so that it can be killed
// together with whatever it starts.
std::uint32_t SpawnProcess(const std::string& path, const std::vector<std::string>& arguments,
                           const std::string& workingFolder, pid_t& pid, const bool ownGroup = false) {
  TSpawnOptions options;
  options.WorkingFolder = workingFolder;
  options.OwnGroup = ownGroup;
  TSpawnedChild child;
  if (const std::uint32_t error = SpawnChild(path, arguments, options, child); error != 0) return error;
  pid = child.ProcessId;
  return 0;
}

}  // namespace

int ExitCodeOfStatus(const int status) noexcept {
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

void ReapStartedProcess(const pid_t pid, std::function<void(int exitCode)> onExit) {
  std::thread([pid, onExit = std::move(onExit)] {
    int status = 0;
    int reaped = 0;
    while ((reaped = ::waitpid(pid, &status, 0)) == -1 && errno == EINTR) {
    }
    if (reaped == pid && onExit) onExit(ExitCodeOfStatus(status));
  }).detach();
}

std::uint32_t StartProcess(const std::string& path, const std::vector<std::string>& arguments,
                           const std::string& workingFolder, int* processId) {
  pid_t pid = 0;
  if (const std::uint32_t error = SpawnProcess(path, arguments, workingFolder, pid); error != 0) return error;
  ReapStartedProcess(pid);
  if (processId) *processId = pid;
  return 0;
}

std::uint32_t StartWatchedProcess(const std::string& path, const std::vector<std::string>& arguments,
                                  const std::string& workingFolder, TProcessExitHandler onExit) {
  pid_t pid = 0;
  if (const std::uint32_t error = SpawnProcess(path, arguments, workingFolder, pid); error != 0) return error;
  ReapStartedProcess(pid, std::move(onExit));
  return 0;
}

std::uint32_t RunProcessAndWait(const std::string& path, const std::vector<std::string>& arguments, int* exitCode) {
  pid_t pid = 0;
  if (const std::uint32_t error = SpawnProcess(path, arguments, {}, pid); error != 0) return error;
  int status = 0;
  while (::waitpid(pid, &status, 0) == -1) {
    if (errno != EINTR) return WinErrorFromErrno(errno);
  }
  if (exitCode) *exitCode = ExitCodeOfStatus(status);
  return 0;
}

std::uint32_t RunProcessWithTimeout(const std::string& path, const std::vector<std::string>& arguments,
                                    const std::chrono::milliseconds timeout, int* exitCode) {
  pid_t pid = 0;
  if (const std::uint32_t error = SpawnProcess(path, arguments, {}, pid, true); error != 0) return error;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polled with a growing pause: the kernel gate has no process descriptors
  // to wait on with a time-out, and short programs end within the first steps.
  // The child is only seen ended (not reaped) until its group has been
  // killed, so the group id cannot have been handed to another process.
  auto pause = std::chrono::milliseconds(1);
  bool overran = false;
  for (;;) {
    siginfo_t info{};
    const int polled = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (polled == 0 && info.si_pid == pid) break;
    if (polled == -1 && errno != EINTR) return WinErrorFromErrno(errno);
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      overran = true;
      break;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  // Whatever the program left running in its group goes with it.
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  if (overran) return winerror::ERROR_TIMEOUT;
  if (exitCode) *exitCode = ExitCodeOfStatus(status);
  return 0;
}

std::string FindProgramInPath(const std::string_view name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    std::string path(name);
    return IsExecutableProgramFile(path) ? path : std::string();
  }
  const char* const variable = std::getenv("PATH");
  const std::string_view folders = variable ? variable : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string_view::npos) end = folders.size();
    // An empty entry is the current folder, which a program never searches here.
    if (const std::string_view folder = folders.substr(start, end - start); !folder.empty()) {
      std::string candidate(folder);
      if (candidate.back() != '/') candidate += '/';
      candidate.append(name);
      if (IsExecutableProgramFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace qel::platform
