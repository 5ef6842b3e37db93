#include "core/containers/CircularList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "core/containers/ArgumentOutOfRange.h"

namespace qel {
namespace {

// A ring of `size` slots filled the way the volume reader fills its buffers.
TCircularList<std::shared_ptr<std::string>> FilledRing(int size) {
  TCircularList<std::shared_ptr<std::string>> ring(size);
  for (int slot = 0; !ring.IsFull(); ++slot) {
    ring.Add(std::make_shared<std::string>(std::to_string(slot)));
    ring.MoveNext();
  }
  return ring;
}

TEST(TCircularListTest, FillingAddsAndMovesRoundToTheFirstSlot) {
  auto ring = FilledRing(3);
  EXPECT_TRUE(ring.IsFull());
  EXPECT_EQ(ring.Count(), 3);
  for (const char* expected : {"0", "1", "2", "0"}) {
    EXPECT_EQ(*ring.Current(), expected);
    ring.MoveNext();
  }
}

TEST(TCircularListTest, AddingToAFullRingRaisesAndKeepsItsItems) {
  auto ring = FilledRing(3);
  try {
    ring.Add(std::make_shared<std::string>("x"));
    FAIL() << "added";
  } catch (const EInvalidOperation& error) {
    EXPECT_EQ(error.Message(), "Capacity exceeded!");
  }
  EXPECT_EQ(ring.Count(), 3);
  EXPECT_EQ(*ring.Current(), "0");
}

TEST(TCircularListTest, UseCurrentUncountsTheItemButLeavesItInItsSlot) {
  auto ring = FilledRing(3);
  EXPECT_EQ(*ring.UseCurrent(), "0");
  EXPECT_FALSE(ring.IsFull());
  EXPECT_EQ(ring.Count(), 2);
  EXPECT_EQ(*ring.Current(), "0");
  ring.Add(std::make_shared<std::string>("new"));
  EXPECT_TRUE(ring.IsFull());
  EXPECT_EQ(*ring.Current(), "new");
}

TEST(TCircularListTest, CapacityMayGrowButNotShrinkBelowTheCount) {
  TCircularList<std::shared_ptr<std::string>> ring(3);
  ring.Add(std::make_shared<std::string>("0"));
  ring.MoveNext();
  ring.Add(std::make_shared<std::string>("1"));
  try {
    ring.SetCapacity(1);
    FAIL() << "shrunk";
  } catch (const EArgumentOutOfRangeException& error) {
    EXPECT_EQ(error.Message(), "Argument out of range");
  }
  EXPECT_EQ(ring.Capacity(), 3);
  ring.SetCapacity(5);
  ring.SetCurrent(0);
  EXPECT_EQ(*ring.Current(), "0");
  ring.SetCurrent(4);
  EXPECT_EQ(ring.Current(), nullptr);
  ring.MoveNext();
  EXPECT_EQ(*ring.Current(), "0");
}

TEST(TCircularListTest, ClearReleasesEveryItemAndSlotsOutsideTheRingAreRefused) {
  auto ring = FilledRing(2);
  const std::weak_ptr<std::string> watched = ring.Current();
  ring.Clear();
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(ring.Capacity(), 0);
  EXPECT_EQ(ring.Count(), 2);
  EXPECT_THROW((void)ring.Current(), EArgumentOutOfRangeException);
  EXPECT_THROW(ring.Add(nullptr), EInvalidOperation);

  TCircularList<int> other(2);
  other.SetCurrent(2);
  EXPECT_THROW((void)other.Current(), EArgumentOutOfRangeException);
  EXPECT_THROW(other.Add(1), EArgumentOutOfRangeException);
  EXPECT_EQ(other.Count(), 0);
}

}  // namespace
}  // namespace qel
