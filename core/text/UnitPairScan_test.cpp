/*
 * Checks TUnitPairFilter against a plain loop that tests one position at a time. Random rounds
 * compare the full list of candidates and then an early stop, for 8-bit and 16-bit units. A second
 * test uses fixed data for units at an odd address, the exclusive end of the range and the limits
 * on value sets.
 */
#include "core/text/UnitPairScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace qel {
namespace {

// Every position in [from, to) where both units fit, one at a time.
template <class Unit>
std::vector<std::size_t> UnitPairPositionsOneByOne(const std::vector<Unit>& units, std::size_t from, std::size_t to,
                                                   std::size_t firstOffset, const std::vector<Unit>& firstValues,
                                                   std::size_t secondOffset, const std::vector<Unit>& secondValues) {
  const auto contains = [](const std::vector<Unit>& values, Unit unit) {
    return std::find(values.begin(), values.end(), unit) != values.end();
  };
  std::vector<std::size_t> positions;
  // Callers must keep to plus the larger offset within units.size(), the same precondition that
  // the filter's Find has.
  for (std::size_t s = from; s < to; ++s) {
    if (contains(firstValues, units[s + firstOffset]) && contains(secondValues, units[s + secondOffset]))
      positions.push_back(s);
  }
  return positions;
}

// Random units from a small alphabet, so that many positions fit, against
// the one-by-one answer: every block size, lane, block tail and offset.
template <class Unit>
void CheckUnitPairScanAgainstOneByOne(std::uint64_t randomStart) {
  std::mt19937_64 random(randomStart);
  for (int round = 0; round < 400; ++round) {
    std::vector<Unit> units(random() % 90);
    // With an alphabet of 2 to 7, units lie within 0x80 to 0x86, or 0xFF00 to 0xFF06 for 16 bits.
    // The values searched for come from the same range and may repeat.
    const Unit alphabet = static_cast<Unit>(2 + random() % 6);
    for (Unit& unit : units) unit = static_cast<Unit>(random() % alphabet + (sizeof(Unit) == 2 ? 0xFF00 : 0x80));
    const auto pickValues = [&] {
      std::vector<Unit> values(1 + random() % 4);
      for (Unit& value : values) value = static_cast<Unit>(random() % alphabet + (sizeof(Unit) == 2 ? 0xFF00 : 0x80));
      return values;
    };
    const std::vector<Unit> firstValues = pickValues();
    const std::vector<Unit> secondValues = pickValues();
    const std::size_t firstOffset = random() % 5;
    // The second offset may be smaller than the first or equal to it, so the filter cannot depend
    // on their order.
    const std::size_t secondOffset = random() % 20;
    const std::size_t lastOffset = std::max(firstOffset, secondOffset);
    if (units.size() <= lastOffset) continue;
    // Positions below limit keep both reads inside the buffer: 30 units with offsets 2 and 9 give
    // 21, and position 20 reads unit 29 at most.
    const std::size_t limit = units.size() - lastOffset;
    // Taking off up to two positions varies the length of the tail; the min keeps a small limit
    // from wrapping below zero.
    const std::size_t to = limit - std::min<std::size_t>(random() % 3, limit);
    // from may equal to, so empty ranges are covered as well.
    const std::size_t from = random() % (to + 1);
    const auto filter = TUnitPairFilter<Unit>::Create(firstOffset, firstValues, secondOffset, secondValues);
    ASSERT_TRUE(filter.has_value());
    std::vector<std::size_t> found;
    // Declining each candidate makes the search run through the whole range, so found holds all of
    // them in order and no position is returned.
    const auto stop = filter->Find(units.data(), from, to, [&found](std::size_t s) {
      found.push_back(s);
      return false;
    });
    EXPECT_FALSE(stop.has_value());
    EXPECT_EQ(found, UnitPairPositionsOneByOne(units, from, to, firstOffset, firstValues, secondOffset, secondValues))
        << "round " << round << " from " << from << " to " << to;
    // A candidate that accepts ends the search at its position.
    if (found.size() >= 2) {
      // With two or more candidates the middle index is at least 1, so the search has to decline a
      // candidate before it stops.
      const std::size_t wanted = found[found.size() / 2];
      EXPECT_EQ(filter->Find(units.data(), from, to, [wanted](std::size_t s) { return s == wanted; }), wanted);
    }
  }
}

// The fixed seeds make mt19937_64 give the same rounds on each run, so a failing round can be
// repeated.
TEST(UnitPairScan, FindsTheSamePositionsAsTestingEachOne) {
  CheckUnitPairScanAgainstOneByOne<std::uint8_t>(7);
  CheckUnitPairScanAgainstOneByOne<std::uint16_t>(11);
}

TEST(UnitPairScan, UnalignedUnitsAndValueSetLimits) {
  // 16-bit units that begin at an odd address.
  std::vector<unsigned char> bytes(1 + 2 * 40, 0);
  // memcpy is needed because these units start at odd offsets in the array: unit 33 begins at byte
  // 67.
  const auto put = [&bytes](std::size_t index, std::uint16_t unit) { std::memcpy(&bytes[1 + 2 * index], &unit, 2); };
  // The two units lie 3 apart, matching the filter's offsets 0 and 3, so position 33 alone fits.
  put(33, 0x1234);
  put(36, 0xABCD);
  const std::vector<std::uint16_t> first{0x1234};
  const std::vector<std::uint16_t> second{0x0001, 0xABCD};
  const auto filter = TUnitPairFilter<std::uint16_t>::Create(0, first, 3, second);
  ASSERT_TRUE(filter.has_value());
  // The end 37 is the largest allowed for 40 units and offset 3. On little-endian machines blocks
  // of 8 cover positions 0 to 31, so 33 is found by the one-at-a-time tail.
  EXPECT_EQ(filter->Find(bytes.data() + 1, 0, 37, [](std::size_t) { return true; }), 33u);
  // The end is exclusive: with 33 as the bound, the only fitting position is no longer tested.
  EXPECT_EQ(filter->Find(bytes.data() + 1, 0, 33, [](std::size_t) { return true; }), std::nullopt);

  const std::vector<std::uint8_t> none;
  const std::vector<std::uint8_t> four{1, 2, 3, 4};
  const std::vector<std::uint8_t> five{1, 2, 3, 4, 5};
  // Four values just fill kMaxValues. Five values in the first set or none in the second each make
  // Create return nothing, so both sets are checked.
  EXPECT_TRUE(TUnitPairFilter<std::uint8_t>::Create(0, four, 1, four).has_value());
  EXPECT_FALSE(TUnitPairFilter<std::uint8_t>::Create(0, five, 1, four).has_value());
  EXPECT_FALSE(TUnitPairFilter<std::uint8_t>::Create(0, four, 1, none).has_value());
}

}  // namespace
}  // namespace qel
