/*
 * Packs a volume's GUID into a fixed 41-byte item and reads it back. Writer and reader share the
 * kind byte and the GUID offset, so a change to either alters both directions at once.
 */
#include "shell/VolumeItemId.h"

#include <cstdint>

namespace qel {

namespace {

constexpr std::byte kVolumeItemKind{0x21};
constexpr std::size_t kVolumeItemGuidOffset = 25;

}  // namespace

TVolumeItemId MakeVolumeItemId(const TGUID& volume) noexcept {
  TVolumeItemId item{};
  item[0] = std::byte{kVolumeItemIdSize & 0xFF};
  item[1] = std::byte{kVolumeItemIdSize >> 8};
  item[2] = kVolumeItemKind;
  std::size_t at = kVolumeItemGuidOffset;
  // Shifting takes the lowest byte first whatever the host's byte order: 0x0B8E3B5A is stored as
  // 5A 3B 8E 0B.
  for (int shift = 0; shift < 32; shift += 8) item[at++] = std::byte((volume.D1 >> shift) & 0xFF);
  for (int shift = 0; shift < 16; shift += 8) item[at++] = std::byte((volume.D2 >> shift) & 0xFF);
  for (int shift = 0; shift < 16; shift += 8) item[at++] = std::byte((volume.D3 >> shift) & 0xFF);
  for (const std::uint8_t byte : volume.D4) item[at++] = std::byte{byte};
  return item;
}

std::optional<TGUID> ReadVolumeItemId(const std::span<const std::byte> item) noexcept {
  // Checked before any byte is read, because byteAt indexes the span without a bounds check.
  if (item.size() != kVolumeItemIdSize) return std::nullopt;
  const auto byteAt = [&item](const std::size_t index) { return static_cast<std::uint32_t>(item[index]); };
  // Bytes 3-24 are not compared, so only size and kind decide.
  if (byteAt(0) != kVolumeItemIdSize || byteAt(1) != 0 || item[2] != kVolumeItemKind) return std::nullopt;
  TGUID guid;
  const std::size_t at = kVolumeItemGuidOffset;
  guid.D1 = byteAt(at) | byteAt(at + 1) << 8 | byteAt(at + 2) << 16 | byteAt(at + 3) << 24;
  guid.D2 = static_cast<std::uint16_t>(byteAt(at + 4) | byteAt(at + 5) << 8);
  guid.D3 = static_cast<std::uint16_t>(byteAt(at + 6) | byteAt(at + 7) << 8);
  for (std::size_t index = 0; index < guid.D4.size(); ++index)
    guid.D4[index] = static_cast<std::uint8_t>(byteAt(at + 8 + index));
  return guid;
}

}  // namespace qel
