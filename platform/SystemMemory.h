#pragma once
// How much memory the system can still give without swapping.

#include <cstdint>

namespace qel::platform {

// Available physical memory in bytes (MemAvailable of /proc/meminfo, else
// free plus buffer memory); -1 when the system does not tell.
[[nodiscard]] std::int64_t GetFreeAvailableMemory() noexcept;

}  // namespace qel::platform
