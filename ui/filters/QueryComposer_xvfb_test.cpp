#include "ui/filters/QueryComposer.h"

#include <gtest/gtest.h>

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "ui/kit/Edits.h"
#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// With a real window manager's focus: clicking into the main window ends
// the composer with no result, which counts as Execute, so the composed
// query goes into the empty search edit.
TEST(QueryComposerXvfb, FocusGoingBackToTheWindowAppliesTheQuery) {
  QCursor::setPos(1200, 1000);
  TQELForm<QWidget> window;
  window.setObjectName("QueryComposerXvfbForm");
  window.SetPreserveFormSettings(false);
  window.setGeometry(40, 40, 700, 120);
  auto* const searchEdit = new QLineEdit(&window);
  searchEdit->setGeometry(10, 10, 400, 25);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; }));

  TQelQueryComposer composer(&window);
  composer.SetSyncEdit(searchEdit);
  int hidden = 0;
  composer.SetOnComposerHide([&hidden](QObject&) { ++hidden; });
  composer.move(window.mapToGlobal(QPoint(10, 40)));
  composer.show();
  composer.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::focusWidget() == composer.FileNameEdit; }));
  QTest::keyClicks(composer.FileNameEdit, "report");
  testing::SaveScreenshot(composer, "QueryComposerXvfb");

  window.activateWindow();
  searchEdit->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !composer.isVisible(); }));
  EXPECT_EQ(composer.ModalResult(), TPopupResult::mrNone);
  EXPECT_EQ(searchEdit->text(), "report");
  EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace qel
