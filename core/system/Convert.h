#pragma once
// 64-bit values and their two 32-bit halves, as file sizes, file times and
// file indexes come from the operating system.

#include <cstdint>

namespace qel {

struct TConvert {
  // The low word is taken unsigned: all bits set in Low stays 4294967295.
  [[nodiscard]] static constexpr std::int64_t DoubleDWORDToInt64(std::uint32_t low, std::uint32_t high) noexcept {
    return static_cast<std::int64_t>(DoubleDWORDToUInt64(low, high));
  }
  [[nodiscard]] static constexpr std::uint64_t DoubleDWORDToUInt64(std::uint32_t low, std::uint32_t high) noexcept {
    return (std::uint64_t{high} << 32) | std::uint64_t{low};
  }
  static constexpr void Int64ToDoubleDWord(std::int64_t value, std::uint32_t& low, std::uint32_t& high) noexcept {
    UInt64ToDoubleDWord(static_cast<std::uint64_t>(value), low, high);
  }
  static constexpr void UInt64ToDoubleDWord(std::uint64_t value, std::uint32_t& low, std::uint32_t& high) noexcept {
    low = static_cast<std::uint32_t>(value);
    high = static_cast<std::uint32_t>(value >> 32);
  }
};

}  // namespace qel
