/*
 * Runs the file-system functions against real files, links, FIFOs and devices, and compares each
 * result with a Windows error code, 0 being success. Every test gets a fresh temporary folder from
 * the fixture and builds its paths below it, so tests share nothing and can run in any order.
 * Files are mostly prepared and read back with standard streams, which keeps the code under test
 * out of its own checks. The copy tests go furthest: they look at what a failed, cancelled or
 * refused copy leaves behind as well as at its error.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/FifoTesting.h"
#include "platform/FileSizeLimitTesting.h"
#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so after the call pattern holds the name of
    // the folder that was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-fs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fFolder = pattern;
  }
  void TearDown() override {
    // The error_code overload does not report a failed removal by throwing, so a leftover folder
    // does not turn a passed test into a failed one.
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
  std::string Path(std::string_view name) const { return fFolder + "/" + std::string(name); }
  std::string Write(std::string_view name, std::string_view content) const {
    // The stream is a temporary that is destroyed at the end of this statement, so the content is
    // flushed and the file closed before the path is returned. Content already under that name is
    // replaced.
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }
  // Gives an empty string for a file that cannot be opened as well as for an empty one, so a check
  // for absence needs exists() or a status query.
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
  // The same link is queried both ways: with false the status is that of the link itself, with
  // true that of the file it points at.
  ASSERT_EQ(::symlink(file.c_str(), Path("l").c_str()), 0);
  ASSERT_EQ(QueryFileStatus(Path("l"), false, status), 0u);
  EXPECT_TRUE(status.IsSymbolicLink());
  ASSERT_EQ(QueryFileStatus(Path("l"), true, status), 0u);
  EXPECT_TRUE(status.IsRegular());
  EXPECT_EQ(QueryFileStatus(Path("missing"), true, status), ERROR_FILE_NOT_FOUND);
  // A path that goes through a regular file as if it were a folder has its own error, distinct
  // from a name that is missing in an existing folder.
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
  // Origin 0 counts from the start of the file. The write left the position at 5; moving it to 1
  // makes the read return the four bytes "ello".
  EXPECT_EQ(SeekFile(handle, 1, 0, position), 0u);
  std::string rest;
  EXPECT_EQ(ReadToEnd(handle, rest), 0u);
  EXPECT_EQ(rest, "ello");
  EXPECT_EQ(TruncateFile(handle, 2), 0u);
  // Two different refusals: 3 is not a known origin, while -1 from the start is a valid request
  // for a position before the file.
  EXPECT_EQ(SeekFile(handle, 0, 3, position), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SeekFile(handle, -1, 0, position), ERROR_NEGATIVE_SEEK);
  CloseFile(handle);
  EXPECT_EQ(Read(Path("n")), "he");
  // CreateNew refuses a name that is taken. The variable still holds the number of the closed
  // descriptor, so the -1 checked next shows that a failed open overwrites it and leaves no stale
  // handle to use.
  EXPECT_EQ(OpenFile(Path("n"), options, handle), ERROR_FILE_EXISTS);
  EXPECT_EQ(handle, -1);
  options.Disposition = TOpenDisposition::OpenExisting;
  EXPECT_EQ(OpenFile(Path("missing"), options, handle), ERROR_FILE_NOT_FOUND);
  // O_NOATIME as the owner.
  options.Access = TOpenAccess::Read;
  // Linux grants O_NOATIME to the file's owner or a privileged process; this test created the
  // file, so the flag is expected to hold.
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
  // A default timestamp is not present and means "leave this time alone": the access time must
  // still be the one from the first call while the modification time moves on.
  ASSERT_EQ(SetFileTimes(file, TFileTimestamp{}, TFileTimestamp{1'200'000'000, 0, true}, true), 0u);
  ASSERT_EQ(QueryFileStatus(file, true, status), 0u);
  EXPECT_EQ(status.AccessTime, access);
  EXPECT_EQ(status.ModifyTime.Seconds, 1'200'000'000);
  EXPECT_EQ(SetFileTimes(Path("missing"), access, modification, true), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileSystemTest, DeleteRenameAndTrees) {
  const auto file = Write("d", "x");
  // A folder is refused here and stays; the rest of the test goes on working in it.
  EXPECT_EQ(DeleteFile(fFolder), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DeleteFile(file), 0u);
  EXPECT_EQ(DeleteFile(file), ERROR_FILE_NOT_FOUND);
  const auto a = Write("a", "a");
  const auto b = Write("b", "b");
  // The last argument allows replacing. The refused rename must leave both files, since the next
  // call moves the same pair and b then reads "a".
  EXPECT_EQ(RenamePath(a, b, false), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(RenamePath(a, b, true), 0u);
  EXPECT_EQ(Read(b), "a");
  EXPECT_EQ(CreateFolder(Path("tree"), 0755), 0u);
  EXPECT_EQ(CreateFolder(Path("tree"), 0755), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CreateFolder(Path("tree/x"), 0755), 0u);
  Write("tree/x/f", "x");
  // RemoveFolder takes empty folders only, whereas DeleteTree removes the folder with what it
  // holds. The second DeleteTree shows that a missing tree is an error and not a silent success.
  EXPECT_EQ(RemoveFolder(Path("tree")), ERROR_DIR_NOT_EMPTY);
  EXPECT_EQ(DeleteTree(Path("tree")), 0u);
  EXPECT_EQ(DeleteTree(Path("tree")), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileSystemTest, CopyFileData) {
  const auto source = Write("s", "data");
  ::chmod(source.c_str(), 0640);
  // With true as the third argument an existing target is an error, which the repeated call below
  // relies on. The copy also takes over the source's permissions, here 0640.
  EXPECT_EQ(CopyFileData(source, Path("c"), true), 0u);
  EXPECT_EQ(Read(Path("c")), "data");
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(Path("c"), true, status), 0u);
  EXPECT_EQ(status.Permissions(), 0640u);
  EXPECT_EQ(CopyFileData(source, Path("c"), true), ERROR_FILE_EXISTS);
  // Copying a file onto itself has to be refused before the target is opened for replacing, or the
  // content would be lost; the read that follows checks that it is still there.
  EXPECT_EQ(CopyFileData(source, source, false), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Read(source), "data");
  EXPECT_EQ(CopyFileData(fFolder, Path("x"), false), ERROR_DIRECTORY);
  EXPECT_EQ(CopyFileData(source, fFolder, false), ERROR_DIRECTORY);
  EXPECT_EQ(CopyFileData(Path("missing"), Path("x"), false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CopyFileData(source, Path("nofolder/x"), false), ERROR_FILE_NOT_FOUND);
  // A large file goes through in full.
  std::string big(3 * 1024 * 1024 + 17, 'z');
  // The size is 3145745 bytes. The odd 17 at the end mean that copying in blocks of a power of two
  // finishes with a short block, which must arrive too.
  const auto large = Write("large", big);
  EXPECT_EQ(CopyFileData(large, Path("large2"), false), 0u);
  EXPECT_EQ(Read(Path("large2")), big);
}

TEST_F(FileSystemTest, CopyFileDataHandsTheOpenEndsToFinish) {
  const auto source = Write("s", "data");
  const TFileTimestamp old{1'500'000'000, 123'456'789, true};
  // Both times are equal and long past, the state in which a relatime mount moves the access time
  // at the next read. Finding the old value in SourceStatus therefore tells a status taken before
  // the read from one taken after it.
  ASSERT_EQ(SetFileTimes(source, old, old, true), 0u);
  int calls = 0;
  TOpenCopy seen;
  const TCopyFinish finish = [&](const TOpenCopy& copy) {
    ++calls;
    // Kept for the checks after the call, which look at the status fields only and not at the
    // descriptors.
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
  // 0604 comes from finish alone, so finding it here shows that the copy does not set the
  // permissions again afterwards.
  EXPECT_EQ(status.Permissions(), 0604u);
  EXPECT_EQ(status.AccessTime.Seconds, old.Seconds);
  EXPECT_EQ(status.AccessTime.Nanoseconds, old.Nanoseconds);
  EXPECT_EQ(Read(Path("c")), "data");
  // A copy that fails before its content is written never finishes.
  EXPECT_EQ(CopyFileData(source, Path("c"), true, {}, finish), ERROR_FILE_EXISTS);
  EXPECT_EQ(CopyFileData(source, Path("nofolder/x"), false, {}, finish), ERROR_FILE_NOT_FOUND);
  // The progress callback returns false at its first call, which cancels the copy: no target
  // remains, and calls stays at the 1 of the successful copy.
  EXPECT_EQ(CopyFileData(source, Path("cancelled"), false, [](std::uint64_t) { return false; }, finish),
            ERROR_CANCELLED);
  EXPECT_FALSE(std::filesystem::exists(Path("cancelled")));
  EXPECT_EQ(calls, 1);
}

// A replace that fails (the disk full, the copy cancelled) leaves the old
// file as it was and nothing else in the folder; one that succeeds puts the
// copy in its place. Every row starts from the same folder.
TEST_F(FileSystemTest, AReplaceThatFailsLeavesTheOldTargetAndNoPartialCopy) {
  // 1 MiB against the 64 KiB limit of the first row: the copy can write at most a sixteenth of the
  // content before it fails.
  const std::string big(1024 * 1024, 'n');
  const struct {
    const char* Case;
    std::uint64_t FileSizeLimit;  // 0: none
    bool Cancel;
    std::uint32_t Expected;
  } cases[] = {
      {"disk full", 64 * 1024, false, ERROR_DISK_FULL},
      {"cancelled", 0, true, ERROR_CANCELLED},
      {"complete", 0, false, ERROR_SUCCESS},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Case);
    std::filesystem::remove_all(fFolder);
    std::filesystem::create_directory(fFolder);
    const auto source = Write("new", big);
    const auto target = Write("old", "the old content");
    std::uint32_t error = 0;
    {
      // The limit is set only after the source has been written, because the 1 MiB source would
      // itself exceed it. The block ends it before the results are inspected.
      std::optional<qel::testing::TFileSizeLimit> limit;
      if (row.FileSizeLimit != 0) {
        limit.emplace(row.FileSizeLimit);
        ASSERT_TRUE(limit->Held);
      }
      error = CopyFileData(source, target, false, [&](std::uint64_t) { return !row.Cancel; });
    }
    // A full disk may say so as "file too large" under the limit.
    if (row.Expected == ERROR_DISK_FULL && error != ERROR_DISK_FULL) EXPECT_NE(error, 0u);
    else EXPECT_EQ(error, row.Expected);
    // The target holds either the whole new content or the whole old one; a mixture or a truncated
    // file fails in every row.
    EXPECT_EQ(Read(target), error == 0 ? big : "the old content");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fFolder)) names.push_back(entry.path().filename());
    // Directory order is unspecified, hence the sort. Comparing the full list of names catches any
    // leftover temporary file, whatever it is called.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"new", "old"}));
  }
}

// A link at the target is replaced itself: what it points at, outside the
// folder, stays as it was. A link to a folder stands for the folder.
TEST_F(FileSystemTest, ReplacingALinkReplacesTheLinkNotWhatItPointsAt) {
  const auto source = Write("s", "new");
  const auto outside = Write("outside", "keep me");
  ASSERT_EQ(::mkdir(Path("in").c_str(), 0755), 0);
  // Relative link targets resolve from the link's own folder, so "../outside" in "in" is the file
  // next to "in". The four links cover an existing file, a missing one, the copy's own source, and
  // a folder.
  ASSERT_EQ(::symlink("../outside", Path("in/link").c_str()), 0);
  ASSERT_EQ(::symlink("../nowhere", Path("in/dangling").c_str()), 0);
  ASSERT_EQ(::symlink(source.c_str(), Path("in/tosource").c_str()), 0);
  ASSERT_EQ(::symlink("..", Path("in/tofolder").c_str()), 0);
  for (const char* name : {"in/link", "in/dangling", "in/tosource"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CopyFileData(source, Path(name), false), 0u);
    TFileStatus status;
    // Queried without following: a regular file under this name proves that the link itself is
    // gone, which Read alone could not show.
    ASSERT_EQ(QueryFileStatus(Path(name), false, status), 0u);
    EXPECT_TRUE(status.IsRegular());
    EXPECT_EQ(Read(Path(name)), "new");
  }
  EXPECT_EQ(Read(outside), "keep me");
  // Writing through the dangling link would have created this file. Likewise, writing through
  // "in/tosource" would have hit the source that is being read.
  EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));
  EXPECT_EQ(Read(source), "new");
  EXPECT_EQ(CopyFileData(source, Path("in/tofolder"), false), ERROR_DIRECTORY);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("in/tofolder")));
  // Without replacing, a link is a taken name like any other.
  ASSERT_EQ(::symlink("../outside", Path("in/link2").c_str()), 0);
  EXPECT_EQ(CopyFileData(source, Path("in/link2"), true), ERROR_FILE_EXISTS);
  EXPECT_EQ(Read(outside), "keep me");
}

// A FIFO or device is never opened for its content: no wait for a writer,
// no bytes without end; it is made anew as what it is instead.
TEST_F(FileSystemTest, SpecialFilesAreCopiedAsWhatTheyAreNeverAsContent) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0640), 0);
  const auto copyFifo = [&] { return CopyFileData(Path("fifo"), Path("c"), false); };
  EXPECT_EQ(qel::testing::CallBesideFifo(Path("fifo"), copyFifo), ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(std::filesystem::exists(Path("c")));
  // A device that gives bytes without end: a regression stops at 8 MiB.
  const auto stopAt = [](std::uint64_t copied) { return copied < 8u * 1024 * 1024; };
  // If the device were read as content, stopAt would return false from 8388608 bytes on and the
  // call would end as cancelled, so the test would fail without filling the disk.
  EXPECT_EQ(CopyFileData("/dev/zero", Path("z"), false, stopAt), ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(std::filesystem::exists(Path("z")));

  EXPECT_EQ(CopySpecialFile(Path("fifo"), Path("fifo2"), false), 0u);
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(Path("fifo2"), false, status), 0u);
  EXPECT_TRUE(S_ISFIFO(status.Mode));
  EXPECT_EQ(status.Permissions(), 0640u);
  // The last argument has the opposite sense of the one in CopyFileData: here false refuses a
  // taken name and true replaces it, as the regular file "taken" shows below.
  EXPECT_EQ(CopySpecialFile(Path("fifo"), Path("fifo2"), false), ERROR_FILE_EXISTS);
  Write("taken", "x");
  EXPECT_EQ(CopySpecialFile(Path("fifo"), Path("taken"), true), 0u);
  ASSERT_EQ(QueryFileStatus(Path("taken"), false, status), 0u);
  EXPECT_TRUE(S_ISFIFO(status.Mode));
  EXPECT_EQ(CopySpecialFile(Write("plain", "x"), Path("p2"), false), ERROR_INVALID_PARAMETER);
  // A device where this process may make one; a clear refusal otherwise.
  const auto device = CopySpecialFile("/dev/null", Path("null"), false);
  // Making a device node needs a privilege that depends on who runs the tests, so both outcomes
  // are accepted, each with its own check.
  if (device == 0) {
    ASSERT_EQ(QueryFileStatus(Path("null"), false, status), 0u);
    EXPECT_TRUE(S_ISCHR(status.Mode));
  } else {
    EXPECT_EQ(device, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(std::filesystem::exists(Path("null")));
  }
  // After the copies, the replacement and the refusals above, no name with the temporary prefix
  // may remain.
  for (const auto& entry : std::filesystem::directory_iterator(fFolder))
    EXPECT_EQ(entry.path().filename().string().find(".tolvane-copy-"), std::string::npos);
}

TEST_F(FileSystemTest, LinksOwnersAndModes) {
  const auto file = Write("f", "x");
  // The link's path comes first and its target second. The target text is stored as given, so the
  // relative "f" is read back unchanged.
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
  // As with chown, -1 leaves the owner or group as it is, so this succeeds without privileges.
  EXPECT_EQ(ChangeOwner(file, -1, -1, true), 0u);
  EXPECT_EQ(CheckAccess(file, true, true, false), 0u);
  EXPECT_EQ(CheckAccess(Path("missing"), true, false, false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadNtfsReparseData(file, target), ERROR_NOT_A_REPARSE_POINT);
}

TEST_F(FileSystemTest, UsersAndPrivateFolders) {
  EXPECT_EQ(UserNameOf(0).value_or(""), "root");
  // The fallback 99 makes a failed lookup differ from 0, which is the valid answer for root.
  EXPECT_EQ(UserIdOf("root").value_or(99), 0u);
  EXPECT_FALSE(UserIdOf("no-such-user-here"));
  EXPECT_EQ(CreatePrivateFolder(Path("p")), 0u);
  TFileStatus status;
  ASSERT_EQ(QueryFileStatus(Path("p"), false, status), 0u);
  EXPECT_EQ(status.Permissions(), 0700u);
  ::chmod(Path("p").c_str(), 0755);
  // An existing folder is accepted but brought back from 0755 to 0700, so callers get a private
  // folder whether or not it was there.
  EXPECT_EQ(CreatePrivateFolder(Path("p")), 0u);
  ASSERT_EQ(QueryFileStatus(Path("p"), false, status), 0u);
  EXPECT_EQ(status.Permissions(), 0700u);
  Write("file", "x");
  EXPECT_EQ(CreatePrivateFolder(Path("file")), ERROR_ACCESS_DENIED);
  // The link leads to a folder that would itself be accepted. It is still refused, so the decision
  // rests on the name itself and not on what it points at.
  ASSERT_EQ(::symlink(Path("p").c_str(), Path("link").c_str()), 0);
  EXPECT_EQ(CreatePrivateFolder(Path("link")), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(TemporaryFolder().empty());
}

}  // namespace
}  // namespace qel::platform
