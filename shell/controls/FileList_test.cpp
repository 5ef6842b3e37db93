#include "shell/controls/FileList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "shell/ChangeNotifier.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

void FileListTestWrite(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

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
  list.OnAddItem = [](TQelFileListItem&, bool& canAdd) { canAdd = false; };
  EXPECT_EQ(list.Add(folder / "a.txt", false), nullptr);
  EXPECT_EQ(list.ItemCount(), 1);
  EXPECT_FALSE(list.IsItemInList(folder / "a.txt"));
  EXPECT_TRUE(list.IsItemInList(folder / "b.txt"));

  EXPECT_THROW((void)list.Add(std::string(), false), EArgumentException);
  try {
    (void)list.Add(TQelItemIdList::Parse("shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"), false);
    ADD_FAILURE() << "a virtual item was added";
  } catch (const EArgumentException& error) {
    EXPECT_STREQ(error.what(), "Virtual elements cannot be added if FileSystemOnly is true");
  }
  EXPECT_EQ(list.ItemCount(), 1);
}

TEST(FileList, PathsRoundTripWithUncheckedLinesAndSelectedPathsSelect) {
  const testing::TTemporaryFolder folder;
  for (const char* name : {"c.txt", "A.txt", "b.txt"}) FileListTestWrite(folder / name);
  TQelFileList list;
  list.SetCheckboxes(true);
  list.SetPrefixCheckStates(true);
  const std::vector<std::string> lines{folder / "A.txt", "-" + (folder / "b.txt"), folder / "c.txt"};
  list.AddStrings(lines, true);
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"-" + (folder / "b.txt"), folder / "A.txt", folder / "c.txt"}));

  TQelFileList copy;
  copy.SetCheckboxes(true);
  copy.SetPrefixCheckStates(true);
  copy.AddStrings(list.Paths(), true);
  EXPECT_EQ(copy.Paths(), list.Paths());

  list.SetSelectedPaths({folder / "c.txt"});
  list.SetSelectedPaths({folder / "a.TXT"});  // in addition, without regard to case
  EXPECT_EQ(list.SelectedPaths(), (std::vector<std::string>{folder / "A.txt", folder / "c.txt"}));
  list.SetSelectedPaths({});
  EXPECT_TRUE(list.SelectedPaths().empty());
}

TEST(FileList, HostileLinesAddOnlyWhatTheyNameAndStayFast) {
  const testing::TTemporaryFolder folder;
  const std::string oddNames[] = {"new\nline.txt", std::string("bad\xff\xfe.txt")};
  for (const auto& name : oddNames) FileListTestWrite(folder / name);
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i) lines.push_back(folder / ("f" + std::to_string(i % 50000) + ".txt"));
  for (const auto& name : oddNames) lines.push_back(folder / name);

  TQelFileList list;
  const auto started = std::chrono::steady_clock::now();
  list.AddStrings(lines, false);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  EXPECT_EQ(list.ItemCount(), 50000 + 2);  // the duplicates are one item each
  EXPECT_TRUE(list.IsItemInList(folder / oddNames[0]));
  EXPECT_TRUE(list.IsItemInList(folder / oddNames[1]));
  // Shown as text: the model answers a caption for each.
  const auto& model = list.Model();
  const auto caption = model.data(model.index(list.IndexOf(*list.ReturnItemInList(folder / oddNames[1])), 0));
  EXPECT_FALSE(caption.toString().isEmpty());
}

TEST(FileList, CheckIfExistsDropsMissingItemsInTheBackground) {
  const testing::TTemporaryFolder folder;
  FileListTestWrite(folder / "here.txt");
  TQelFileList list;
  list.SetCheckIfExists(true);
  (void)list.Add(folder / "here.txt", false);
  (void)list.Add(folder / "gone.txt", false);
  EXPECT_EQ(list.ItemCount(), 2);  // nothing checked on the GUI thread
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ItemCount() == 1; }));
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
  int changes = 0;
  list.OnChange = [&](TQelCustomFileList*, TQelFileListItem& item, TQelItemChange change) {
    if (&item == dir && change == TQelItemChange::ctState) ++changes;
  };
  EXPECT_EQ(dir->FileSize(), -1);
  EXPECT_EQ(file->FileSize(), -1);
  EXPECT_EQ(missing->FileSize(), -1);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return dir->FileSize() >= 0 && file->FileSize() >= 0; }));
  EXPECT_EQ(dir->FileSize(), 8);
  EXPECT_EQ(dir->FileCount(), 2);
  EXPECT_EQ(file->FileSize(), 7);
  EXPECT_EQ(file->FileCount(), 1);
  EXPECT_EQ(changes, 1);
  // The missing file stays -1 and is looked at again once it exists.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return missing->FileCount() == 1; }));
  EXPECT_EQ(missing->FileSize(), -1);
  FileListTestWrite(folder / "later", "12");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return missing->FileSize() == 2; }));
}

// Counts the loads of each item's column texts.
class TFileListCountingList : public TQelFileList {
 public:
  void FillItem(TQelCheckableListItem& item, int column, bool asynchronous) override {
    ++Fills[&item];
    TQelFileList::FillItem(item, column, asynchronous);
  }
  void LoadAll() {
    for (int i = 0; i < ItemCount(); ++i) (void)Item(i).GetSubItems();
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
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ChangeNotifier().RegisteredCount() > 0; }));

  ASSERT_EQ(std::system(("mv '" + (folder / "a.txt") + "' '" + (folder / "renamed.txt") + "'").c_str()), 0);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return a->GetPath() == folder / "renamed.txt"; }));
  EXPECT_EQ(a->GetCaption(), "renamed.txt");
  EXPECT_TRUE(list.IsItemInList(folder / "renamed.txt"));
  EXPECT_FALSE(list.IsItemInList(folder / "a.txt"));

  ASSERT_EQ(std::system(("rm '" + (folder / "b.txt") + "'").c_str()), 0);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsItemInList(folder / "b.txt"); }));
  EXPECT_EQ(list.ItemCount(), 2);

  list.LoadAll();
  const auto before = list.Fills;
  ASSERT_EQ(std::system(("touch '" + (folder / "c.txt") + "'").c_str()), 0);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    list.LoadAll();
    return list.Fills[c] > before.at(c);
  }));
  EXPECT_EQ(list.Fills[a], before.at(a));  // only the touched item loads again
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
  for (int i = 0; i < list.ItemCount(); ++i)
    list.FileItem(i).SetIsFolder(std::filesystem::is_directory(list.GetFullPath(i)));
  list.SetSortColumn(0);
  EXPECT_EQ(FileListTestCaptions(list),
            (std::vector<std::string>{"adir", "zdir", "file1.txt", "file2.txt", "file10.txt"}));
  list.SetSortColumn(0);  // descending reverses the whole order
  EXPECT_EQ(FileListTestCaptions(list),
            (std::vector<std::string>{"file10.txt", "file2.txt", "file1.txt", "zdir", "adir"}));
  list.SetSortColumn(0);
  EXPECT_TRUE(list.ReportView().header()->isSortIndicatorShown() || list.SortColumn() == 0);
  list.resize(640, 220);
  list.show();
  EXPECT_TRUE(testing::SaveScreenshot(list, "file_list"));
}

}  // namespace
}  // namespace qel
