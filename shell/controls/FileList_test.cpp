/*
 * Covers the list's core: adding, finding and deleting items by path, check marks, background
 * answers, following of outside changes, and sorting. Items are addressed by path, and different
 * spellings of one path lead to the same item, which the tests for Add, ReturnItemInList and
 * DeleteItem rely on. Whatever the disk has to tell arrives later through the event loop, so a
 * test looks at the immediate state first and then waits with ProcessEventsUntil. Changes by other
 * programs are made with real shell commands, once the list has registered for them.
 */
#include "shell/controls/FileList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/Exceptions.h"
#include "shell/ChangeNotifier.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/SystemImageList.h"

namespace qel {
namespace {

void FileListTestWrite(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

// Reads the captions in the list's current order, which lets the sorting test compare whole
// orders.
std::vector<std::string> FileListTestCaptions(const TQelCustomFileList& list) {
  std::vector<std::string> result;
  for (int i = 0; i < list.ItemCount(); ++i) result.push_back(list.Item(i).GetCaption());
  return result;
}

TEST(FileList, AddStringsReadsUncheckedLinesAndTheNetworkRoot) {
  const testing::TTemporaryFolder folder;
  FileListTestWrite(folder / "a.txt");
  FileListTestWrite(folder / "b.txt");
  TQelFileList list;
  list.SetCheckboxes(true);
  // Four lines give three items: the empty one is skipped, "-" marks its path as unchecked and is
  // not part of it, and two backslashes stand for the network root.
  list.AddStrings({folder / "a.txt", "", "-" + (folder / "b.txt"), "\\\\"}, true);
  ASSERT_EQ(list.ItemCount(), 3);
  EXPECT_EQ(list.FileItem(0).GetCheckState(), TQelSelectionState::ssChecked);
  EXPECT_EQ(list.FileItem(1).GetCheckState(), TQelSelectionState::ssUnChecked);
  EXPECT_EQ(list.FileItem(1).GetPath(), folder / "b.txt");
  EXPECT_EQ(list.FileItem(2).AbsoluteItemIdList()->DisplayPath(), "\\\\*");
}

TEST(FileList, AddingAnExistingPathAnswersTheItemOrDeletesItWhenRefused) {
  const testing::TTemporaryFolder folder;
  FileListTestWrite(folder / "a.txt");
  FileListTestWrite(folder / "b.txt");
  TQelFileList list;
  auto* first = list.Add(folder / "a.txt", false);
  (void)list.Add(folder / "b.txt", false);
  EXPECT_EQ(list.Add(folder / "a.txt" + "/", false), first);  // one trailing "/" names the same path
  EXPECT_EQ(list.ItemCount(), 2);
  // Refusing a path that is already listed removes its item: Add answers null and the count goes
  // from 2 to 1. Handlers are asked for known paths too, not only for new ones.
  list.OnAddItem = [](TQelFileListItem&, bool& canAdd) { canAdd = false; };
  EXPECT_EQ(list.Add(folder / "a.txt", false), nullptr);
  EXPECT_EQ(list.ItemCount(), 1);
  EXPECT_FALSE(list.IsItemInList(folder / "a.txt"));
  EXPECT_TRUE(list.IsItemInList(folder / "b.txt"));

  // An empty path is an error of the caller and throws, unlike an empty line given to AddStrings,
  // which is skipped.
  EXPECT_THROW((void)list.Add(std::string(), false), EArgumentException);
  // Written with try and catch because the text of the error is compared as well as its type.
  try {
    (void)list.Add(TQelItemIdList::Parse("shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"), false);
    ADD_FAILURE() << "a virtual item was added";
  } catch (const EArgumentException& error) {
    EXPECT_STREQ(error.what(), "Virtual elements cannot be added if FileSystemOnly is true");
  }
  // Neither of the two failed calls may leave a half-added item behind.
  EXPECT_EQ(list.ItemCount(), 1);
}

// Runs of "/", "." parts and a trailing "/" spell the same path; ".." does
// not (through a link it may lead elsewhere), nor does a URL lose its "//".
TEST(FileList, SpellingsOfOnePathAreOneItem) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "a/b");
  TQelFileList list;
  auto* first = list.Add(folder / "a", false);
  ASSERT_NE(first, nullptr);
  const std::string base = folder.Path();
  // All six spellings reduce to the path of the first item. In "/.//./a/./" the "." parts and the
  // empty parts fall away, which leaves "/a".
  for (const std::string& spelling : {base + "//a", base + "/./a", base + "/a/.", base + "/a//", "/" + base + "/a",
                                      base + "/.//./a/./"}) {
    EXPECT_EQ(list.Add(spelling, false), first) << spelling;
    EXPECT_EQ(list.ReturnItemInList(spelling), first) << spelling;
  }
  EXPECT_EQ(list.ItemCount(), 1);
  // The path with ".." names the same folder on this disk but becomes an item of its own, because
  // the key is made from the text alone.
  EXPECT_NE(list.Add(base + "/a/b/..", false), first);
  EXPECT_EQ(list.ItemCount(), 2);
  // Deleting accepts any spelling as well. The item with ".." has another key and stays.
  list.DeleteItem(base + "//./a/");
  EXPECT_FALSE(list.IsItemInList(folder / "a"));
  EXPECT_EQ(list.ItemCount(), 1);

