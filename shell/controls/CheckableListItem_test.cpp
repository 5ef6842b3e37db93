/*
 * Checks the list item alone, built without a view, and as a row of a test list whose columns,
 * check mode and selection it has to follow. The cases cover the caption fallback, sub-items
 * addressed by index and by column id, the reporting of check changes, the tie between mark and
 * selection, and cancellation on destruction.
 */
#include "shell/controls/CheckableListItem.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using testing::TTestShellList;

// Makes the protected SetFallbackCaption callable from the tests and takes over the base
// constructor.
class TFallbackCaptionItem : public TQelCheckableListItem {
 public:
  using TQelCheckableListItem::SetFallbackCaption;
  using TQelCheckableListItem::TQelCheckableListItem;
};

TEST(CheckableListItem, FallbackCaptionShowsOnlyUntilAnOwnCaptionIsSet) {
  TFallbackCaptionItem item(nullptr);
  item.SetFallbackCaption("lazy");
  EXPECT_EQ(item.GetCaption(), "lazy");
  // An empty own caption does not count as set, so the fallback has to survive it.
  item.SetCaption("");
  EXPECT_EQ(item.GetCaption(), "lazy");
  item.SetCaption("own");
  EXPECT_EQ(item.GetCaption(), "own");
  // The own caption cleared the fallback: an empty caption now shows nothing.
  item.SetCaption("");
  EXPECT_EQ(item.GetCaption(), "");
}

TEST(CheckableListItem, ValuesBySubItemIndex) {
  TQelCheckableListItem item(nullptr);
  item.SetSubItems({"a", "b"});
  item.SetValue(1, "12 KB", TVariant(std::int64_t{12288}));
  EXPECT_EQ(item.GetSubItems(), (std::vector<std::string>{"a", "12 KB"}));
  EXPECT_EQ(item.Values().at(1), TVariant(std::int64_t{12288}));
  item.SetValue(-1, "renamed");
  EXPECT_EQ(item.GetCaption(), "renamed");
  // With two sub-items, 2 is the first index past the end and -2 the first below the caption's -1.
  for (const int index : {2, -2}) {
    try {
      item.SetValue(index, "x");
      ADD_FAILURE() << index;
    } catch (const EArgumentException& error) {
      EXPECT_STREQ(error.what(), "Not enough subitems");
    }
  }
}

TEST(CheckableListItem, ColumnValuesFollowTheViewsColumns) {
  TTestShellList list;
  const TShellColumnId size = TShellColumns::Size();
  const TShellColumnId type = TShellColumns::ElementType();
  list.AddColumn(TShellColumns::Name(), "Name", 200);
  list.AddColumn(size, "Size", 80);
  list.AddColumn(type, "Type", 80);
  // The item starts with one text although the view has two sub-item columns, so the next call
  // must lengthen the list.
  auto& item = list.Add("one", {"?"});
  // A text for the last column lands in its place, the one before stays empty.
  item.SetColumnValue(type, "Text");
  EXPECT_EQ(item.GetSubItems(), (std::vector<std::string>{"?", "Text"}));
  item.SetColumnValue(size, "3 KB", TVariant(std::int64_t{3072}));
  item.SetColumnValue(TShellColumns::Name(), "first");
  // The view has no column for this id, so caption and sub-items must stay as they are.
  item.SetColumnValue(TShellColumns::Path(), "not a column of the view");
  EXPECT_EQ(item.GetCaption(), "first");
  EXPECT_EQ(item.GetSubItems(), (std::vector<std::string>{"3 KB", "Text"}));
  EXPECT_EQ(item.Values().at(0), TVariant(std::int64_t{3072}));
  // GetValue uses the held texts only when this flag is set; with loaded as true it would
  // otherwise return an empty string.
  item.SetSubItemsFilled(true);
  EXPECT_EQ(item.GetValue(type, true), "Text");
  // Removing the first sub-item must remove its raw value too, which leaves one of each.
  item.DeleteColumnValue(0);
  EXPECT_EQ(item.GetSubItems(), (std::vector<std::string>{"Text"}));
  EXPECT_EQ(item.Values().size(), 1U);
}

TEST(CheckableListItem, CheckStateChangesAreReportedOnlyAfterTheFirstState) {
  TTestShellList list;
  list.SetCheckMode(TQelCheckMode::Simple);
  std::vector<std::pair<int, TQelSelectionState>> reported;
  list.OnCheckStateChanged = [&](TQelBaseShellListView*, int index, const std::string&, TQelSelectionState state) {
    reported.emplace_back(index, state);
  };
  // Takes row 0, so the index 1 in the reports proves that the right row is named.
  list.Add("zero");
  auto& item = list.Add("one");
  EXPECT_EQ(item.GetCheckState(), TQelSelectionState::ssUnused);
  item.SetCheckState(TQelSelectionState::ssUnChecked);
  EXPECT_TRUE(reported.empty());
  item.SetChecked(true);
  // The item is checked already, so this call must add no report.
  item.SetCheckState(TQelSelectionState::ssChecked);
  item.SetCheckState(TQelSelectionState::ssGrayed);
  EXPECT_TRUE(item.GetChecked());
  item.SetCheckState(TQelSelectionState::ssDisabled);
  // A disabled item ignores SetChecked, so the state stays and no fourth report appears.
  item.SetChecked(true);
  EXPECT_EQ(item.GetCheckState(), TQelSelectionState::ssDisabled);
  EXPECT_EQ(reported, (std::vector<std::pair<int, TQelSelectionState>>{{1, TQelSelectionState::ssChecked},
                                                                        {1, TQelSelectionState::ssGrayed},
                                                                        {1, TQelSelectionState::ssDisabled}}));
}

TEST(CheckableListItem, AutoCheckSelectMakesTheSelectionFollowTheMark) {
  TTestShellList list;
  list.SetCheckMode(TQelCheckMode::AutoCheckSelect);
  auto& item = list.Add("one", {}, TQelSelectionState::ssUnChecked);
  // The item has a state from the start; checking it must select the row, and unchecking must
  // deselect it.
  item.SetChecked(true);
  EXPECT_TRUE(item.Selected());
  item.SetChecked(false);
  EXPECT_FALSE(item.Selected());
  // And the mark follows the selection.
  item.SetSelected(true);
  EXPECT_EQ(item.GetCheckState(), TQelSelectionState::ssChecked);
}

TEST(CheckableListItem, DestructionCancelsTheItemsWork) {
  // Declared outside the block so that it outlives the item and can be asked after the destructor
  // has run.
  std::shared_ptr<ICancellationToken> token;
  {
    TQelCheckableListItem item(nullptr);
    token = item.GetCancellationToken();
    EXPECT_FALSE(token->IsCancellationRequested());
  }
  EXPECT_TRUE(token->IsCancellationRequested());
}

}  // namespace
}  // namespace qel
