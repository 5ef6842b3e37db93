#include "core/paths/FolderUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "tests/PathsTesting.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace platform::winerror;

// An archive without entries: only the end-of-central-directory record.
constexpr std::string_view kEmptyZip{"PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22};

TEST(FolderUtils, CreatesEveryMissingFolder) {
  testing::TTemporaryFolder folder;
  const std::string deep = folder / "a/b/c";
  CreateFolderPath(deep + "/");
  EXPECT_TRUE(DirectoryExistsNT(deep));
  EXPECT_TRUE(PathIsFolder(deep));
  EXPECT_NO_THROW(CreateFolderPath(deep));

  try {
    CreateFolderPath("");
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_INVALID_PARAMETER);
  }
  const std::string file = folder.WriteFile("file", "x");
  try {
    CreateFolderPath(file + "/sub");
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_NE(error.Message().find(file + "/sub"), std::string::npos) << error.Message();
  }
  try {
    CreateFolderPath(file);
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_ALREADY_EXISTS);
  }
}

TEST(FolderUtils, ConcurrentCreationOfOnePathSucceedsEverywhere) {
  testing::TTemporaryFolder folder;
  const std::string deep = folder / "x/y/z/w";
  constexpr int kThreads = 8;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      try {
        CreateFolderPath(deep);
      } catch (const EOSError&) {
        failures[i] = 1;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(std::count(failures.begin(), failures.end(), 1), 0);
  EXPECT_TRUE(DirectoryExistsNT(deep));
}

TEST(FolderUtils, ExistenceTests) {
  testing::TTemporaryFolder folder;
  const std::string file = folder.WriteFile("f.txt", "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(PathIsFolder(file));
  EXPECT_FALSE(DirectoryExistsNT(file));
  EXPECT_FALSE(DirectoryExistsNT(""));
  EXPECT_FALSE(DirectoryExistsNT(folder / "missing"));
  EXPECT_FALSE(FileExists(folder.Path()));
  std::filesystem::create_directory_symlink(folder.Path(), folder / "link");
  EXPECT_TRUE(DirectoryExistsNT(folder / "link"));
  EXPECT_TRUE(TPathUtils::IsReparsePoint(folder / "link"));
  EXPECT_TRUE(TPathUtils::IsReparsePoint(folder / "link/"));
  EXPECT_FALSE(TPathUtils::IsReparsePoint(file));
  EXPECT_FALSE(TPathUtils::IsReparsePoint(folder / "missing"));
}

TEST(FolderUtils, ArchivesInsidePaths) {
  testing::TTemporaryFolder folder;
  const std::string archive = folder.WriteFile("a.ZIP", kEmptyZip);
  std::filesystem::create_directories(folder / "b.zip");
  folder.WriteFile("b.zip/c.zip", kEmptyZip);
  folder.WriteFile("fake.zip", "not an archive");

  EXPECT_EQ(TPath::GetContainerBasePath(archive + "/inner/x.txt", "zip"), archive);
  EXPECT_EQ(TPath::GetContainerBasePath(folder / "b.zip/c.zip/d", ".zip"), folder / "b.zip/c.zip");
  EXPECT_EQ(TPath::GetContainerBasePath(folder / "b.zip/x", "zip"), "");
  EXPECT_EQ(TPath::GetContainerBasePath(folder / "a.zipper/x", "zip"), "");
  EXPECT_EQ(GetZipArchivePath(archive), archive);

  EXPECT_TRUE(IsZipFile(archive + "/inner/x.txt"));
  EXPECT_TRUE(IsZipFile(folder / "b.zip/c.zip"));
  EXPECT_FALSE(IsZipFile(folder / "fake.zip"));
  EXPECT_FALSE(IsZipFile(folder / "b.zip"));
  EXPECT_FALSE(IsZipFile(folder / "missing.zip/x"));

  EXPECT_EQ(TPath::GetTopmostRootpath(archive + "/inner/x.txt"), archive);
  EXPECT_EQ(TPath::GetTopmostRootpath(folder / "fake.zip/x"), "/");
}

}  // namespace
}  // namespace qel
