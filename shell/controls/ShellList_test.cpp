/*
 * Runs a real list on temporary folders and compares its rows, selection, clipboard, files and
 * drag effects with what is expected. The fixture gives each test its own tree and home and
 * gathers the list's operation reports in fReports, which tests empty just before the step they
 * look at. Keys go straight into KeyDown, without window focus. Where changes on disk matter, a
 * test either runs the event loop until the list has caught up, or switches the notifier off and
 * calls SmartRefresh itself.
 */
#include "shell/controls/ShellList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/threading/QuietEnvironment.h"
#include "model/ClipboardAccess.h"
#include "model/DragData.h"
#include "shell/ChangeNotifier.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a match with non-empty contents also
// shows that the file exists.
std::string ShellListTestRead(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Captions come in row order, so comparing them checks the sorting as well as the contents. The
// parent row counts too, as " .. ".
std::vector<std::string> ShellListTestCaptions(const TQelShellList& list) {
  std::vector<std::string> result;
  for (int i = 0; i < list.ItemCount(); ++i) result.push_back(list.Item(i).GetCaption());
  return result;
}

// One call of OnOperation, held by value so that it can be checked after the call has ended.
struct TShellListTestReport {
  TQelShellOperations Operations;
  std::vector<std::string> Files;
  std::string Destination;
};

// A temporary tree, a home of its own (trash, templates) and an in-process clipboard.
class ShellListTest : public ::testing::Test {
 protected:
  ShellListTest()
      : fData("XDG_DATA_HOME", fHome / "data"),
        fConfig("XDG_CONFIG_HOME", fHome / "config"),
        fHomeVariable("HOME", fHome.Path()),
        fClipboard(std::make_shared<TInProcessClipboard>()) {
    SetClipboardAccess(fClipboard);
    // Made out of alphabetical order, so that a sorted listing cannot simply be the order of
    // creation.
    fs::create_directories(fTree / "b-folder/inner");
    fs::create_directories(fTree / "a-folder");
    static_cast<void>(fTree.WriteFile("c.txt", "c"));
    static_cast<void>(fTree.WriteFile("a.txt", "a"));
    static_cast<void>(fTree.WriteFile(".hidden", "h"));
    static_cast<void>(fTree.WriteFile("b-folder/inside.txt", "i"));
    fList.resize(500, 300);
    fList.OnOperation = [this](TQelBaseShellListView*, TQelShellOperations operations,
                               const std::vector<std::string>& files, const std::string& destination) {
      fReports.push_back({operations, files, destination});
    };
  }
  // Takes back the clipboard set in the constructor, so that it does not reach into later tests.
  // The body runs before the members are destroyed, so fList is still alive here.
  ~ShellListTest() override { SetClipboardAccess(nullptr); }

  // Selects each row with the caption and leaves the focus on the last one. A caption that matches
  // no row raises no failure here: the selection ends up empty and the focus is not set.
  void SelectByCaption(const std::string& caption) {
    fList.CurrentView().clearSelection();
    for (int i = 0; i < fList.ItemCount(); ++i)
      if (fList.Item(i).GetCaption() == caption) {
        fList.SetItemSelected(i, true);
        fList.SetFocusedIndex(i);
      }
  }
  bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return fList.KeyDown(key, modifiers); }

  // Members are built in the order of declaration and destroyed in reverse. fHome has to stand
  // before the variables that point into it, and fList after them, so that the list lives entirely
  // within the test's own home.
  const testing::TTemporaryFolder fHome;
  const testing::TTemporaryFolder fTree;
  const testing::TQuietScopedEnvironment fData;
  const testing::TQuietScopedEnvironment fConfig;
  const testing::TQuietScopedEnvironment fHomeVariable;
  std::shared_ptr<TInProcessClipboard> fClipboard;
  TQelShellList fList;
  std::vector<TShellListTestReport> fReports;
};

