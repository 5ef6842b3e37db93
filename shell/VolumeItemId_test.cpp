/*
 * Compares the written item with bytes laid out by hand, so that a mistake made alike in writer
 * and reader would still show, then feeds the reader altered items.
 */
#include "shell/VolumeItemId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qel {
namespace {

TEST(VolumeItemId, TheItemHoldsSizeKindZerosAndTheGuidLittleEndian) {
  const TGUID volume = StringToGUID("{0B8E3B5A-61C4-4F2E-9D1B-3C2A5E7F9A10}");
  const TVolumeItemId item = MakeVolumeItemId(volume);
  std::vector<std::byte> expected(41, std::byte{0});
  expected[0] = std::byte{41};
  expected[2] = std::byte{0x21};
  // The first three GUID fields appear with their bytes reversed, the last eight bytes in the
  // order of the text.
  const unsigned guidBytes[] = {0x5A, 0x3B, 0x8E, 0x0B, 0xC4, 0x61, 0x2E, 0x4F,
                                0x9D, 0x1B, 0x3C, 0x2A, 0x5E, 0x7F, 0x9A, 0x10};
  std::transform(std::begin(guidBytes), std::end(guidBytes), expected.begin() + 25,
                 [](const unsigned value) { return std::byte(value); });
  EXPECT_EQ(std::vector<std::byte>(item.begin(), item.end()), expected);
  EXPECT_EQ(ReadVolumeItemId(item), volume);
}

TEST(VolumeItemId, OtherBytesAreNoVolumeItem) {
  const TVolumeItemId item = MakeVolumeItemId(StringToGUID("{0B8E3B5A-61C4-4F2E-9D1B-3C2A5E7F9A10}"));
  TVolumeItemId otherKind = item;
  otherKind[2] = std::byte{0x2F};
  TVolumeItemId otherSize = item;
  // The size field now reads 256 + 41 = 297, although its low byte still matches.
  otherSize[1] = std::byte{1};
  EXPECT_EQ(ReadVolumeItemId(otherKind), std::nullopt);
  EXPECT_EQ(ReadVolumeItemId(otherSize), std::nullopt);
  // The header is intact here; only the span is one byte short.
  EXPECT_EQ(ReadVolumeItemId(std::span<const std::byte>(item).first(40)), std::nullopt);
  EXPECT_EQ(ReadVolumeItemId({}), std::nullopt);
}

}  // namespace
}  // namespace qel
