#include "ui/locations/DriveListPanel.h"

#include <gtest/gtest.h>

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "ui/kit/Form.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// The popup closes when the focus goes to another window, with no result:
// what was ticked in it counts.
TEST(DriveListPanelXvfb, PopupEndsWithoutResultWhenTheFocusLeaves) {
  QCursor::setPos(1200, 1000);  // away from the popup's triggers
  TQELForm<QWidget> window;
  window.setObjectName("DriveListPanelFocusForm");
  window.SetPreserveFormSettings(false);
  window.setGeometry(60, 60, 700, 200);
  auto* panel = new TQelDriveListPanel(&window);
  panel->setGeometry(10, 10, 600, 25);
  auto* other = new QLineEdit(&window);
  other->setGeometry(10, 150, 200, 25);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; }));
  int hidden = 0;
  panel->SetOnPopupHide([&](QWidget&) { ++hidden; });
  panel->SetPopupShowing(true);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return panel->PopupShowing(); }));
  testing::SaveScreenshot(window, "DriveListPanelWindow");

  other->setFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !panel->PopupShowing(); }));
  EXPECT_EQ(panel->Popup()->ModalResult(), TPopupResult::mrNone);
  EXPECT_EQ(hidden, 1);
}

// Resting the mouse on a label shows the remove button at its right edge;
// moving off the strip hides it again.
TEST(DriveListPanelXvfb, RemoveButtonFollowsTheMouseOverTheLabels) {
  const testing::TTemporaryFolder root;
  TQELForm<QWidget> window;
  window.setObjectName("DriveListPanelMouseForm");
  window.SetPreserveFormSettings(false);
  window.setGeometry(60, 60, 700, 200);
  auto* panel = new TQelDriveListPanel(&window);
  panel->setGeometry(10, 10, 600, 25);
  panel->AddPath(root.Path(), true);
  window.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return window.isVisible(); }));
  TPathLabelEx* label = panel->PathLabel(root.Path());
  ASSERT_NE(label, nullptr);
  QCursor::setPos(label->mapToGlobal(label->rect().center()));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return panel->RemoveButton().isVisible(); }));
  EXPECT_EQ(panel->RemoveButton().x(), label->x() + label->width());

  QCursor::setPos(window.mapToGlobal(QPoint(300, 150)));
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !panel->RemoveButton().isVisible(); }));
}

}  // namespace
}  // namespace qel
