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

// From the first call on, every allocation of 1 MiB or more is a mapping of
// its own, unmapped when freed. By default glibc raises that limit each
// time such a block is freed (up to 32 MiB), after which the large arrays of
// an index lie in the heap and what they leave behind stays resident. The
// threshold for giving back a heap's top, which those frees raised as well,
// goes back to its default and stays there.
void KeepLargeAllocationsMapped() noexcept;

}  // namespace qel::platform