TEST_F(ShellListTest, ListsTheFolderFoldersFirstAndHiddenOnesOnlyWhenAsked) {
  fList.SetPath(fTree.Path());
  EXPECT_EQ(ShellListTestCaptions(fList), (std::vector<std::string>{"a-folder", "b-folder", "a.txt", "c.txt"}));
  fList.SetShowHidden(true);
  EXPECT_EQ(ShellListTestCaptions(fList),
            (std::vector<std::string>{"a-folder", "b-folder", ".hidden", "a.txt", "c.txt"}));
  // Descending keeps the folders on top.
  fList.SetReverseSortOrder(true);
  EXPECT_EQ(ShellListTestCaptions(fList),
            (std::vector<std::string>{"b-folder", "a-folder", "c.txt", "a.txt", ".hidden"}));
  fList.SetShowFolders(false);
  // Hidden files are still shown at this point, so taking the two folders away leaves ".hidden",
  // "a.txt" and "c.txt".
  EXPECT_EQ(fList.ItemCount(), 3);
}

TEST_F(ShellListTest, SortingByAColumnComparesItsValuesNotItsTexts) {
  // Sizes whose texts sort another way ("1.95 KB" before "999 bytes").
  static_cast<void>(fTree.WriteFile("a-folder/small", std::string(9, 'x')));
  // The three files hold 9, 999 and 2000 bytes, which is the order a comparison by value must
  // give. The sub-folder shows that folders stay apart from the files when sorting by size.
  static_cast<void>(fTree.WriteFile("a-folder/medium", std::string(999, 'x')));
  static_cast<void>(fTree.WriteFile("a-folder/large", std::string(2000, 'x')));
  fs::create_directories(fTree / "a-folder/sub");
  fList.SetPath(fTree / "a-folder");
  const int size = fList.GetColumnPosition(TShellColumns::Size());
  ASSERT_GE(size, 0);
  fList.SetSortColumn(size);
  // Setting the column that is already sorted by turns the direction round. If the first call
  // ended up descending, this one makes it ascending, so the test does not depend on the initial
  // state.
  if (fList.ReverseSortOrder()) fList.SetSortColumn(size);
  EXPECT_EQ(ShellListTestCaptions(fList), (std::vector<std::string>{"sub", "small", "medium", "large"}));
  fList.SetSortColumn(size);  // descending: the folder stays on top
  EXPECT_EQ(ShellListTestCaptions(fList), (std::vector<std::string>{"sub", "large", "medium", "small"}));
}

TEST_F(ShellListTest, BrowsesWithEnterBackspaceAndTheHistoryAndSelectsTheFolderLeft) {
  int pathChanges = 0;
  fList.OnPathChanged = [&](TQelShellList*) { ++pathChanges; };
  fList.SetPath(fTree.Path());
  SelectByCaption("b-folder");
  EXPECT_TRUE(Key(Qt::Key_Return));
  EXPECT_EQ(fList.Path(), fTree / "b-folder");
  EXPECT_EQ(ShellListTestCaptions(fList), (std::vector<std::string>{"inner", "inside.txt"}));
  EXPECT_TRUE(Key(Qt::Key_Backspace));
  EXPECT_EQ(fList.Path(), fTree.Path());
  // Coming up, the folder that was left is selected and focused.
  EXPECT_EQ(fList.SelectedFiles(), (std::vector<std::string>{"b-folder"}));
  ASSERT_GE(fList.FocusedIndex(), 0);
  EXPECT_EQ(fList.Item(fList.FocusedIndex()).GetCaption(), "b-folder");
  // The history now holds the tree, "b-folder" and the tree again, so back leads to "b-folder" and
  // forward returns to the tree.
  EXPECT_TRUE(Key(Qt::Key_Left, Qt::AltModifier));
  EXPECT_EQ(fList.Path(), fTree / "b-folder");
  EXPECT_TRUE(Key(Qt::Key_Right, Qt::AltModifier));
  EXPECT_EQ(fList.Path(), fTree.Path());
  // Alt with another modifier is no history key.
  EXPECT_FALSE(Key(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier));
  // The five changes are SetPath, Return, Backspace, Alt+Left and Alt+Right; the refused key adds
  // none.
  EXPECT_EQ(pathChanges, 5);
}

