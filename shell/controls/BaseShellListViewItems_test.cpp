/*
 * Covers column texts taken from a navigator, the search for neighbouring items, the reset of
 * items and the choice of history. The neighbour tests share a shown list of twelve items, because
 * directions are measured on the rectangles the view gives its rows. They run in the report layout
 * first and then in the icon layout, where items also have neighbours to the left and right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <QtCore/QRect>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include "shell/QelItemIdList.h"
#include "shell/Paneview.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(CheckableListItemAddColumnText, PutsTheNavigatorsTextAtThePositionOrAfterTheOthers) {
  testing::TTemporaryFolder folder;
  std::ofstream(folder / "report.txt") << "x";
  TPaneview navigator;
  navigator.SetFullPath(folder / "report.txt");
  // Confirms what column 0 yields before the cases rely on it, so a failure there is not mistaken
  // for a wrong insertion.
  ASSERT_EQ(navigator.GetColumnText(0, false), "report.txt");

  struct Case {
    int position;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {-1, {"a", "b", "report.txt"}},
      {0, {"report.txt", "a", "b"}},
      {1, {"a", "report.txt", "b"}},
      {2, {"a", "b", "report.txt"}},  // one past the last: appended
      {7, {"a", "b", "report.txt"}},
  };
  testing::TTestShellList list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    // Each case gets its own item, since the call changes the sub-items for good.
    auto& item = list.Add("report.txt", {"a", "b"});
    // Ties a raw value to the second text. Inserting at 0 or 1 must carry it from place 1 to place
    // 2; appending must leave it where it is.
    item.SetValue(1, "b", TVariant(42));
    item.AddColumnText(navigator, 0, c.position);
    EXPECT_EQ(item.GetSubItems(), c.expected);
    // The raw value stays with its text.
    ASSERT_EQ(item.Values().size(), c.expected.size());
    // Finds where the text ended up in the expected list, so the check follows it through each
    // case: place 1, 2, 2, 1 and 1.
    const auto b = std::find(c.expected.begin(), c.expected.end(), "b") - c.expected.begin();
    EXPECT_EQ(item.Values()[static_cast<std::size_t>(b)], TVariant(42));
  }
}

class CheckableListItemNextItem : public ::testing::Test {
 protected:
  void SetUp() override {
    fList.resize(400, 300);
    for (int i = 0; i < 12; ++i) fList.Add("item " + std::to_string(i));
    // The list has to be shown so that the rows get their rectangles.
    fList.show();
  }
  [[nodiscard]] int Next(int from, TSearchDirection direction, TItemStates states = {}) const {
    const auto* next = fList.Item(from).GetNextItem(direction, states);
    // No neighbour becomes -1, which lets the cases compare plain row numbers.
    return next == nullptr ? -1 : next->Index();
  }

  testing::TTestShellList fList;
};

TEST_F(CheckableListItemNextItem, InListOrderWithTheStatesAsked) {
  fList.SetItemSelected(3, true);
  fList.SetItemSelected(7, true);
  // Row 7 is both selected and focused while row 3 is only selected, so the case that asks for
  // both states must pass over 3.
  fList.SetFocusedIndex(7);
  fList.SetDropItem(&fList.Item(9));
  struct Case {
    int from;
    TItemStates states;
    int expected;
  };
  const Case cases[] = {
      {0, {}, 1},
      {11, {}, -1},
      {0, {TItemState::isSelected}, 3},
      {3, {TItemState::isSelected}, 7},
      {7, {TItemState::isSelected}, -1},
      {0, {TItemState::isFocused}, 7},
      {0, {TItemState::isSelected, TItemState::isFocused}, 7},
      {0, {TItemState::isDropHilited}, 9},
      {0, {TItemState::isCut}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " " << c.expected);
    EXPECT_EQ(Next(c.from, TSearchDirection::sdAll, c.states), c.expected);
  }
  // An item that belongs to no view has no neighbours; the search ends before it asks for an
  // index.
  TQelCheckableListItem loose(nullptr);
  EXPECT_EQ(loose.GetNextItem(TSearchDirection::sdAll, {}), nullptr);
}

TEST_F(CheckableListItemNextItem, ReportRowsAreAboveAndBelowEachOther) {
  fList.SetItemSelected(6, true);
  EXPECT_EQ(Next(4, TSearchDirection::sdBelow), 5);
  EXPECT_EQ(Next(4, TSearchDirection::sdAbove), 3);
  EXPECT_EQ(Next(0, TSearchDirection::sdAbove), -1);
  // Report rows share one horizontal centre, and the strict comparison then finds nothing to
  // either side.
  EXPECT_EQ(Next(4, TSearchDirection::sdLeft), -1);
  EXPECT_EQ(Next(4, TSearchDirection::sdRight), -1);
  // Rows 1 to 5 are nearer but not selected; the search must go past them to row 6.
  EXPECT_EQ(Next(0, TSearchDirection::sdBelow, {TItemState::isSelected}), 6);
}

TEST_F(CheckableListItemNextItem, IconsHaveNeighboursOnAllSides) {
  fList.SetViewStyle(TQelViewStyle::vsIcon);
  // The icon view may put off its layout until events are handled; without this the rectangles
  // could still be the old ones.
  QApplication::processEvents();
  QListView& view = fList.IconView();
  const auto rect = [&](int row) { return view.visualRect(fList.Model().index(row, 0)); };
  // The item under the first one: the first later item in its column.
  int under = -1;
  // Items of one column share their left edge, so the first later item with the edge of item 0
  // starts the second row.
  for (int i = 1; i < fList.ItemCount() && under < 0; ++i)
    if (rect(i).left() == rect(0).left()) under = i;
  // Also rules out 1, which would mean a single column and leave item 0 without a right neighbour
  // for the checks below.
  ASSERT_GT(under, 1) << "the icons should fill more than one row";

  EXPECT_EQ(Next(0, TSearchDirection::sdRight), 1);
  EXPECT_EQ(Next(1, TSearchDirection::sdLeft), 0);
  EXPECT_EQ(Next(0, TSearchDirection::sdLeft), -1);
  EXPECT_EQ(Next(0, TSearchDirection::sdBelow), under);
  EXPECT_EQ(Next(under, TSearchDirection::sdAbove), 0);
  // The item after the one under item 0 stands under item 1, which shows that the column is
  // respected beyond the first.
  EXPECT_EQ(Next(under + 1, TSearchDirection::sdAbove), 1);
}

TEST(BaseShellListViewResetItems, EveryItemLoadsAgain) {
  testing::TTestShellList list;
  auto& item = list.Add("a", {"x"});
  // Sets all that ResetItems has to undo: an icon, the initialized mark and the filled sub-items.
  item.SetImageIndex(5);
  item.SetInitialized(true);
  item.SetSubItemsFilled(true);
  list.ResetItems();
  EXPECT_FALSE(item.Initialized());
  EXPECT_FALSE(item.SubItemsFilled());
  EXPECT_EQ(item.ImageIndex(), -1);
  // The texts come again from the list when asked for.
  EXPECT_EQ(item.GetSubItems(), std::vector<std::string>{"loaded a"});
}

TEST(BaseShellListViewHistory, TheLinksWhileLinkedElseAFreshOwnOne) {
  testing::TTemporaryFolder folder;
  TQelShellLink link;
  testing::TTestShellList list;
  // Gives the list's own history an entry, so that the zero at the end proves a fresh history and
  // not the old one kept through the link.
  list.History().Add(TQelItemIdList::CreateFromPath(folder.Path()));
  EXPECT_EQ(list.History().GetCount(), 1);

  list.SetShellLink(&link);
  // Addresses are compared, not contents: the list must hand out the link's history itself, not a
  // copy.
  EXPECT_EQ(&list.History(), static_cast<IQelShellHistory*>(&link));
  list.SetShellLink(nullptr);
  EXPECT_NE(&list.History(), static_cast<IQelShellHistory*>(&link));
  EXPECT_EQ(list.History().GetCount(), 0);
}

}  // namespace
}  // namespace qel
