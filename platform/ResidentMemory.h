#pragma once
// Private memory mapped straight from the system, its pages made resident
// when mapped. Writing fresh pages one by one costs a page fault each, which
// on some machines costs more than the work that writes them; asking for the
// whole range in one call lets the system fill it in one pass.

#include <cstddef>

namespace qel::platform {

// pBytes of zeroed, readable and writable memory starting on a multiple of
// pAlignment (a power of two; the page size at least), resident when the
// system could make it so. nullptr when the system gives no memory.
[[nodiscard]] void* MapResidentMemory(std::size_t pBytes, std::size_t pAlignment) noexcept;

// Gives back what MapResidentMemory returned, with the same size.
void UnmapResidentMemory(void* pMemory, std::size_t pBytes) noexcept;

}  // namespace qel::platform
