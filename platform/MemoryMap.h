#pragma once
// Read-only views of a file's bytes mapped into memory. Views start on a page
// boundary (the Linux counterpart of the allocation granularity). Failures
// come back as the program's error numbers (OsError.h).

#include <cstddef>
#include <cstdint>

namespace qel::platform {

struct TMemoryMap {
  // The page size; views must start at a multiple of it.
  [[nodiscard]] static std::uint32_t PageSize() noexcept;

  // Whether the descriptor can be mapped for reading at all: a readable
  // descriptor of a file that is not empty. Answers the error that mapping
  // would give otherwise.
  [[nodiscard]] static std::uint32_t CheckMappable(int descriptor) noexcept;

  // Maps length bytes (at least 1) from offset (a multiple of PageSize) for
  // reading, told to the system as a sequential walk.
  [[nodiscard]] static std::uint32_t MapReadOnly(int descriptor, std::int64_t offset, std::size_t length,
                                                 const std::byte*& view) noexcept;
  [[nodiscard]] static std::uint32_t Unmap(const std::byte* view, std::size_t length) noexcept;
};

}  // namespace qel::platform
