/*
 * Tests the byte block that carries a parent folder's ID list and those of its children, in both
 * directions. IdList builds the lists by hand, MakeShellIdListArray packs them, and
 * ReadShellIdListArray must give back an equal value or, for a damaged block, an empty one. The
 * damage is done by patching single fields of a good block, so the tests rest on its layout: a
 * count, the parent's offset, one offset per child, then the lists.
 */
#include "shell/ShellIdListArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Exceptions.h"

namespace qel {
namespace {

using TBlock = std::vector<std::byte>;

// An item ID list of ids with the given payloads, closed by a zero size.
TItemIdListBytes IdList(const std::vector<std::string>& payloads) {
  TItemIdListBytes list;
  for (const std::string& payload : payloads) {
    // The size counts its own two bytes and is stored low byte first: {"a.txt"} gives 07 00, five
    // characters and 00 00, nine bytes in all.
    const std::size_t size = payload.size() + 2;
    list.push_back(std::byte(size & 0xFF));
    list.push_back(std::byte(size >> 8));
    for (const char c : payload) list.push_back(std::byte(c));
  }
  list.push_back(std::byte{0});
  list.push_back(std::byte{0});
  return list;
}

void PutUInt32At(TBlock& block, const std::size_t offset, const std::uint32_t value) {
  for (std::size_t index = 0; index < 4; ++index) block[offset + index] = std::byte((value >> (8 * index)) & 0xFF);
}

const TShellIdListArray kThreeChildren = {IdList({"home", "docs"}), {IdList({"a.txt"}), IdList({"b"}), IdList({})}};

TEST(ShellIdListArray, ReadsTheParentAndTheChildrenInTheOrderOfTheOffsets) {
  const TBlock block = MakeShellIdListArray(kThreeChildren);
  EXPECT_EQ(ReadShellIdListArray(block), kThreeChildren);

  // The offsets decide the order, not where the lists lie in the block.
  TBlock swapped = block;
  // Bytes 8 to 11 and 16 to 19 hold the offsets of the first and the third child.
  for (std::size_t index = 0; index < 4; ++index) std::swap(swapped[8 + index], swapped[16 + index]);
  const TShellIdListArray read = ReadShellIdListArray(swapped);
  ASSERT_EQ(read.Children.size(), 3U);
  EXPECT_EQ(read.Children[0], IdList({}));
  EXPECT_EQ(read.Children[2], IdList({"a.txt"}));

  // The desktop alone (an empty list) with no children is a valid array.
  const TShellIdListArray desktop = {IdList({}), {}};
  EXPECT_EQ(ReadShellIdListArray(MakeShellIdListArray(desktop)), desktop);
  EXPECT_FALSE(ReadShellIdListArray(MakeShellIdListArray(desktop)).IsEmpty());
}

TEST(ShellIdListArray, ADamagedBlockGivesNothing) {
  const TBlock good = MakeShellIdListArray(kThreeChildren);
  // The count and four offsets take 20 bytes, the parent list 6 + 6 + 2 = 14, so the first child
  // starts at 34.
  const std::size_t firstChild = 4 + 4 * 4 + IdList({"home", "docs"}).size();
  struct TCase {
    const char* Name;
    TBlock Block;
  };
  TBlock hugeCount = good;
  // Plus one for the parent, times four, this count would wrap to 0 in 32 bits.
  PutUInt32At(hugeCount, 0, 0xFFFFFFFF);
  TBlock countPastOffsets = good;
  // Eight offsets need 36 bytes, which the block has, but the fifth is then read from the bytes of
  // the parent list.
  PutUInt32At(countPastOffsets, 0, 7);
  TBlock offsetPastEnd = good;
  PutUInt32At(offsetPastEnd, 12, static_cast<std::uint32_t>(good.size()));
  TBlock offsetFar = good;
  PutUInt32At(offsetFar, 4, 0xFFFFFFF0);
  TBlock idPastEnd = good;
  idPastEnd[firstChild] = std::byte{0xF0};  // the first child's id claims more than the block holds
  TBlock idOfOneByte = good;
  // A size below 2 cannot cover its own field.
  idOfOneByte[firstChild] = std::byte{1};
  idOfOneByte[firstChild + 1] = std::byte{0};
  TBlock truncated = good;
  truncated.resize(good.size() - 1);  // the last list loses half of its closing size
  const TCase cases[] = {
      {"Empty", {}},
      {"CountOnly", TBlock(3)},
      {"HugeCount", hugeCount},
      {"CountPastTheOffsets", countPastOffsets},
      {"OffsetAtTheEnd", offsetPastEnd},
      {"OffsetFarOut", offsetFar},
      {"IdPastTheEnd", idPastEnd},
      {"IdOfOneByte", idOfOneByte},
      {"Truncated", truncated},
  };
  for (const TCase& c : cases) {
    const TShellIdListArray read = ReadShellIdListArray(c.Block);
    EXPECT_TRUE(read.IsEmpty()) << c.Name;
    EXPECT_TRUE(read.Children.empty()) << c.Name;
  }
}

TEST(ShellIdListArray, MakingRefusesMalformedLists) {
  TItemIdListBytes unclosed = IdList({"x"});
  unclosed.pop_back();
  TItemIdListBytes trailing = IdList({"x"});
  trailing.push_back(std::byte{7});
  // No closing size at all, half of one, and a byte after it.
  for (const TItemIdListBytes& bad : {TItemIdListBytes(), unclosed, trailing}) {
    EXPECT_THROW((void)MakeShellIdListArray({bad, {}}), EArgumentException);
    EXPECT_THROW((void)MakeShellIdListArray({IdList({}), {IdList({"ok"}), bad}}), EArgumentException);
  }
}

}  // namespace
}  // namespace qel
