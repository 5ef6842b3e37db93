/*
 * Sends Qt drag, drop and context-menu events to the viewport of a shown list and checks what the
 * list makes of them. The test list overrides the drop and both menu calls to record what arrives,
 * and its drop then goes on to the base. The helper that drops sends enter, move and drop in that
 * order, because the paths can be read only after the enter has stored the URI list. The highlight
 * test needs no events and sets the drop item directly.
 */
#include "shell/controls/BaseShellListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "model/DragData.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Records what reaches the drop and the menus.
class TDropTestList : public testing::TTestShellList {
 public:
  using TTestShellList::TTestShellList;
  bool Drop(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect) override {
    // Besides recording the paths, this call fills the list's own store of them, without which
    // SelectDroppedFiles would have nothing to work on after the drop.
    Dropped = GetDroppedFiles();
    DropPoint = point;
    return TTestShellList::Drop(data, keyState, point, effect);
  }
  std::string ShowContextMenu(const QPoint& /*globalPos*/) override {
    // Records the selected item, not the clicked one, so the entry also shows that the selection
    // was changed before the menu was asked for.
    Menus.push_back("item " + (SelectedItem() != nullptr ? SelectedItem()->GetCaption() : std::string()));
    return {};
  }
  bool ShowBackgroundMenu(const QPoint& /*globalPos*/) override {
    Menus.emplace_back("background");
    return true;
  }
  std::vector<std::string> Dropped;
  QPoint DropPoint;
  std::vector<std::string> Menus;
};

// A list of three files of a folder on screen.
struct TDropTestShownList {
  TDropTestShownList() {
    list.resize(400, 300);
    list.AddColumn(TShellColumns::Name(), "Name", 200);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      list.Add(name).SetAbsoluteItemIdList(TQelItemIdList::Parse(folder.WriteFile(name, name)));
    list.show();
  }
  // Enters, moves over and drops on the view's viewport; the drop's action.
  Qt::DropAction DropUriList(const std::string& uriList, QPoint at = {20, 20}) {
    // The events hold only a pointer to this data, so it has to outlive all three of them.
    QMimeData data;
    data.setData(QString::fromLatin1(kUriListMimeType), QByteArray::fromStdString(uriList));
    QWidget& target = *list.ReportView().viewport();
    // With copy and move both offered, an untouched effect would end as CopyAction. An
    // IgnoreAction from the drop therefore shows that Drop cleared the effect.
    const auto actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.dropAction();
  }
  testing::TTemporaryFolder folder;
  TDropTestList list;
};

TEST(ShellListDropTest, AUriListReachesDropWithItsLocalPathsAndTheBaseCarriesOutNothing) {
  TDropTestShownList shown;
  // Of the five lines only the first and the last give paths: the comment, the http address and
  // the file on another host are left out, and %20 is decoded to a space.
  const Qt::DropAction action = shown.DropUriList(
      "file:///tmp/one%20file.txt\r\n# a comment\r\nhttp://example.com/x\r\nfile://otherhost/etc/passwd\r\n"
      "file:///tmp/two\r\n",
      {30, 40});
  EXPECT_EQ(shown.list.Dropped, (std::vector<std::string>{"/tmp/one file.txt", "/tmp/two"}));
  EXPECT_EQ(shown.list.DropPoint, QPoint(30, 40));
  // The base list drops nothing, so a moving source keeps its files.
  EXPECT_EQ(action, Qt::IgnoreAction);
  EXPECT_TRUE(shown.list.GetDroppedFiles() == shown.list.Dropped);  // kept for selecting them
}

TEST(ShellListDropTest, TheDropItemAloneIsHighlightedUntilTheDragLeaves) {
  TDropTestShownList shown;
  auto& model = shown.list.Model();
  // Reads the highlight through the model: a row counts as highlighted when it has a background of
  // its own.
  const auto highlighted = [&] {
    std::vector<int> rows;
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.data(model.index(row, 0), Qt::BackgroundRole).isValid()) rows.push_back(row);
    return rows;
  };
  shown.list.SetDropItem(&shown.list.Item(1));
  EXPECT_EQ(highlighted(), std::vector<int>{1});
  shown.list.SetDropItem(&shown.list.Item(2));
  EXPECT_EQ(highlighted(), std::vector<int>{2});
  shown.list.DragLeave();
  EXPECT_TRUE(highlighted().empty());
  EXPECT_EQ(shown.list.DropItem(), nullptr);
}

TEST(ShellListDropTest, DroppedFilesSelectTheItemsOfTheirNames) {
  struct Case {
    const char* name;
    std::string uriList;
    std::vector<int> expected;
  };
  // Two files against three items are matched by name, so "A.TXT" finds row 0 and "c.txt" row 2.
  // Three files equal the item count and take the shortcut that selects all rows without looking
  // at names.
  const std::vector<Case> cases = {
      {"names compared without case or folder", "file:///x/A.TXT\r\nfile:///y/c.txt\r\n", {0, 2}},
      {"as many files as items select all, whatever their names",
       "file:///x/p\r\nfile:///x/q\r\nfile:///x/r\r\n",
       {0, 1, 2}},
      {"unknown names select nothing", "file:///x/zzz\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case keeps selections and stored paths from reaching the next one.
    TDropTestShownList shown;
    shown.DropUriList(c.uriList);
    shown.list.SelectDroppedFiles();
    EXPECT_EQ(shown.list.SelectedIndexes(), c.expected);
    // The dropped list is used once.
    shown.list.ReportView().clearSelection();
    shown.list.SelectDroppedFiles();
    EXPECT_TRUE(shown.list.SelectedIndexes().empty());
  }
}

TEST(ShellListDropTest, ContextMenusOpenForTheItemOrTheBackground) {
  TDropTestShownList shown;
  auto& view = shown.list.ReportView();
  const QPoint onItem = view.visualRect(shown.list.Model().index(1, 0)).center();
  // Five pixels above the viewport's lower edge, well below the three rows, so no item is found
  // there.
  const QPoint below(20, view.viewport()->height() - 5);
  const auto send = [&](QContextMenuEvent::Reason reason, QPoint at) {
    QContextMenuEvent event(reason, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
  };
  send(QContextMenuEvent::Mouse, onItem);  // a right click selects the item under it
  send(QContextMenuEvent::Mouse, below);
  // No mouse press is sent, only menu events, so b.txt is still selected after the background
  // menu. The position is left empty because the keyboard case takes its point from the selected
  // item.
  send(QContextMenuEvent::Keyboard, {});   // the menu key: the selected item
  // Shift+F10 has to open the same menu as the menu key; it accounts for the fourth entry expected
  // below.
  testing::SendKey(view, Qt::Key_F10, Qt::ShiftModifier);
  view.clearSelection();
  send(QContextMenuEvent::Keyboard, {});   // nothing selected: the background
  EXPECT_EQ(shown.list.Menus,
            (std::vector<std::string>{"item b.txt", "background", "item b.txt", "item b.txt", "background"}));
}

}  // namespace
}  // namespace qel
