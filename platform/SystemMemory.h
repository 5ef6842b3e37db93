#pragma once
// How much memory the system can still give without swapping, and giving
// back what this process has freed.

#include <cstdint>

namespace qel::platform {

// Available physical memory in bytes (MemAvailable of /proc/meminfo, else
// free plus buffer memory); -1 when the system does not tell.
[[nodiscard]] std::int64_t GetFreeAvailableMemory() noexcept;

// Hands the memory that this process has freed but the allocator still keeps
// (free pages inside its heaps, of every thread's arena) back to the system,
// so that the resident set shrinks to what is in use. Takes a while on a
// large heap: call it after big structures were freed, not per allocation.
void ReleaseFreedMemory() noexcept;

}  // namespace qel::platform
