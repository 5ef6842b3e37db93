#pragma once
// Private memory mapped straight from the system, aligned as asked and given
// back to it the moment it is unmapped: the heap would keep large aligned
// blocks of a freed result list in its free lists, resident, and round
// their alignment with waste of its own.

#include <cstddef>

namespace qel::platform {

// pBytes of zeroed, readable and writable memory starting on a multiple of
// pAlignment (a power of two; the page size at least). Its pages become
// resident as they are first written. nullptr when the system gives no
// memory.
[[nodiscard]] void* MapPrivateMemory(std::size_t pBytes, std::size_t pAlignment) noexcept;

// Gives back what MapPrivateMemory returned, with the same size.
void UnmapPrivateMemory(void* pMemory, std::size_t pBytes) noexcept;

}  // namespace qel::platform
