/*
 * Converts between the flat block of item ID lists and a structure that owns copies of them.
 * Reading checks the offset table first and then walks list after list, giving up on the whole
 * block at the first bad one. Writing validates and measures the lists before it allocates, then
 * fills in the table and the data in one pass. Both directions rely on ReadItemIdListBytes to
 * decide what a well-formed list is.
 */
#include "shell/ShellIdListArray.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Exceptions.h"

namespace qel {
namespace {

constexpr std::size_t kIdListArrayCountSize = 4;
constexpr std::size_t kIdListArrayOffsetSize = 4;

// Does no bounds check of its own: the caller must make sure that four bytes follow offset. The
// bytes 10 00 00 00 give 16 on a machine of either byte order.
std::uint32_t IdListArrayUInt32(const std::span<const std::byte> block, const std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index)
    value |= static_cast<std::uint32_t>(block[offset + index]) << (8 * index);
  return value;
}

std::uint16_t IdListArrayUInt16(const std::span<const std::byte> block, const std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(block[offset]) |
                                    static_cast<std::uint16_t>(static_cast<std::uint16_t>(block[offset + 1]) << 8));
}

void IdListArrayPutUInt32(std::vector<std::byte>& block, const std::size_t offset, const std::uint32_t value) {
  for (std::size_t index = 0; index < 4; ++index) block[offset + index] = std::byte((value >> (8 * index)) & 0xFF);
}

}  // namespace

TItemIdListBytes ReadItemIdListBytes(const std::span<const std::byte> block, const std::size_t offset) {
  std::size_t position = offset;
  while (true) {
    // The first test keeps the subtraction from wrapping when the offset lies beyond the block.
    // Two bytes must remain for the next size.
    if (position > block.size() || block.size() - position < 2) return {};
    const std::uint16_t size = IdListArrayUInt16(block, position);
    if (size == 0) break;
    // A size counts its own two bytes, so 1 is impossible. The second test keeps position within
    // the block after the step below.
    if (size < 2 || block.size() - position < size) return {};
    position += size;
  }
  // The + 2 takes in the closing zero size. For 04 00 AA BB 00 00 the walk stops at position 4 and
  // six bytes are copied. A list without ids is still two bytes long, so an empty result can only
  // mean failure.
  return TItemIdListBytes(block.begin() + static_cast<std::ptrdiff_t>(offset),
                          block.begin() + static_cast<std::ptrdiff_t>(position + 2));
}

TShellIdListArray ReadShellIdListArray(const std::span<const std::byte> block) {
  if (block.size() < kIdListArrayCountSize) return {};
  // Held in 64 bits so that count + 1 cannot wrap for a count of 0xFFFFFFFF. Two children need (2
  // + 1) * 4 = 12 bytes after the count.
  const std::uint64_t count = IdListArrayUInt32(block, 0);
  // The offsets of the parent and of every child must lie within the block.
  if ((count + 1) * kIdListArrayOffsetSize > block.size() - kIdListArrayCountSize) return {};
  TShellIdListArray array;
  // Runs up to and including count, because entry 0 is the parent.
  for (std::uint64_t index = 0; index <= count; ++index) {
    const std::size_t offset =
        IdListArrayUInt32(block, kIdListArrayCountSize + static_cast<std::size_t>(index) * kIdListArrayOffsetSize);
    TItemIdListBytes list = ReadItemIdListBytes(block, offset);
    if (list.empty()) return {};
    if (index == 0)
      array.Parent = std::move(list);
    else
      array.Children.push_back(std::move(list));
  }
  return array;
}

std::vector<std::byte> MakeShellIdListArray(const TShellIdListArray& array) {
  const std::size_t lists = array.Children.size() + 1;
  std::size_t size = kIdListArrayCountSize + lists * kIdListArrayOffsetSize;
  auto checkList = [](const TItemIdListBytes& list) {
    // Comparing the sizes also rejects a list with bytes left over after its closing zero size.
    if (list.empty() || ReadItemIdListBytes(list, 0).size() != list.size())
      throw EArgumentException("MakeShellIdListArray: an item ID list is malformed");
  };
  checkList(array.Parent);
  size += array.Parent.size();
  for (const TItemIdListBytes& child : array.Children) {
    checkList(child);
    size += child.size();
  }
  // The offsets are stored in 32 bits, so this limit makes the narrowing casts below lossless.
  if (size > std::numeric_limits<std::uint32_t>::max())
    throw EArgumentException("MakeShellIdListArray: the block is too large");
  std::vector<std::byte> block(size);
  IdListArrayPutUInt32(block, 0, static_cast<std::uint32_t>(array.Children.size()));
  // The data starts right after the table: with two children that is 4 + 3 * 4 = 16. A parent of
  // two bytes then puts the first child at 18.
  std::size_t position = kIdListArrayCountSize + lists * kIdListArrayOffsetSize;
  // Records where the list starts, copies it there and moves position past it, so successive calls
  // lay the lists end to end and fill the measured size exactly.
  auto putList = [&](const std::size_t index, const TItemIdListBytes& list) {
    IdListArrayPutUInt32(block, kIdListArrayCountSize + index * kIdListArrayOffsetSize,
                         static_cast<std::uint32_t>(position));
    std::copy(list.begin(), list.end(), block.begin() + static_cast<std::ptrdiff_t>(position));
    position += list.size();
  };
  putList(0, array.Parent);
  for (std::size_t index = 0; index < array.Children.size(); ++index) putList(index + 1, array.Children[index]);
  return block;
}

}  // namespace qel