TEST_F(ShellListTest, TheParentRowSortsFirstGoesUpAndIsNeverSelectedIntoTheFiles) {
  fList.SetShowParentFolder(true);
  fList.SetPath(fTree / "b-folder");
  EXPECT_EQ(ShellListTestCaptions(fList), (std::vector<std::string>{" .. ", "inner", "inside.txt"}));
  fList.SelectAll();
  // SelectAll may reach the parent row as well, yet neither the names nor the elements handed out
  // contain it: two entries from three rows.
  EXPECT_EQ(fList.SelectedFiles(), (std::vector<std::string>{"inner", "inside.txt"}));
  EXPECT_EQ(fList.GetSelectedElements()->Count(), 2);
  SelectByCaption(" .. ");
  EXPECT_TRUE(Key(Qt::Key_Return));
  EXPECT_EQ(fList.Path(), fTree.Path());
}

TEST_F(ShellListTest, SettingThePathAgainRefillsOnlyAListOfAtMostOneRow) {
  int refreshes = 0;
  fList.OnBeforeFullRefresh = [&](TQelShellList*) { ++refreshes; };
  fList.SetPath(fTree.Path());
  // The closing slash names the same folder. The list holds four rows, so nothing is refilled and
  // the count stays at 1.
  fList.SetPath(fTree.Path() + "/");
  EXPECT_EQ(refreshes, 1);
  fList.SetShowParentFolder(true);  // a refill of its own
  fList.SetPath(fTree / "a-folder");  // only " .. "
  EXPECT_EQ(fList.ItemCount(), 1);
  fList.SetPath(fTree / "a-folder");
  // The first SetPath made 1, the parent row 2, the change to "a-folder" 3, and setting that
  // folder again 4, because its single row is within the bound.
  EXPECT_EQ(refreshes, 4);
  // The folder is checked before the list gives up its old one, so a failing SetPath leaves the
  // path as it was.
  EXPECT_THROW(fList.SetPath(fTree / "no such folder"), EPaneviewError);
  EXPECT_EQ(fList.Path(), fTree / "a-folder");
}

