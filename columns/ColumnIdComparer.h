#pragma once
// Equality and hash of column ids for dictionaries, with the hash that
// stored and exchanged tables of column ids use: Bob Jenkins' lookup3
// (hashlittle) over the 20 bytes of the id, initial value 0.

#include <cstddef>
#include <cstdint>

#include "columns/ShellColumnId.h"

namespace qel {

// lookup3's hashlittle over the bytes.
[[nodiscard]] std::uint32_t BobJenkinsHash(const void* data, std::size_t length, std::uint32_t initialValue) noexcept;

// Usable as both the hash and the equality of an unordered container.
struct TShellColumnIdComparer {
  // Equal format GUID and property id.
  [[nodiscard]] bool Equals(const TShellColumnId& left, const TShellColumnId& right) const noexcept {
    return left == right;
  }
  // The hash of the 16 bytes of the format GUID (in its binary layout: D1, D2
  // and D3 little-endian, then D4) followed by the property id, little-endian.
  [[nodiscard]] std::uint32_t GetHashCode(const TShellColumnId& id) const noexcept;

  bool operator()(const TShellColumnId& left, const TShellColumnId& right) const noexcept {
    return Equals(left, right);
  }
  std::size_t operator()(const TShellColumnId& id) const noexcept { return GetHashCode(id); }
};

}  // namespace qel
