/*
 * Exercises TQelPathEdit through its public calls and its two child widgets. The filter and
 * validity tests are tables: each row builds an edit, sets its mode before the text and compares
 * one answer. The hint, layout and completion tests read back Qt properties. The browse tests
 * answer their dialogs from OnDialog, which runs before the dialog shows: a zero timer queued
 * there acts inside the dialog's own event loop, since Browse returns only after the dialog has
 * closed.
 */
#include "shell/controls/PathEdit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/SystemImageList.h"

namespace qel {
namespace {

// The fields of a row are the text, the filter text, folder mode and the expected answer. For
// a.txt against "Logs|*.log;*.txt" the filter gives one pair, Logs with two patterns, and the
// second pattern fits. The mask "*." takes names without a dot: README fits, README.md does not.
TEST(PathEditFilter, FileNamesAgainstTheFilterPairs) {
  struct TCase {
    const char* Text;
    const char* Filter;
    bool FolderMode;
    bool Fits;
  };
  const TCase cases[] = {
      {"", "", true, false},
      {"", "Logs|*.log", false, false},
      {"/var/log/", "Logs|*.log", true, true},  // no name: a folder
      {"/var/log/", "Logs|*.log", false, false},
      {"/var/log/", "", false, false},
      {"/var/log/a.csv", "", false, true},  // no filter: every name
      {"/var/log/a.txt", "Logs|*.log;*.txt", false, true},
      {"/var/log/a.csv", "Logs|*.log;*.txt", false, false},
      {"/var/log/A.LOG", "Logs|*.log;*.txt", false, true},  // case ignored
      {"a.txt", "Logs|*.log;*.txt", false, true},           // a bare name
      // Only masks count, never descriptions.
      {"/data/Logs", "Logs|*.log", false, false},
      {"/data/b.csv", "Logs|*.log||Tables|*.csv", false, true},  // empty pieces dropped
      // A last description without a mask is its own mask.
      {"/data/c.ini", "Logs|*.log|*.ini", false, true},
      {"/data/README", "Plain|*.", false, true},
      {"/data/README.md", "Plain|*.", false, false},
      {"/data/README.md", "All|*.*", false, true},
      {"/data/a.txt/x.bin", "Texts|*.txt", false, false},  // only the last name
  };
  for (const TCase& c : cases) {
    // A new edit for each row: SetPath ignores a text that differs only in letter case from the
    // one held, so a shared edit could keep an earlier row's text.
    TQelPathEdit edit;
    edit.SetFolderMode(c.FolderMode);
    edit.SetFileFilter(c.Filter);
    edit.SetPath(c.Text);
    EXPECT_EQ(edit.CheckFilter(), c.Fits) << '"' << c.Text << "\" in \"" << c.Filter << "\" folder " << c.FolderMode;
  }
}

TEST(PathEditFilter, NameFiltersOfTheFileDialog) {
  EXPECT_EQ(PathEditNameFilters("Logs|*.log;*.txt|All files|*.*"),
            (QStringList{"Logs (*.log *.txt)", "All files (*.*)"}));
  // The pieces are "", Logs, "", *.log and *.ini. Without the two empty ones Logs pairs with
  // *.log, and *.ini is left over and serves as its own mask.
  EXPECT_EQ(PathEditNameFilters("|Logs||*.log|*.ini"), (QStringList{"Logs (*.log)", "*.ini (*.ini)"}));
  EXPECT_TRUE(PathEditNameFilters("").isEmpty());
}

TEST(PathEditValidity, FoldersInFolderModeFilesInFileMode) {
  const testing::TTemporaryFolder temp;
  std::filesystem::create_directory(temp / "folder");
  const std::string file = temp.WriteFile("file.txt", "x");
  struct TCase {
    std::string Text;
    bool FolderMode;
    bool Valid;
  };
  // The same entry appears in both modes, so that each mode is seen to refuse the other's kind. A
  // trailing slash still names the folder, and an empty text is valid in neither mode.
  const std::vector<TCase> cases = {
      {temp / "folder", true, true},     {temp / "folder", false, false}, {temp / "folder/", true, true},
      {file, false, true},               {file, true, false},             {temp / "missing", true, false},
      {temp / "missing", false, false},  {"", true, false},               {"", false, false},
      {"/", true, true},
  };
  for (const TCase& c : cases) {
    TQelPathEdit edit;
    edit.SetFolderMode(c.FolderMode);
    edit.SetPath(c.Text);
    EXPECT_EQ(edit.IsValidPath(), c.Valid) << c.Text << " folder " << c.FolderMode;
  }
}

TEST(PathEdit, ALongPathBecomesTheHintUntilAShortOneFits) {
  TQelPathEdit edit;
  edit.resize(120, edit.height());
  edit.SetHint("Where to write the log");
  EXPECT_EQ(edit.toolTip(), "Where to write the log");
  // 11 + 80 + 11 = 102 characters, far more than 120 pixels can show.
  const std::string longPath = "/home/user/" + std::string(80, 'x') + "/report.log";
  edit.SetPath(longPath);
  EXPECT_EQ(edit.toolTip().toStdString(), longPath);
  // A hint set meanwhile is kept for later and does not hide the path.
  edit.SetHint("Another hint");
  EXPECT_EQ(edit.toolTip().toStdString(), longPath);
  edit.SetPath("/tmp");
  EXPECT_EQ(edit.toolTip(), "Another hint");
}

TEST(PathEdit, OnlyACaseChangeKeepsTheText) {
  TQelPathEdit edit;
  int changes = 0;
  edit.OnChange = [&](TQelPathEdit&) { ++changes; };
  edit.SetPath("/data/Reports");
  // Refused as the same path: the first spelling stays and OnChange is not raised, so the count is
  // still 1 until a really different path makes it 2.
  edit.SetPath("/DATA/reports");
  EXPECT_EQ(edit.Path(), "/data/Reports");
  EXPECT_EQ(changes, 1);
  edit.SetPath("/data/other");
  EXPECT_EQ(changes, 2);
}

TEST(PathEdit, SquareButtonAtTheRightShowsAnIconOrDots) {
  InstallSystemImageList();
  TQelPathEdit edit;
  edit.resize(300, edit.height());
  edit.show();
  EXPECT_GE(edit.height(), 20);
  EXPECT_EQ(edit.Button().width(), edit.Button().height());
  // QRect::right() is x + width - 1, so at a width of 300 the button ends at 299. The edit ends at
  // the button's x - 2, which leaves one free pixel column between them.
  EXPECT_EQ(edit.Button().geometry().right(), edit.width() - 1);
  EXPECT_EQ(edit.Edit().geometry().right(), edit.Button().x() - 2);
  EXPECT_TRUE(edit.ShowImage());
  EXPECT_FALSE(edit.Button().icon().isNull());
  EXPECT_EQ(edit.Button().text(), "");
  edit.SetShowImage(false);
  EXPECT_TRUE(edit.Button().icon().isNull());
  EXPECT_EQ(edit.Button().text(), "...");
  edit.SetOpenDialogButtonEnabled(false);
  EXPECT_FALSE(edit.Button().isEnabled());
  EXPECT_TRUE(edit.Edit().isEnabled());
  EXPECT_STREQ(TQelPathEdit::Version(), "TQelPathEdit V1.0.0.1");
}

TEST(PathEdit, CompletesFoldersOnlyInFolderMode) {
  TQelPathEdit edit;
  // Without a completer, or with one over another kind of model, this gives no flags at all, so
  // the checks for Files and AllDirs fail instead of reading a null pointer.
  const auto filter = [&] {
    const QCompleter* completer = edit.Edit().completer();
    if (completer == nullptr) return QDir::Filters();
    const auto* model = dynamic_cast<const QFileSystemModel*>(completer->model());
    return model == nullptr ? QDir::Filters() : model->filter();
  };
  EXPECT_TRUE(filter().testFlag(QDir::Files));
  edit.SetFolderMode(true);
  EXPECT_FALSE(filter().testFlag(QDir::Files));
  EXPECT_TRUE(filter().testFlag(QDir::AllDirs));
}

TEST(PathEdit, AVetoedBrowseOpensNoDialogButTheClickIsRaised) {
  TQelPathEdit edit;
  int clicks = 0;
  int dialogs = 0;
  edit.OnClick = [&](TQelPathEdit&) { ++clicks; };
  edit.OnButtonClick = [](TQelPathEdit&, bool& allowOpen) { allowOpen = false; };
  edit.OnDialog = [&](QDialog& dialog) {
    ++dialogs;
    // Closes a dialog that opens in spite of the veto, so the test would fail on the count and not
    // hang in the dialog's loop.
    QTimer::singleShot(0, &dialog, &QDialog::reject);
  };
  edit.Button().click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dialogs, 0);
}

TEST(PathEditBrowse, TheFileDialogStartsInTheTextsFolderWithTheFilters) {
  const testing::TTemporaryFolder temp;
  std::filesystem::create_directory(temp / "logs");
  const std::string first = temp.WriteFile("logs/first.log", "1");
  const std::string chosen = temp.WriteFile("logs/chosen.txt", "2");
  TQelPathEdit edit;
  edit.resize(400, edit.height());
  edit.SetFileFilter("Logs|*.log;*.txt");
  edit.SetDialogTitle("Choose the log");
  edit.SetPath(first);
  QString startFolder;
  QStringList filters;
  QString title;
  bool cancel = true;
  edit.OnDialog = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    startFolder = files.directory().absolutePath();
    filters = files.nameFilters();
    title = files.windowTitle();
    // The timer fires only once the dialog runs its event loop. The dialog is the timer's context
    // object, so the answer is dropped if the dialog goes first; cancel is held by reference, so
    // one handler rejects on the first Browse and accepts on the second.
    QTimer::singleShot(0, &files, [&files, &cancel, chosen] {
      if (cancel) {
        files.reject();
        return;
      }
      files.selectFile(QString::fromStdString(chosen));
      // QFileDialog makes accept() protected; through QDialog it is public, and being virtual it
      // still runs the file dialog's version.
      static_cast<QDialog&>(files).accept();
    });
  };
  edit.Browse();  // cancelled: nothing changes
  EXPECT_EQ(edit.Path(), first);
  EXPECT_EQ(startFolder.toStdString(), temp / "logs");
  EXPECT_EQ(filters, QStringList{"Logs (*.log *.txt)"});
  EXPECT_EQ(title, "Choose the log");
  cancel = false;
  edit.Browse();
  EXPECT_EQ(edit.Path(), chosen);
}