TEST_F(ShellListTest, NamesSelectRowsWithinTheComparisonBound) {
  fList.SetPath(fTree.Path());
  // A full path and a bare name both find their row; the empty and the unknown name select nothing
  // and do not disturb the others. The names are worked through from the last to the first, so
  // "a-folder" comes before "c.txt".
  fList.SetSelectedFiles({fTree / "c.txt", "a-folder", "", "no such name"});
  EXPECT_EQ(fList.SelectedFiles(), (std::vector<std::string>{"a-folder", "c.txt"}));
  // The first name processed (the last line that names a row) gets the focus.
  EXPECT_EQ(fList.Item(fList.FocusedIndex()).GetCaption(), "a-folder");
  // None of the four names matches a row. Their number alone, equal to the number of rows, selects
  // everything without a comparison.
  fList.SetSelectedItems({"x", "y", "z", "w"});  // as many names as rows: all
  EXPECT_EQ(fList.SelectedIndexes().size(), 4u);
  fList.CurrentView().clearSelection();
  // With four rows this is the smallest number of names whose product lies above the limit,
  // whatever the rounding of the division: a limit of 10 would give 3 names and 12 comparisons.
  // The name itself would match, so an empty selection shows that nothing was compared.
  std::vector<std::string> many(static_cast<std::size_t>(kReselectComparisonLimit / 4 + 1), "a.txt");
  fList.SetSelectedItems(many);  // names times rows above the bound: nothing is compared
  EXPECT_TRUE(fList.SelectedIndexes().empty());
  fList.SetSelectedItems({"a.txt"});
  EXPECT_EQ(fList.SelectedFiles(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(ShellListTest, TheFirstShowingFillsUnlessNoFillOnStartup) {
  TQelShellList waiting;
  waiting.SetNoFillOnStartup(true);
  waiting.show();
  // Lets the events of the first showing run, so that a fill started by them would be visible in
  // the next check.
  QApplication::processEvents();
  EXPECT_TRUE(waiting.IsEmpty());
  waiting.SetPath(fTree.Path());
  EXPECT_EQ(waiting.ItemCount(), 4);
  TQelShellList filling;
  filling.show();
  QApplication::processEvents();
  // No folder was set on this list, so its first showing falls back to the drives.
  EXPECT_EQ(filling.SpecialFolder(), TQelShellFolder::SF_DRIVES);
  EXPECT_FALSE(filling.IsEmpty());  // This PC holds at least the root file system
}

TEST_F(ShellListTest, GoUpAnswersFalseAtTheTopAndWhenTheCheckRefuses) {
  fList.SetSpecialFolder(TQelShellFolder::SF_DESKTOP);
  EXPECT_FALSE(fList.GoUp());
  fList.SetPath(fTree / "b-folder");
  fList.Paneview().SetOnBeforeCommand([](TObject*, TBeforeCommandEventArgs& args) {
    // Cancels going up alone and lets other commands through, so SetPath would still work with
    // this handler in place.
    if (args.Command == TShellAction::saGoUp) args.Cancel = true;
  });
  EXPECT_FALSE(fList.GoUp());
  EXPECT_EQ(fList.Path(), fTree / "b-folder");
}

TEST_F(ShellListTest, FollowsChangesOnDisk) {
  fList.SetPath(fTree.Path());
  static_cast<void>(fTree.WriteFile("b.txt", "b"));
  // The new row arrives through the notifier and the event loop, so the test waits for the count
  // instead of checking at once.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fList.ItemCount() == 5; }));
  EXPECT_EQ(ShellListTestCaptions(fList),
            (std::vector<std::string>{"a-folder", "b-folder", "a.txt", "b.txt", "c.txt"}));
  // A file in a sub-folder is no row of this folder.
  static_cast<void>(fTree.WriteFile("b-folder/deeper.txt", "d"));
  // The condition is never met, so this waits out the full 600 ms and gives a wrong row time to
  // appear. The false it returns is expected and therefore dropped.
  static_cast<void>(testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(600)));
  EXPECT_EQ(fList.ItemCount(), 5);

  // The shown folder renamed: the list follows it; removed: it climbs up.
  fList.SetPath(fTree / "b-folder");
  fs::rename(fTree / "b-folder", fTree / "renamed");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fList.Path() == fTree / "renamed"; })) << fList.Path();
  // "deeper.txt" was written further up, and the list must show it under the folder's new name.
  EXPECT_EQ(ShellListTestCaptions(fList), (std::vector<std::string>{"inner", "deeper.txt", "inside.txt"}));
  fs::remove_all(fTree / "renamed");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fList.Path() == fTree.Path(); })) << fList.Path();
}

TEST_F(ShellListTest, SmartRefreshMergesAndRefillsAboveTheLimit) {
  fList.SetPath(fTree.Path());
  int refreshes = 0;
  fList.OnBeforeFullRefresh = [&](TQelShellList*) { ++refreshes; };
  // A cut row whose file went is reported once.
  SelectByCaption("a.txt");
  EXPECT_TRUE(Key(Qt::Key_X, Qt::ControlModifier));
  // Without the notifier the list does not learn of the two changes on its own, so the merge
  // checked below is the work of the SmartRefresh call.
  fList.ChangeNotifier().SetEnabled(false);
  fs::remove(fTree / "a.txt");
  static_cast<void>(fTree.WriteFile("new.txt", "n"));
  // Drops what the cut itself may have reported, so that the one report counted below belongs to
  // the refresh.
  fReports.clear();
  fList.SmartRefresh();
  // A merge that fell back to refilling would give the same captions; the unchanged counter tells
  // the two apart.
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(ShellListTestCaptions(fList),
            (std::vector<std::string>{"a-folder", "b-folder", "c.txt", "new.txt"}));
  ASSERT_EQ(fReports.size(), 1u);
  EXPECT_EQ(fReports[0].Operations, (TQelShellOperations{TQelShellOperation::sopCut, TQelShellOperation::sopRemove}));
  EXPECT_EQ(fReports[0].Files, (std::vector<std::string>{fTree / "a.txt"}));
  // The row of "a.txt" is gone by now, so a second refresh has nothing left to report.
  fList.SmartRefresh();
  EXPECT_EQ(fReports.size(), 1u);

  fs::create_directories(fTree / "many");
  for (int i = 0; i < 501; ++i) static_cast<void>(fTree.WriteFile("many/" + std::to_string(i), ""));
  fList.SetPath(fTree / "many");
  // Entering the folder was a refill of its own, so the counter starts again before the refresh
  // under test. With 501 objects the list is above the limit and must be refilled once instead of
  // merged.
  refreshes = 0;
  fList.ChangeNotifier().SetEnabled(false);
  fList.SmartRefresh();
  EXPECT_EQ(refreshes, 1);
}

