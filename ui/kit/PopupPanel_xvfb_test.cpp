/*
 * Checks, with real windows, how a list pop-up opened by a panel shares the keyboard focus with
 * two edits of one form. The fixture registers fEdit with the pop-up as one of its controls and
 * leaves fOther unregistered, and the tests turn on that difference: the pop-up stays open beside
 * fEdit and closes once fOther has the focus. Each test focuses an edit, opens the pop-up, waits
 * until it is visible, lets the window system settle and then checks focus and visibility.
 */
#include "ui/kit/PopupPanel.h"

#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QElapsedTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ListBoxPopup.h"

namespace qel {
namespace {

// Lets the window system deliver whatever showing the pop-up causes
// (activation, focus), so that a wrong focus move would show.
void PopupSettle() {
  // Waits out the full 300 ms instead of stopping at a condition, because the checks that follow
  // are about something not happening, such as the focus leaving fEdit.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A search-box-like form: an edit that owns a list pop-up opened by a panel,
// and another edit elsewhere.
class PopupPanelFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Away from the mouse pointer, which would keep the pop-up open over
    // its triggers.
    QCursor::setPos(1200, 1000);
    fForm.setObjectName("PopupPanelFocusForm");
    fForm.SetPreserveFormSettings(false);
    fForm.setGeometry(60, 60, 420, 200);
    fEdit = new QLineEdit(&fForm);
    fEdit->setGeometry(10, 10, 250, 24);
    fOther = new QLineEdit(&fForm);
    fOther->setGeometry(10, 120, 250, 24);
    fPanel = new TQelPopupPanel<TQelListBoxPopup>(&fForm);
    fPanel->setGeometry(10, 50, 250, 24);
    fPopup = new TQelListBoxPopup(&fForm);
    fPopup->resize(250, 120);
    for (const char* text : {"name:", "path:", "size:"}) fPopup->Dropdown().addItem(text);
    fPopup->FocussableControls().emplace_back(fEdit);
    fPanel->SetPopup(fPopup);

    fForm.show();
    fForm.activateWindow();
    // Qt gives a widget the keyboard focus only inside the active window, so the tests' waits for
    // hasFocus() depend on this activation.
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return QApplication::activeWindow() == &fForm; }));
  }

  // Delivers the key straight to the focus widget with sendEvent, which returns after handling, so
  // callers can check the result without pumping events. The ASSERT leaves only this helper when
  // nothing has the focus; the calling test runs on.
  void Escape() {
    QWidget* const focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
  }

  TQELForm<QWidget> fForm;
  QLineEdit* fEdit = nullptr;
  QLineEdit* fOther = nullptr;
  TQelPopupPanel<TQelListBoxPopup>* fPanel = nullptr;
  TQelListBoxPopup* fPopup = nullptr;
};

TEST_F(PopupPanelFocus, TheOwningEditKeepsTheFocusAndEscapeClosesThePopup) {
  fEdit->setFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fEdit->hasFocus(); }));
  fPanel->TogglePopup(fPanel);
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fPopup->isVisible(); }));
  PopupSettle();
  EXPECT_TRUE(fPopup->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), fEdit);
  EXPECT_EQ(QApplication::activeWindow(), &fForm);
  EXPECT_FALSE(fPopup->isActiveWindow());
  EXPECT_EQ(fPopup->geometry().topLeft(), fPanel->mapToGlobal(QPoint(0, fPanel->height())));
  fPopup->Dropdown().setCurrentRow(1);
  qel::testing::SaveScreenshot(*fPopup, "ListBoxPopupOpen");
  qel::testing::SaveScreenshot(fForm, "PopupPanelForm");

  Escape();
  EXPECT_FALSE(fPopup->isVisible());
  EXPECT_EQ(fPopup->ModalResult(), TPopupResult::mrCancel);
  EXPECT_EQ(QApplication::focusWidget(), fEdit);
  EXPECT_FALSE(fPanel->ComboButton().isDown());

  // Escape with the pop-up closed is the edit's again.
  bool escapeReachedEdit = false;
  struct TEscapeSpy : QObject {
    bool* fSeen;
    explicit TEscapeSpy(bool* seen) : fSeen(seen) {}
    // Runs before the edit handles the key and returns false, so the key still goes on to the
    // edit. An event consumed by an application-wide filter would not get here.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) *fSeen = true;
      return false;
    }
  } spy(&escapeReachedEdit);
  fEdit->installEventFilter(&spy);
  Escape();
  fEdit->removeEventFilter(&spy);
  EXPECT_TRUE(escapeReachedEdit);
}

TEST_F(PopupPanelFocus, ClosesWhenTheFocusGoesElsewhere) {
  fEdit->setFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fEdit->hasFocus(); }));
  fPanel->TogglePopup(fPanel);
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fPopup->isVisible(); }));
  PopupSettle();
  // Still open after settling, so the closing below can be put down to the focus change.
  ASSERT_TRUE(fPopup->isVisible());
  fOther->setFocus();
  EXPECT_TRUE(testing::ProcessEventsUntil([this] { return !fPopup->isVisible(); }));
  EXPECT_EQ(QApplication::focusWidget(), fOther);
  EXPECT_FALSE(fPanel->Focused());
}

TEST_F(PopupPanelFocus, OpenedByItsButtonThePanelTakesTheFocusFromAForeignEdit) {
  fOther->setFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fOther->hasFocus(); }));
  // fOther is not among the pop-up's controls, so opening moves the focus to the panel, unlike the
  // first test, where fEdit keeps it.
  fPanel->ComboButton().click();
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fPopup->isVisible(); }));
  PopupSettle();
  EXPECT_TRUE(fPopup->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), fPanel);
  EXPECT_TRUE(fPanel->Focused());

  // Back to the foreign edit: the pop-up closes, the panel loses its look.
  fOther->setFocus();
  EXPECT_TRUE(testing::ProcessEventsUntil([this] { return !fPopup->isVisible(); }));
  EXPECT_FALSE(fPanel->Focused());
}

}  // namespace
}  // namespace qel
