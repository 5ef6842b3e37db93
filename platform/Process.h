#pragma once
// Starting another program without waiting for it (the update installer runs
// after the program has stored its options; the file manager and the terminal
// are opened on folders). No shell is involved: the arguments reach the
// program exactly as given. A started program is reaped when it ends, so that
// a long-running program leaves no finished children behind as zombies.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// Starts the program at path (an absolute path, not searched in PATH) with the
// arguments, in workingFolder when one is given (else in this process's
// folder). Returns 0 or the program's error number of the failure (of the
// program or of the folder); on success processId (when given) receives the
// child's id.
[[nodiscard]] std::uint32_t StartProcess(const std::string& path, const std::vector<std::string>& arguments,
                                         const std::string& workingFolder = {}, int* processId = nullptr);

// Receives a started program's exit status (as RunProcessAndWait gives it),
// on the thread that reaped it, once the program has ended.
using TProcessExitHandler = std::function<void(int exitCode)>;

// Starts the program like StartProcess; when it ends, whenever that is, its
// exit status goes to onExit, on a thread of its own (never the caller's).
// onExit is not called when the program could not be started.
[[nodiscard]] std::uint32_t StartWatchedProcess(const std::string& path, const std::vector<std::string>& arguments,
                                                const std::string& workingFolder, TProcessExitHandler onExit);

// Starts the program like StartProcess and waits, without a time limit, for
// it to end. Returns 0 or the error number of the failure to start it; on
// success exitCode (when given) receives the program's exit status (128 plus
// the signal's number when a signal ended it).
[[nodiscard]] std::uint32_t RunProcessAndWait(const std::string& path, const std::vector<std::string>& arguments,
                                              int* exitCode = nullptr);

// Starts the program like StartProcess, in a process group of its own, and
// waits at most timeout for it to end. A program that overruns is killed with
// everything it started in its group, and reaped; the answer is then
// ERROR_TIMEOUT. Returns 0 or the error number of the failure to start it; on
// success exitCode (when given) receives the exit status as RunProcessAndWait
// gives it.
[[nodiscard]] std::uint32_t RunProcessWithTimeout(const std::string& path, const std::vector<std::string>& arguments,
                                                  std::chrono::milliseconds timeout, int* exitCode = nullptr);

// The program of that name in the folders of PATH (a name holding "/" is
// taken as it is): the first executable regular file; empty when there is none.
[[nodiscard]] std::string FindProgramInPath(std::string_view name);

}  // namespace qel::platform
