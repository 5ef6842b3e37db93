// What a drop onto a folder brings there: copies and moves across file
// systems keep the access control lists of files and folders, and an item
// of the same name in the folder is never replaced.

#include "enumerators/ShellRootOperationsTransfer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/files/File.h"
#include "core/security/FileSecurityTransfer.h"
#include "core/security/SecurityTesting.h"
#include "enumerators/ShellRootOperationsDropTarget.h"
#include "model/DragData.h"
#include "platform/FileSystem.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

std::string ReadTransferTestFile(const std::string& pPath) {
  std::ifstream stream(pPath, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

// A folder in shared memory, which is another file system than the
// temporary folder on most machines.
class TSharedMemoryFolder {
 public:
  TSharedMemoryFolder() {
    std::string pattern = "/dev/shm/tolvane-transfer-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) fPath = pattern;
  }
  ~TSharedMemoryFolder() {
    std::error_code ignored;
    if (!fPath.empty()) fs::remove_all(fPath, ignored);
  }
  TSharedMemoryFolder(const TSharedMemoryFolder&) = delete;
  TSharedMemoryFolder& operator=(const TSharedMemoryFolder&) = delete;

  [[nodiscard]] const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};

bool SameFileSystem(const std::string& pLeft, const std::string& pRight) {
  struct stat left {};
  struct stat right {};
  return ::stat(pLeft.c_str(), &left) == 0 && ::stat(pRight.c_str(), &right) == 0 && left.st_dev == right.st_dev;
}

class ShellRootOperationsTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::UserNameOf(65534)) GTEST_SKIP() << "no user nobody (65534)";
    if (testing::RunTool({"setfacl", "-m", "u:nobody:r", fFolder.WriteFile("probe", "")}) != 0)
      GTEST_SKIP() << "the temporary folder has no POSIX ACLs";
    InstallFileSecurityTransfer();
    fs::create_directories(fFolder / "dst/tree");
    fFolder.WriteFile("dst/report.txt", "old");
    fFolder.WriteFile("dst/tree/inner.txt", "old inner");
  }
  void TearDown() override { SetFileSecurityTransfer(nullptr); }

  // In the folder: report.txt (nobody may read it) and tree/ (nobody may do
  // anything in it) holding inner.txt (nobody may write it) and a link.
  static void WriteSources(const std::string& pFolder) {
    fs::create_directories(pFolder + "/tree");
    std::ofstream(pFolder + "/report.txt") << "new";
    std::ofstream(pFolder + "/tree/inner.txt") << "new inner";
    fs::create_symlink("inner.txt", pFolder + "/tree/link");
    ASSERT_EQ(testing::RunTool({"setfacl", "-m", "u:nobody:r", pFolder + "/report.txt"}), 0);
    ASSERT_EQ(testing::RunTool({"setfacl", "-m", "u:nobody:rwx", pFolder + "/tree"}), 0);
    ASSERT_EQ(testing::RunTool({"setfacl", "-m", "u:nobody:rw", pFolder + "/tree/inner.txt"}), 0);
  }

  // Drops the sources' two items onto dst with the effect.
  void DropSources(const std::string& pFolder, std::uint32_t pEffect) const {
    const auto target = New<TFolderDropTarget>(fFolder / "dst");
    std::uint32_t effect = pEffect;
    const std::vector<std::string> paths{pFolder + "/report.txt", pFolder + "/tree"};
    EXPECT_TRUE(target->Drop(New<TDragDataObject>(TDragData{paths}), 0, {}, effect));
    EXPECT_EQ(effect, pEffect);
  }

  // What dst holds after the drop: the old items unchanged, the dropped
  // ones under the names of copies with their access control lists.
  void ExpectDroppedBesideTheOldItems() const {
    EXPECT_EQ(ReadTransferTestFile(fFolder / "dst/report.txt"), "old");
    EXPECT_EQ(ReadTransferTestFile(fFolder / "dst/tree/inner.txt"), "old inner");
    EXPECT_FALSE(fs::exists(fFolder / "dst/tree/link"));

    const struct {
      std::string Path;
      std::string Entry;
    } expected[] = {
        {fFolder / "dst/report - Copy.txt", "user:nobody:r--"},
        {fFolder / "dst/tree - Copy", "user:nobody:rwx"},
        {fFolder / "dst/tree - Copy/inner.txt", "user:nobody:rw-"},
    };
    for (const auto& item : expected) {
      SCOPED_TRACE(item.Path);
      const std::string listing = testing::FaclListing(item.Path);
      EXPECT_NE(listing.find(item.Entry), std::string::npos) << listing;
    }
    EXPECT_EQ(ReadTransferTestFile(fFolder / "dst/report - Copy.txt"), "new");
    EXPECT_EQ(ReadTransferTestFile(fFolder / "dst/tree - Copy/inner.txt"), "new inner");
    EXPECT_EQ(fs::read_symlink(fFolder / "dst/tree - Copy/link"), "inner.txt");
  }

  const testing::TTemporaryFolder fFolder;
};

