/*
 * Reads file names out of raw memory blocks with a fixed byte layout and returns them as UTF-8.
 * Small helpers at the bottom decode numbers, characters and texts at a byte offset without
 * checking bounds; the two parsers above them establish that the bytes exist before calling. A
 * drop-files block is walked text by text until an empty one, while a descriptor block is indexed
 * by its item count. Both parsers return an empty list when a check fails.
 */
#include "shell/DropFileNames.h"

#include <cstdint>

#include <QtCore/QString>

namespace qel {

namespace {

constexpr std::size_t kDropFilesHeaderSize = 20;  // offset, point (2), non-client flag, wide flag
constexpr std::size_t kDropFilesWideFlagOffset = 16;
// The name field closes the descriptor in both layouts: 72 + 260 * 1 = 332 and 72 + 260 * 2 = 592.
// A check for whole descriptors therefore covers every name field too.
constexpr std::size_t kFileDescriptorSizeA = 332;
constexpr std::size_t kFileDescriptorSizeW = 592;
constexpr std::size_t kFileDescriptorNameOffset = 72;
constexpr std::size_t kFileDescriptorNameLength = 260;  // characters

// Puts the number together byte by byte, lowest first, so neither the host's byte order nor the
// block's alignment matters: 14 00 00 00 (hex) gives 20. The caller must ensure that offset + 4
// lies within the block.
std::uint32_t DropBlockUInt32(const std::span<const std::byte> block, const std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index)
    value |= static_cast<std::uint32_t>(block[offset + index]) << (8 * index);
  return value;
}

char16_t DropBlockChar16(const std::span<const std::byte> block, const std::size_t offset) {
  return static_cast<char16_t>(static_cast<unsigned>(block[offset]) | (static_cast<unsigned>(block[offset + 1]) << 8));
}

// A text of `units` characters of `unitSize` bytes at offset, in UTF-8.
std::string DropBlockText(const std::span<const std::byte> block, const std::size_t offset, const std::size_t units,
                          const bool wide) {
  // Latin-1 maps each byte to one character, so the byte C4 becomes the two UTF-8 bytes C3 84.
  if (!wide) {
    return QString::fromLatin1(reinterpret_cast<const char*>(block.data() + offset), static_cast<qsizetype>(units))
        .toStdString();
  }
  std::u16string text;
  text.reserve(units);
  for (std::size_t index = 0; index < units; ++index) text.push_back(DropBlockChar16(block, offset + 2 * index));
  return QString::fromStdU16String(text).toStdString();
}

// The number of characters before the first NUL of at most `limit`
// characters at offset; `limit` when there is none.
std::size_t DropBlockTextLength(const std::span<const std::byte> block, const std::size_t offset,
                                const std::size_t limit, const bool wide) {
  const std::size_t unitSize = wide ? 2 : 1;
  for (std::size_t index = 0; index < limit; ++index) {
    const std::size_t at = offset + index * unitSize;
    if (wide ? DropBlockChar16(block, at) == 0 : block[at] == std::byte{0}) return index;
  }
  return limit;
}

std::vector<std::string> FileGroupDescriptorNames(const std::span<const std::byte> block, const bool wide) {
  // Without this, reading the count would run past the block, and the unsigned size - 4 below
  // would wrap to a huge number.
  if (block.size() < 4) return {};
  const std::size_t count = DropBlockUInt32(block, 0);
  const std::size_t descriptorSize = wide ? kFileDescriptorSizeW : kFileDescriptorSizeA;
  // Compared by division, so that a huge count cannot overflow.
  if (count > (block.size() - 4) / descriptorSize) return {};
  // From here the count is known to fit the block, which also bounds the memory reserved for it.
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t item = 0; item < count; ++item) {
    const std::size_t nameOffset = 4 + item * descriptorSize + kFileDescriptorNameOffset;
    // A name that fills its field has no NUL; the limit then ends it at 260 characters instead of
    // running into the next descriptor.
    const std::size_t length = DropBlockTextLength(block, nameOffset, kFileDescriptorNameLength, wide);
    names.push_back(DropBlockText(block, nameOffset, length, wide));
  }
  return names;
}

}  // namespace

std::vector<std::string> GetFileNamesFromHDrop(const std::span<const std::byte> block) {
  if (block.size() < kDropFilesHeaderSize) return {};
  const std::size_t listOffset = DropBlockUInt32(block, 0);
  const bool wide = DropBlockUInt32(block, kDropFilesWideFlagOffset) != 0;
  if (listOffset < kDropFilesHeaderSize || listOffset > block.size()) return {};
  const std::size_t unitSize = wide ? 2 : 1;
  std::vector<std::string> names;
  std::size_t offset = listOffset;
  for (;;) {
    // Whole characters left; a single odd byte at the end of a wide list rounds down to 0. The
    // subtraction cannot wrap, because offset never passes the block's end.
    const std::size_t available = (block.size() - offset) / unitSize;
    const std::size_t length = DropBlockTextLength(block, offset, available, wide);
    // This test must come before the one for an empty text: with nothing left, length and
    // available are both 0, and a cut-off list would otherwise pass as complete. Names already
    // gathered are dropped.
    if (length == available) return {};  // no terminator within the block
    if (length == 0) return names;       // the empty text ends the list
    names.push_back(DropBlockText(block, offset, length, wide));
    // Steps over the text and its NUL: 9 wide characters advance by (9 + 1) * 2 = 20 bytes. Since
    // length is below available, the new offset is at most the block's size.
    offset += (length + 1) * unitSize;
  }
}

std::vector<std::string> GetFileNamesFromFileGroupDescriptor(const std::span<const std::byte> block) {
  return FileGroupDescriptorNames(block, false);
}

std::vector<std::string> GetFileNamesFromFileGroupDescriptorW(const std::span<const std::byte> block) {
  return FileGroupDescriptorNames(block, true);
}

}  // namespace qel
