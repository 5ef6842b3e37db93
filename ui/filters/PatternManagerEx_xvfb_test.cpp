#include "ui/filters/PatternManagerEx.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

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
  EXPECT_FALSE(last.IsInitialized());
  // Down to the last row, which nobody has shown yet.
  for (int row = 1; row <= 9; ++row) {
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

}  // namespace
}  // namespace qel
