/*
 * Drives the real dialogs from inside their modal loop. WhenDialogShows must be called before the
 * dialog starts: it queues a step, the blocking Execute then runs the event loop, and that loop
 * runs the step, which works the controls and closes the dialog. Results are mostly checked after
 * the call returns. Files live in temporary folders, and the extra controls are found by their
 * ids. Some tests call the name and filter logic without showing anything.
 */
#include "ui/kit/CheckBoxFileDialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using enum TFileFilter;

// Runs pUser on the modal file dialog once it is shown (a user's hands).
void WhenDialogShows(std::function<void(TQELCheckBoxOpenDialog&)> pUser) {
  // The step is moved into the timer's lambda, because this function returns before the step runs.
  // Variables the step captures by reference must outlive the modal call.
  QTimer::singleShot(0, [pUser = std::move(pUser)] {
    TQELCheckBoxOpenDialog* dialog = nullptr;
    // The timer can fire before the dialog is up, so events are processed until a visible dialog
    // of this class is the active modal window.
    const bool shown = testing::ProcessEventsUntil([&] {
      dialog = dynamic_cast<TQELCheckBoxOpenDialog*>(QApplication::activeModalWidget());
      return dialog != nullptr && dialog->isVisible();
    });
    if (!shown) {
      ADD_FAILURE() << "the dialog did not show";
      // Another modal window would keep its caller waiting; closing it lets the test go on to its
      // end with the failure noted.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    // A failed ASSERT inside the step returns from the step only, so control gets back here with
    // the dialog possibly still open.
    pUser(*dialog);
    // A user step that failed leaves the dialog open: close it.
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      dialog->reject();
    }
  });
}

QLineEdit& FileNameEdit(QFileDialog& dialog) {
  // This is the name Qt's own dialog gives its name field; accept in the save dialog looks for the
  // same one.
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  if (edit == nullptr) throw std::runtime_error("no file name edit");
  return *edit;
}

// A click on the box itself (a box stretched over the row takes clicks on
// its indicator and caption only).
void ClickIndicator(QWidget& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2)); }

void TypeNameAndAccept(QFileDialog& dialog, const char* name) {
  QLineEdit& edit = FileNameEdit(dialog);
  // A name already in the field would otherwise be mixed with the typed text.
  edit.clear();
  QTest::keyClicks(&edit, name);
  // The completion list that typing opens takes the first Return; the user
  // closes it and keeps what was typed.
  if (QCompleter* completer = edit.completer(); completer != nullptr && completer->popup()->isVisible())
    completer->popup()->hide();
  QTest::keyClick(&edit, Qt::Key_Return);
}

TEST(CheckBoxFileDialogs, SaveWithAllFilesChosenAddsTheFirstTypesExtensionAndReturnsTheBoxes) {
  const testing::TTemporaryFolder folder;
  // ffCsv is the selected type, so its entry comes first and All Files is entry 1.
  TQelSaveDialogProperties properties = TQelSaveDialogProperties::Create("Save report", {ffCsv, ffAllFiles}, ffCsv);
  properties.DefaultFolder = folder.Path();
  properties.FileName = "";
  properties.CheckBoxCaption1 = "First box";
  properties.CheckState1 = true;
  properties.CheckBoxCaption2 = "Second box";

  QStringList offered;
  WhenDialogShows([&](TQELCheckBoxOpenDialog& dialog) {
    offered = dialog.nameFilters();
    auto* first = qobject_cast<QCheckBox*>(dialog.ControlById(1000));
    auto* second = qobject_cast<QCheckBox*>(dialog.ControlById(1001));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(first->text(), "First box");
    // The boxes start as on and off; one click on each swaps them, which the two checks at the end
    // expect.
    ClickIndicator(*first);
    ClickIndicator(*second);
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(1);
    EXPECT_EQ(dialog.selectedNameFilter(), "All Files (*.*)");
    EXPECT_TRUE(testing::SaveScreenshot(dialog, "save_dialog_extra_choices"));
    // The name "data" tells no type, so the All Files entry falls back on the first entry, CSV,
    // and the name becomes data.csv.
    TypeNameAndAccept(dialog, "data");
  });
  ASSERT_TRUE(TQELCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties));
  EXPECT_EQ(offered, (QStringList{"CSV Files (*.csv)", "All Files (*.*)"}));
  EXPECT_EQ(properties.FileName, folder / "data.csv");
  EXPECT_EQ(properties.FileFilterSelected, ffCsv);
  EXPECT_FALSE(properties.CheckState1);
  EXPECT_TRUE(properties.CheckState2);
}

