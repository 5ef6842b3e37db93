/*
 * Reads, overwrites and appends 16-bit and 32-bit values lowest byte first, whatever the byte
 * order of the host. The Append functions grow the vector, while WriteLong fills in bytes that
 * must already exist.
 */
#pragma once
// Little-endian fields of the self-relative security structures (descriptors,
// ACLs, ACEs). Callers check the bounds before reading.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qel::platform::security_bytes {

inline std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // For example, the bytes 30 00 (hex) give 48.
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t ReadLong(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Each byte is widened to unsigned before the shift; as a promoted int, a high byte of 0x80 or
  // more would reach the sign bit.
  return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) | (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline void WriteLong(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void AppendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// 0x1200A9 is appended as A9 00 12 00 (hex).
inline void AppendLong(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace qel::platform::security_bytes
