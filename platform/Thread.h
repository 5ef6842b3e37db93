#pragma once
// Naming and scheduling of the calling thread or of another thread of this
// process. Linux schedules each thread on its own, so a niceness set through a
// thread's kernel id affects that thread only. Raising a thread above normal
// needs privileges the program usually lacks; such requests answer false and
// change nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// The kernel keeps 15 bytes of a thread name; longer names are cut there,
// never inside a UTF-8 character.
inline constexpr std::size_t kMaxThreadNameBytes = 15;

// Names the calling thread for debuggers, `top -H` and crash reports.
void SetCurrentThreadName(std::string_view name) noexcept;
// The calling thread's name as the system holds it.
std::string CurrentThreadName();
// `name` shortened to what the system keeps.
std::string TruncatedThreadName(std::string_view name);

// The kernel's id of the calling thread (what process listings show).
int CurrentOsThreadId() noexcept;

// The numbers of the processors the calling thread may run on, ascending:
// fewer than the machine has when the process was confined (taskset, a
// container's cpuset). Threads started later inherit this set. Empty when
// the system does not say.
std::vector<int> CurrentThreadAffinity();
// Confines the calling thread to the given processors; false, changing
// nothing, when the system refuses (no processor given, or none of them
// usable by this process).
bool SetCurrentThreadAffinity(const std::vector<int>& processors);

// Niceness runs from -20 (most favoured) to 19 (least).
inline constexpr int kLowestNiceValue = 19;
inline constexpr int kHighestNiceValue = -20;

// Sets the niceness of a thread of this process; false when the system refuses.
bool SetThreadNiceValue(int osThreadId, int nice) noexcept;
std::optional<int> ThreadNiceValue(int osThreadId) noexcept;

// Background mode gives the calling thread the lowest CPU and I/O priority;
// leaving it restores what the thread had before. False when the system
// refuses (leaving needs the right to raise a thread's priority again).
bool SetCurrentThreadBackgroundMode(bool background) noexcept;

}  // namespace qel::platform
