#include "shell/controls/QMenuTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMetaObject>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

#include "shell/MenuItems.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// The program's entries around a file's name as the shell gives it (its
// "&" escaped), a greyed, a checked and a default entry, and a submenu.
void QMenuTrackerTestMenu(TQelMenuItem& menu) {
  menu.Add("&Open", 1).Default = true;
  menu.Add("Greyed", 2).Enabled = false;
  menu.Add(EscapeMenuAccelerators("Tom & Jerry\nnotes.txt"), 3);
  menu.AddSeparator();
  menu.Add("&Checked", 4).Checked = true;
  menu.Add("Hidden", 5).Visible = false;
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  menu[0].Image = image;
  TQelMenuItem& submenu = menu.Add("Se&nd to");
  submenu.Add("Mail", 6);
  submenu.Add("Zip", 7);
}

// Sends one key press and release to the menu.
void QMenuTrackerTestKey(QMenu& menu, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&menu, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&menu, &release);
}

TEST(QMenuTracker, FillsTheMenuAsTheModelSays) {
  TQelMenuItem model;
  QMenuTrackerTestMenu(model);
  QMenu menu;
  FillQMenu(menu, model, {});
  const QList<QAction*> actions = menu.actions();
  ASSERT_EQ(actions.size(), 6);  // the hidden entry is left out
  EXPECT_EQ(actions[0]->text(), "&Open");
  EXPECT_TRUE(actions[0]->font().bold());
  EXPECT_FALSE(actions[0]->icon().isNull());
  EXPECT_FALSE(actions[1]->isEnabled());
  // A file's name shows as text: no accelerator, the newline as its picture.
  EXPECT_EQ(actions[2]->text(), QString::fromUtf8("Tom && Jerry\u240Anotes.txt"));
  EXPECT_TRUE(actions[3]->isSeparator());
  EXPECT_TRUE(actions[4]->isChecked());
  ASSERT_NE(actions[5]->menu(), nullptr);
  EXPECT_EQ(actions[5]->menu()->actions().size(), 2);
  EXPECT_EQ(actions[5]->menu()->actions()[1]->data().toUInt(), 7u);
  EXPECT_EQ(QMenuCaption(std::string("bad\xff")), QString::fromUtf8("bad\uFFFD"));
}

TEST(QMenuTracker, KeysChooseAnEntryAndHoveredEntriesAreReported) {
  TQelMenuItem model;
  QMenuTrackerTestMenu(model);
  const std::shared_ptr<TQMenuTracker> trackerObject = New<TQMenuTracker>();
  TQMenuTracker& tracker = *trackerObject;
  bool saved = false;
  tracker.OnMenuShowing = [&saved](QMenu& menu) {
    // Runs once the menu is open: down past the greyed entry to the
    // file's entry, then choose it.
    QMetaObject::invokeMethod(
        &menu,
        [&menu, &saved] {
          QMenuTrackerTestKey(menu, Qt::Key_Down);
          QMenuTrackerTestKey(menu, Qt::Key_Down);
          saved = testing::SaveScreenshot(menu, "qmenu_tracker");
          QMenuTrackerTestKey(menu, Qt::Key_Return);
        },
        Qt::QueuedConnection);
  };
  std::vector<std::uint32_t> hovered;
  const std::uint32_t chosen = tracker.TrackPopupMenu(model, {40, 40}, TPM_RETURNCMD,
                                                      [&hovered](const TQelMenuItem& entry) {
                                                        hovered.push_back(entry.Id);
                                                      });
  EXPECT_EQ(chosen, 3u);
  EXPECT_TRUE(saved);
  ASSERT_FALSE(hovered.empty());
  EXPECT_EQ(hovered.back(), 3u);

  // Escape closes the menu without a choice.
  tracker.OnMenuShowing = [](QMenu& menu) {
    QMetaObject::invokeMethod(&menu, [&menu] { QMenuTrackerTestKey(menu, Qt::Key_Escape); }, Qt::QueuedConnection);
  };
  EXPECT_EQ(tracker.TrackPopupMenu(model, {0, 0}, TPM_RETURNCMD, {}), 0u);
}

}  // namespace
}  // namespace qel
