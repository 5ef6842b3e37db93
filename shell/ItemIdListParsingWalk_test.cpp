// Parsing display paths that only a walk through the folders' listings can
// resolve: names below This PC, the home folder and the desktop.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/threading/QuietEnvironment.h"
#include "shell/DesktopFolder.h"
#include "shell/ItemIds.h"
#include "shell/ItemNames.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/VirtualFolders.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using enum TQelShellFolder;

// A user whose home lies in a temporary folder, documents in "Docs".
class ItemIdListParsingWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"home/Docs/sub", "home/Docs/Ab/k", "home/Docs/ab/k", "home/Docs/deep/a",
                               "home/Docs/deep/b", "home/x ", "home/y", "config", "t/x"})
      std::filesystem::create_directories(fRoot / folder);
    fRoot.WriteFile("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    TQelItemIdList::ResetSpecialFolderCache();
    InstallDesktopRootFolder();
    ReleaseDesktopFolder();
  }
  void TearDown() override {
    SetVirtualFolderNameSource({});
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
    TQelItemIdList::ResetSpecialFolderCache();
  }

  // The name the desktop shows for the home folder.
  static std::string HomeName() {
    TPaneview navigator;
    navigator.SetSpecialFolder(SF_DESKTOP);
    while (navigator.Next()) {
      const std::optional<TGUID> classId = ReadVirtualFolderItemId(navigator.GetItemIdList()->WindowsPointer()->LastId());
      if (classId && *classId == HomeFolderClassId()) return navigator.GetShellObjectName(true);
    }
    return {};
  }

  // The path an item has, "invalid" for an invalid one.
  static std::string PathOf(const std::shared_ptr<IItemIdList>& item) {
    return item->IsInvalid() ? "invalid" : item->Path();
  }

  testing::TTemporaryFolder fRoot;
  testing::TQuietScopedEnvironment fHome{"HOME", fRoot / "home"};
  testing::TQuietScopedEnvironment fConfig{"XDG_CONFIG_HOME", fRoot / "config"};
};

TEST_F(ItemIdListParsingWalkTest, NamesBelowThisPcAndTheHomeFolderAreWalked) {
  const auto computer = TQelItemIdList::CreateForSpecialFolder(SF_DRIVES, true);
  const std::string computerName = computer->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder);
  const std::string homeName = HomeName();
  ASSERT_FALSE(homeName.empty());
  // The mount that holds the temporary folder: its name is its mount point,
  // "/" and all, followed by the path below it.
  std::string mountName;
  std::string below;
  {
    TPaneview navigator;
    navigator.SetFolderIdList(computer);
    while (navigator.Next()) {
      std::string mount = navigator.GetFullPath();
      if (mount != "/" && !fRoot.Path().starts_with(mount + "/")) continue;
      if (mount.size() > mountName.size() || mountName.empty()) {
        mountName = navigator.GetShellObjectName(true);
        below = fRoot.Path().substr(mount == "/" ? 1 : mount.size() + 1);
      }
    }
  }
  ASSERT_FALSE(mountName.empty());
  const std::string onMount = computerName + "/" + mountName + (mountName.ends_with('/') ? "" : "/") + below;

  struct TCase {
    std::string Text;
    bool CompleteScan;
    std::string Path;
  };
  const std::vector<TCase> cases = {
      {onMount + "/t/x", false, fRoot / "t/x"},
      {onMount + "\\t\\x\\", false, fRoot / "t/x"},
      {onMount + "/t/gone", false, "invalid"},
      // The home folder shows the name of its folder; a blank at the end of
      // a name is part of it, and is looked for as it stands.
      {homeName + "/Docs/sub", false, fRoot / "home/Docs/sub"},
      {homeName + "/Docs/sub", true, fRoot / "home/Docs/sub"},
      {homeName + "/x ", false, fRoot / "home/x "},
      {homeName + "/y ", false, "invalid"},
      {homeName + "/y", false, fRoot / "home/y"},
      // A name of exactly those letters wins over one differing in case.
      {"Documents/ab/k", false, fRoot / "home/Docs/ab/k"},
      {"Documents/Ab/k", false, fRoot / "home/Docs/Ab/k"},
      {"Documents/AB", false, fRoot / "home/Docs/Ab"},
  };
  for (const TCase& walkCase : cases) {
    SCOPED_TRACE(walkCase.Text + (walkCase.CompleteScan ? " (complete scan)" : ""));
    EXPECT_EQ(PathOf(TQelItemIdList::Parse(walkCase.Text, walkCase.CompleteScan)), walkCase.Path);
  }
}

TEST_F(ItemIdListParsingWalkTest, TheDesktopsHomeFolderIsBrowsedAsItsFileSystemFolder) {
  TPaneview navigator;
  navigator.SetSpecialFolder(SF_DESKTOP);
  bool found = false;
  while (!found && navigator.Next()) {
    const std::optional<TGUID> classId = ReadVirtualFolderItemId(navigator.GetItemIdList()->WindowsPointer()->LastId());
    found = classId && *classId == HomeFolderClassId();
  }
  ASSERT_TRUE(found);
  ASSERT_TRUE(navigator.BrowseObject());
  EXPECT_EQ(navigator.GetFolder(), fRoot / "home/");
  std::vector<std::string> paths;
  while (navigator.Next()) paths.push_back(navigator.GetFullPath());
  EXPECT_EQ(paths, (std::vector<std::string>{fRoot / "home/Docs", fRoot / "home/x ", fRoot / "home/y"}));
}

TEST_F(ItemIdListParsingWalkTest, ASiblingOfTheLastWalkedItemIsParsedInItsFolder) {
  ASSERT_EQ(PathOf(TQelItemIdList::Parse("Documents/deep/a")), fRoot / "home/Docs/deep/a");
  EXPECT_EQ(PathOf(TQelItemIdList::Parse("Documents/deep/b")), fRoot / "home/Docs/deep/b");
  EXPECT_EQ(PathOf(TQelItemIdList::Parse("Documents/deep")), fRoot / "home/Docs/deep");
  EXPECT_EQ(PathOf(TQelItemIdList::Parse("Documents/deep/c")), "invalid");
}

TEST_F(ItemIdListParsingWalkTest, TheLastWalkedFolderSparesTheWalkOnTheMainThreadAsUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser lists every folder";
  ASSERT_EQ(PathOf(TQelItemIdList::Parse("Documents/deep/a")), fRoot / "home/Docs/deep/a");
  // Docs can no longer be listed, only passed through: a walk fails there,
  // the folder kept from the last walk does not.
  const std::string documents = fRoot / "home/Docs";
  ASSERT_EQ(::chmod(documents.c_str(), 0311), 0);
  std::string fromWorker;
  std::thread([&] { fromWorker = PathOf(TQelItemIdList::Parse("Documents/deep/b")); }).join();
  const std::string fromMain = PathOf(TQelItemIdList::Parse("Documents/deep/b"));
  ASSERT_EQ(::chmod(documents.c_str(), 0755), 0);
  EXPECT_EQ(fromMain, fRoot / "home/Docs/deep/b");
  EXPECT_EQ(fromWorker, "invalid");
}

}  // namespace
}  // namespace qel