TEST(CheckBoxFileDialogs, SaveResolvesTypeAndExtensionFromEntryAndName) {
  TQELCheckBoxSaveDialog dialog;
  dialog.SetFileFilters({ffText, ffHtml, ffCsv, ffAllFiles});
  dialog.SetFileType(ffHtml);
  // The dialog is never shown here, so the entries that Execute would build are filled in by hand.
  dialog.FileTypes() = FillFileTypeItemsSelectedFirst(dialog.FileFilters(), ffHtml);  // html, text, csv, all
  // Under HTML, a.htm is kept because it fits one of the type's masks. Under All Files (entry 3),
  // a.csv keeps its own type, while a and a.pdf take the first entry's, HTML. Under CSV, a.txt
  // keeps its whole name and gets .csv after it. A trailing dot is not doubled: a. becomes a.txt.
  const struct {
    const char* Typed;
    int Entry;
    const char* Name;
    TFileFilter Type;
  } cases[] = {
      {"/d/a", 0, "/d/a.html", ffHtml},          {"/d/a.htm", 0, "/d/a.htm", ffHtml},
      {"/d/a.csv", 3, "/d/a.csv", ffCsv},        {"/d/a", 3, "/d/a.html", ffHtml},
      {"/d/a.txt", 2, "/d/a.txt.csv", ffCsv},    {"/d/a.pdf", 3, "/d/a.pdf.html", ffHtml},
      {"/d/a.", 1, "/d/a.txt", ffText},
  };
  for (const auto& c : cases) {
    const auto [name, type] = dialog.ResolveSaveChoice(c.Typed, c.Entry);
    EXPECT_EQ(name, c.Name) << c.Typed;
    EXPECT_EQ(type, c.Type) << c.Typed;
  }
}

TEST(CheckBoxFileDialogs, SaveAsksBeforeReplacingTheFileWithTheAddedExtension) {
  const testing::TTemporaryFolder folder;
  // The file on disk is data.csv but the name entered is data, so the question can come only if
  // the extension is added before Qt checks for the file.
  folder.WriteFile("data.csv", "keep");
  TQelSaveDialogProperties properties = TQelSaveDialogProperties::Create("Save", {ffCsv}, ffCsv);
  properties.DefaultFolder = folder.Path();
  bool asked = false;
  WhenDialogShows([&](TQELCheckBoxOpenDialog& dialog) {
    // The overwrite question is a modal box over the dialog: answer No, then cancel.
    QTimer::singleShot(0, [&] {
      // The Return key sent below does not come back while the question is open; this inner step
      // runs from the question's own event loop.
      const bool questioned = testing::ProcessEventsUntil([&] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && modal != &dialog;
      });
      asked = questioned;
      if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box != &dialog) {
        QTest::keyClick(box, Qt::Key_Escape);
      }
      // The question has to be gone, with the file dialog active again, before the dialog is
      // rejected.
      testing::ProcessEventsUntil([&] { return QApplication::activeModalWidget() == &dialog; });
      dialog.reject();
    });
    // Set, not typed: typing would open the completion list offering data.csv.
    FileNameEdit(dialog).setText("data");
    QTest::keyClick(&FileNameEdit(dialog), Qt::Key_Return);
  });
  EXPECT_FALSE(TQELCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties));
  EXPECT_TRUE(asked);
}

