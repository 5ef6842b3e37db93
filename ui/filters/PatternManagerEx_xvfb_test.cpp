/*
 * Drives real windows of the pattern table with Tab keys and an X11 mouse wheel, for behaviour
 * that depends on focus, scrolling and rows that build their controls on demand. Each test assigns
 * a list longer than the window and waits until the window is up before it sends input. Key clicks
 * from QTest act at once, whereas the first focus and the outside wheel arrive through the event
 * loop and are waited for.
 */
#include "ui/filters/PatternManagerEx.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include "filters/WildcardPattern.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(PatternManagerOnAScreen, TabBuildsTheNextRowAndFocusesItsFirstControl) {
  TPatternManagerEx manager(nullptr);
  manager.resize(640, 160);  // room for two rows or so
  TPatternList list;
  for (int i = 0; i < 10; ++i) {
    list.Add(std::make_shared<TWildcardPattern>("*.e" + std::to_string(i),
                                                TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName),
                                                TPatternType::ptyInclude));
  }
  manager.Assign(list);
  manager.show();
  manager.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&manager));
  TPatternGridPanel& first = *manager.GetPatternGridPanel(0);
  first.FocusRow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return first.PatternEdit()->hasFocus(); }));
  // Tab through the rest of the first row, then into the second.
  for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), first.PatternClassComboBox());
  TPatternGridPanel& last = *manager.GetPatternGridPanel(9);
  // Ten rows of 34 pixels need 340, more than the window's 160, so row 9 must still lack its
  // controls; otherwise the loop below would not prove that Tab builds them.
  EXPECT_FALSE(last.IsInitialized());
  // Down to the last row, which nobody has shown yet.
  for (int row = 1; row <= 9; ++row) {
    // A row has five stops: this Tab leaves the class box, the last one, for the next check box,
    // and the four Tabs ending the turn reach the class box again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    TPatternGridPanel& entered = *manager.GetPatternGridPanel(row);
    ASSERT_TRUE(entered.IsInitialized()) << row << ": " << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(QApplication::focusWidget(), entered.CheckBox()) << row;
    EXPECT_TRUE(entered.Selected()) << row;
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  manager.ScrollBox().EnsureVisible(last);
  testing::SaveScreenshot(manager, "pattern_manager_tabbed");
}

TEST(PatternManagerOnAScreen, TheWheelOverABoxScrollsTheListInsteadOfChangingTheRow) {
  TPatternManagerEx manager(nullptr);
  manager.resize(640, 200);
  TPatternList list;
  for (int i = 0; i < 20; ++i) {
    list.Add(std::make_shared<TWildcardPattern>("*.w" + std::to_string(i),
                                                TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName),
                                                TPatternType::ptyInclude));
  }
  manager.Assign(list);
  manager.move(100, 100);
  manager.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
  TPatternGridPanel& row = *manager.GetPatternGridPanel(0);
  row.Initialize();
  QComboBox& box = *row.PatternTypeComboBox();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return box.isVisible(); }));
  const QPoint centre = box.mapToGlobal(box.rect().center());
  // Button 5 is one notch down; xdotool runs while the window goes on.
  QProcess wheel;
  wheel.start("xdotool", {"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y()), "click",
                          "5"});
  // NotRunning also holds when xdotool could not start; the scroll bar then stays at 0 and the
  // next check fails.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return wheel.state() == QProcess::NotRunning; }));
  // Twenty rows of 34 pixels make 680 in a window 200 high, so there is room to scroll. The wheel
  // event may come after xdotool has ended, hence a wait of its own.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return manager.ScrollBox().verticalScrollBar()->value() > 0; },
                                          std::chrono::seconds(5)));
  EXPECT_EQ(box.currentIndex(), static_cast<int>(TPatternType::ptyInclude));
}

}  // namespace
}  // namespace qel
