/*
 * Exercises the list through its public interface and through real clicks and keys: check marks,
 * sorting, selection notifications, bulk loading, the empty text and the tie to a shell link. Most
 * tests fill a TTestShellList, record its callbacks in local vectors or counters and compare them
 * with the resulting item states. What the list does later, such as delayed notifications or marks
 * set from the background, is awaited by running the event loop. Tests with a shell link also
 * cover which of the two objects goes away first.
 */
#include "shell/controls/BaseShellListView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumnId.h"
#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "shell/ColumnSchema.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using testing::TTestShellList;
using S = TQelSelectionState;

// A list on screen with the name column and four items in the given states.
struct TShownList {
  // The handler is attached after the items are added, so changed records nothing from the setup.
  // It captures this, so the object has to stay where it was built.
  explicit TShownList(TQelCheckMode mode, const std::vector<S>& states) {
    list.resize(400, 300);
    list.AddColumn(TShellColumns::Name(), "Name", 200);
    list.SetCheckMode(mode);
    for (std::size_t i = 0; i < states.size(); ++i) list.Add("item" + std::to_string(i), {}, states[i]);
    list.OnCheckStateChanged = [this](TQelBaseShellListView*, int index, const std::string&, S) {
      changed.push_back(index);
    };
    list.show();
    ::qel::testing::ProcessEventsUntil([this] { return list.isVisible(); });
  }
  std::vector<S> States() const {
    std::vector<S> result;
    for (int i = 0; i < list.ItemCount(); ++i) result.push_back(list.Item(i).GetCheckState());
    return result;
  }

  TTestShellList list;
  // Row indexes in the order the list reported them, one entry for each report; a row whose state
  // stays the same must not appear.
  std::vector<int> changed;
};

