#include "platform/PathsFileSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

class PathsFileSystemTest : public ::testing::Test {
 protected:
  PathsFileSystemTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-platform-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) fFolder = pattern;
  }
  ~PathsFileSystemTest() override {
    std::error_code ignored;
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ignored);
  }
  std::string fFolder;
};

TEST_F(PathsFileSystemTest, KindsOfPaths) {
  ASSERT_FALSE(fFolder.empty());
  const std::string file = fFolder + "/file";
  std::ofstream(file) << "0123456789";
  std::filesystem::create_symlink(file, fFolder + "/link");
  std::filesystem::create_symlink(fFolder + "/missing", fFolder + "/dangling");
  EXPECT_EQ(GetPathKind(fFolder), TPathKind::Folder);
  EXPECT_EQ(GetPathKind(file), TPathKind::File);
  EXPECT_EQ(GetPathKind(fFolder + "/link"), TPathKind::File);
  EXPECT_EQ(GetPathKind(fFolder + "/dangling"), TPathKind::Missing);
  EXPECT_EQ(GetPathKind("/dev/null"), TPathKind::Other);
  EXPECT_EQ(GetPathKind(""), TPathKind::Missing);
  EXPECT_TRUE(IsSymbolicLink(fFolder + "/dangling"));
  EXPECT_FALSE(IsSymbolicLink(file));

  EXPECT_EQ(ReadFileStart(file, 4), "0123");
  EXPECT_EQ(ReadFileStart(file, 100), "0123456789");
  EXPECT_EQ(ReadFileStart(fFolder + "/missing", 4), std::nullopt);
}

TEST_F(PathsFileSystemTest, CreatesOneFolder) {
  ASSERT_FALSE(fFolder.empty());
  EXPECT_EQ(CreateSingleFolder(fFolder + "/a"), winerror::ERROR_SUCCESS);
  EXPECT_EQ(CreateSingleFolder(fFolder + "/a"), winerror::ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CreateSingleFolder(fFolder + "/missing/b"), winerror::ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace qel::platform