TEST_F(ShellListTest, CopyAndCutPutTheFilesOnTheClipboardAndPasteCopiesOrMoves) {
  fList.SetPath(fTree.Path());
  const std::string source = fTree / "a.txt";
  ::chmod(source.c_str(), 0640);
  SelectByCaption("a.txt");
  EXPECT_TRUE(Key(Qt::Key_C, Qt::ControlModifier));
  EXPECT_EQ(fClipboard->GetFileList(), (std::vector<std::string>{source}));
  fList.SetPath(fTree / "a-folder");
  // Cleared after the copy, so the last report must come from the paste.
  fReports.clear();
  EXPECT_TRUE(Key(Qt::Key_V, Qt::ControlModifier));
  EXPECT_EQ(ShellListTestRead(fTree / "a-folder/a.txt"), "a");
  struct stat copied {};
  ASSERT_EQ(::stat((fTree / "a-folder/a.txt").c_str(), &copied), 0);
  // The mask leaves the permission bits and drops the file type, so this compares 0640 with 0640:
  // the copy keeps the mode of its source.
  EXPECT_EQ(copied.st_mode & 0777, 0640u);
  ASSERT_FALSE(fReports.empty());
  EXPECT_TRUE(fReports.back().Operations.Contains(TQelShellOperation::sopCopy));

  fList.SetPath(fTree.Path());
  SelectByCaption("c.txt");
  EXPECT_TRUE(Key(Qt::Key_X, Qt::ControlModifier));
  // A cut leaves the file in place until it is pasted; up to then the row is just drawn as
  // ghosted.
  EXPECT_TRUE(fList.IsItemGhosted(fList.Item(fList.SelectedIndexes().front())));
  // The move bit on the clipboard is what tells a paste after a cut from one after a copy, as the
  // file list looks the same in both cases.
  EXPECT_NE(fClipboard->GetPreferredDropEffect() & kDropEffectMove, 0u);
  fList.SetPath(fTree / "a-folder");
  fReports.clear();
  EXPECT_TRUE(Key(Qt::Key_V, Qt::ControlModifier));
  EXPECT_FALSE(fs::exists(fTree / "c.txt"));
  EXPECT_EQ(ShellListTestRead(fTree / "a-folder/c.txt"), "c");
  ASSERT_FALSE(fReports.empty());
  EXPECT_TRUE(fReports.back().Operations.Contains(TQelShellOperation::sopMove));
}

TEST_F(ShellListTest, DeleteGoesToTheTrashShiftDeleteForGoodAndReadOnlyBlocksBoth) {
  fList.SetPath(fTree.Path());
  SelectByCaption("a.txt");
  fList.SetReadOnly(true);
  // A blocked key answers false, so it is not used up, and the file has to remain on disk.
  EXPECT_FALSE(Key(Qt::Key_Delete));
  EXPECT_FALSE(Key(Qt::Key_X, Qt::ControlModifier));
  EXPECT_FALSE(Key(Qt::Key_V, Qt::ControlModifier));
  EXPECT_TRUE(fs::exists(fTree / "a.txt"));
  fList.SetReadOnly(false);

  EXPECT_TRUE(Key(Qt::Key_Delete));
  EXPECT_FALSE(fs::exists(fTree / "a.txt"));
  // The trash lies under XDG_DATA_HOME, which the fixture points to fHome/data. It keeps two
  // entries per file, the contents under files and the origin under info, and both are checked.
  const std::string info = ShellListTestRead(fHome / "data/Trash/info/a.txt.trashinfo");
  EXPECT_NE(info.find("Path=" + fTree / "a.txt"), std::string::npos) << info;
  EXPECT_TRUE(fs::exists(fHome / "data/Trash/files/a.txt"));

  // Takes out the row of the deleted file without waiting for the notifier.
  fList.SmartRefresh();
  SelectByCaption("c.txt");
  EXPECT_TRUE(Key(Qt::Key_Delete, Qt::ShiftModifier));
  EXPECT_FALSE(fs::exists(fTree / "c.txt"));
  // The file must be missing from the trash as well as from its folder, otherwise Shift would have
  // made no difference.
  EXPECT_FALSE(fs::exists(fHome / "data/Trash/files/c.txt"));
}

