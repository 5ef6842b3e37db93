#include "options/common/Colors.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/Exceptions.h"

namespace qel {
namespace {

TEST(QelColorListTest, AnyIndexWrapsAroundTheColours) {
  TQelColorList list;
  list.Add(10);
  list.Add(20);
  list.Add(30);
  const std::pair<int, TColor> cases[] = {{0, 10}, {2, 30}, {3, 10}, {7, 20}, {-1, 20}, {-5, 30}, {INT_MIN, 30}};
  for (const auto& [index, colour] : cases) EXPECT_EQ(list.Item(index), colour) << index;
}

TEST(QelColorListTest, EmptyListRaisesWithItsClassName) {
  TQelColorList list;
  try {
    (void)list.Item(0);
    FAIL() << "no exception";
  } catch (const EArgumentOutOfRangeException& error) {
    EXPECT_EQ(error.Message(), "TQelColorList is empty");
  }
}

}  // namespace
}  // namespace qel
