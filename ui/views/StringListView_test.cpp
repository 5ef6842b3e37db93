/*
 * Checks the list view through its public surface: button states after selection changes, the row
 * order after clicks and drops, the callbacks to the owner, and the geometry of the button bar.
 * Most tests share a fixture with four rows and compare the texts in display order. Drags are
 * simulated by calling the tree's event handlers directly.
 */
#include "ui/views/StringListView.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>

#include "ui/kit/KitTesting.h"
#include "model/DragData.h"
#include "ui/kit/SpeedButton.h"

namespace qel {
namespace {

struct StringListViewFixture : ::testing::Test {
  StringListViewFixture() {
    fView.resize(300, 220);
    // fNodes keeps the order of creation: fNodes[0] is the row "1" wherever later moves put it.
    for (const char* text : {"1", "2", "3", "4"}) fNodes.push_back(fView.AddString(text));
  }
  // Replaces the selection. The numbers index fNodes, not the current display position.
  void Select(std::initializer_list<int> rows) {
    fView.ListView().ClearSelection();
    for (const int row : rows) fView.ListView().SetSelected(fNodes[static_cast<std::size_t>(row)], true);
  }
  [[nodiscard]] std::vector<std::string> Strings() const { return fView.Strings(); }

  TQelStringListView fView;
  std::vector<PVirtualNode> fNodes;
};

TEST_F(StringListViewFixture, ButtonsFollowTheSelection) {
  EXPECT_TRUE(fView.ButtonAdd().isEnabled());
  EXPECT_TRUE(fView.MenuButton().isEnabled());
  EXPECT_FALSE(fView.ButtonDelete().isEnabled());
  EXPECT_FALSE(fView.MoveUpButton().isEnabled());
  EXPECT_FALSE(fView.MoveDownButton().isEnabled());
  Select({0});
  EXPECT_TRUE(fView.ButtonDelete().isEnabled());
  EXPECT_FALSE(fView.MoveUpButton().isEnabled());
  EXPECT_TRUE(fView.MoveDownButton().isEnabled());
  // Neither selected row is first, so up is possible; the last row is among them, so down is not.
  Select({1, 3});
  EXPECT_TRUE(fView.MoveUpButton().isEnabled());
  EXPECT_FALSE(fView.MoveDownButton().isEnabled());
  fView.ListView().ClearSelection();
  EXPECT_FALSE(fView.ButtonDelete().isEnabled());
  EXPECT_FALSE(fView.MoveUpButton().isEnabled());
}

TEST_F(StringListViewFixture, MoveButtonsReorderTheSelectedNodesAndTellTheOwner) {
  int ups = 0;
  int downs = 0;
  fView.OnButtonUpClicked = [&](TQelStringListView&) { ++ups; };
  fView.OnButtonDownClicked = [&](TQelStringListView&) { ++downs; };
  Select({1, 2});
  // Row 2 swaps with 1, then row 3 swaps with 1, which leaves 1 below both.
  QTest::mouseClick(&fView.MoveUpButton(), Qt::LeftButton);
  EXPECT_EQ(Strings(), (std::vector<std::string>{"2", "3", "1", "4"}));
  EXPECT_EQ(ups, 1);
  // The selection stays with the moved nodes; now at the top.
  EXPECT_TRUE(fView.ListView().IsSelected(fNodes[1]));
  EXPECT_FALSE(fView.MoveUpButton().isEnabled());
  QTest::mouseClick(&fView.MoveDownButton(), Qt::LeftButton);
  EXPECT_EQ(Strings(), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(downs, 1);

  // Scattered nodes move one step each; a node at the edge stays.
  Select({0, 2});
  // The loop starts at the second row, so "1" keeps its place while "3" changes places with "2".
  fView.MoveSelectedUp();
  EXPECT_EQ(Strings(), (std::vector<std::string>{"1", "3", "2", "4"}));
  Select({2, 3});  // "3" in the middle, "4" at the bottom
  // "4" is already last and is not examined; "3" changes places with "2", which restores the
  // original order.
  fView.MoveSelectedDown();
  EXPECT_EQ(Strings(), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(fView.ListView().GetLast(), fNodes[3]);
}

TEST_F(StringListViewFixture, DroppedRowsGoBeforeOrAfterTheTarget) {
  Select({0, 2});  // "1" and "3"
  fView.MoveSelectedTo(fNodes[3], false);
  EXPECT_EQ(Strings(), (std::vector<std::string>{"2", "4", "1", "3"}));
  // The selection survives the move, so "1" and "3" are still the dragged rows and now go before
  // "2".
  fView.MoveSelectedTo(fNodes[1], true);
  EXPECT_EQ(Strings(), (std::vector<std::string>{"1", "3", "2", "4"}));
  fView.MoveSelectedTo(fNodes[0], false);  // onto a dragged row
  EXPECT_EQ(Strings(), (std::vector<std::string>{"1", "3", "2", "4"}));
  fView.MoveSelectedTo(nullptr, false);  // below the last row
  EXPECT_EQ(Strings(), (std::vector<std::string>{"2", "4", "1", "3"}));

  // Only the list's own drags are taken, as moves.
  TVirtualTreeEvents& events = fView.ListView().Events();
  std::shared_ptr<IDataObject> own;
  // Plays the start of a drag, so that the view remembers this object as its own.
  events.OnCreateDataObject(own);
  ASSERT_NE(own, nullptr);
  const auto foreign = New<TDragDataObject>(TDragData{{"/tmp/a.txt"}});
  // Both start with values the handler has to change, so a handler that did nothing would fail the
  // checks.
  std::uint32_t effect = kDropEffectAll;
  bool accept = true;
  events.OnDragOver(foreign, {}, false, {}, fNodes[1], effect, accept);
  EXPECT_FALSE(accept);
  events.OnDragOver(own, {}, false, {}, fNodes[1], effect, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(effect, kDropEffectMove);
}

TEST_F(StringListViewFixture, AddDeleteAndMenuOnlyTellTheOwner) {
  std::vector<std::string> told;
  fView.OnButtonAddClicked = [&](TQelStringListView&) { told.emplace_back("add"); };
  fView.OnButtonDeleteClicked = [&](TQelStringListView&) { told.emplace_back("delete"); };
  fView.OnButtonMenuClicked = [&](TQelStringListView&) { told.emplace_back("menu"); };
  Select({0});
  QTest::mouseClick(&fView.ButtonAdd(), Qt::LeftButton);
  QTest::mouseClick(&fView.ButtonDelete(), Qt::LeftButton);
  QTest::mouseClick(&fView.MenuButton(), Qt::LeftButton);
  EXPECT_EQ(told, (std::vector<std::string>{"add", "delete", "menu"}));
  // The delete click left all four rows in place; removing them is up to the owner.
  EXPECT_EQ(Strings().size(), 4U);

  // With a menu, the button and a right click on the list both open it.
  QMenu menu;
  menu.addAction("Rename");
  fView.SetPopupMenu(&menu);
  QTest::mouseClick(&fView.MenuButton(), Qt::LeftButton);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
  // Sent to the viewport because the view's event filter is installed there.
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
  QApplication::sendEvent(fView.ListView().viewport(), &rightClick);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

TEST(StringListView, CheckBoxesCaptionAndButtonBarPlace) {
  TQelStringListView view;
  // Has to come before AddString, which reads the flag when it creates the row.
  view.SetShowCheckboxes(true);
  const PVirtualNode node = view.AddString("checked later");
  EXPECT_EQ(node->CheckType, TCheckType::ctCheckBox);
  EXPECT_EQ(view.Caption(), "Insert Caption");
  view.SetCaption("Saved searches");
  EXPECT_EQ(view.Caption(), "Saved searches");
  view.resize(300, 200);
  view.show();
  // Delivers the pending show and resize events, so the bar has its final place before it is
  // measured.
  QApplication::processEvents();
  const QRect bar = view.ButtonPanel().geometry();
  // QRect::right() is the last column inside, hence the extra - 1: 160 + 137 - 1 = 296. The
  // numbers hold at a scale factor of 1.
  EXPECT_EQ(bar.right(), 300 - 3 - 1);
  EXPECT_EQ(bar.top(), 6);
  EXPECT_EQ(bar.width(), 5 * 27 + 2);
  view.MenuButton().hide();
  // Hiding a button does not lay out the bar by itself; the resize does, and four buttons then
  // give 4 * 27 + 2 = 110.
  view.resize(320, 200);
  QApplication::processEvents();
  EXPECT_EQ(view.ButtonPanel().geometry().width(), 4 * 27 + 2);
}

}  // namespace
}  // namespace qel
