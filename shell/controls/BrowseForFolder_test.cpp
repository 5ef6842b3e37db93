/*
 * Checks how the options settle, which dialog they lead to, and what a folder browse returns after
 * typing, after a bad path and after Cancel. The browsing tests run the real modal dialog: an
 * OnShow handler queues a timer that acts as the user once exec runs its event loop. Because the
 * last chosen folder is shared by the whole program, the test that depends on it resets it at both
 * ends.
 */
#include "shell/controls/BrowseForFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QtCore/QTimer>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeTesting.h"

namespace qel {
namespace {

using testing::TShellTreeHome;

TEST(BrowseForFolderOptions, TheNewStyleNeedsTheEditBoxAndComputersDropIt) {
  using enum TQelBrowseFlag;
  TQelBrowseForFolder fresh;
  EXPECT_EQ(fresh.Options(), (TQelBrowseFlags{bfNewDialogStyle, bfEditBox}));
  // The box was there: asking for the style alone drops both.
  fresh.SetOptions(TQelBrowseFlags{bfNewDialogStyle});
  EXPECT_EQ(fresh.Options(), TQelBrowseFlags{});
  // The box was not there: the style brings it.
  fresh.SetOptions(TQelBrowseFlags{bfNewDialogStyle});
  EXPECT_EQ(fresh.Options(), (TQelBrowseFlags{bfNewDialogStyle, bfEditBox}));
  // The box is requested here too, so the pairing rule does not apply and only the computer rule
  // removes the style.
  fresh.SetOptions(TQelBrowseFlags{bfBrowseForComputer, bfNewDialogStyle, bfEditBox});
  EXPECT_EQ(fresh.Options(), (TQelBrowseFlags{bfBrowseForComputer, bfEditBox}));
}

TEST(BrowseForFolderKind, TheFileDialogOnlyWithTheNewStyleAtTheDesktop) {
  using enum TQelBrowseFlag;
  struct TCase {
    TQelBrowseFlags Options;
    TQelShellFolder Root;
    bool FolderBrowser;
  };
  // Each case starts from a fresh browser, whose edit box is already on. The fourth therefore
  // settles to {bfBrowseForComputer} alone, and the last shows that lacking the new style is
  // enough for the folder browser.
  for (const TCase& c : {TCase{{bfNewDialogStyle, bfEditBox}, TQelShellFolder::SF_DESKTOP, false},
                         TCase{{bfNewDialogStyle, bfEditBox}, TQelShellFolder::SF_DRIVES, true},
                         TCase{{bfNewDialogStyle, bfEditBox, bfBrowseIncludeFiles}, TQelShellFolder::SF_DESKTOP, true},
                         TCase{{bfBrowseForComputer, bfNewDialogStyle}, TQelShellFolder::SF_DESKTOP, true},
                         TCase{{bfEditBox}, TQelShellFolder::SF_DESKTOP, true}}) {
    TQelBrowseForFolder browser;
    browser.SetOptions(c.Options);
    browser.SetRootedAt(c.Root);
    // The message prints the requested options, which can differ from those SetOptions kept.
    EXPECT_EQ(browser.UsesFolderBrowser(), c.FolderBrowser) << c.Options.Bits();
  }
}

// Types into the folder browser's edit box once it shows, then presses OK.
void BrowseTypeAndAccept(TQelBrowseForFolder& browser, const std::string& typed, const char* screenshot = nullptr) {
  browser.OnShow = [typed, screenshot](QDialog& dialog) {
    // Execute blocks in exec, so the input has to be queued beforehand. The dialog is the timer's
    // context object, so the callback is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, typed, screenshot] {
      auto* folderBrowser = dynamic_cast<TQelBrowseForFolderDialog*>(&dialog);
      ASSERT_NE(folderBrowser, nullptr);
      // A selection reported after the typing would replace the text and clear the typed mark, so
      // the tree has to settle first.
      ASSERT_TRUE(testing::WaitForShellTreeFills(folderBrowser->Tree()));
      if (screenshot != nullptr) (void)testing::SaveScreenshot(dialog, screenshot);
      QLineEdit* edit = folderBrowser->EditBox();
      ASSERT_NE(edit, nullptr);
      edit->setText(QString::fromStdString(typed));
      // setText alone does not emit textEdited; without this signal the dialog would ignore the
      // text and return the tree's selection.
      emit edit->textEdited(edit->text());
      folderBrowser->Buttons().button(QDialogButtonBox::Ok)->click();
    });
  };
}

TEST(BrowseForFolderBrowser, ATypedFolderIsChosenAndStartsTheNextBrowse) {
  const TShellTreeHome home;
  home.MakeFolders({"docs", "other"});
  TQelBrowseForFolder::ResetLastChosenFolder();
  TQelBrowseForFolder first;
  // Leaving out the new style makes Execute take the folder browser, which BrowseTypeAndAccept
  // requires.
  first.SetOptions(TQelBrowseFlags{TQelBrowseFlag::bfEditBox});
  first.SetWindowTitle("Choose a folder");
  // Starts at a different folder from the typed one, so "docs" in the result can only come from
  // the edit box.
  first.SetPath(home.Tree("other"));
  BrowseTypeAndAccept(first, home.Tree("docs"), "browse-for-folder");
  ASSERT_TRUE(first.Execute());
  EXPECT_EQ(first.Path(), home.Tree("docs"));
  EXPECT_FALSE(first.ReturnedInvalidPath());

  TQelBrowseForFolder second;
  EXPECT_EQ(second.Path(), home.Tree("docs"));

  // A typed path that names nothing: the folder selected in the tree is the
  // answer, and the last chosen folder stays.
  second.SetOptions(TQelBrowseFlags{TQelBrowseFlag::bfEditBox, TQelBrowseFlag::bfReturnInvalidPath});
  // Moves the start away from the remembered "docs", so the checks below can tell the tree's
  // selection from the last chosen folder.
  second.SetPath(home.Tree("other"));
  BrowseTypeAndAccept(second, home.Tree("missing/nowhere"));
  ASSERT_TRUE(second.Execute());
  EXPECT_TRUE(second.ReturnedInvalidPath());
  EXPECT_EQ(second.Path(), home.Tree("other"));
  ASSERT_NE(TQelBrowseForFolder::LastChosenFolder(), nullptr);
  EXPECT_EQ(TQelBrowseForFolder::LastChosenFolder()->Path(), home.Tree("docs"));
  TQelBrowseForFolder::ResetLastChosenFolder();
}

TEST(BrowseForFolderBrowser, CancelKeepsTheStartFolderAndAnswersFalse) {
  const TShellTreeHome home;
  home.MakeFolders({"start"});
  TQelBrowseForFolder browser;
  browser.SetOptions(TQelBrowseFlags{TQelBrowseFlag::bfEditBox});
  browser.SetPath(home.Tree("start"));
  // Rejects from the event loop, since exec has not started yet when OnShow runs.
  browser.OnShow = [](QDialog& dialog) { QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); }); };
  EXPECT_FALSE(browser.Execute());
  EXPECT_EQ(browser.Path(), home.Tree("start"));
}

}  // namespace
}  // namespace qel
