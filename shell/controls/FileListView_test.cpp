/*
 * Checks how the list presents its items and what it offers to drags, commands and other controls.
 * The tests work on real files in temporary folders wherever the disk matters. Attributes, folder
 * sizes and the check for vanished files come from workers, so those tests first look at the state
 * before the answer and then process events until it is there. A subclass replaces the drag loop,
 * which lets a drag be tested without a mouse.
 */
#include "shell/controls/FileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/paths/FolderUtils.h"
#include "shell/ItemAttributes.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using Op = TQelShellOperation;

// A list whose drag loop only records what it was offered, and whose
// clean-up after a failed delete can be started directly.
class TFileListViewTestList : public TQelFileList {
 public:
  // Takes the place of the real loop, which would wait for the user to drop. IgnoreAction tells
  // the caller that nothing was copied, moved or linked, and the data is freed on return.
  Qt::DropAction RunDragLoop(std::unique_ptr<QMimeData> /*data*/, Qt::DropActions offered,
                             Qt::DropAction /*preferred*/) override {
    Offered = offered;
    ++Loops;
    return Qt::IgnoreAction;
  }
  using TQelCustomFileList::RemoveItemsOfVanishedFiles;
  Qt::DropActions Offered;
  int Loops = 0;
};

void FileListViewTestWrite(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

TEST(FileListView, ADragOffersOnlyWhatEverySelectedItemAllows) {
  const testing::TTemporaryFolder folder;
  const std::string a = folder / "a.txt";
  const std::string b = folder / "b.txt";
  FileListViewTestWrite(a);
  FileListViewTestWrite(b);
  TFileListViewTestList list;
  list.AddStrings({a, b}, false);
  list.SetItemSelected(0, true);
  list.SetItemSelected(1, true);
  struct Case {
    const char* name;
    std::uint32_t first;  // attributes of the items; 0: not read yet
    std::uint32_t second;
    Qt::DropActions offered;
  };
  constexpr std::uint32_t kAll = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
  // The offer is the intersection of what the selected items allow. In the third case copy and
  // move meet copy and link, which leaves only copy.
  const std::vector<Case> cases = {
      {"everything allowed", kAll, kAll, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction},
      {"one item cannot move", kAll, SFGAO_CANCOPY | SFGAO_CANLINK, Qt::CopyAction | Qt::LinkAction},
      {"the items share only copying", SFGAO_CANCOPY | SFGAO_CANMOVE, SFGAO_CANCOPY | SFGAO_CANLINK, Qt::CopyAction},
      {"attributes not read yet narrow nothing", 0, SFGAO_CANCOPY, Qt::CopyAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 2; ++i) {
      const std::uint32_t attributes = i == 0 ? c.first : c.second;
      // Hands the list an answer directly, the way the done handler of a background read does.
      // SFGAO_HIDDEN is added to show that a flag without a drag action does not change the offer.
      if (attributes != 0) list.AttributesRead(list.FileItem(i).Tag(), attributes | SFGAO_HIDDEN);
    }
    const int loops = list.Loops;
    list.StartDrag(Qt::LeftButton);
    // Without a new loop, Offered would still hold the value of the case before, so this must stop
    // the test.
    ASSERT_EQ(list.Loops, loops + 1);
    EXPECT_EQ(list.Offered, c.offered);
  }
  // Nothing allowed: no drag at all.
  list.AttributesRead(list.FileItem(0).Tag(), SFGAO_HIDDEN);
  // The item's attributes are now known and hold none of the three drag flags, so StartDrag has to
  // return before it reaches the loop.
  const int loops = list.Loops;
  list.StartDrag(Qt::LeftButton);
  EXPECT_EQ(list.Loops, loops);
}

TEST(FileListView, AttributesAreReadInTheBackgroundAndHiddenItemsShowGhosted) {
  const testing::TTemporaryFolder folder;
  const std::string hidden = folder / ".notes";
  const std::string plain = folder / "notes";
  FileListViewTestWrite(hidden);
  FileListViewTestWrite(plain);
  TQelFileList list;
  // Set before the items arrive, so that AttributesRead ghosts the hidden one as soon as its
  // answer is in.
  list.SetShowOverlayIcons(true);
  list.AddStrings({hidden, plain}, false);
  auto* hiddenItem = list.ReturnItemInList(hidden);
  auto* plainItem = list.ReturnItemInList(plain);
  ASSERT_NE(hiddenItem, nullptr);
  ASSERT_NE(plainItem, nullptr);
  // Showing the items starts the reads; nothing is known on the GUI thread before.
  EXPECT_FALSE(hiddenItem->AttributesKnown());
  // Initialises the items by hand, as showing them would, because this list is not on screen.
  list.InitItem(*hiddenItem);
  list.InitItem(*plainItem);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return hiddenItem->AttributesKnown() && plainItem->AttributesKnown(); }));
  EXPECT_NE(hiddenItem->Attributes() & SFGAO_CANCOPY, 0U);
  EXPECT_TRUE(list.IsItemGhosted(*hiddenItem));
  EXPECT_FALSE(list.IsItemGhosted(*plainItem));
  // Switching off and on again needs no second read: the items keep their attributes and the
  // setter applies them at once.
  list.SetShowOverlayIcons(false);
  EXPECT_FALSE(list.IsItemGhosted(*hiddenItem));
  list.SetShowOverlayIcons(true);
  EXPECT_TRUE(list.IsItemGhosted(*hiddenItem));
}

