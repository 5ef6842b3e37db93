/*
 * Checks the Qt side of the command slots in two ways. Menus are built from a sample and
 * inspected, or opened through the installed handler while a timer plays the user. The conversions
 * of modifier keys and of permissions are compared with tables of cases. As the handlers are
 * process-wide, the test that installs them also takes them out again.
 */
#include "ui/kit/CommandSlotsInstallation.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <string>
#include <vector>

#include "model/DragData.h"
#include "model/KeyboardModifiers.h"
#include "model/UserDialogs.h"
#include "options/global/GlobalOptions.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TCommandMenuItem CommandSlotsItem(std::string pCaption, bool pEnabled = true) {
  TCommandMenuItem item;
  item.Caption = std::move(pCaption);
  item.Enabled = pEnabled;
  return item;
}

// Open, a separator, a sub-menu with one live and one greyed-out entry, and a
// greyed-out entry at the top.
TCommandMenu CommandSlotsSampleMenu() {
  // The sub-menu is completed before it is copied into the returned list. The positions the tests
  // rely on are 0 Open, 1 the separator, 2 More and 3 Properties.
  TCommandMenuItem more = CommandSlotsItem("&More");
  more.Items = {CommandSlotsItem("&Inner"), CommandSlotsItem("&Gone", false)};
  return {CommandSlotsItem("&Open"), TCommandMenuItem::Separator(), more, CommandSlotsItem("&Properties", false)};
}

// Chooses the first entry of the menu that opens next, with the keyboard as a
// user would; closes any menu still open after a while, so that a test never
// hangs in a menu.
void ChooseFirstEntryOfNextMenu() {
  // Must be called before the menu is shown: showing it blocks the caller, and the timer then
  // fires inside the menu's own event loop. Down highlights the first entry and Return triggers
  // it.
  QTimer::singleShot(50, [] {
    if (QWidget* const popup = QApplication::activePopupWidget()) {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QCoreApplication::sendEvent(popup, &down);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(popup, &enter);
    }
  });
  // The active popup is the innermost open one, so the loop closes sub-menus before the menu they
  // belong to.
  QTimer::singleShot(5000, [] {
    while (QWidget* const popup = QApplication::activePopupWidget()) popup->close();
  });
}

TEST(CommandSlotsTest, TheBuiltMenuHasTheEntriesSeparatorsSubMenusAndGreyedOutItems) {
  const TCommandMenu menu = CommandSlotsSampleMenu();
  // Keeps pointers into the sample menu, which is therefore declared first and destroyed last.
  const TBuiltCommandMenu built(menu, nullptr);
  const auto actions = built.Menu().actions();
  // The separator and the sub-menu count as one action each. The test stops on another number,
  // since the lines below index the list.
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0]->text(), "&Open");
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[1]->isSeparator());
  ASSERT_NE(actions[2]->menu(), nullptr);
  EXPECT_EQ(actions[2]->text(), "&More");
  EXPECT_FALSE(actions[3]->isEnabled());

  const auto inner = actions[2]->menu()->actions();
  ASSERT_EQ(inner.size(), 2);
  EXPECT_TRUE(inner[0]->isEnabled());
  EXPECT_FALSE(inner[1]->isEnabled());

  // Each action leads back to its own item; separators and sub-menus to none.
  EXPECT_EQ(built.ItemOf(actions[0]), &menu[0]);
  EXPECT_EQ(built.ItemOf(actions[3]), &menu[3]);
  // Compares addresses, so a copy with the same caption would not pass. The entry is greyed out
  // and is still mapped to its item.
  EXPECT_EQ(built.ItemOf(inner[1]), &menu[2].Items[1]);
  EXPECT_EQ(built.ItemOf(actions[1]), nullptr);
  EXPECT_EQ(built.ItemOf(actions[2]), nullptr);

  // Unlike exec, popup returns at once, which leaves the menu open for the screenshot.
  built.Menu().popup(QPoint(0, 0));
  EXPECT_TRUE(testing::SaveScreenshot(built.Menu(), "command-menu"));
  built.Menu().close();
}

TEST(CommandSlotsTest, TheInstalledMenuAnswersTheChosenItemAndRunsIt) {
  InstallCommandSlots();
  TCommandMenu menu = CommandSlotsSampleMenu();
  bool opened = false;
  // Set before the menu is shown, as ShowCommandMenu runs the chosen item's OnClick before it
  // returns.
  menu[0].OnClick = [&opened] { opened = true; };
  // Starts the timers first, because the next line does not return until the menu is closed.
  ChooseFirstEntryOfNextMenu();
  EXPECT_EQ(ShowCommandMenu(menu, {20, 20}), &menu[0]);
  EXPECT_TRUE(opened);
  // Emptying these slots keeps later tests from opening real Qt menus and dialogs.
  SetCommandMenuHandler(nullptr);
  SetInputQueryHandler(nullptr);
  SetCredentialsDialogHandler(nullptr);
  SetKeyboardModifiersQuery(nullptr);
}

TEST(CommandSlotsTest, ModifierKeysBecomeTheKeyStateBits) {
  struct Case {
    Qt::KeyboardModifiers Modifiers;
    std::uint32_t Expected;
  };
  const Case cases[] = {
      {Qt::NoModifier, 0},
      {Qt::ShiftModifier, kDragKeyShift},
      {Qt::ControlModifier, kDragKeyControl},
      {Qt::AltModifier, kDragKeyAlt},
      {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, kDragKeyShift | kDragKeyControl | kDragKeyAlt},
      // Keys the commands do not ask for are left out.
      {Qt::MetaModifier | Qt::KeypadModifier, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyboardModifiersToKeyState(c.Modifiers), c.Expected);
}

TEST(CommandSlotsTest, DropsNeedDragAndDropAndNeitherRestrictedNorReadOnlyMode) {
  struct Case {
    bool Allow, Restricted, ReadOnly;
    bool ExpectedAllow, ExpectedRestricted;
  };
  // The first three values go in, the last two are expected. In the last row read-only mode alone
  // sets RestrictedMode, while AllowDragDrop stays true: the two results do not influence each
  // other.
  const Case cases[] = {
      {true, false, false, true, false},
      {false, false, false, false, false},
      {true, true, false, true, true},
      {true, false, true, true, true},
  };
  for (const auto& c : cases) {
    const TDragDropPermissions permissions = DragDropPermissionsFor(c.Allow, c.Restricted, c.ReadOnly);
    EXPECT_EQ(permissions.AllowDragDrop, c.ExpectedAllow);
    EXPECT_EQ(permissions.RestrictedMode, c.ExpectedRestricted);
  }
  // Without an options object everything is allowed.
  if (TQelGlobalOptions::Instance() == nullptr) {
    // The first pair of brackets makes the query, the second runs it.
    const TDragDropPermissions defaults = ProgramDragDropPermissions()();
    EXPECT_TRUE(defaults.AllowDragDrop);
    EXPECT_FALSE(defaults.RestrictedMode);
  }
}

}  // namespace
}  // namespace qel
