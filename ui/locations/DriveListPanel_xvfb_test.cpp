#include "ui/locations/DriveListPanel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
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

// Runs a program that stands in for the user while the window keeps
// handling events (the keys it types arrive through them).
bool DriveListPanelXvfbRun(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return testing::ProcessEventsUntil([&process] { return process.state() == QProcess::NotRunning; }) &&
         process.exitCode() == 0;
}

// "Add path" lends the keyboard to the popup: keys typed on the X server
// reach its editor, Enter adds the path ticked (one label in the strip) and
// the focus goes back to the strip, the popup staying open.
TEST(DriveListPanelXvfb, KeysTypedIntoAddPathAddThePath) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  const testing::TTemporaryFolder root;
  std::filesystem::create_directory(root / "typed");
  QCursor::setPos(1200, 1000);  // away from the popup's triggers
  TQELForm<QWidget> window;
  window.setObjectName("DriveListPanelTypingForm");
  window.SetPreserveFormSettings(false);
  window.setGeometry(60, 60, 700, 200);
  auto* panel = new TQelDriveListPanel(&window);
  panel->setGeometry(10, 10, 600, 25);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; }));
  panel->SetPopupShowing(true);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return panel->PopupShowing(); }));
  auto& popup = *panel->Popup();
  ASSERT_EQ(popup.AddUNCPathAction->text(), "&Add path");

  popup.AddUNCPathAction->trigger();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::focusWidget() == &popup.NewPathEdit(); }));
  const std::string typed = root / "typed";
  ASSERT_TRUE(DriveListPanelXvfbRun("xdotool", {"type", "--delay", "20", QString::fromStdString(typed)}));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return popup.NewPathEdit().text().toStdString() == typed; }))
      << popup.NewPathEdit().text().toStdString();
  ASSERT_TRUE(DriveListPanelXvfbRun("xdotool", {"key", "Return"}));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return panel->PathLabel(typed) != nullptr; }));
  auto* row = panel->DriveList().ReturnItemInList(typed);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetCheckState(), TQelSelectionState::ssChecked);
  EXPECT_EQ(panel->Labels().size(), 1U);
  EXPECT_FALSE(popup.IsEditing());
  // The keyboard is the strip's again; the popup stays open until the focus leaves.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; }));
  EXPECT_TRUE(panel->PopupShowing());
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