TEST(FileListView, AfterAFailedDeleteOnlyTheItemsOfVanishedFilesGo) {
  const testing::TTemporaryFolder folder;
  const std::string kept = folder / "kept.txt";
  const std::string gone = folder / "gone.txt";
  FileListViewTestWrite(kept);
  FileListViewTestWrite(gone);
  TFileListViewTestList list;
  // Only the check after the failed delete may take the item out here, not
  // the list's following of the file system.
  list.SetAutomaticRefresh(false);
  list.AddStrings({kept, gone}, false);
  std::vector<std::string> removed;
  // Records the paths of a removal. Other operations are ignored, so the vector stays empty unless
  // the clean-up reports one.
  list.OnOperation = [&](TQelBaseShellListView*, TQelShellOperations operations, const std::vector<std::string>& files,
                         const std::string&) {
    if (operations.Contains(Op::sopRemove)) removed = files;
  };
  std::filesystem::remove(gone);
  // Both paths go to the worker. It answers 0 for kept.txt and 1 for gone.txt, and only the second
  // item may be deleted.
  list.RemoveItemsOfVanishedFiles({kept, gone});
  EXPECT_EQ(list.ItemCount(), 2) << "the disk is looked at on a worker";
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ItemCount() == 1; }));
  EXPECT_EQ(list.GetFullPath(0), kept);
  // The report is sent by the same handler that deletes the item, so it is already here when the
  // count has dropped.
  EXPECT_EQ(removed, std::vector<std::string>{gone});
}

TEST(FileListView, ARenameInTheListMovesTheItemAndReportsTheOperation) {
  const testing::TTemporaryFolder folder;
  const std::string before = folder / "draft.txt";
  const std::string after = folder / "final.txt";
  FileListViewTestWrite(before);
  TQelFileList list;
  auto* item = list.Add(before, false);
  ASSERT_NE(item, nullptr);
  std::vector<std::pair<TQelShellOperations, std::vector<std::string>>> reports;
  std::string destination;
  list.OnOperation = [&](TQelBaseShellListView*, TQelShellOperations operations, const std::vector<std::string>& files,
                         const std::string& target) {
    reports.emplace_back(operations, files);
    destination = target;
  };
  // Edit gets only the new name; the folder comes from the item's path. The rename is complete
  // when OnOperation reports it, not when Edit returns.
  list.Edit(*item, "final.txt");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports[0].first, TQelShellOperations{Op::sopRename});
  // The report names the old path in the files and the new one as destination, while the list
  // itself already holds the new path.
  EXPECT_EQ(reports[0].second, std::vector<std::string>{before});
  EXPECT_EQ(destination, after);
  EXPECT_TRUE(std::filesystem::exists(after));
  EXPECT_EQ(list.Paths(), std::vector<std::string>{after});
  EXPECT_TRUE(list.IsItemInList(after));
  EXPECT_FALSE(list.IsItemInList(before));
  EXPECT_EQ(list.Item(0).GetCaption(), "final.txt");
}

