#include "shell/ShowOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using enum TQelShellShowOption;

// The option sets of the table's columns.
const std::vector<TQelShellShowOptions> kShowOptionsTestSets = {
    {},
    {soShowFiles},
    {soShowFiles, soShowHidden},
    {soShowFiles, soShowHidden, soShowRecycleBin},
    {soShowFiles, soHideZips},
    {soFileSystemOnly},
    {soFileSystemOnly, soShowFiles, soShowHidden},
    {soFileSystemOnly, soShowFiles, soShowHidden, soShowRecycleBin},
};

struct TShowOptionsCase {
  const char* Name;
  const char* Shown;  // one letter per option set: y shown, n not
};

TEST(ShowOptionsTest, ObjectsOfATreeUnderEachOptionSet) {
  testing::TTemporaryFolder root;
  for (const char* folder : {"dir", ".hiddendir", ".Trash", ".Trash-1000", ".Trash-x", "Trash-1000"})
    std::filesystem::create_directories(root / folder);
  for (const char* file : {"file.txt", ".hidden", "archive.zip", "ARCHIVE2.ZIP"}) root.WriteFile(file, "data");

  // Files need soShowFiles; hidden objects soShowHidden; a mount's trash
  // folders soShowRecycleBin as well; archives are folders unless hidden by
  // soHideZips, and are left out wherever only the file system counts.
  const std::vector<TShowOptionsCase> cases = {
      {"dir", "yyyyyyyy"},         {"file.txt", "nyyyynyy"},    {".hidden", "nnyynnyy"},
      {".hiddendir", "nnyynnyy"},  {"archive.zip", "yyyynnnn"}, {"ARCHIVE2.ZIP", "yyyynnnn"},
      {".Trash", "nnnynnny"},      {".Trash-1000", "nnnynnny"}, {".Trash-x", "nnyynnyy"},
      {"Trash-1000", "yyyyyyyy"},
  };
  for (const TShowOptionsCase& showCase : cases) {
    const auto item = TQelItemIdList::CreateFromPath(root / showCase.Name);
    ASSERT_FALSE(item->IsInvalid()) << showCase.Name;
    for (std::size_t set = 0; set < kShowOptionsTestSets.size(); ++set) {
      EXPECT_EQ(IsItemShownByOptions(kShowOptionsTestSets[set], item), showCase.Shown[set] == 'y')
          << showCase.Name << " under option set " << set;
    }
    // The navigator standing on the object inside its folder answers alike.
    TPaneview navigator;
    navigator.SetFolder(root.Path());
    navigator.SetObjectName(showCase.Name);
    for (std::size_t set = 0; set < kShowOptionsTestSets.size(); ++set) {
      EXPECT_EQ(navigator.ShowObjectAccordingShowOptions(kShowOptionsTestSets[set]), showCase.Shown[set] == 'y')
          << showCase.Name << " in its folder under option set " << set;
    }
  }
  EXPECT_FALSE(IsItemShownByOptions({soShowFiles, soShowHidden}, nullptr));
  EXPECT_FALSE(IsItemShownByOptions({soShowFiles, soShowHidden}, TQelItemIdList::CreateFromPath(root / "missing")));
}

TEST(ShowOptionsTest, TheTrashAndTheNetworkNeedTheirOwnOptions) {
  const TQelShellShowOptions plain = {soShowFiles, soShowHidden};
  const auto trash = TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_BITBUCKET, true);
  ASSERT_FALSE(trash->IsInvalid());
  EXPECT_FALSE(IsItemShownByOptions(plain, trash));
  EXPECT_TRUE(IsItemShownByOptions(plain | TQelShellShowOptions{soShowRecycleBin}, trash));

  const auto network = TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_NETWORK, true);
  ASSERT_FALSE(network->IsInvalid());
  EXPECT_FALSE(IsItemShownByOptions(plain, network));
  EXPECT_TRUE(IsItemShownByOptions(plain | TQelShellShowOptions{soShowNethood}, network));

  // Where only the file system counts, neither is shown, while the
  // computer folder that holds the mounts is.
  const TQelShellShowOptions everything = {soShowFiles, soShowHidden, soShowRecycleBin, soShowNethood,
                                           soFileSystemOnly};
  EXPECT_FALSE(IsItemShownByOptions(everything, network));
  EXPECT_FALSE(IsItemShownByOptions(everything, trash));
  EXPECT_TRUE(IsItemShownByOptions(everything, TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, true)));
}

TEST(ShowOptionsTest, TrashFolderNames) {
  for (const char* name : {".Trash", ".Trash-0", ".Trash-1000"}) EXPECT_TRUE(IsMountTrashFolderName(name)) << name;
  for (const char* name : {"", ".Trash-", ".Trash-x", ".trash", "Trash", ".Trash1000", ".Trashcan", ".Trash-10a"})
    EXPECT_FALSE(IsMountTrashFolderName(name)) << name;
}

}  // namespace
}  // namespace qel
