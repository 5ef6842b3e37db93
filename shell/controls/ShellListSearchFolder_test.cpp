#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "shell/ItemQueries.h"
#include "shell/QelItemIdList.h"
#include "shell/SearchFolder.h"
#include "shell/SearchFolderTesting.h"
#include "shell/controls/ShellList.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

std::set<std::string> ShellListSearchPaths(const TQelShellList& list) {
  std::set<std::string> paths;
  for (int i = 0; i < list.ItemCount(); ++i) paths.insert(list.GetFullPath(i));
  return paths;
}

// A list shown on a search folder starts empty, fills from the background
// walk and ends with exactly what find lists.
TEST(ShellListSearchFolder, FillsFromTheBackgroundWithWhatFindLists) {
  testing::TSearchFolderDesktop desktop;
  testing::TTemporaryFolder temporary;
  const fs::path root = fs::path(temporary.Path()) / "root";
  testing::MakeSearchFolderTree(root, fs::path(temporary.Path()) / "outside");
  const auto search =
      TItemIdListHelper::CreateSearchFolder("report", TQelItemIdList::CreateFromPath(root.string()));

  TQelShellList list;
  list.resize(900, 240);
  list.SetShowHidden(true);
  list.show();
  list.SetFolderIdList(search);
  // Nothing is walked on this thread: the rows are still to come.
  EXPECT_TRUE(list.EnumeratedAsync());
  EXPECT_EQ(list.ItemCount(), 0);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.EnumeratedAsync(); }));
  EXPECT_EQ(ShellListSearchPaths(list), testing::FindNamesContaining(root.string(), "report"));
  // Each row says where its hit lies: the rows of one name are told apart.
  for (int i = 0; i < list.ItemCount(); ++i) {
    const std::vector<std::string>& columns = list.Item(i).GetSubItems();
    ASSERT_FALSE(columns.empty()) << list.Item(i).GetCaption();
    EXPECT_EQ(columns[0], fs::path(list.GetFullPath(i)).parent_path().string()) << list.Item(i).GetCaption();
  }
  testing::SaveScreenshot(list, QStringLiteral("shell_list_search_folder"));

  // A refresh walks again in the background and ends with the same rows.
  list.SmartRefresh();
  EXPECT_TRUE(list.EnumeratedAsync());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.EnumeratedAsync(); }));
  EXPECT_EQ(ShellListSearchPaths(list), testing::FindNamesContaining(root.string(), "report"));
}

}  // namespace
}  // namespace qel
