// Keyboard focus through a tab-stop group box and a navigation entry's
// accelerator, on a real X server where a window can be active.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "ui/kit/GroupBox.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/NavigationPanel.h"

namespace qel {
namespace {

// An edit, a tab-stop group box with two edits (the lower one made first),
// and an edit after the box.
struct GroupBoxFocusXvfb : ::testing::Test {
  GroupBoxFocusXvfb() {
    fBefore = new QLineEdit(&fForm);
    fBefore->setGeometry(10, 10, 200, 24);
    fBox = new TQelGroupBox("Targets", &fForm);
    fBox->setGeometry(10, 50, 300, 150);
    fBox->setFocusPolicy(Qt::TabFocus);
    fLower = new QLineEdit(fBox);
    fLower->setGeometry(10, 90, 200, 24);
    fTop = new QLineEdit(fBox);
    fTop->setGeometry(10, 40, 200, 24);
    fAfter = new QLineEdit(&fForm);
    fAfter->setGeometry(10, 260, 200, 24);
    fForm.resize(340, 300);
    fForm.show();
    fForm.activateWindow();
  }
  bool FocusOn(QWidget* widget) {
    return testing::ProcessEventsUntil([widget] { return QApplication::focusWidget() == widget; },
                                       std::chrono::seconds(5));
  }

  QWidget fForm;
  QLineEdit* fBefore = nullptr;
  TQelGroupBox* fBox = nullptr;
  QLineEdit* fLower = nullptr;
  QLineEdit* fTop = nullptr;
  QLineEdit* fAfter = nullptr;
};

TEST_F(GroupBoxFocusXvfb, TabEntersAtTheTopmostChildAndShiftTabFromAChildLeavesTheBox) {
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return QApplication::activeWindow() == &fForm; }));
  fBefore->setFocus();
  ASSERT_TRUE(FocusOn(fBefore));
  QTest::keyClick(fBefore, Qt::Key_Tab);
  EXPECT_TRUE(FocusOn(fTop)) << "the topmost child, not the first made";

  fLower->setFocus();
  ASSERT_TRUE(FocusOn(fLower));
  // Backwards from the first child in tab order lands on the box, which
  // passes the focus on to the control before it.
  QTest::keyClick(fLower, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(FocusOn(fBefore));
}

TEST(NavigationAcceleratorXvfb, TheCaptionsAcceleratorActivatesOnlyAnActivatedEntry) {
  QWidget form;
  auto* const edit = new QLineEdit(&form);
  edit->setGeometry(10, 10, 150, 24);
  auto* const entry = new TNavigationPanel(&form);
  entry->setGeometry(10, 50, 96, 64);
  entry->SetCaption("&Outlook");
  int clicks = 0;
  entry->OnClick = [&](QObject&) { ++clicks; };
  form.resize(200, 150);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::activeWindow() == &form; }));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::focusWidget() == entry; }));

  entry->SetActivated(false);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(edit->hasFocus());
}

}  // namespace
}  // namespace qel
