#pragma once
// For the tests of the filter pop-ups: a pop-up shown with the focus in one
// of its controls, and another window to click into.

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "ui/kit/AutoHideForm.h"
#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"

namespace qel::testing {

// Shows the pop-up and puts the focus into the control; whether it got it.
inline bool ShowFocused(TQelAutoHideForm& popup, QWidget& control) {
  popup.show();
  popup.activateWindow();
  control.setFocus();
  return ProcessEventsUntil([&] { return QApplication::focusWidget() == &control; });
}

// A window beside the pop-up with an edit, the "elsewhere" a user clicks.
class TElsewhereWindow {
 public:
  TElsewhereWindow() {
    fWindow.setObjectName("FilterPopupsElsewhere");
    fWindow.SetPreserveFormSettings(false);
    fWindow.setGeometry(700, 500, 200, 60);
    fEdit = new QLineEdit(&fWindow);
    fEdit->setGeometry(10, 10, 150, 25);
  }

  // Activates the window and clicks into its edit.
  void Click() {
    fWindow.show();
    fWindow.activateWindow();
    QTest::mouseClick(fEdit, Qt::LeftButton);
    fEdit->setFocus(Qt::MouseFocusReason);
  }

 private:
  TQELForm<QWidget> fWindow;
  QLineEdit* fEdit;
};

}  // namespace qel::testing