TEST(CheckBoxFileDialogs, CheckBoxListsGrowToTheIndexAndOnlyCaptionedBoxesShow) {
  TQELCheckBoxOpenDialog dialog;
  EXPECT_EQ(dialog.GetCheckBoxCaption(5), "");
  EXPECT_FALSE(dialog.GetCheckBoxCheckState(-1));
  dialog.SetCheckBoxCheckState(true, 3);
  EXPECT_EQ(dialog.CheckBoxCount(), 4);
  EXPECT_TRUE(dialog.GetCheckBoxCheckState(3));
  EXPECT_EQ(dialog.GetCheckBoxCaption(3), "");
  // Box 3 is checked but has no caption, so it must not get a control; box 2 gets one with its
  // list number, 1002.
  dialog.SetCheckBoxCaption("Shown", 2);

  const testing::TTemporaryFolder folder;
  dialog.SetDefaultFolder(folder.Path());
  bool onlyOne = false;
  WhenDialogShows([&](TQELCheckBoxOpenDialog& shown) {
    onlyOne = shown.ControlById(1002) != nullptr && shown.ControlById(1003) == nullptr &&
              shown.ControlById(1000) == nullptr;
    shown.reject();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(onlyOne);
}

TEST(CheckBoxFileDialogs, FileTypeAndFiltersStayConsistent) {
  TQELCheckBoxOpenDialog dialog;
  EXPECT_EQ(dialog.FileFilters(), TFileFilters{ffUndefined});
  EXPECT_EQ(dialog.FileType(), ffUndefined);
  dialog.SetFileType(ffPdf);
  EXPECT_TRUE(dialog.FileFilters().Contains(ffPdf));
  // The new set lacks ffPdf, so the type falls back to ffUndefined.
  dialog.SetFileFilters({ffText});
  EXPECT_EQ(dialog.FileType(), ffUndefined);
  EXPECT_EQ(dialog.FileFilters(), TFileFilters{ffText});
  dialog.SetFileFilterString("*.*;*.csv");
  EXPECT_EQ(dialog.FileFilters(), (TFileFilters{ffAllFiles, ffCsv}));
  // All Files comes last in the string although its mask was first in the input.
  EXPECT_EQ(dialog.FileFilterString(), "CSV Files|*.csv|All Files|*.*");
}

TEST(CheckBoxFileDialogs, OpenOffersNoTypesByDefaultAndAllFilesForAnEmptySet) {
  const testing::TTemporaryFolder folder;
  QStringList offered;
  const auto recordAndCancel = [&](TQELCheckBoxOpenDialog& dialog) {
    offered = dialog.nameFilters();
    dialog.reject();
  };
  {
    TQELCheckBoxOpenDialog dialog;
    dialog.SetDefaultFolder(folder.Path());
    WhenDialogShows(recordAndCancel);
    EXPECT_FALSE(dialog.Execute());
    // The initial ffUndefined gives no entry, whereas the empty set below is replaced by All
    // Files.
    EXPECT_TRUE(dialog.FileTypes().empty());
  }
  {
    TQELCheckBoxOpenDialog dialog;
    dialog.SetDefaultFolder(folder.Path());
    dialog.SetFileFilters({});
    WhenDialogShows(recordAndCancel);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(offered, QStringList{"All Files (*.*)"});
  }
}

TEST(CheckBoxFileDialogs, OpenReturnsRadioChoiceActionAndQuotedMultipleNames) {
  const testing::TTemporaryFolder folder;
  folder.WriteFile("one.txt", "1");
  folder.WriteFile("two words.txt", "2");
  TQelSaveDialogProperties properties = TQelSaveDialogProperties::Create("Open", {ffText}, ffText);
  properties.DefaultFolder = folder.Path();
  properties.FileName = "";
  properties.Options = TFileDialogOptions{TFileDialogOption::fdoAllowMultiSelect};
  QAction action("Extra");
  int triggered = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });

  WhenDialogShows([&](TQELCheckBoxOpenDialog& dialog) {
    auto* button = qobject_cast<QPushButton*>(dialog.ControlById(2000));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Extra");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // Qt reads several quoted names in this field as several files.
    FileNameEdit(dialog).setText("\"one.txt\" \"two words.txt\"");
    QTest::keyClick(&FileNameEdit(dialog), Qt::Key_Return);
  });
  ASSERT_TRUE(TQELCheckBoxOpenDialog::ShowCheckBoxDialog(nullptr, properties, &action));
  EXPECT_EQ(triggered, 1);
  // Only the second name has a blank and gets quotes; this expects a temporary folder whose own
  // path needs none.
  EXPECT_EQ(properties.FileName, folder / "one.txt" + ";\"" + folder / "two words.txt" + "\"");
  EXPECT_EQ(properties.FileFilterSelected, ffText);

  TQELCheckBoxOpenDialog radio;
  radio.SetDefaultFolder(folder.Path());
  radio.RadioButtons() = {"Left", "Middle", "Right"};
  radio.SetSelectedRadioGroupIndex(1);
  WhenDialogShows([&](TQELCheckBoxOpenDialog& dialog) {
    // Button n has id 5001 + n: 5002 is Middle, at index 1, and 5003 is Right, at index 2.
    auto* middle = qobject_cast<QRadioButton*>(dialog.ControlById(5002));
    auto* right = qobject_cast<QRadioButton*>(dialog.ControlById(5003));
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(middle->isChecked());
    ClickIndicator(*right);
    FileNameEdit(dialog).setText("one.txt");
    QTest::keyClick(&FileNameEdit(dialog), Qt::Key_Return);
  });
  ASSERT_TRUE(radio.Execute());
  EXPECT_EQ(radio.SelectedRadioGroupIndex(), 2);
  EXPECT_EQ(radio.FileName(), folder / "one.txt");
}

TEST(CheckBoxFileDialogs, ChooseFileOffersTheGivenMask) {
  const testing::TTemporaryFolder folder;
  const std::string certificate = folder.WriteFile("me.pfx", "x");
  QStringList offered;
  WhenDialogShows([&](TQELCheckBoxOpenDialog& dialog) {
    offered = dialog.nameFilters();
    // ChooseFile has split the full path into a start folder and this name; Return alone then
    // accepts it.
    EXPECT_EQ(FileNameEdit(dialog).text().toStdString(), "me.pfx");
    QTest::keyClick(&FileNameEdit(dialog), Qt::Key_Return);
  });
  EXPECT_EQ(TQELCheckBoxOpenDialog::ChooseFile(nullptr, "Certificate", "Certificates", "*.pfx", certificate),
            certificate);
  EXPECT_EQ(offered, QStringList{"Certificates (*.pfx)"});
}

}  // namespace
}  // namespace qel
