/*
 * Shows the dialogs and a form of small controls in real windows and saves a picture of each. The
 * dialog tests arm OnModalDialog with PictureInputDialogAndClose, which waits for the window to
 * become active, runs an optional check, takes the picture and rejects the dialog. The query calls
 * therefore end as cancelled, and that is the result the tests expect from them. Unlike tests that
 * only read widget state, these depend on the window system granting activation.
 */
#include "ui/kit/InputQuery.h"

#include <gtest/gtest.h>

#include <functional>

#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/ComboBoxes.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Edits.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ModalDialogTesting.h"
#include "ui/kit/SingleControlDialog.h"
#include "ui/kit/SmallControls.h"

namespace qel {
namespace {

using testing::OnModalDialog;

// Waits until the dialog is the active window, takes its picture and
// closes it.
void PictureInputDialogAndClose(QDialog& dialog, const QString& name, const std::function<void(QDialog&)>& check = {}) {
  dialog.activateWindow();
  // Activation is answered by the window system and arrives as an event, so it has to be waited
  // for. Until then QApplication::focusWidget would not report the dialog's focus.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return QApplication::activeWindow() == &dialog; }));
  // Runs before the picture is taken, so whatever the check enters is part of it.
  if (check) check(dialog);
  EXPECT_TRUE(testing::SaveScreenshot(dialog, name));
  // Ends the modal loop, without which the query call under test would not return.
  dialog.reject();
}

TEST(InputQueryScreens, TheCredentialsDialogFocusesThePasswordAndIsSizedByItsFont) {
  TInputQuerySettings settings;
  settings.Caption = "Login to: files.example.com";
  settings.UserName = "alice";
  int width = 0;
  int h = 0;
  bool passwordFocused = false;
  OnModalDialog([&](QDialog& dialog) {
    PictureInputDialogAndClose(dialog, "input-credentials", [&](QDialog& shown) {
      auto* password = shown.findChild<QLineEdit*>("PasswordEdit");
      // Compares the application's real keyboard focus, which exists only because the helper has
      // already waited for activation.
      passwordFocused = QApplication::focusWidget() == password;
      password->setText("typed secret");
      width = shown.width();
      h = QFontInfo(shown.font()).pixelSize();
    });
  });
  EXPECT_FALSE(TInputQuery::Credentials(settings));
  EXPECT_TRUE(passwordFocused);
  // The width is 31.25 times the font's pixel height. Multiplying first keeps the fraction until
  // the end: a height of 16 gives 500, and 13 gives 1625 / 4 = 406, where 125 / 4 taken first
  // would give 403.
  EXPECT_EQ(width, 125 * h / 4);
}

// Each query is opened with typical values, pictured and cancelled. A cancelled query answers
// false, except for the combo box, which answers -2.
TEST(InputQueryScreens, EveryDialogHasItsPicture) {
  TInputQuerySettings certificate;
  certificate.Caption = "Login to: contoso.sharepoint.com";
  certificate.UserPrompt = "Username or path to certificate";
  OnModalDialog([](QDialog& dialog) { PictureInputDialogAndClose(dialog, "input-certificate"); });
  EXPECT_FALSE(TInputQuery::Certificate(certificate));

  TInputQuerySettings google;
  google.PersistPrompt = "Keep me logged in";
  OnModalDialog([](QDialog& dialog) { PictureInputDialogAndClose(dialog, "input-google-drive"); });
  EXPECT_FALSE(TInputQuery::GoogleDrive(google));

  std::int64_t number = 5000000000;
  OnModalDialog([](QDialog& dialog) { PictureInputDialogAndClose(dialog, "input-integer"); });
  EXPECT_FALSE(TInputQuery::QueryInteger("Numbering", "Start value:", number, 0, 0, 1));

  // 3 * 1048576 is 3145728 bytes, a whole number of binary megabytes.
  std::int64_t size = 3 * 1048576;
  OnModalDialog([](QDialog& dialog) { PictureInputDialogAndClose(dialog, "input-size"); });
  EXPECT_FALSE(TInputQuery::QuerySizeValue("Size filter", "Minimum size:", size));

  // The half day gives the value a time as well, so the picture shows both the date and the time
  // field.
  TDateTime date = 45000.5;
  OnModalDialog([](QDialog& dialog) { PictureInputDialogAndClose(dialog, "input-date"); });
  EXPECT_FALSE(TInputQuery::DatePicker("Date", "Modified after:", date, 0, 0, TDateTimeKind::dtkDate, false));

  std::string choice;
  OnModalDialog([](QDialog& dialog) { PictureInputDialogAndClose(dialog, "input-combo"); });
  EXPECT_EQ(TInputQuery::ComboBox("Export", "Format:", {"CSV", "HTML", "Text"}, choice, {}, true, true, 8), -2);

  // Only the picture matters here; the result of the list dialog is not checked.
  int index = 0;
  OnModalDialog([](QDialog& dialog) { PictureInputDialogAndClose(dialog, "single-control-list"); });
  TSingleControlDialog::ShowListBoxDialog({"Name", "Size", "Modified"}, index, "Choose the column to sort by:",
                                          "Sort", nullptr);
}

// Puts the kit's controls on one form in states worth seeing: a radio group spread over two
// panels, a size edit tied to its check box, a check list with a heading, a combo box marked
// invalid and a round edit.
TEST(InputQueryScreens, TheKitsControlsOnOneForm) {
  QWidget form;
  auto* grid = new QGridLayout(&form);
  // The buttons sit in two different parents. Qt's own exclusivity covers only buttons with the
  // same parent, so the shared group is what ties all three together.
  TRadioButtonGroup group;
  auto* left = new QWidget(&form);
  auto* right = new QWidget(&form);
  auto* leftLayout = new QVBoxLayout(left);
  auto* rightLayout = new QVBoxLayout(right);
  for (const char* text : {"Files", "Folders"}) {
    auto* button = new TQelRadioButton(text, left);
    button->SetRadioGroup(&group);
    leftLayout->addWidget(button);
  }
  auto* both = new TQelRadioButton("Files and folders", right);
  both->SetRadioGroup(&group);
  both->setChecked(true);
  rightLayout->addWidget(both);
  auto* include = new TQelCheckBox("Include Files", right);
  rightLayout->addWidget(include);
  grid->addWidget(left, 0, 0);
  grid->addWidget(right, 0, 1);
  auto* minimum = new QCheckBox("M&inimum size:", &form);
  auto* size = new TSizeValueEdit(&form);
  size->SetCheckBox(minimum);
  // 3072 is 3 * 1024, a whole number of binary kilobytes.
  size->SetValue(3072);
  grid->addWidget(minimum, 1, 0);
  grid->addWidget(size, 1, 1);
  auto* checks = new TCheckListCombobox(&form);
  // The leading "//" marks a heading, which still takes an index: Notes is 0, the Media heading 1,
  // Images 2 and Music 3.
  checks->SetItems({"Notes", "//Media", "Images", "Music"});
  checks->SetChecked(0, true);
  checks->SetChecked(2, true);
  grid->addWidget(new QLabel("Types:", &form), 2, 0);
  grid->addWidget(checks, 2, 1);
  auto* combo = new TQelComboBox(&form);
  combo->addItems({"Alpha", "Beta"});
  combo->SetIsInvalid(true);
  grid->addWidget(new QLabel("Invalid:", &form), 3, 0);
  grid->addWidget(combo, 3, 1);
  auto* edit = new TQelRoundEdit(&form);
  edit->setText("report.txt");
  grid->addWidget(new QLabel("Round edit:", &form), 4, 0);
  grid->addWidget(edit, 4, 1);
  form.resize(ScaleValue(form, 420), ScaleValue(form, 220));
  form.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return form.isVisible(); }));
  // Notes stands before the heading and appears alone; Images appears behind the name of its
  // heading, without the slashes. The unchecked Music is left out.
  EXPECT_EQ(checks->Text(), "Notes, Media: Images");
  EXPECT_TRUE(testing::SaveScreenshot(form, "kit-small-controls"));
}

}  // namespace
}  // namespace qel
