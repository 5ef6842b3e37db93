/*
 * Hashes column ids by laying them out as 20 fixed bytes and running lookup3's little-endian hash
 * over them. GetHashCode builds the bytes; BobJenkinsHash mixes full blocks of 12 and finishes
 * with the rest. Stored tables depend on the result, so no constant, rotation or step order may
 * change.
 */
#include "columns/ColumnIdComparer.h"

#include <array>
#include <bit>

namespace qel {
namespace {

// Built from single bytes, so neither the alignment of the data nor the byte order of the machine
// matters. Widening before the shift keeps a high byte out of the sign bit of an int.
std::uint32_t JenkinsReadLE32(const std::uint8_t* bytes) noexcept {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// The commas run the steps from left to right, and each step uses the values just changed.
// Unsigned arithmetic wraps, which the hash needs.
void JenkinsMix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) noexcept {
  a -= c, a ^= std::rotl(c, 4), c += b;
  b -= a, b ^= std::rotl(a, 6), a += c;
  c -= b, c ^= std::rotl(b, 8), b += a;
  a -= c, a ^= std::rotl(c, 16), c += b;
  b -= a, b ^= std::rotl(a, 19), a += c;
  c -= b, c ^= std::rotl(b, 4), b += a;
}

void JenkinsFinal(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) noexcept {
  c ^= b, c -= std::rotl(b, 14);
  a ^= c, a -= std::rotl(c, 11);
  b ^= a, b -= std::rotl(a, 25);
  c ^= b, c -= std::rotl(b, 16);
  a ^= c, a -= std::rotl(c, 4);
  b ^= a, b -= std::rotl(a, 14);
  c ^= b, c -= std::rotl(b, 24);
}

}  // namespace

std::uint32_t BobJenkinsHash(const void* data, std::size_t length, std::uint32_t initialValue) noexcept {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint32_t a = 0xDEADBEEF + static_cast<std::uint32_t>(length) + initialValue;
  std::uint32_t b = a;
  std::uint32_t c = a;
  // Greater than, not equal: a last block of exactly 12 bytes has to go through JenkinsFinal.
  while (length > 12) {
    a += JenkinsReadLE32(bytes);
    b += JenkinsReadLE32(bytes + 4);
    c += JenkinsReadLE32(bytes + 8);
    JenkinsMix(a, b, c);
    length -= 12;
    bytes += 12;
  }
  // Reached only for empty input, since the loop leaves 1 to 12 bytes of any other.
  if (length == 0) return c;
  // The last 1 to 12 bytes, zero-padded.
  std::array<std::uint8_t, 12> tail{};
  for (std::size_t i = 0; i < length; ++i) tail[i] = bytes[i];
  a += JenkinsReadLE32(tail.data());
  if (length > 4) b += JenkinsReadLE32(tail.data() + 4);
  if (length > 8) c += JenkinsReadLE32(tail.data() + 8);
  JenkinsFinal(a, b, c);
  return c;
}

// Writes the fields one by one, so padding and byte order of the GUID in memory can't reach the
// hash. Of the 20 bytes, 12 go through the mix and 8 through the final step.
std::uint32_t TShellColumnIdComparer::GetHashCode(const TShellColumnId& id) const noexcept {
  std::array<std::uint8_t, 20> bytes{};
  const auto& guid = id.Fmtid();
  auto putLE = [&bytes](std::size_t at, std::uint32_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  putLE(0, guid.D1, 4);
  putLE(4, guid.D2, 2);
  putLE(6, guid.D3, 2);
  for (std::size_t i = 0; i < 8; ++i) bytes[8 + i] = guid.D4[i];
  putLE(16, id.GetPid(), 4);
  return BobJenkinsHash(bytes.data(), bytes.size(), 0);
}

}  // namespace qel
