/*
 * Runs the dialog through real modal loops and checks what it leaves behind. OnModalDialog gets
 * its callback before the call that blocks; the callback inspects the shown dialog, copies what is
 * needed into locals and ends it by a click, accept() or reject(). The expectations follow once
 * the loop has returned.
 */
#include "ui/kit/SingleControlDialog.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include "ui/kit/ControlHelpers.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ModalDialogTesting.h"

namespace qel {
namespace {

using testing::OnModalDialog;

TEST(SingleControlDialog, WithoutCaptionsOrActionsThereIsNoButtonRow) {
  QTextEdit edit;
  edit.resize(200, 100);
  // Starts as true so that the test also fails when the callback never runs.
  bool hadPanel = true;
  OnModalDialog([&](QDialog& dialog) {
    hadPanel = dialog.findChild<QWidget*>("ButtonPanel") != nullptr;
    dialog.reject();
  });
  EXPECT_EQ(TSingleControlDialog::ShowDialog(&edit, "", "", nullptr, "", ""), QDialog::Rejected);
  EXPECT_FALSE(hadPanel);
}

TEST(SingleControlDialog, SizesFollowTheControlMessageAndButtons) {
  QApplication::setApplicationDisplayName("Tolvane test");
  QTextEdit edit;
  edit.resize(320, 120);
  edit.setMinimumSize(100, 50);
  QAction extra("Extra");
  int extraRuns = 0;
  QObject::connect(&extra, &QAction::triggered, [&] { ++extraRuns; });
  TSingleControlDialog builder(&edit, nullptr, {&extra});
  builder.MessageText = "A message long enough to wrap over more than one line of the dialog, and then some more.";
  QString caption;
  QSize minimum;
  int width = 0;
  QStringList buttons;
  OnModalDialog([&](QDialog& dialog) {
    caption = dialog.windowTitle();
    minimum = dialog.minimumSize();
    width = dialog.width();
    for (auto* button : dialog.findChildren<QPushButton*>()) buttons << button->objectName();
    // The extra button runs its action without deciding the result; the OK click after it does
    // that.
    dialog.findChild<QPushButton*>("Button0")->click();
    dialog.findChild<QPushButton*>("OkButton")->click();
  });
  EXPECT_EQ(builder.Show(), QDialog::Accepted);
  EXPECT_EQ(caption, "Tolvane test") << "an own dialog is captioned with the application's name";
  // Nine scaled pixels per side: unscaled, the dialog is at least 2 * 9 + 320 = 338 wide.
  const int m = ScaleValue(builder.Dialog(), 9);
  EXPECT_GE(width, 2 * m + 320) << "at least as wide as the label's left margin twice plus its width";
  // Average letter width: the advance of 26 capitals and 26 small letters, divided by 52.
  const int cx = QFontMetrics(builder.Dialog().font())
                     .horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
  // With cx = 7 the bound is 2 * 16 * 7 + 36 = 260.
  EXPECT_GE(minimum.width(), 2 * 16 * cx + 36) << "never narrower than two OK buttons and 36 pixels";
  // The minimum is the dialog's height with the control shrunk to its own minimum of 50. If the
  // edit stands at 120, that is 70 less than the dialog. The builder still lives here, so the edit
  // has not been handed back yet.
  EXPECT_EQ(minimum.height(), builder.Dialog().height() - edit.height() + 50);
  EXPECT_EQ(extraRuns, 1);
  buttons.sort();
  EXPECT_EQ(buttons, QStringList({"Button0", "CancelButton", "OkButton"}));
}

TEST(SingleControlDialog, AListBoxDialogReturnsTheRowAlsoAfterCancel) {
  // Row 1 goes in and row 2 is chosen, so a result of 2 cannot be the untouched input.
  int index = 1;
  OnModalDialog([](QDialog& dialog) {
    dialog.findChild<QListWidget*>("ListBox")->setCurrentRow(2);
    dialog.findChild<QPushButton*>("CancelButton")->click();
  });
  EXPECT_EQ(TSingleControlDialog::ShowListBoxDialog({"a", "b", "c"}, index, "Pick one", "Title", nullptr),
            QDialog::Rejected);
  EXPECT_EQ(index, 2);
}

TEST(SingleControlDialog, TheCallersControlAndDialogOutliveTheBuilder) {
  QWidget home;
  auto* edit = new QTextEdit(&home);
  edit->setGeometry(5, 6, 150, 80);
  // Declared outside the block, so it is still there to be shown after the builder has gone.
  QDialog dialog;
  {
    TSingleControlDialog builder(edit, &dialog);
    OnModalDialog([](QDialog& shown) { shown.reject(); });
    builder.Show();
  }
  EXPECT_EQ(edit->parentWidget(), &home) << "the control goes back where it was";
  EXPECT_EQ(edit->geometry(), QRect(5, 6, 150, 80));
  // Shown again without the builder: nothing of it is called any more.
  OnModalDialog([](QDialog& shown) { shown.reject(); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);

  // An own dialog goes with the builder, the control stays.
  {
    TSingleControlDialog builder(edit);
    OnModalDialog([](QDialog& shown) { shown.accept(); });
    EXPECT_EQ(builder.Show(), QDialog::Accepted);
  }
  EXPECT_EQ(edit->parentWidget(), &home);
}

}  // namespace
}  // namespace qel
