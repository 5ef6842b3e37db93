#pragma once
// Outside tools run by window tests (xdotool, xclip, find, diff, ...),
// spawned with posix_spawn. The wait watches the tool itself (its exit and
// its output pipe) instead of Qt's notifications about it, which queue behind
// everything else the window has to do; a short nested event loop keeps the
// window answering what the tool asks of it (clipboard requests, typed keys)
// meanwhile.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include "platform/ChildProcess.h"
#include "platform/Process.h"
#include "platform/ProcessReaper.h"

namespace qel::testing {

struct TToolResult {
  int ExitCode = -1;  // -1: not started, or stopped at the time limit
  std::string Output;
};

struct TToolOptions {
  std::optional<std::string> Input;  // written to the tool's standard input
  // The tool's output is not read: a tool that leaves a child behind holding
  // its output (xclip keeping the clipboard) ends at once all the same.
  bool DiscardOutput = false;
  std::chrono::milliseconds Timeout{30000};
};

namespace tool_testing_detail {

inline void ReadAvailable(const int descriptor, std::string& output) {
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count > 0) {
      output.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count == -1 && errno == EINTR) continue;
    return;
  }
}

}  // namespace tool_testing_detail

// Runs the tool (found in PATH) to its end, at most options.Timeout, then
// kills it with whatever it started in its group.
inline TToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                           const TToolOptions& options = {}) {
  TToolResult result;
  const std::string path = platform::FindProgramInPath(program);
  if (path.empty()) return result;
  platform::TSpawnOptions spawn;
  spawn.OwnGroup = true;
  spawn.RedirectInput = options.Input.has_value();
  spawn.RedirectOutput = !options.DiscardOutput;
  spawn.DiscardOthers = options.DiscardOutput;
  platform::TSpawnedChild child;
  if (platform::SpawnChild(path, arguments, spawn, child) != 0) return result;
  if (options.Input) {
    const std::string& input = *options.Input;
    std::size_t written = 0;
    while (written < input.size()) {
      const ssize_t count = ::write(child.Input.Get(), input.data() + written, input.size() - written);
      if (count == -1 && errno == EINTR) continue;
      if (count <= 0) break;
      written += static_cast<std::size_t>(count);
    }
    child.Input.Close();
  }
  if (child.Output.Get() >= 0) ::fcntl(child.Output.Get(), F_SETFL, ::fcntl(child.Output.Get(), F_GETFL) | O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + options.Timeout;
  for (;;) {
    if (child.Output.Get() >= 0) tool_testing_detail::ReadAvailable(child.Output.Get(), result.Output);
    siginfo_t info{};
    const int polled = ::waitid(P_PID, static_cast<id_t>(child.ProcessId), &info, WEXITED | WNOHANG | WNOWAIT);
    if (polled == 0 && info.si_pid == child.ProcessId) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-child.ProcessId, SIGKILL);
      int status = 0;
      while (::waitpid(child.ProcessId, &status, 0) == -1 && errno == EINTR) {
      }
      return result;
    }
    // A short nested loop rather than processEvents(): it also runs the
    // deferred deletions, as waiting in an event loop does.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(3), &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (child.Output.Get() >= 0) {
    // What the tool wrote before it ended; a child it left behind holding the
    // pipe is not waited for.
    ::fcntl(child.Output.Get(), F_SETFL, ::fcntl(child.Output.Get(), F_GETFL) | O_NONBLOCK);
    tool_testing_detail::ReadAvailable(child.Output.Get(), result.Output);
  }
  int status = 0;
  while (::waitpid(child.ProcessId, &status, 0) == -1 && errno == EINTR) {
  }
  result.ExitCode = platform::ExitCodeOfStatus(status);
  return result;
}

// Starts the tool and does not wait for it; it is reaped when it ends.
// Returns its process id, 0 when it could not be started.
inline int StartTool(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string path = platform::FindProgramInPath(program);
  if (path.empty()) return 0;
  platform::TSpawnOptions spawn;
  spawn.DiscardOthers = true;
  platform::TSpawnedChild child;
  if (platform::SpawnChild(path, arguments, spawn, child) != 0) return 0;
  platform::ReapStartedProcess(child.ProcessId);
  return child.ProcessId;
}

}  // namespace qel::testing