TEST(PathEditBrowse, TheFolderBrowserStartsAtTheInitialPathWhenEmpty) {
  const testing::TTemporaryFolder temp;
  std::filesystem::create_directory(temp / "start");
  std::filesystem::create_directory(temp / "start/picked");
  TQelPathEdit edit;
  edit.resize(400, edit.height());
  edit.SetFolderMode(true);
  // The edit holds no text here, so the browser has to start from this path.
  edit.SetInitialDialogPath(temp / "start");
  QString startFolder;
  edit.OnDialog = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    startFolder = files.directory().absolutePath();
    QTimer::singleShot(0, &files, [&files, &temp] {
      files.selectFile(QString::fromStdString(temp / "start/picked"));
      static_cast<QDialog&>(files).accept();
    });
  };
  edit.Browse();
  EXPECT_EQ(startFolder.toStdString(), temp / "start");
  EXPECT_EQ(edit.Path(), temp / "start/picked");
}

TEST(PathEdit, Screenshot) {
  InstallSystemImageList();
  QWidget window;
  window.resize(360, 40);
  // Owned by the window through Qt's parent link, so it is not deleted here.
  auto* folder = new TQelPathEdit(&window);
  folder->setGeometry(8, 8, 340, folder->height());
  folder->SetPath("/home/user/Documents/Reports");
  window.show();
  EXPECT_TRUE(testing::SaveScreenshot(window, "path-edit"));
}

}  // namespace
}  // namespace qel
