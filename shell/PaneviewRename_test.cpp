#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "platform/OsError.h"
#include "shell/ExplorerSettings.h"
#include "shell/ItemIdListCollection.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

std::string PaneviewRenameTestRead(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PaneviewRenameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fRoot.WriteFile("a.txt", "first");
    fRoot.WriteFile("b.txt", "second");
    std::filesystem::create_directories(fRoot / "dir");
    fNavigator.SetFolder(fRoot.Path());
  }

  testing::TTemporaryFolder fRoot;
  TPaneview fNavigator;
};

TEST_F(PaneviewRenameTest, ACollisionIsRefusedAndANewNameMovesTheObject) {
  fNavigator.SetObjectName("a.txt");
  ASSERT_TRUE(fNavigator.CanRename());

  // Onto an existing file: refused, nothing overwritten, the object stays.
  std::string name = "b.txt";
  EXPECT_EQ(fNavigator.RenameObject(name), HResultFromWin32(ERROR_FILE_EXISTS));
  EXPECT_EQ(name, "a.txt");
  EXPECT_EQ(fNavigator.GetFullPath(), fRoot / "a.txt");
  EXPECT_EQ(PaneviewRenameTestRead(fRoot / "a.txt"), "first");
  EXPECT_EQ(PaneviewRenameTestRead(fRoot / "b.txt"), "second");

  // Onto an existing folder: refused too.
  name = "dir";
  EXPECT_LT(fNavigator.RenameObject(name), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(fRoot / "a.txt"));

  // A free name: the file moves and the navigator stands on it.
  name = "c.txt";
  EXPECT_EQ(fNavigator.RenameObject(name), S_OK);
  EXPECT_EQ(name, "c.txt");
  EXPECT_EQ(fNavigator.GetObjectName(), "c.txt");
  EXPECT_EQ(fNavigator.GetFullPath(), fRoot / "c.txt");
  EXPECT_FALSE(std::filesystem::exists(fRoot / "a.txt"));
  EXPECT_EQ(PaneviewRenameTestRead(fRoot / "c.txt"), "first");

  // A folder is renamed the same way.
  fNavigator.SetObjectName("dir");
  name = "folder";
  EXPECT_EQ(fNavigator.RenameObject(name), S_OK);
  EXPECT_TRUE(std::filesystem::is_directory(fRoot / "folder"));
  EXPECT_EQ(fNavigator.GetFullPath(), fRoot / "folder");
}

TEST_F(PaneviewRenameTest, WhileExtensionsAreHiddenTheNameIsTakenAsTyped) {
  // The folder shows names with their extensions, so a typed extension is
  // neither dropped nor doubled.
  const TScopedShellState hidden({.ShowExtensions = false, .ShowInfoTip = true, .DoubleClickInWebView = true});
  fNavigator.SetObjectName("a.txt");
  std::string name = "c.txt";
  EXPECT_EQ(fNavigator.RenameObject(name), S_OK);
  EXPECT_TRUE(std::filesystem::is_regular_file(fRoot / "c.txt"));
  EXPECT_EQ(fNavigator.GetFullPath(), fRoot / "c.txt");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fRoot.Path()), std::filesystem::directory_iterator()), 3);
}

TEST_F(PaneviewRenameTest, WithoutAnyObjectRenamingRaises) {
  // The folder itself is never renamed in place of a missing object.
  std::string name = "x";
  EXPECT_THROW((void)fNavigator.RenameObject(name), EInvalidOperation);
  EXPECT_TRUE(std::filesystem::is_regular_file(fRoot / "a.txt"));
  EXPECT_THROW((void)fNavigator.CanRename(), EInvalidOperation);
  // Without an object the first of several objects decides.
  fNavigator.MultiObjects()->Add(TQelItemIdList::CreateFromPath(fRoot / "b.txt"));
  EXPECT_TRUE(fNavigator.CanRename());
  EXPECT_TRUE(fNavigator.GetVersion().starts_with("TPaneview V"));
  EXPECT_FALSE(fNavigator.ShowNetConnectionDialog());
}

}  // namespace
}  // namespace qel