TEST_F(ShellListTest, HostileNamesShowAsTextAndSurviveCopyAndPaste) {
  // A line break, two bytes that never occur in valid UTF-8, and a leading dash that a command
  // line would take for options. Each file contains its own name, so a mixed-up or altered name
  // shows when the copies are read back.
  const std::vector<std::string> names = {"line\nbreak", std::string("bad\xff\xfe"), "-rf"};
  for (const auto& name : names) static_cast<void>(fTree.WriteFile("a-folder/" + name, name));
  fList.SetPath(fTree / "a-folder");
  ASSERT_EQ(fList.ItemCount(), 3);
  fList.SelectAll();
  EXPECT_TRUE(Key(Qt::Key_C, Qt::ControlModifier));
  fList.SetPath(fTree / "b-folder/inner");
  EXPECT_TRUE(Key(Qt::Key_V, Qt::ControlModifier));
  for (const auto& name : names) EXPECT_EQ(ShellListTestRead(fTree / "b-folder/inner/" + name), name);

}

TEST(ShellListNewFiles, FreeNamesAreNumberedAndCreatedExclusively) {
  const testing::TTemporaryFolder folder;
  // The length is given because the text holds a zero byte: without it the string would end after
  // "PK", and a copy that stops at the zero would go unnoticed.
  const std::string templ = folder.WriteFile("Letter.odt", std::string("PK\0\x03tmpl", 8));
  fs::create_directories(folder / "target");
  std::vector<std::string> made;
  // The loop offers six rounds, but "Letter.odt" and the numbers 1 to 4 use up the five names
  // there are. The sixth search answers with an empty string and ends it.
  for (int i = 0; i < 6; ++i) {
    const std::string name = FindFreeFileName(folder / "target", "Letter", ".odt");
    if (name.empty()) break;
    CreateFileExclusively(folder / "target/" + name, templ);
    made.push_back(name);
  }
  EXPECT_EQ(made, (std::vector<std::string>{"Letter.odt", "Letter (1).odt", "Letter (2).odt", "Letter (3).odt",
                                            "Letter (4).odt"}));
  EXPECT_EQ(ShellListTestRead(folder / "target/Letter (4).odt"), std::string("PK\0\x03tmpl", 8));
  // An existing file, or a link of the name, is never replaced or followed.
  static_cast<void>(folder.WriteFile("target/taken", "keep"));
  // The link points to a file that does not exist. Opening it in the ordinary way would create
  // "elsewhere", so its absence below shows that the link was not followed.
  fs::create_symlink(folder / "elsewhere", folder / "target/link");
  EXPECT_THROW(CreateFileExclusively(folder / "target/taken", templ), EOSError);
  EXPECT_THROW(CreateFileExclusively(folder / "target/link", templ), EOSError);
  EXPECT_EQ(ShellListTestRead(folder / "target/taken"), "keep");
  EXPECT_FALSE(fs::exists(folder / "elsewhere"));
  // Without a template the file is empty.
  CreateFileExclusively(folder / "target/empty", {});
  EXPECT_EQ(fs::file_size(folder / "target/empty"), 0u);
}

