#include "app/window/RibbonCommandTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qel {
namespace {

TEST(RibbonCommandTableTest, HoldsEveryCommandOnceInAscendingIdOrder) {
  const auto rows = RibbonMarkupElements("APPLICATION");
  ASSERT_EQ(rows.size(), 177U);
  EXPECT_EQ(rows.data(), RibbonCommandTable().data());
  std::set<std::string_view> names;
  std::set<int> ids;
  int last = 0;
  for (const TRibbonMarkupElement& row : rows) {
    SCOPED_TRACE(std::string(row.Name));
    EXPECT_GT(row.ID, last);
    last = row.ID;
    EXPECT_TRUE(names.insert(row.Name).second);
    EXPECT_TRUE(ids.insert(row.ID).second);
    // Only the saved-searches group has a label resource.
    EXPECT_EQ(row.LabelTitleResourceID, row.Name == "GrpMySearches" ? 60012 : -1);
    EXPECT_EQ(row.LabelDescriptionResourceID, -1);
    EXPECT_EQ(row.TooltipTitleResourceID, -1);
    EXPECT_EQ(row.TooltipDescriptionResourceID, -1);
  }
  EXPECT_EQ(rows.front().Name, "AboutAction");
  EXPECT_EQ(rows.back().ID, 247);
  EXPECT_TRUE(RibbonMarkupElements("OTHER").empty());
}

TEST(RibbonCommandTableTest, FindsRowsByIdAndByName) {
  struct TCase {
    int ID;
    std::string_view Name;
  };
  for (const TCase& test : {TCase{2, "AboutAction"}, TCase{8, "GrpMySearches"}, TCase{147, "UnitGBAction"},
                            TCase{201, "StartSearchAction"}, TCase{247, "SizefilterLargeAction"}}) {
    SCOPED_TRACE(test.ID);
    ASSERT_TRUE(FindRibbonCommand(test.ID).has_value());
    EXPECT_EQ(FindRibbonCommand(test.ID)->Name, test.Name);
    ASSERT_TRUE(FindRibbonCommand(test.Name).has_value());
    EXPECT_EQ(FindRibbonCommand(test.Name)->ID, test.ID);
  }
  // Gaps in the ids and names of no row.
  for (int id : {0, 1, 9, 30, 248, -1}) EXPECT_FALSE(FindRibbonCommand(id).has_value()) << id;
  EXPECT_FALSE(FindRibbonCommand("aboutaction").has_value());
  EXPECT_FALSE(FindRibbonCommand("").has_value());
}

}  // namespace
}  // namespace qel