  // Pairs of a path and its expected key. "/a/./b//c/" loses a "." part, an empty part and the
  // end, giving "/a/b/c". The root keeps its single "/" instead of becoming empty, and a URL loses
  // only the trailing one.
  const std::pair<const char*, const char*> keys[] = {
      {"/", "/"},          {"//", "/"},           {"/./", "/"},          {"/a/./b//c/", "/a/b/c"},
      {"/a/../b", "/a/../b"}, {"smb://host/share/", "smb://host/share"}, {"\\\\*", "\\\\*"},
      // Paths in key form stay as they are; names that only begin with "." are names.
      {"/a/b c", "/a/b c"},   {"/a/.b/..c", "/a/.b/..c"}, {"/a/.", "/a"},  {"/.a/./", "/.a"},
  };
  for (const auto& [path, key] : keys) EXPECT_EQ(FileListPathKey(path), key) << path;
}

TEST(FileList, DeleteItemRemovesEveryItemOfThePathUncheckingFirst) {
  const testing::TTemporaryFolder folder;
  FileListTestWrite(folder / "a.txt");
  FileListTestWrite(folder / "b.txt");
  TQelFileList list;
  list.SetCheckboxes(true);
  // With duplicates allowed, a.txt gets two items, and one DeleteItem call has to find both.
  list.SetAllowDuplicates(true);
  list.AddStrings({folder / "a.txt", folder / "b.txt", folder / "a.txt"}, true);
  ASSERT_EQ(list.ItemCount(), 3);
  std::vector<std::string> unchecked;
  list.OnCheckStateChanged = [&](TQelBaseShellListView*, int, const std::string& path, TQelSelectionState state) {
    if (state == TQelSelectionState::ssUnChecked) unchecked.push_back(path);
  };
  list.DeleteItem(folder / "a.txt");
  // The handler hears once for each deleted item, so the same path is reported twice.
  EXPECT_EQ(unchecked, (std::vector<std::string>{folder / "a.txt", folder / "a.txt"}));
  EXPECT_EQ(list.Paths(), std::vector<std::string>{folder / "b.txt"});
  EXPECT_TRUE(std::filesystem::exists(folder / "a.txt"));  // the list never deletes files here
}

TEST(FileList, PathsRoundTripWithUncheckedLinesAndSelectedPathsSelect) {
  const testing::TTemporaryFolder folder;
  for (const char* name : {"c.txt", "A.txt", "b.txt"}) FileListTestWrite(folder / name);
  TQelFileList list;
  list.SetCheckboxes(true);
  // Makes Paths write the "-" in front of unchecked items, so that its result can be fed back to
  // AddStrings.
  list.SetPrefixCheckStates(true);
  const std::vector<std::string> lines{folder / "A.txt", "-" + (folder / "b.txt"), folder / "c.txt"};
  list.AddStrings(lines, true);
  // Paths are expected in byte order and not in the order of adding. The line with "-" comes first
  // because that character sorts before the "/" the others begin with.
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"-" + (folder / "b.txt"), folder / "A.txt", folder / "c.txt"}));

  TQelFileList copy;
  copy.SetCheckboxes(true);
  copy.SetPrefixCheckStates(true);
  copy.AddStrings(list.Paths(), true);
  // A second list filled from the first one's lines must give the same lines, which shows that
  // both the paths and the marks survive.
  EXPECT_EQ(copy.Paths(), list.Paths());

  list.SetSelectedPaths({folder / "c.txt"});
  list.SetSelectedPaths({folder / "a.TXT"});  // in addition, without regard to case
  EXPECT_EQ(list.SelectedPaths(), (std::vector<std::string>{folder / "A.txt", folder / "c.txt"}));
  // An empty vector clears the selection, although a filled one adds to it.
  list.SetSelectedPaths({});
  EXPECT_TRUE(list.SelectedPaths().empty());
}

