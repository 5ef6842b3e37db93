#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-fs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fFolder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
  std::string Path(std::string_view name) const { return fFolder + "/" + std::string(name); }
  std::string Write(std::string_view name, std::string_view content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string fFolder;
};

TEST_F(FileSystemTest, StatusOfFilesLinksAndFolders) {
  const auto file = Write("a", "12345");
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(file, true, status), 0u);
  EXPECT_TRUE(status.IsRegular());
  EXPECT_EQ(status.Size, 5u);
  EXPECT_EQ(status.LinkCount, 1u);
  EXPECT_TRUE(status.ModifyTime.Present);
  ASSERT_EQ(::symlink(file.c_str(), Path("l").c_str()), 0);
  ASSERT_EQ(QueryFileStatus(Path("l"), false, status), 0u);
  EXPECT_TRUE(status.IsSymbolicLink());
  ASSERT_EQ(QueryFileStatus(Path("l"), true, status), 0u);
  EXPECT_TRUE(status.IsRegular());
  EXPECT_EQ(QueryFileStatus(Path("missing"), true, status), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(QueryFileStatus(file + "/below", true, status), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(QueryFileStatus("", true, status), ERROR_PATH_NOT_FOUND);
  ASSERT_EQ(QueryFileStatus(fFolder, true, status), 0u);
  EXPECT_TRUE(status.IsFolder());
}

TEST_F(FileSystemTest, OpenReadWriteAndSeek) {
  TOpenOptions options;
  options.Access = TOpenAccess::ReadWrite;
  options.Disposition = TOpenDisposition::CreateNew;
  options.CreateMode = 0600;
  int handle = -1;
  ASSERT_EQ(OpenFile(Path("n"), options, handle), 0u);
  EXPECT_EQ(WriteBytes(handle, "hello", 5), 0u);
  std::uint64_t position = 0;
  EXPECT_EQ(SeekFile(handle, 1, 0, position), 0u);
  std::string rest;
  EXPECT_EQ(ReadToEnd(handle, rest), 0u);
  EXPECT_EQ(rest, "ello");
  EXPECT_EQ(TruncateFile(handle, 2), 0u);
  EXPECT_EQ(SeekFile(handle, 0, 3, position), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SeekFile(handle, -1, 0, position), ERROR_NEGATIVE_SEEK);
  CloseFile(handle);
  EXPECT_EQ(Read(Path("n")), "he");
  EXPECT_EQ(OpenFile(Path("n"), options, handle), ERROR_FILE_EXISTS);
  EXPECT_EQ(handle, -1);
  options.Disposition = TOpenDisposition::OpenExisting;
  EXPECT_EQ(OpenFile(Path("missing"), options, handle), ERROR_FILE_NOT_FOUND);
  // O_NOATIME as the owner.
  options.Access = TOpenAccess::Read;
  options.NoAccessTime = true;
  ASSERT_EQ(OpenFile(Path("n"), options, handle), 0u);
  EXPECT_TRUE(LastOpenHadNoAccessTime());
  CloseFile(handle);
}

TEST_F(FileSystemTest, TimesAreSetAndOmitted) {
  const auto file = Write("t", "x");
  const TFileTimestamp access{1'000'000'000, 5, true};
  const TFileTimestamp modification{1'100'000'000, 7, true};
  ASSERT_EQ(SetFileTimes(file, access, modification, true), 0u);
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(file, true, status), 0u);
  EXPECT_EQ(status.AccessTime, access);
  EXPECT_EQ(status.ModifyTime, modification);
  ASSERT_EQ(SetFileTimes(file, TFileTimestamp{}, TFileTimestamp{1'200'000'000, 0, true}, true), 0u);
  ASSERT_EQ(QueryFileStatus(file, true, status), 0u);
  EXPECT_EQ(status.AccessTime, access);
  EXPECT_EQ(status.ModifyTime.Seconds, 1'200'000'000);
  EXPECT_EQ(SetFileTimes(Path("missing"), access, modification, true), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileSystemTest, DeleteRenameAndTrees) {
  const auto file = Write("d", "x");
  EXPECT_EQ(DeleteFile(fFolder), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DeleteFile(file), 0u);
  EXPECT_EQ(DeleteFile(file), ERROR_FILE_NOT_FOUND);
  const auto a = Write("a", "a");
  const auto b = Write("b", "b");
  EXPECT_EQ(RenamePath(a, b, false), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(RenamePath(a, b, true), 0u);
  EXPECT_EQ(Read(b), "a");
  EXPECT_EQ(CreateFolder(Path("tree"), 0755), 0u);
  EXPECT_EQ(CreateFolder(Path("tree"), 0755), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CreateFolder(Path("tree/x"), 0755), 0u);
  Write("tree/x/f", "x");
  EXPECT_EQ(RemoveFolder(Path("tree")), ERROR_DIR_NOT_EMPTY);
  EXPECT_EQ(DeleteTree(Path("tree")), 0u);
  EXPECT_EQ(DeleteTree(Path("tree")), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileSystemTest, CopyFileData) {
  const auto source = Write("s", "data");
  ::chmod(source.c_str(), 0640);
  EXPECT_EQ(CopyFileData(source, Path("c"), true), 0u);
  EXPECT_EQ(Read(Path("c")), "data");
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(Path("c"), true, status), 0u);
  EXPECT_EQ(status.Permissions(), 0640u);
  EXPECT_EQ(CopyFileData(source, Path("c"), true), ERROR_FILE_EXISTS);
  EXPECT_EQ(CopyFileData(source, source, false), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Read(source), "data");
  EXPECT_EQ(CopyFileData(fFolder, Path("x"), false), ERROR_DIRECTORY);
  EXPECT_EQ(CopyFileData(source, fFolder, false), ERROR_DIRECTORY);
  EXPECT_EQ(CopyFileData(Path("missing"), Path("x"), false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CopyFileData(source, Path("nofolder/x"), false), ERROR_FILE_NOT_FOUND);
  // A large file goes through in full.
  std::string big(3 * 1024 * 1024 + 17, 'z');
  const auto large = Write("large", big);
  EXPECT_EQ(CopyFileData(large, Path("large2"), false), 0u);
  EXPECT_EQ(Read(Path("large2")), big);
}

TEST_F(FileSystemTest, CopyFileDataHandsTheOpenEndsToFinish) {
  const auto source = Write("s", "data");
  const TFileTimestamp old{1'500'000'000, 123'456'789, true};
  ASSERT_EQ(SetFileTimes(source, old, old, true), 0u);
  int calls = 0;
  TOpenCopy seen;
  const TCopyFinish finish = [&](const TOpenCopy& copy) {
    ++calls;
    seen = copy;
    // What finish sets through the target's descriptor stays.
    EXPECT_EQ(ChangeMode(copy.Target, 0604), 0u);
    EXPECT_EQ(SetFileTimes(copy.Target, copy.SourceStatus.AccessTime, copy.SourceStatus.ModifyTime), 0u);
  };
  EXPECT_EQ(CopyFileData(source, Path("c"), true, {}, finish), 0u);
  EXPECT_EQ(calls, 1);
  // The source's status as it was before the read.
  EXPECT_EQ(seen.SourceStatus.AccessTime.Seconds, old.Seconds);
  EXPECT_EQ(seen.SourceStatus.AccessTime.Nanoseconds, old.Nanoseconds);
  EXPECT_TRUE(seen.TargetStatus.IsRegular());
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(Path("c"), true, status), 0u);
  EXPECT_EQ(status.Permissions(), 0604u);
  EXPECT_EQ(status.AccessTime.Seconds, old.Seconds);
  EXPECT_EQ(status.AccessTime.Nanoseconds, old.Nanoseconds);
  EXPECT_EQ(Read(Path("c")), "data");
  // A copy that fails before its content is written never finishes.
  EXPECT_EQ(CopyFileData(source, Path("c"), true, {}, finish), ERROR_FILE_EXISTS);
  EXPECT_EQ(CopyFileData(source, Path("nofolder/x"), false, {}, finish), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CopyFileData(source, Path("cancelled"), false, [](std::uint64_t) { return false; }, finish),
            ERROR_CANCELLED);
  EXPECT_FALSE(std::filesystem::exists(Path("cancelled")));
  EXPECT_EQ(calls, 1);
}

TEST_F(FileSystemTest, LinksOwnersAndModes) {
  const auto file = Write("f", "x");
  EXPECT_EQ(CreateSymbolicLink(Path("s"), "f"), 0u);
  std::string target;
  EXPECT_EQ(ReadSymbolicLink(Path("s"), target), 0u);
  EXPECT_EQ(target, "f");
  EXPECT_EQ(ReadSymbolicLink(file, target), ERROR_NOT_A_REPARSE_POINT);
  EXPECT_EQ(CreateHardLink(Path("h"), file), 0u);
  EXPECT_EQ(CreateHardLink(Path("h"), file), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ChangeMode(file, 0600), 0u);
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(file, true, status), 0u);
  EXPECT_EQ(status.Permissions(), 0600u);
  EXPECT_EQ(ChangeOwner(file, -1, -1, true), 0u);
  EXPECT_EQ(CheckAccess(file, true, true, false), 0u);
  EXPECT_EQ(CheckAccess(Path("missing"), true, false, false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadNtfsReparseData(file, target), ERROR_NOT_A_REPARSE_POINT);
}

TEST_F(FileSystemTest, UsersAndPrivateFolders) {
  EXPECT_EQ(UserNameOf(0).value_or(""), "root");
  EXPECT_EQ(UserIdOf("root").value_or(99), 0u);
  EXPECT_FALSE(UserIdOf("no-such-user-here"));
  EXPECT_EQ(CreatePrivateFolder(Path("p")), 0u);
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(Path("p"), false, status), 0u);
  EXPECT_EQ(status.Permissions(), 0700u);
  ::chmod(Path("p").c_str(), 0755);
  EXPECT_EQ(CreatePrivateFolder(Path("p")), 0u);
  ASSERT_EQ(QueryFileStatus(Path("p"), false, status), 0u);
  EXPECT_EQ(status.Permissions(), 0700u);
  Write("file", "x");
  EXPECT_EQ(CreatePrivateFolder(Path("file")), ERROR_ACCESS_DENIED);
  ASSERT_EQ(::symlink(Path("p").c_str(), Path("link").c_str()), 0);
  EXPECT_EQ(CreatePrivateFolder(Path("link")), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(TemporaryFolder().empty());
}

}  // namespace
}  // namespace qel::platform
