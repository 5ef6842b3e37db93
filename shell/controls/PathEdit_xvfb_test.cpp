/*
 * Checks on a real X server when the path edit raises OnExit. The focus moves from the edit to its
 * button and back, the completer's list opens, and at last a second edit takes the focus, with the
 * exits counted along the way. Each focus change is waited for, as the server may answer late.
 */
#include "shell/controls/PathEdit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/SystemImageList.h"

namespace qel {
namespace {

// Leaving is leaving the whole control: the focus going to its button or to
// the completer's list stays inside; another control is an exit.
TEST(PathEditXvfb, OnlyFocusLeavingTheWholeControlIsAnExit) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  InstallSystemImageList();
  const testing::TTemporaryFolder temp;
  // Two names start with "alp" and one does not, so the list has two entries to offer; the wait
  // below needs both.
  for (const char* name : {"alpha", "alpine", "beta"}) std::filesystem::create_directory(temp / name);
  QWidget window;
  window.resize(400, 80);
  auto* edit = new TQelPathEdit(&window);
  edit->setGeometry(8, 8, 380, edit->height());
  edit->SetFolderMode(true);
  auto* other = new QLineEdit(&window);
  other->setGeometry(8, 40, 380, 24);
  int exits = 0;
  edit->OnExit = [&](TQelPathEdit&) { ++exits; };
  window.show();
  window.activateWindow();
  // A widget gets the keyboard focus only in the active window, so the focus steps must wait for
  // this.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return window.isActiveWindow(); }));
  edit->SetFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return edit->Edit().hasFocus(); }));

  edit->Button().setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return edit->Button().hasFocus(); }));
  edit->SetFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return edit->Edit().hasFocus(); }));
  EXPECT_EQ(exits, 0);

  // Typing the start of two names opens the completer's list.
  edit->Edit().setText(QString::fromStdString(temp / "alp"));
  // setText() does not emit textEdited, so the signal that typing would send is sent by hand.
  emit edit->Edit().textEdited(edit->Edit().text());
  QCompleter* completer = edit->Edit().completer();
  ASSERT_NE(completer, nullptr);
  // QFileSystemModel reads folders in the background; the prefix is set again on each round until
  // both names have arrived.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    completer->setCompletionPrefix(edit->Edit().text());
    if (completer->completionCount() < 2) return false;
    completer->complete();
    return completer->popup()->isVisible();
  }));
  (void)testing::SaveScreenshot(window, "path-edit-completion");
  EXPECT_EQ(exits, 0);
  completer->popup()->hide();

  other->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return other->hasFocus(); }));
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace qel
