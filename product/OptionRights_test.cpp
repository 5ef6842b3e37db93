#include "product/OptionRights.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(OptionRightsTest, EitherModeTakesTheRightsAway) {
  struct TCase {
    bool Restricted;
    bool ReadOnly;
    bool Allowed;
  };
  for (const auto& test : {TCase{false, false, true}, TCase{true, false, false}, TCase{false, true, false},
                           TCase{true, true, false}}) {
    for (const auto allow : {&AllowClearHistory, &AllowDeleteHistoryPoints, &AllowRelocateHistory, &AllowRenaming,
                             &PerformDefaultActionsOnFiles})
      EXPECT_EQ(allow(test.Restricted, test.ReadOnly), test.Allowed) << test.Restricted << test.ReadOnly;
  }
  EXPECT_TRUE(AllowDragDrop(true));
  EXPECT_FALSE(AllowDragDrop(false));
}

}  // namespace
}  // namespace qel