// Pasted text and dropped uri-lists come from other programs: only local
// paths are taken, odd names arrive whole and are shown as text, and a large
// paste does no disk work on the GUI thread.
TEST(FileList, HostileInputAddsOnlyTheLocalPathsItNames) {
  const testing::TTemporaryFolder folder;
  const std::string newline = folder / "new\nline.txt";
  // The bytes FF and FE do not occur in valid UTF-8, but a Linux file name may hold them.
  const std::string invalid = folder / std::string("bad\xff\xfe.txt");
  FileListTestWrite(newline);
  FileListTestWrite(invalid);

  TQelFileList list;
  // Percent codes are decoded to raw bytes: %0A becomes the line break and %FF%FE the two odd
  // bytes. The comment line, the file on another host and the two other schemes must add nothing,
  // so two of the six lines count.
  const std::string uriList = "# a comment\r\n"
                              "file://" + folder.Path() + "/new%0Aline.txt\r\n"
                              "file://" + folder.Path() + "/bad%FF%FE.txt\r\n"
                              "file://otherhost" + folder.Path() + "/elsewhere.txt\r\n"
                              "smb://otherhost/share/x.txt\r\n"
                              "https://example.org/y.txt\r\n";
  EXPECT_EQ(list.AddFromUriList(uriList), 2);
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{invalid, newline}));
  const auto& model = list.Model();
  // A name that is no valid UTF-8 must still give some text; an empty row could not be told from a
  // missing item.
  for (int row = 0; row < list.ItemCount(); ++row)
    EXPECT_FALSE(model.data(model.index(row, 0)).toString().isEmpty()) << row;

  std::string text;
  // A quarter of the 100,000 lines are local paths. Their i is a multiple of 4 and is taken modulo
  // 20,000, so only 5,000 different names occur, each of them five times. The other lines are
  // plain words, a foreign scheme and a broken UTF-8 sequence.
  for (int i = 0; i < 100000; ++i) {
    switch (i % 4) {
      case 0: text += folder / ("f" + std::to_string(i % 20000) + ".txt") + "\r\n"; break;
      case 1: text += "not a path " + std::to_string(i) + "\n"; break;
      case 2: text += "ftp://host/" + std::to_string(i) + "\n"; break;
      default: text += "\xc3\x28\n"; break;
    }
  }
  TQelFileList big;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(big.AddFromText(text), 25000);  // found again counts too
  // The limit is generous. It is there to catch a lookup that walks the whole list for each line,
  // not to measure speed.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  EXPECT_EQ(big.ItemCount(), 5000);
  EXPECT_TRUE(big.IsItemInList(folder / "f0.txt"));
}