TEST_F(ShellListTest, NewFromTheTemplatesFolderAndTheMenuOfThisPc) {
  fs::create_directories(fHome / "Vorlagen");
  static_cast<void>(fHome.WriteFile("Vorlagen/Letter.odt", "template bytes"));
  fs::create_directories(fHome / "config");
  // The templates folder has a name of its own here, so it can be found only by reading this file
  // and replacing $HOME with the test's home.
  static_cast<void>(fHome.WriteFile("config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n"));
  const auto entries = ReadNewFileEntries(UserTemplatesFolder());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], (TQelNewFileEntry{"Letter", ".odt", fHome / "Vorlagen/Letter.odt"}));

  fList.SetPath(fTree.Path());
  QMenu& menu = fList.BackgroundMenu();
  QMenu* newMenu = menu.findChild<QMenu*>(fList.objectName() + "_NewMenu");
  ASSERT_NE(newMenu, nullptr);
  QAction* letter = nullptr;
  for (QAction* action : newMenu->actions())
    if (action->text() == "Letter") letter = action;
  ASSERT_NE(letter, nullptr);
  letter->trigger();
  // Creating the file may open an editor on its name. It is closed so that it does not stand in
  // the way of the steps that follow.
  if (fList.Editor() != nullptr) fList.Editor()->close();
  EXPECT_EQ(ShellListTestRead(fTree / "Letter.odt"), "template bytes");
  EXPECT_EQ(fList.SelectedFiles(), (std::vector<std::string>{"Letter.odt"}));
  // The menu made "Letter.odt", these four calls make the numbers 1 to 4, and the next one finds
  // no free name and answers false.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(fList.CreateNewFile(entries[0]));
  EXPECT_TRUE(fs::exists(fTree / "Letter (4).odt"));
  EXPECT_FALSE(fList.CreateNewFile(entries[0]));

  // Sort by offers the visible columns only.
  emit menu.aboutToShow();
  QMenu* sort = menu.findChild<QMenu*>(fList.objectName() + "_SortMenu");
  ASSERT_NE(sort, nullptr);
  // One entry for each visible column, so a hidden column or an extra entry would break the count.
  EXPECT_EQ(sort->actions().size(), fList.GetVisibleColumns().size());

  // This PC is no folder of files: no "New".
  fList.SetSpecialFolder(TQelShellFolder::SF_DRIVES);
  QMenu& drives = fList.BackgroundMenu();
  // The menu is not opened on screen, so the signal that brings its entries up to date is sent by
  // hand.
  emit drives.aboutToShow();
  // The "New" menu still exists for the drives and can be found by name; it is its entry that is
  // hidden.
  EXPECT_FALSE(drives.findChild<QMenu*>(fList.objectName() + "_NewMenu")->menuAction()->isVisible());
}

TEST_F(ShellListTest, ADropOnAFolderRowCopiesOnceAndHandsNoEffectBack) {
  const testing::TTemporaryFolder source;
  const std::string file = source.WriteFile("dropped.txt", "payload");
  fList.SetPath(fTree.Path());
  QMimeData data;
  data.setData(QString::fromLatin1(kUriListMimeType), QByteArray::fromStdString(TDragData{{file}}.ToUriList()));
  // Folders sort first, so row 0 is "a-folder", and the middle of its rectangle is a point sure to
  // hit it.
  const QRect row = fList.ReportView().visualRect(fList.Model().index(0, 0));  // a-folder
  // Control asks for a copy of what the source would also let move.
  std::uint32_t effect = kDropEffectCopy | kDropEffectMove;
  ASSERT_TRUE(fList.DragEnter(data, kDragKeyLeftButton | kDragKeyControl, row.center(), effect));
  EXPECT_EQ(effect, kDropEffectCopy);
  // The effect is passed in and out: DragEnter has narrowed it to copy, so the full offer is put
  // back before the drop.
  effect = kDropEffectCopy | kDropEffectMove;
  EXPECT_TRUE(fList.Drop(data, kDragKeyLeftButton | kDragKeyControl, row.center(), effect));
  // The list has copied the file itself. Handing back no effect leaves the source nothing to
  // finish, such as removing a file it takes for moved.
  EXPECT_EQ(effect, kDropEffectNone);
  EXPECT_EQ(ShellListTestRead(fTree / "a-folder/dropped.txt"), "payload");
  EXPECT_TRUE(fs::exists(file));

  // A refusing handler: nothing dropped, nothing reported.
  fReports.clear();
  fList.OnBeforeShellDrop = [](TQelShellList*, TQelShellListItem*, const std::vector<std::string>&, bool& execute,
                               std::uint32_t) { execute = false; };
  const std::string second = source.WriteFile("second.txt", "2");
  QMimeData secondData;
  secondData.setData(QString::fromLatin1(kUriListMimeType), QByteArray::fromStdString(TDragData{{second}}.ToUriList()));
  effect = kDropEffectCopy;
  // The handler is asked at the drop, so entering with the drag is still accepted.
  ASSERT_TRUE(fList.DragEnter(secondData, kDragKeyLeftButton, row.center(), effect));
  EXPECT_FALSE(fList.Drop(secondData, kDragKeyLeftButton, row.center(), effect));
  EXPECT_FALSE(fs::exists(fTree / "a-folder/second.txt"));
  EXPECT_TRUE(fReports.empty());
}