// Each case builds a fresh list, selects rows, performs one click or one press of Space and
// compares three things: all states, the rows reported as changed and, for clicks outside
// AutoCheckSelect mode, the selection.
TEST(BaseShellListView, CheckMarksFollowTheClickAndKeyRules) {
  enum class TAction { Click, Key };
  struct TCase {
    const char* Name;
    TQelCheckMode Mode;
    std::vector<S> Before;
    std::vector<int> Selected;
    int Row;  // clicked, or focused for the key
    TAction Action;
    Qt::KeyboardModifiers Modifiers;
    std::vector<S> After;
    std::vector<int> Changed;
  };
  const S c = S::ssChecked, u = S::ssUnChecked, d = S::ssDisabled, n = S::ssUnused, g = S::ssGrayed;
  // The acted-on row decides the new state for the whole selection. In the second case row 0 is
  // checked, so rows 0, 1 and 2 become unchecked; row 1 already was, so only 0 and 2 are reported.
  // In "space on a selected item" row 2 is unchecked, so rows 1 to 3 become checked and row 1 goes
  // unreported.
  const TCase cases[] = {
      {"click toggles one item", TQelCheckMode::Simple, {u, u, u, u}, {}, 1, TAction::Click, {}, {u, c, u, u}, {1}},
      {"click in a multiple selection sets all selected to the inverse", TQelCheckMode::Simple, {c, u, c, u},
       {0, 1, 2}, 0, TAction::Click, {}, {u, u, u, u}, {0, 2}},
      {"a grayed mark counts as checked", TQelCheckMode::SelectionList, {g, u, c, c}, {0, 1, 3}, 0,
       TAction::Click, {}, {u, u, c, u}, {0, 3}},
      {"click outside the selection toggles only that item", TQelCheckMode::Simple, {c, u, c, u}, {0, 1, 2}, 3,
       TAction::Click, {}, {c, u, c, c}, {3}},
      {"a disabled item in the selection keeps its state", TQelCheckMode::Simple, {u, d, u, u}, {0, 1, 2}, 0,
       TAction::Click, {}, {c, d, c, u}, {0, 2}},
      {"a disabled item never toggles", TQelCheckMode::Simple, {u, d, u, u}, {0, 1}, 1, TAction::Click, {},
       {u, d, u, u}, {}},
      {"an item without check box never toggles", TQelCheckMode::Simple, {u, n, u, u}, {}, 1, TAction::Click, {},
       {u, n, u, u}, {}},
      {"AutoCheckSelect toggles only the clicked item", TQelCheckMode::AutoCheckSelect, {c, c, u, u}, {0, 1}, 0,
       TAction::Click, {}, {u, c, u, u}, {0}},
      {"space toggles the focused item", TQelCheckMode::Simple, {u, u, u, u}, {}, 2, TAction::Key, {},
       {u, u, c, u}, {2}},
      {"space on a selected item sets the selection", TQelCheckMode::Simple, {u, c, u, u}, {1, 2, 3}, 2,
       TAction::Key, {}, {u, c, c, c}, {2, 3}},
      {"space on a disabled item does nothing", TQelCheckMode::Simple, {u, u, d, u}, {}, 2, TAction::Key, {},
       {u, u, d, u}, {}},
      {"Ctrl+Space does not toggle", TQelCheckMode::Simple, {u, u, u, u}, {}, 2, TAction::Key,
       Qt::ControlModifier, {u, u, u, u}, {}},
      {"Shift+Space does not toggle", TQelCheckMode::Simple, {u, u, u, u}, {2}, 2, TAction::Key,
       Qt::ShiftModifier, {u, u, u, u}, {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TShownList shown(test.Mode, test.Before);
    auto& list = shown.list;
    for (const int row : test.Selected) list.SetItemSelected(row, true);
    // Selecting in AutoCheckSelect mode checks; start from the case's states.
    for (std::size_t i = 0; i < test.Before.size(); ++i) list.Item(static_cast<int>(i)).SetCheckState(test.Before[i]);
    // Selecting rows and restoring the states may both have raised reports; only those of the
    // click or key are to be compared.
    shown.changed.clear();
    // Space acts on the focused row. Focusing must not select it, since the cases with no selected
    // rows expect the selection to be still empty after the click.
    list.SetFocusedIndex(test.Row);
    if (test.Action == TAction::Click)
      testing::SendClick(*list.CurrentView().viewport(), testing::CheckMarkPosition(list, test.Row), test.Modifiers);
    else
      testing::SendKey(list.CurrentView(), Qt::Key_Space, test.Modifiers);
    EXPECT_EQ(shown.States(), test.After);
    EXPECT_EQ(shown.changed, test.Changed);
    // The click on the mark leaves the selection as it was (but in AutoCheckSelect mode).
    if (test.Action == TAction::Click && test.Mode != TQelCheckMode::AutoCheckSelect) {
      // The selected rows are listed in ascending order in the cases, which is how SelectedIndexes
      // returns them.
      EXPECT_EQ(list.SelectedIndexes(), test.Selected);
    }
  }
}

// Checkboxes and check mode are two views of one setting. Turning the boxes on picks
// SelectionList, turning them off resets the mode to None and drops the state images, and setting
// a mode other than None brings the boxes back.
TEST(BaseShellListView, CheckBoxesAndCheckModeGoTogether) {
  TTestShellList list;
  list.SetCheckboxes(true);
  EXPECT_EQ(list.CheckMode(), TQelCheckMode::SelectionList);
  EXPECT_NE(list.StateImages(), nullptr);
  // Changing from one mode to another keeps the boxes on and must not fall back to SelectionList.
  list.SetCheckMode(TQelCheckMode::Simple);
  EXPECT_TRUE(list.Checkboxes());
  EXPECT_EQ(list.CheckMode(), TQelCheckMode::Simple);
  list.SetCheckboxes(false);
  EXPECT_EQ(list.CheckMode(), TQelCheckMode::None);
  EXPECT_EQ(list.StateImages(), nullptr);
  list.SetCheckMode(TQelCheckMode::AutoCheckSelect);
  EXPECT_TRUE(list.Checkboxes());

  // The model offers the mark only where the user may change it.
  auto& model = list.Model();
  list.Add("free", {}, S::ssUnChecked);
  list.Add("fixed", {}, S::ssDisabled);
  // Add leaves the state at ssUnused by default, which means no check box at all, unlike
  // ssDisabled, which has a box the user can't change.
  list.Add("none");
  EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
  EXPECT_FALSE(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsUserCheckable));
  // An invalid value for this role is how a Qt model tells the view to draw no check box.
  EXPECT_FALSE(model.index(2, 0).data(Qt::CheckStateRole).isValid());
  // This is the path a view's delegate takes when the user toggles a mark, so the model has to
  // pass the change on to the item.
  EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(list.Item(0).GetCheckState(), S::ssChecked);
}

TEST(BaseShellListView, InitialSortDirectionByColumnType) {
  struct TCase {
    std::uint32_t Flags;
    int Direction;
  };
  // 1 is ascending and -1 descending. Text, and a column without a type, start ascending; numbers
  // and dates start descending. The cases with 0x80 added expect the same direction as without it,
  // so the type has to be picked out of the flags, not compared with their whole value.
  const TCase cases[] = {{0, 1},
                         {SHCOLSTATE_TYPE_STR, 1},
                         {SHCOLSTATE_TYPE_INT, -1},
                         {SHCOLSTATE_TYPE_DATE, -1},
                         {SHCOLSTATE_TYPE_INT | 0x80U, -1},
                         {SHCOLSTATE_TYPE_STR | 0x80U, 1}};
  for (const TCase& test : cases) {
    TColumnInfo info;
    info.fFlags = test.Flags;
    EXPECT_EQ(InitialSortDirection(info), test.Direction) << test.Flags;
  }
}

// One list is sorted step after step, so each step starts from the order and direction the
// previous one left. That is what lets the second step see the same column chosen again.
TEST(BaseShellListView, SortsByColumnsInNaturalOrderWithTheDirectionRules) {
  TTestShellList list;
  const TShellColumnId custom(CustomColumnFmtid, 77);
  list.AddColumn(TShellColumns::Name(), "Name", 150);
  list.AddColumn(TShellColumns::Size(), "Size", 80);
  list.AddColumn(TShellColumns::WriteTime(), "Date modified", 120);
  list.AddColumn(custom, "Tag", 80);
  list.Add("file10", {"5", "2024-01-03", "b"});
  list.Add("file2", {"300", "2024-01-01", "b"});
  // This item has no text for the "Tag" column, which the last step needs to show where a missing
  // value sorts.
  list.Add("File1", {"40", "2024-01-02"});
  list.SetItemSelected(list.IndexOf(list.Item(1)), true);
  // The reference is kept across all the sorts, so sorting may reorder the items but must not move
  // the objects themselves.
  auto& selected = list.Item(1);
  std::vector<TSortStage> stages;
  list.OnSort = [&](TQelBaseShellListView*, TSortStage stage) { stages.push_back(stage); };
  const auto* header = list.ReportView().header();

  struct TStep {
    int Column;
    std::vector<std::string> Order;
    int Direction;
  };
  // Sizes compare as numbers: descending gives 300, 40, 5, where plain text comparison would put
  // "5" first. In the "Tag" step File1 has no value and leads, then file2 and file10 tie on "b"
  // and follow in natural name order.
  const TStep steps[] = {
      {0, {"File1", "file2", "file10"}, 1},   // a text column starts ascending, in natural order
      {0, {"file10", "file2", "File1"}, -1},  // the same column again turns round
      {1, {"file2", "File1", "file10"}, -1},  // a number column starts descending
      {2, {"file10", "File1", "file2"}, -1},  // so does a date column
      {3, {"File1", "file2", "file10"}, 1},   // no value sorts first, ties by name
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Column);
    // The handler keeps appending, so the stages of the previous step have to go before this one
    // is checked.
    stages.clear();
    list.SetSortColumn(step.Column);
    EXPECT_EQ(list.Captions(), step.Order);
    EXPECT_EQ(list.SortColumn(), step.Column);
    EXPECT_EQ(list.GetSortDirection(), step.Direction);
    // Exactly one pair of stages for each call: the list sorts once, and before SetSortColumn
    // returns.
    EXPECT_EQ(stages, (std::vector<TSortStage>{TSortStage::ssBeforeSort, TSortStage::ssAfterSort}));
    EXPECT_EQ(header->sortIndicatorSection(), step.Column);
    EXPECT_EQ(header->sortIndicatorOrder(), step.Direction == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The selection stays with its item.
    EXPECT_EQ(list.SelectedIndexes(), std::vector<int>{list.IndexOf(selected)});
  }

  // Columns 0 to 3 exist, so 4 is the first index out of range. The refused call has to leave the
  // sort as it was: still by column 3, still sorted.
  try {
    list.SetSortColumn(4);
    ADD_FAILURE();
  } catch (const EArgumentException& error) {
    EXPECT_STREQ(error.what(), "The column index passed exceeds the range of existing columns.");
  }
  EXPECT_EQ(list.SortColumn(), 3);
  EXPECT_TRUE(list.IsSorted());

  // -1 switches sorting off, and the header then shows no arrow, which Qt also expresses as
  // section -1.
  list.SetSortColumn(-1);
  EXPECT_FALSE(list.IsSorted());
  EXPECT_EQ(header->sortIndicatorSection(), -1);
  // In ascending order "file0" would come first. It stays last even after the direction is set,
  // because without a sort column there is nothing to sort by.
  list.Add("file0");
  list.SetReverseSortOrder(false);
  EXPECT_EQ(list.Captions().back(), "file0");
}

TEST(BaseShellListView, ABurstOfSelectionChangesRaisesOneNotification) {
  TTestShellList list;
  list.AddColumn(TShellColumns::Name(), "Name", 150);
  for (int i = 0; i < 20; ++i) list.Add("item" + std::to_string(i));
  std::vector<TQelCheckableListItem*> notified;
  list.OnSelectionChanged = [&](TQelBaseShellListView* sender, const std::shared_ptr<IItemIdList>&) {
    // The selected item is read when the notification arrives, not when the selection changed, so
    // the recorded pointer shows the list's state at that moment. The cast holds because the only
    // sender is the list above.
    notified.push_back(static_cast<TTestShellList*>(sender)->SelectedItem());
  };
  for (int i = 0; i < 20; ++i) {
    list.SetItemSelected(i, true);
    list.SetFocusedIndex(i);
  }
  // No events have been processed since the loop, so a delayed notification can't have arrived
  // yet.
  EXPECT_TRUE(notified.empty());
  ASSERT_TRUE(::qel::testing::ProcessEventsUntil([&] { return !notified.empty(); }));
  // Here running out of time is the expected result: for 600 ms no second notification may follow.
  EXPECT_FALSE(::qel::testing::ProcessEventsUntil([&] { return notified.size() > 1; }, std::chrono::milliseconds(600)));
  // The focus ended on row 19, so the single notification has to see the end of the burst and not
  // its first change.
  EXPECT_EQ(notified.front(), &list.Item(19));

  // Without delay every change is told at once.
  list.SetChangeDelay(0);
  notified.clear();
  // The event loop does not run between this call and the check, so the handler must be called
  // from inside SetItemSelected.
  list.SetItemSelected(0, false);
  EXPECT_EQ(notified.size(), 1U);
}

TEST(BaseShellListView, ManyItemsInOneUpdateCostOneResetAndNoWidgets) {
  // Counted until the list is gone.
  int resets = 0;
  int inserts = 0;
  TTestShellList list;
  list.resize(400, 300);
  list.AddColumn(TShellColumns::Name(), "Name", 150);
  list.AddColumn(TShellColumns::Path(), "Loaded", 150);
  list.show();
  ::qel::testing::ProcessEventsUntil([&] { return list.isVisible(); });
  // Taken after the list is shown, so the widgets of the view itself are included and any extra
  // one would have to come from the items.
  const auto widgetsBefore = list.findChildren<QWidget*>().size();
  QObject::connect(&list.Model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  QObject::connect(&list.Model(), &QAbstractItemModel::rowsInserted, [&inserts] { ++inserts; });
  constexpr int kCount = 100'000;
  // Between BeginUpdate and EndUpdate the model holds back its row signals; one reset at the end
  // replaces 100,000 separate insertions.
  list.BeginUpdate();
  for (int i = 0; i < kCount; ++i) list.AddItem().SetCaption("item" + std::to_string(i));
  list.EndUpdate();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(inserts, 0);
  EXPECT_EQ(list.ItemCount(), kCount);
  EXPECT_EQ(list.Model().rowCount(), kCount);
  EXPECT_EQ(list.IndexOf(list.Item(kCount - 1)), kCount - 1);
  QApplication::processEvents();
  // Painting makes the view ask the model for the texts of its visible rows, and that is what
  // triggers FillItem.
  list.repaint();
  EXPECT_EQ(list.findChildren<QWidget*>().size(), widgetsBefore);
  // Only the rows on screen were loaded.
  EXPECT_GT(list.FillCount, 0);
  // A list 300 pixels high shows far fewer than 200 rows, so the limit leaves room for repeated
  // requests yet fails if loading spreads to rows out of sight.
  EXPECT_LT(list.FillCount, 200);
  // Asking for the last row, which is off screen, loads it on demand, and the text is there in the
  // same call. Column 1 is the first sub-item, the one FillItem sets. This comes after the count
  // checks because it adds a load of its own.
  EXPECT_EQ(list.Model().index(kCount - 1, 1).data().toString(), QString("loaded item99999"));

  // A single item outside an update is announced as one row.
  list.AddItem().SetCaption("last");
  EXPECT_EQ(inserts, 1);
  EXPECT_EQ(resets, 1);
}

// Renders the list into an image, so the tests can tell whether a text is painted by comparing
// pixels.
QImage BaseShellListViewGrab(TTestShellList& list) { return list.grab().toImage(); }

// The text is checked by difference: with no items, setting it has to change the picture in each
// view style; with one item, it must change nothing.
TEST(BaseShellListView, EmptyTextShowsWhileTheListHasNoItem) {
  TTestShellList list;
  list.resize(300, 200);
  list.AddColumn(TShellColumns::Name(), "Name", 150);
  list.show();
  ::qel::testing::ProcessEventsUntil([&] { return list.isVisible(); });
  const QImage plain = BaseShellListViewGrab(list);
  list.SetEmptyText("No paths chosen yet");
  const QImage withText = BaseShellListViewGrab(list);
  EXPECT_NE(plain, withText);
  ::qel::testing::SaveScreenshot(list, "shell_list_empty_text");
  for (const auto style : {TQelViewStyle::vsList, TQelViewStyle::vsIcon}) {
    list.SetViewStyle(style);
    // The text set earlier is still in place, so it is cleared to get a picture without it in this
    // style.
    list.SetEmptyText("");
    const QImage iconPlain = BaseShellListViewGrab(list);
    list.SetEmptyText("No paths chosen yet");
    EXPECT_NE(iconPlain, BaseShellListViewGrab(list));
  }
  list.SetViewStyle(TQelViewStyle::vsReport);
  list.Add("one");
  list.SetEmptyText("");
  const QImage oneItem = BaseShellListViewGrab(list);
  list.SetEmptyText("No paths chosen yet");
  EXPECT_EQ(oneItem, BaseShellListViewGrab(list));
}

TEST(BaseShellListView, ScreenshotWithCheckBoxesAndSortArrow) {
  TTestShellList list;
  list.resize(420, 200);
  list.AddColumn(TShellColumns::Name(), "Name", 200);
  list.AddColumn(TShellColumns::Size(), "Size", 100, TAlignment::taRightJustify);
  list.SetCheckMode(TQelCheckMode::Simple);
  list.Add("report10.txt", {"12 KB"}, S::ssChecked);
  list.Add("report2.txt", {"3 KB"}, S::ssUnChecked);
  list.Add("locked", {"1 KB"}, S::ssDisabled);
  list.Add("folder", {""}, S::ssGrayed);
  list.SetSortColumn(0);
  list.show();
  ::qel::testing::ProcessEventsUntil([&] { return list.isVisible(); });
  // Natural order puts report2 before report10; comparing character by character would turn them
  // round, since "1" sorts before "2".
  EXPECT_EQ(list.Captions(), (std::vector<std::string>{"folder", "locked", "report2.txt", "report10.txt"}));
  EXPECT_TRUE(::qel::testing::SaveScreenshot(list, "shell_list_checkboxes_sorted"));
  EXPECT_NE(list.Version().find("TQelBaseShellListView V"), std::string::npos);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// List and link point at each other, so whichever is destroyed first has to take itself out of the
// other. The first block destroys the list first, the second one the link.
TEST(BaseShellListView, ShellLinkLifetimesInEitherOrder) {
  {
    TQelShellLink link;
    {
      TTestShellList list;
      list.SetShellLink(&link);
      EXPECT_EQ(link.ShellControlCount(), 1U);
      // Nothing selected: the link hears that no file is focused.
      list.SetChangeDelay(0);
      list.Add("one");
      list.SetItemSelected(0, true);
      // With no delay the handler chain runs inside this call. The item has only a caption and no
      // item ID list, so the link gets a change with no file behind it.
      list.SetItemSelected(0, false);
    }
    // The list's destructor has to remove its registration, or the link would keep a pointer to a
    // destroyed control.
    EXPECT_EQ(link.ShellControlCount(), 0U);
  }
  TTestShellList list;
  {
    TQelShellLink link;
    list.SetShellLink(&link);
  }
  // The list outlives the link here and must have forgotten it, or its own destructor would reach
  // into a destroyed object.
  EXPECT_EQ(list.ShellLink(), nullptr);
}

// With a shell link in SelectionList mode the mark goes through the link's
// selection and the item's state arrives later from the background.
TEST(BaseShellListView, SelectionListMarksArriveFromTheSharedSelection) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "chosen");
  // Declared before the list, so the link is destroyed after it.
  TQelShellLink link;
  TTestShellList list;
  list.SetShellLink(&link);
  list.SetCheckMode(TQelCheckMode::SelectionList);
  auto& item = list.Add("chosen", {}, S::ssUnChecked);
  item.SetAbsoluteItemIdList(TQelItemIdList::CreateFromPath(folder / "chosen"));
  std::vector<S> reported;
  list.OnCheckStateChanged = [&](TQelBaseShellListView*, int, const std::string&, S state) {
    reported.push_back(state);
  };
  item.SetChecked(true);
  // SetChecked only passes the wish to the link's selection. The item keeps its old state until
  // the answer arrives through the event loop.
  EXPECT_EQ(item.GetCheckState(), S::ssUnChecked);
  ASSERT_TRUE(::qel::testing::ProcessEventsUntil([&] { return item.GetCheckState() == S::ssChecked; }));
  // One report with the final state; the request itself must not be reported as a change.
  EXPECT_EQ(reported, std::vector<S>{S::ssChecked});
  EXPECT_EQ(link.SelectionList().IsPathSelected(folder / "chosen"), S::ssChecked);
  // The handler writes to a vector that is destroyed before the list, so the list is detached
  // while everything it uses still exists.
  list.SetShellLink(nullptr);
}

// The operations a list reports move the shared selection along with a
// rename and, in a list that does not follow the file system by itself,
// take the selected items out on a delete.
class TOperationTestList final : public TTestShellList {
 public:
  // Can be switched in the middle of a test, so one list can show both ways of handling a delete.
  bool FollowsFileSystem = true;
  [[nodiscard]] bool AutomaticRefresh() const noexcept override { return FollowsFileSystem; }
  using TQelBaseShellListView::DoOperation;
};

TEST(BaseShellListView, OperationsReachTheItemsTheLinkAndTheHandler) {
  using O = TQelShellOperation;
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "old");
  TQelShellLink link;
  TOperationTestList list;
  list.SetShellLink(&link);
  // The folder is selected under its old path, so the rename check below can only pass if the
  // selection entry moves along.
  link.SelectionList().AddPathToSelection(folder / "old");
  for (const char* caption : {"a", "b", "c"}) list.Add(caption);
  list.SetItemSelected(1, true);
  std::vector<std::string> reported;
  list.OnOperation = [&](TQelBaseShellListView*, TQelShellOperations, const std::vector<std::string>& files,
                         const std::string& destination) { reported.push_back(files.front() + ">" + destination); };

  // DoOperation reports what has already happened, so the folder is renamed on disk first, in the
  // same order as a real rename in the list.
  std::filesystem::rename(folder / "old", folder / "new");
  list.DoOperation(TQelShellOperations{O::sopRename}, {folder / "old"}, folder / "new");
  EXPECT_EQ(link.SelectionList().IsPathSelected(folder / "new"), S::ssChecked);

  // A list that follows the file system waits for the change itself to remove items, so reporting
  // the delete leaves all three in place.
  list.DoOperation(TQelShellOperations{O::sopDelete}, {folder / "x"}, {});
  EXPECT_EQ(list.ItemCount(), 3);
  list.FollowsFileSystem = false;
  // The items taken out are the selected ones, not those matching the reported path: "x" belongs
  // to no item, yet "b" goes because row 1 is selected.
  list.DoOperation(TQelShellOperations{O::sopDelete}, {folder / "x"}, {});
  EXPECT_EQ(list.Captions(), (std::vector<std::string>{"a", "c"}));
  // The rename and both deletes reach the handler, including the delete that left the items alone.
  EXPECT_EQ(reported.size(), 3U);
  list.SetShellLink(nullptr);
}

}  // namespace
}  // namespace qel