TEST_F(ShellRootOperationsTransferTest, ACopiedDropKeepsAccessControlListsAndReplacesNothing) {
  fs::create_directories(fFolder / "src");
  WriteSources(fFolder / "src");
  DropSources(fFolder / "src", kDropEffectCopy);
  ExpectDroppedBesideTheOldItems();
  EXPECT_TRUE(fs::exists(fFolder / "src/report.txt"));
  EXPECT_TRUE(fs::exists(fFolder / "src/tree/inner.txt"));
}

TEST_F(ShellRootOperationsTransferTest, AMoveFromAnotherFileSystemKeepsAccessControlListsAndReplacesNothing) {
  const TSharedMemoryFolder other;
  if (other.Path().empty() || SameFileSystem(other.Path(), fFolder.Path()))
    GTEST_SKIP() << "no second file system in /dev/shm";
  if (testing::RunTool({"setfacl", "-m", "u:nobody:r", other.Path()}) != 0)
    GTEST_SKIP() << "/dev/shm has no POSIX ACLs";
  WriteSources(other.Path());
  DropSources(other.Path(), kDropEffectMove);
  ExpectDroppedBesideTheOldItems();
  EXPECT_FALSE(fs::exists(other.Path() + "/report.txt"));
  EXPECT_FALSE(fs::exists(other.Path() + "/tree"));
}

// A move of items to the folder they are in, under any spelling of the
// folder, is no drop and, carried out anyway, changes nothing: no item gets
// the name of a copy.
TEST(ShellRootOperationsTransfer, MovingItemsToTheirOwnFolderUnderAnySpellingChangesNothing) {
  const char* const spellings[] = {"", "/", "//", "/./", "/sub/..", "/sub/up", "/sub/up/"};
  for (const char* const spelling : spellings) {
    SCOPED_TRACE(std::string("r") + spelling);
    const testing::TTemporaryFolder folder;
    const std::string root = folder.Path() + "/r";
    fs::create_directories(root + "/a");
    fs::create_directories(root + "/sub");
    std::ofstream(root + "/f.txt") << "f";
    fs::create_symlink("..", root + "/sub/up");
    // Every name below r, links not followed.
    const auto listing = [&root] {
      std::set<std::string> names;
      for (const auto& entry : fs::recursive_directory_iterator(root)) names.insert(entry.path().string());
      return names;
    };
    const auto before = listing();
    const std::vector<std::string> paths{root + "/a", root + "/f.txt"};

    EXPECT_EQ(ChooseDropEffect(kDropEffectMove, 0, paths, root + spelling), kDropEffectNone);
    EXPECT_EQ(ChooseDropEffect(kDropEffectCopy, 0, paths, root + spelling), kDropEffectCopy);
    for (const std::string& path : paths) EXPECT_EQ(TransferPathIntoFolder(path, root + spelling, TPathTransfer::Move), path);
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(IsItemInFolder(root + "/f.txt", root + spelling));
    EXPECT_FALSE(IsItemInFolder(root + "/sub/up", root + spelling));
  }
}

}  // namespace
}  // namespace qel