// With a shell link the marks live in the link's shared selection: checking
// goes there, and an item shows what the selection says of its path.
TEST(FileList, CheckMarksGoThroughTheShellLinksSelection) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "one");
  std::filesystem::create_directories(folder / "two");
  // Declared before the lists, so it is destroyed after them.
  TQelShellLink link;
  TQelFileList list;
  list.SetShellLink(&link);
  list.SetCheckMode(TQelCheckMode::SelectionList);
  list.AddStrings({folder / "one", "-" + (folder / "two")}, true);
  auto* one = list.ReturnItemInList(folder / "one");
  auto* two = list.ReturnItemInList(folder / "two");
  // The mark does not come back within AddStrings; the item shows it after events have been
  // processed.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return one->GetCheckState() == TQelSelectionState::ssChecked; }));
  EXPECT_EQ(link.SelectionList().IsPathSelected(folder / "one"), TQelSelectionState::ssChecked);
  EXPECT_EQ(link.SelectionList().IsPathSelected(folder / "two"), TQelSelectionState::ssUnChecked);
  // Only "not checked" is asked for, while the selection itself must answer ssUnChecked for the
  // path.
  EXPECT_NE(two->GetCheckState(), TQelSelectionState::ssChecked);

  // Another list on the same link shows the mark before it loads anything.
  TQelFileList other;
  other.SetShellLink(&link);
  other.SetCheckMode(TQelCheckMode::SelectionList);
  // No events are processed between Add and the question, so the state has to come straight from
  // the shared selection.
  EXPECT_EQ(other.Add(folder / "one", false)->GetCheckState(), TQelSelectionState::ssChecked);
  list.SetShellLink(nullptr);
  other.SetShellLink(nullptr);
}

TEST(FileList, CheckIfExistsDropsMissingItemsInTheBackground) {
  const testing::TTemporaryFolder folder;
  FileListTestWrite(folder / "here.txt");
  TQelFileList list;
  // Has to be set before the items are added, as adding is what starts the check.
  list.SetCheckIfExists(true);
  (void)list.Add(folder / "here.txt", false);
  (void)list.Add(folder / "gone.txt", false);
  EXPECT_EQ(list.ItemCount(), 2);  // nothing checked on the GUI thread
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ItemCount() == 1; }));
  // The item that stays must also leave the pending state, which shows that its check has ended
  // and not merely that the other item has gone.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsItemPending(list.FileItem(0)); }));
  EXPECT_EQ(list.GetFullPath(0), folder / "here.txt");
}

TEST(FileList, FolderSizesArriveInTheBackgroundAndMissingFilesAreAskedAgain) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "dir/sub");
  FileListTestWrite(folder / "dir/one", "12345");
  FileListTestWrite(folder / "dir/sub/two", "123");
  FileListTestWrite(folder / "file", "1234567");
  TQelFileList list;
  auto* dir = list.Add(folder / "dir", false);
  auto* file = list.Add(folder / "file", false);
  auto* missing = list.Add(folder / "later", false);
  // Counts the state changes of the folder alone, to see how often it is announced.
  int changes = 0;
  list.OnChange = [&](TQelCustomFileList*, TQelFileListItem& item, TQelItemChange change) {
    if (&item == dir && change == TQelItemChange::ctState) ++changes;
  };
  // The first question starts the background work and answers -1 at once.
  EXPECT_EQ(dir->FileSize(), -1);
  EXPECT_EQ(file->FileSize(), -1);
  EXPECT_EQ(missing->FileSize(), -1);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return dir->FileSize() >= 0 && file->FileSize() >= 0; }));
  // 5 bytes in one and 3 in sub/two. The count of 2 covers files only; the folder sub is not one
  // of them.
  EXPECT_EQ(dir->FileSize(), 8);
  EXPECT_EQ(dir->FileCount(), 2);
  EXPECT_EQ(file->FileSize(), 7);
  EXPECT_EQ(file->FileCount(), 1);
  // Size and file count arrive together and are announced by a single change.
  EXPECT_EQ(changes, 1);
  // The hint tells what the item knows: its path and, now, its size.
  const auto hint = list.Model().data(list.Model().index(list.IndexOf(*file), 0), Qt::ToolTipRole).toString();
  EXPECT_TRUE(hint.startsWith(QString::fromStdString(folder / "file"))) << hint.toStdString();
  EXPECT_TRUE(hint.contains(QString::fromStdString(FormatFileSize(7)))) << hint.toStdString();
  // The missing file stays -1 and is looked at again once it exists.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return missing->FileCount() == 1; }));
  EXPECT_EQ(missing->FileSize(), -1);
  FileListTestWrite(folder / "later", "12");
  // Each turn of the wait calls FileSize again, and it is this repeated question that makes the
  // item look at the disk once more.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return missing->FileSize() == 2; }));
}

