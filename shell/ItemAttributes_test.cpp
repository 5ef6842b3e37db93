#include "shell/ItemAttributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/ItemIdListPaths.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// A tree with one entry of each kind the attribute rules tell apart.
class ItemAttributesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(fFolder / "withsub/inner");
    fs::create_directories(fFolder / "flat");
    fFolder.WriteFile("flat/only-a-file.txt", "x");
    fFolder.WriteFile("file.txt", "text");
    fFolder.WriteFile("Archive.ZIP", "PK");
    fFolder.WriteFile(".hidden", "");
    fs::create_symlink("file.txt", fFolder / "link");
    fs::create_symlink("withsub", fFolder / "folderlink");
    fs::create_symlink("missing", fFolder / "dangling");
    fs::create_directories(fFolder / "locked");
    fFolder.WriteFile("locked/inside.txt", "");
    fs::permissions(fFolder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  }
  testing::TTemporaryFolder fFolder;
};

TEST_F(ItemAttributesTest, EachKindOfEntryHasItsMask) {
  constexpr std::uint32_t kChange = SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANMOVE;
  // The administrator may change a folder without write bits.
  const std::uint32_t lockedChange = ::geteuid() == 0 ? kChange : 0;
  struct TCase {
    const char* Entry;
    std::uint32_t Set;
    std::uint32_t Clear;
  };
  const TCase cases[] = {
      {"withsub",
       SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STORAGE | SFGAO_HASSUBFOLDER | kChange,
       SFGAO_STREAM | SFGAO_LINK | SFGAO_HIDDEN},
      {"flat", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STORAGE,
       SFGAO_HASSUBFOLDER | SFGAO_STREAM},
      {"file.txt", SFGAO_FILESYSTEM | SFGAO_STREAM | SFGAO_CANCOPY | kChange,
       SFGAO_FOLDER | SFGAO_STORAGE | SFGAO_LINK | SFGAO_HIDDEN},
      {"Archive.ZIP", SFGAO_FOLDER | SFGAO_STREAM | SFGAO_FILESYSTEM, SFGAO_STORAGE | SFGAO_FILESYSANCESTOR},
      {"link", SFGAO_LINK | SFGAO_FILESYSTEM | SFGAO_STREAM, SFGAO_FOLDER},
      {"folderlink", SFGAO_LINK | SFGAO_FOLDER | SFGAO_HASSUBFOLDER, SFGAO_STREAM},
      {"dangling", SFGAO_LINK | SFGAO_FILESYSTEM | SFGAO_STREAM, SFGAO_FOLDER},
      {".hidden", SFGAO_HIDDEN | SFGAO_STREAM, SFGAO_FOLDER},
      {"locked", SFGAO_FOLDER, SFGAO_HASSUBFOLDER},
      {"locked/inside.txt", SFGAO_STREAM | lockedChange, kChange & ~lockedChange},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Entry);
    const std::uint32_t attributes = GetFileSystemItemAttributes(fFolder / test.Entry);
    EXPECT_EQ(attributes & test.Set, test.Set);
    EXPECT_EQ(attributes & test.Clear, 0u);
  }
  EXPECT_EQ(GetFileSystemItemAttributes(fFolder / "withsub", SFGAO_FOLDER) & SFGAO_HASSUBFOLDER, 0u)
      << "the folder is listed only when asked";
  EXPECT_EQ(GetFileSystemItemAttributes("/") & SFGAO_CANDELETE, 0u) << "a mount point stays";
  EXPECT_EQ(GetFileSystemItemAttributes(fFolder / "missing"), 0u);
  EXPECT_EQ(GetFileSystemItemAttributes(""), 0u);
}

TEST(ItemAttributesListTest, VirtualFoldersAndDrivesHaveFixedMasks) {
  const std::optional<TItemIdList> computer = PathToItemIdList("");
  const std::optional<TItemIdList> network = PathToItemIdList("\\\\*");
  ASSERT_TRUE(computer && network);
  EXPECT_EQ(GetItemIdListAttributes(*computer, ""), SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR);
  EXPECT_EQ(GetItemIdListAttributes(*network, ""), SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
  EXPECT_EQ(GetItemIdListAttributes(TItemIdList(), "") & SFGAO_FOLDER, SFGAO_FOLDER);
  EXPECT_NE(GetItemIdListAttributes(*computer, "/") & SFGAO_FILESYSTEM, 0u) << "a path is asked of the file system";
}

}  // namespace
}  // namespace qel