TEST(FileListView, ScrollBarsFollowTheSetting) {
  TQelFileList list;
  struct Case {
    TScrollStyle style;
    Qt::ScrollBarPolicy horizontal;
    Qt::ScrollBarPolicy vertical;
  };
  // The two directions are independent, so the four styles cover every combination of allowed and
  // forbidden bars.
  const std::vector<Case> cases = {
      {TScrollStyle::ssNone, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
      {TScrollStyle::ssVertical, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded},
      {TScrollStyle::ssHorizontal, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff},
      {TScrollStyle::ssBoth, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
  };
  for (const Case& c : cases) {
    list.SetScrollBars(c.style);
    EXPECT_EQ(list.ScrollBars(), c.style);
    // The setting must reach both views, since either of them can be the visible one.
    for (QAbstractScrollArea* view : {static_cast<QAbstractScrollArea*>(&list.ReportView()),
                                      static_cast<QAbstractScrollArea*>(&list.IconView())}) {
      EXPECT_EQ(view->horizontalScrollBarPolicy(), c.horizontal);
      EXPECT_EQ(view->verticalScrollBarPolicy(), c.vertical);
    }
  }
}

TEST(FileListView, TheSelectionReachesTheInterfacesAsItemIdLists) {
  const testing::TTemporaryFolder folder;
  std::vector<std::string> paths;
  for (const char* name : {"a", "b", "c"}) {
    paths.push_back(folder / name);
    FileListViewTestWrite(paths.back());
  }
  // Held by pointer so that the test can destroy the list while the interfaces are still in use.
  auto list = std::make_unique<TQelFileList>();
  list->AddStrings(paths, false);
  // Both interfaces are fetched before anything is selected. They ask the list on each call, so
  // the selection made below shows up without fetching them again.
  const auto control = list->MultiSelectControl();
  const auto commands = list->CommandInvokable();
  EXPECT_EQ(control->GetSelectedElements()->Count(), 0);
  // The index is looked up from the item, because the list's order need not be the order of
  // adding.
  list->SetItemSelected(list->IndexOf(*list->ReturnItemInList(paths[0])), true);
  list->SetItemSelected(list->IndexOf(*list->ReturnItemInList(paths[2])), true);
  EXPECT_EQ(control->GetSelectedElements()->Count(), 2);
  EXPECT_EQ(commands->GetSelCount(), 2);
  // Once the list is gone the interfaces answer nothing instead of reaching freed memory.
  list.reset();
  EXPECT_EQ(control->GetSelectedElements()->Count(), 0);
  EXPECT_EQ(commands->GetSelCount(), 0);
  EXPECT_FALSE(commands->InvokeCommandOnSelected(TShellCommand(TShellAction::saCopy)));
}

TEST(FileListView, AFoldersSizeColumnShowsTheSumCountedInTheBackground) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "dir/sub");
  // 5 bytes here and 3 in the folder below make the 8 that the column has to show, so the count
  // must go into subfolders.
  FileListViewTestWrite(folder / "dir/one", "12345");
  FileListViewTestWrite(folder / "dir/sub/two", "123");
  TQelFileList list;
  auto* dir = list.Add(folder / "dir", false);
  ASSERT_NE(dir, nullptr);
  dir->SetIsFolder(true);
  // Asking for the text starts the count. The text itself is thrown away, as the size is not known
  // yet.
  static_cast<void>(dir->GetColumnText(TShellColumns::Size()));
  // FileSize is negative until the worker's answer has arrived.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return dir->FileSize() >= 0; }));
  EXPECT_EQ(dir->GetColumnText(TShellColumns::Size()), FormatFileSize(8));
}

}  // namespace
}  // namespace qel