// Counts the loads of each item's column texts.
class TFileListCountingList : public TQelFileList {
 public:
  // Counts the call and then loads as usual, so the list behaves the same. The items' addresses
  // serve as keys, which holds as long as the items are not deleted.
  void FillItem(TQelCheckableListItem& item, int column, bool asynchronous) override {
    ++Fills[&item];
    TQelFileList::FillItem(item, column, asynchronous);
  }
  // Asking for the texts makes an item load them if they are not loaded, so Fills grows only for
  // items that were due.
  void LoadAll() {
    for (int i = 0; i < ItemCount(); ++i) (void)Item(i).GetSubItems();
  }
  // Loaded with the sizes, which load the size column again when they arrive.
  void LoadAllWithSizes() {
    // Asking for each size both starts the reads and tells when all have arrived. A failed ASSERT
    // leaves only this method, not the test that called it.
    ASSERT_TRUE(testing::ProcessEventsUntil([this] {
      for (int i = 0; i < ItemCount(); ++i)
        if (FileItem(i).FileSize() < 0) return false;
      return true;
    }));
    LoadAll();
  }
  std::map<const TQelCheckableListItem*, int> Fills;
};

TEST(FileList, OutsideRenameDeleteAndTouchAreFollowed) {
  const testing::TTemporaryFolder folder;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) FileListTestWrite(folder / name);
  TFileListCountingList list;
  list.AddStrings({folder / "a.txt", folder / "b.txt", folder / "c.txt"}, false);
  auto* a = list.ReturnItemInList(folder / "a.txt");
  auto* c = list.ReturnItemInList(folder / "c.txt");
  // A change made before the list has registered would not be reported, and the waits below would
  // run out.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ChangeNotifier().RegisteredCount() > 0; }));

  ASSERT_EQ(std::system(("mv '" + (folder / "a.txt") + "' '" + (folder / "renamed.txt") + "'").c_str()), 0);
  // The pointer taken before the rename is used again: the item is kept and given the new path,
  // not replaced by another one.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return a->GetPath() == folder / "renamed.txt"; }));
  EXPECT_EQ(a->GetCaption(), "renamed.txt");
  EXPECT_TRUE(list.IsItemInList(folder / "renamed.txt"));
  EXPECT_FALSE(list.IsItemInList(folder / "a.txt"));

  ASSERT_EQ(std::system(("rm '" + (folder / "b.txt") + "'").c_str()), 0);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsItemInList(folder / "b.txt"); }));
  EXPECT_EQ(list.ItemCount(), 2);

  // Everything is loaded and settled before the counts are copied. A size arriving later would
  // reload its column and look like an effect of the touch.
  list.LoadAllWithSizes();
  const auto before = list.Fills;
  ASSERT_EQ(std::system(("touch '" + (folder / "c.txt") + "'").c_str()), 0);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    // A change only marks the item; its texts load when asked for, so each turn has to ask again.
    list.LoadAll();
    return list.Fills[c] > before.at(c);
  }));
  EXPECT_EQ(list.Fills[a], before.at(a));  // only the touched item loads again
}

