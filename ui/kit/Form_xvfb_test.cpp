#include "ui/kit/Form.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <functional>

#include <QtCore/QElapsedTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/AutoHideForm.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

void ActivateAndWait(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&window] { return QApplication::activeWindow() == &window; }));
}

// Alt+letter as the keyboard delivers it: the shortcut override first, then
// the key press, both to the focused control.
void PressAlt(int key) {
  QWidget* const focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QKeyEvent override(QEvent::ShortcutOverride, key, Qt::AltModifier);
  override.setAccepted(false);
  QApplication::sendEvent(focus, &override);
  ASSERT_TRUE(override.isAccepted());
  QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
  QApplication::sendEvent(focus, &press);
}

TEST(FormFocus, TwoButtonsWithAltOTakeTheFocusInTurn) {
  TQELForm<QWidget> form;
  auto* const layout = new QVBoxLayout(&form);
  auto* const edit = new QLineEdit(&form);
  auto* const open = new QPushButton("&Open", &form);
  auto* const other = new QPushButton("&Other", &form);
  for (QWidget* widget : {static_cast<QWidget*>(edit), static_cast<QWidget*>(open), static_cast<QWidget*>(other)})
    layout->addWidget(widget);
  ActivateAndWait(form);
  edit->setFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([edit] { return edit->hasFocus(); }));

  PressAlt(Qt::Key_O);
  EXPECT_TRUE(open->hasFocus());
  PressAlt(Qt::Key_O);
  EXPECT_TRUE(other->hasFocus());
  PressAlt(Qt::Key_O);
  EXPECT_TRUE(open->hasFocus());
}

TEST(AutoHideFormFocus, FocusOnAFocussableControlKeepsItOpenElsewhereClosesIt) {
  TQELForm<QWidget> owner;
  auto* const layout = new QVBoxLayout(&owner);
  auto* const searchEdit = new QLineEdit(&owner);
  auto* const otherEdit = new QLineEdit(&owner);
  layout->addWidget(searchEdit);
  layout->addWidget(otherEdit);
  ActivateAndWait(owner);

  TQelAutoHideForm popup(&owner);
  new QLineEdit(&popup);
  popup.FocussableControls().push_back(searchEdit);
  popup.setGeometry(owner.geometry().x(), owner.geometry().bottom() + 10, 160, 60);
  ActivateAndWait(popup);
  EXPECT_EQ(popup.ContainingForm(), &owner);

  owner.activateWindow();
  searchEdit->setFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([searchEdit] { return searchEdit->hasFocus(); }));
  QApplication::processEvents();
  EXPECT_TRUE(popup.isVisible());

  otherEdit->setFocus();
  EXPECT_TRUE(testing::ProcessEventsUntil([&popup] { return !popup.isVisible(); }));
}

}  // namespace
}  // namespace qel
