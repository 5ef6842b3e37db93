#include "app/window/MenuHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/UserDialogs.h"
#include "ui/kit/KitTesting.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace qel {
namespace {

// A menu bar with tags at several depths:
//   File(1) > [Open(2), Recent(3) > [First(7), Second(8)], Close(7)]
//   Edit(4) > [Copy(7)]
struct TMenuHelpersTree {
  QMenuBar bar;
  QMenu* file = bar.addMenu("File");
  QMenu* recent = file->addMenu("Recent");
  QMenu* edit = bar.addMenu("Edit");
  QAction* open = new QAction("Open", &bar);
  QAction* first = recent->addAction("First");
  QAction* second = recent->addAction("Second");
  QAction* close = file->addAction("Close");
  QAction* copy = edit->addAction("Copy");

  TMenuHelpersTree() {
    file->insertAction(recent->menuAction(), open);
    SetMenuItemTag(*file->menuAction(), 1);
    SetMenuItemTag(*open, 2);
    SetMenuItemTag(*recent->menuAction(), 3);
    SetMenuItemTag(*edit->menuAction(), 4);
    SetMenuItemTag(*first, 7);
    SetMenuItemTag(*second, 8);
    SetMenuItemTag(*close, 7);
    SetMenuItemTag(*copy, 7);
  }
};

TEST(MenuHelpers, FindItemByTagSearchesDepthFirstBelowTheMenu) {
  TMenuHelpersTree tree;
  // The submenu's entry comes before its parent's later sibling and before the next menu.
  EXPECT_EQ(FindItemByTag(tree.bar, 7), tree.first);
  EXPECT_EQ(FindItemByTag(tree.bar, 8), tree.second);
  EXPECT_EQ(FindItemByTag(tree.bar, 3), tree.recent->menuAction());
  EXPECT_EQ(FindItemByTag(tree.bar, 4), tree.edit->menuAction());
  EXPECT_EQ(FindItemByTag(*tree.edit, 7), tree.copy);
  EXPECT_EQ(FindItemByTag(tree.bar, 99), nullptr);
  // The menu it is called on is not tested itself.
  EXPECT_EQ(FindItemByTag(*tree.recent, 3), nullptr);
}

TEST(MenuHelpers, AddActionItemAppendsAnEntryThatFollowsTheAction) {
  QMenu menu;
  menu.addAction("First");
  QAction action("Act");
  action.setCheckable(true);
  int ran = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++ran; });
  EXPECT_EQ(AddActionItem(menu, action), &action);
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(menu.actions().back(), &action);
  action.setEnabled(false);
  EXPECT_FALSE(menu.actions().back()->isEnabled());
  action.setEnabled(true);
  menu.actions().back()->trigger();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(action.isChecked());
}

TEST(MenuHelpers, TheMessageFilterHasNothingToRefuse) {
  EXPECT_TRUE(TWindowsMessageFilter::ChangeFilter(0, 0x4A, true));
  EXPECT_TRUE(TWindowsMessageFilter::ChangeFilter(0, 0x4A, false));
}

TEST(BulkRenameAction, HandsTheOwnersItemsToTheDialogAndHidesInReadOnlyMode) {
  TQelBulkRenameAction action(nullptr);
  EXPECT_EQ(action.text(), QStringLiteral("&Bulk Rename"));
  EXPECT_TRUE(action.toolTip().startsWith("Shows a dialog that allows to rename multiple files"));
  EXPECT_FALSE(action.isEnabled()) << "no bulk-rename dialog is installed";

  EXPECT_TRUE(action.Update(true));
  EXPECT_FALSE(action.isVisible());
  EXPECT_TRUE(action.Update(false));
  EXPECT_TRUE(action.isVisible());

  int asked = 0;
  action.SetOnGetTargetFiles([&] {
    ++asked;
    return THierarchicalObjects(3);
  });
  std::size_t shown = 0;
  int dialogs = 0;
  SetBulkRenameHandler([&](const THierarchicalObjects& objects) {
    ++dialogs;
    shown = objects.size();
  });
  EXPECT_TRUE(action.Execute());
  SetBulkRenameHandler({});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(shown, 3U);
  // Without a dialog nothing opens, and nothing fails.
  EXPECT_TRUE(action.Execute());
  EXPECT_EQ(dialogs, 1);
}

}  // namespace
}  // namespace qel
