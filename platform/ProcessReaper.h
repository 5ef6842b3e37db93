#pragma once
// Collecting the exit status of a child that nobody waits for any more, so
// that a long-running program leaves no finished children behind as zombies.

#include <sys/types.h>

#include <functional>

namespace qel::platform {

// A program's exit status as a shell gives it: the code it ended with, or
// 128 plus the number of the signal that ended it.
[[nodiscard]] int ExitCodeOfStatus(int status) noexcept;

// Waits for the child on a thread of its own, so that its exit status is
// collected whenever it ends, however long it runs; the status then goes to
// onExit (when given).
void ReapStartedProcess(pid_t pid, std::function<void(int exitCode)> onExit = {});

}  // namespace qel::platform