// A list whose drag loop hovers its own rows and background instead of
// running a real drag, and notes what each place offered.
class TSelfDragList final : public TQelShellList {
 public:
  // The effect left after each hover, in the order of the points: the background first, then the
  // folder row.
  std::vector<std::uint32_t> Offered;
  QPoint Background;
  QPoint FolderRow;

 protected:
  // Stands in for the blocking system drag. Each point starts again from the full offer, which
  // DragEnter narrows in place, and DragLeave ends one hover before the next begins. The data is
  // owned here and goes when the loop returns.
  Qt::DropAction RunDragLoop(std::unique_ptr<QMimeData> data, Qt::DropActions offered, Qt::DropAction) override {
    for (const QPoint point : {Background, FolderRow}) {
      auto effect = static_cast<std::uint32_t>(offered.toInt());
      static_cast<void>(DragEnter(*data, kDragKeyLeftButton | kDragKeyControl, point, effect));
      Offered.push_back(effect);
      DragLeave();
    }
    return Qt::IgnoreAction;
  }
};

TEST_F(ShellListTest, TheOwnBackgroundTakesNoOwnDragAndLinkModeOffersLinkAtMost) {
  TSelfDragList list;
  list.resize(500, 300);
  list.SetPath(fTree.Path());
  list.FolderRow = list.ReportView().visualRect(list.Model().index(0, 0)).center();  // a-folder
  // Four rows end well above 280 in a list 300 high, so this point lies on empty background.
  list.Background = QPoint(10, 280);
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.Item(i).GetCaption() == "c.txt") list.SetItemSelected(i, true);
  // Leads into RunDragLoop above, which returns after both hovers, so the offers can be read on
  // the next line.
  list.StartDrag(Qt::LeftButton);
  ASSERT_EQ(list.Offered.size(), 2u);
  EXPECT_EQ(list.Offered[0], kDropEffectNone);  // its own folder
  EXPECT_EQ(list.Offered[1], kDropEffectCopy);  // another folder, Control held

  // Link mode: whatever the source offers, a drop links at most.
  const std::string outside = fHome.WriteFile("outside.txt", "o");
  const struct {
    TQelDropEffects Allowed;
    std::uint32_t Expected;
  } cases[] = {{{TQelDropEffect::deDefault}, kDropEffectLink}, {{TQelDropEffect::deCopy}, kDropEffectNone}};
  // Link mode needs link to be among the allowed effects: the default lets it through, while copy
  // alone shares nothing with it and leaves no effect.
  for (const auto& c : cases) {
    fList.SetPath(fTree.Path());
    // Setting a held deDefault again would take it away.
    if (c.Allowed != fList.AllowedDropEffects()) fList.SetAllowedDropEffects(c.Allowed);
    fList.SetCopyMode(TQelDropEffect::deLink);
    QMimeData data;
    data.setData(QString::fromLatin1(kUriListMimeType),
                 QByteArray::fromStdString(TDragData{{outside}}.ToUriList()));
    std::uint32_t effect = kDropEffectCopy | kDropEffectMove | kDropEffectLink;
    // The point was measured in the other list, but fits here too, as both lists have the same
    // size and show the same folder.
    static_cast<void>(fList.DragEnter(data, kDragKeyLeftButton, list.FolderRow, effect));
    EXPECT_EQ(effect, c.Expected);
    fList.DragLeave();
  }
}

}  // namespace
}  // namespace qel