TEST(FileList, SmartRefreshLoadsAgainOnlyRecentlyChangedFiles) {
  const testing::TTemporaryFolder folder;
  FileListTestWrite(folder / "old.txt");
  FileListTestWrite(folder / "new.txt");
  // One file is made an hour old and the other was written a moment ago, so only the second counts
  // as recently changed.
  std::filesystem::last_write_time(folder / "old.txt",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  TFileListCountingList list;
  list.AddStrings({folder / "old.txt", folder / "new.txt"}, false);
  list.LoadAllWithSizes();
  const auto before = list.Fills;
  auto* oldItem = list.ReturnItemInList(folder / "old.txt");
  auto* newItem = list.ReturnItemInList(folder / "new.txt");
  list.SmartRefresh();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    list.LoadAll();
    return list.Fills[newItem] > before.at(newItem);
  }));
  // Checked after the new file has loaded again, when the refresh has demonstrably done its work.
  EXPECT_EQ(list.Fills[oldItem], before.at(oldItem));
}

TEST(FileList, SortsFoldersFirstInNaturalOrderAndShowsCheckBoxesAndTheArrow) {
  const testing::TTemporaryFolder folder;
  for (const char* name : {"file10.txt", "file2.txt", "file1.txt"}) FileListTestWrite(folder / name);
  for (const char* name : {"zdir", "adir"}) std::filesystem::create_directory(folder / name);
  TQelFileList list;
  list.SetCheckboxes(true);
  list.AddStrings({folder / "file10.txt", folder / "zdir", folder / "file2.txt", "-" + (folder / "adir"),
                   folder / "file1.txt"},
                  true);
  // Tells each item whether it is a folder before sorting, so that the order does not depend on an
  // answer from the background.
  for (int i = 0; i < list.ItemCount(); ++i)
    list.FileItem(i).SetIsFolder(std::filesystem::is_directory(list.GetFullPath(i)));
  // The first call sorts ascending, and each further call for the same column turns the order
  // round. Names compare by their numbers, which puts file2 before file10.
  list.SetSortColumn(0);
  EXPECT_EQ(FileListTestCaptions(list),
            (std::vector<std::string>{"adir", "zdir", "file1.txt", "file2.txt", "file10.txt"}));
  list.SetSortColumn(0);  // descending reverses the whole order
  EXPECT_EQ(FileListTestCaptions(list),
            (std::vector<std::string>{"file10.txt", "file2.txt", "file1.txt", "zdir", "adir"}));
  // The third call returns to ascending, so rows 0 and 1 are folders again and rows 2 to 4 files.
  // The header check and the row numbers below depend on this.
  list.SetSortColumn(0);
  EXPECT_EQ(list.ReportView().header()->sortIndicatorSection(), 0);
  EXPECT_EQ(list.ReportView().header()->sortIndicatorOrder(), Qt::AscendingOrder);
  // The size column shows the sizes once they arrive.
  InstallSystemImageList();
  list.resize(640, 220);
  list.show();
  const auto sizeText = [&list](int row) { return list.Model().data(list.Model().index(row, 2)).toString(); };
  // Rows 2 and 4 are file1.txt and file10.txt; their texts stay empty until the sizes are there.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !sizeText(2).isEmpty() && !sizeText(4).isEmpty(); }));
  // A folder's type is no file type of its extension.
  EXPECT_EQ(list.Model().data(list.Model().index(0, 3)).toString(), "Folder");
  EXPECT_TRUE(testing::SaveScreenshot(list, "file_list"));
  // Takes back the image list installed above, so that it does not reach into the tests that run
  // after this one.
  UninstallSystemImageList();
}

}  // namespace
}  // namespace qel
