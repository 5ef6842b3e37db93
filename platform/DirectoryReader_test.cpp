/*
 * Checks the folder handle, the getdents64 reader, the readdir stream and QueryFileStatusAt
 * against real files, folders and links. Each test works in a temporary folder of its own, fills
 * it, opens it through the classes under test, and compares the answers with a list of expected
 * names and types, with lstat, or with the answer for a shorter path. Descriptor ownership is
 * checked from outside, through fcntl and /proc/self/fd. Most listings go through one helper that
 * opens the folder, reads it to the end and requires a clean end.
 */
#include "platform/DirectoryReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/DeepFolderTesting.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

// Gives each test a fresh folder and removes it afterwards, so names such as "sub" or "file" can
// be used again in every test.
class DirectoryReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string; fFolder
    // takes it only after the call succeeded.
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-dirread-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fFolder = pattern;
  }
  void TearDown() override {
    // The overload with an error code keeps a failed cleanup from raising out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(fFolder, ignored);
  }
  std::string Path(std::string_view name) const { return fFolder + "/" + std::string(name); }
  // The temporary stream is flushed and closed at the end of the statement, so the content is in
  // the file before the next line of a test looks at it.
  void Write(std::string_view name, std::string_view content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  // Every entry of the folder by name; a name seen twice fails the test.
  static std::map<std::string, TDirectoryEntry> ListAll(const std::string& folder, std::size_t* fills = nullptr) {
    std::map<std::string, TDirectoryEntry> entries;
    TDirectoryHandle handle;
    // An ASSERT cannot be used in a function that returns a value. If the open fails, Get() gives
    // -1, the reader answers ERROR_INVALID_HANDLE, and the check after the loop fails too.
    EXPECT_EQ(handle.Open(folder), ERROR_SUCCESS);
    TDirectoryReader reader(handle.Get());
    TDirectoryEntry entry;
    std::uint32_t result;
    while ((result = reader.Next(entry)) == ERROR_SUCCESS) {
      EXPECT_TRUE(entries.emplace(entry.Name, entry).second) << "listed twice: " << entry.Name;
    }
    // The loop stops at any result but success; only this check tells the regular end from a read
    // error that would cut the list short.
    EXPECT_EQ(result, ERROR_NO_MORE_FILES);
    // The last getdents64 call, which finds nothing more, is not in this number: Fill counts a
    // call only when it brought records.
    if (fills != nullptr) *fills = reader.FillCount();
    return entries;
  }
  std::string fFolder;
};

TEST_F(DirectoryReaderTest, ListsFilesFoldersAndLinksWithTheirTypesAndNeverTheDotEntries) {
  Write("file.txt", "abc");
  Write(".hidden", "");
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  Write("sub/inner", "not listed: below the folder");
  ASSERT_EQ(::symlink("file.txt", Path("link").c_str()), 0);
  // A link without a target must still be listed, since type and inode come from the folder's
  // record and the target is never asked for.
  ASSERT_EQ(::symlink("missing", Path("dangling").c_str()), 0);

  const auto entries = ListAll(fFolder);
  const std::map<std::string, TDirectoryEntryType> expected{
      {"file.txt", TDirectoryEntryType::Regular},   {".hidden", TDirectoryEntryType::Regular},
      {"sub", TDirectoryEntryType::Folder},         {"link", TDirectoryEntryType::SymbolicLink},
      {"dangling", TDirectoryEntryType::SymbolicLink},
  };
  EXPECT_FALSE(entries.contains("."));
  EXPECT_FALSE(entries.contains(".."));
  // Equal sizes, together with finding each expected name below, prove that nothing else was
  // listed, "inner" included.
  ASSERT_EQ(entries.size(), expected.size());
  for (const auto& [name, type] : expected) {
    SCOPED_TRACE(name);
    const auto found = entries.find(name);
    ASSERT_NE(found, entries.end());
    struct stat data {};
    // lstat, not stat: the record holds the inode of the link itself, and stat would fail on
    // "dangling".
    ASSERT_EQ(::lstat(Path(name).c_str(), &data), 0);
    EXPECT_EQ(found->second.Inode, data.st_ino);
    // Some file systems do not tell the type; then the caller asks statx.
    if (found->second.Type != TDirectoryEntryType::Unknown) {
      EXPECT_EQ(found->second.Type, type);
    }
  }
}

TEST_F(DirectoryReaderTest, EmptyFolderEndsAtOnceAndStaysAtTheEnd) {
  TDirectoryHandle handle;
  ASSERT_EQ(handle.Open(fFolder), ERROR_SUCCESS);
  TDirectoryReader reader(handle.Get());
  TDirectoryEntry entry;
  // An empty folder may still yield records for "." and ".."; Next skips them and fills again
  // until getdents64 returns 0.
  EXPECT_EQ(reader.Next(entry), ERROR_NO_MORE_FILES);
  // Answered from fAtEnd, without another system call.
  EXPECT_EQ(reader.Next(entry), ERROR_NO_MORE_FILES);
}

TEST_F(DirectoryReaderTest, FolderLargerThanOneBufferIsListedWhole) {
  constexpr int kCount = 5000;
  // The long names make the records large: 19 bytes of header, 201 to 204 characters and the NUL
  // round up to 224 bytes, so one 64 KiB buffer holds at most 292 of them.
  const std::string padding(200, 'n');
  for (int index = 0; index < kCount; ++index) {
    const int file = ::open(Path(padding + std::to_string(index)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
  }
  std::size_t fills = 0;
  const auto entries = ListAll(fFolder, &fills);
  // ListAll already fails on a name listed twice, so the count and the lookups below show that no
  // entry is lost or repeated where one buffer ends and the next begins.
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kCount));
  for (int index = 0; index < kCount; ++index) {
    ASSERT_TRUE(entries.contains(padding + std::to_string(index))) << index;
  }
  // About 1 MB of records: the buffer was filled many times, not once.
  EXPECT_GT(fills, 10u);
}

TEST_F(DirectoryReaderTest, OpenFailsForWhatIsNoFolder) {
  Write("file", "x");
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("sub", Path("to-sub").c_str()), 0);
  struct Case {
    std::string Path;
    bool FollowLinks;
    std::uint32_t Expected;
  };
  // "to-sub" appears twice to show that followLinks alone decides whether a link to a folder
  // opens. A plain file gives the same error as a path leading through one, while a missing name
  // has its own. The empty path is refused before any system call.
  const Case cases[] = {
      {Path("sub"), true, ERROR_SUCCESS},
      {Path("to-sub"), true, ERROR_SUCCESS},
      {Path("to-sub"), false, ERROR_PATH_NOT_FOUND},
      {Path("missing"), true, ERROR_FILE_NOT_FOUND},
      {Path("file"), true, ERROR_PATH_NOT_FOUND},
      {Path("file/below"), true, ERROR_PATH_NOT_FOUND},
      {"", true, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Path + (item.FollowLinks ? " following" : " not following"));
    TDirectoryHandle handle;
    EXPECT_EQ(handle.Open(item.Path, item.FollowLinks), item.Expected);
    // Open stores the descriptor only after success, so a failed open must leave the handle
    // closed.
    EXPECT_EQ(handle.IsOpen(), item.Expected == ERROR_SUCCESS);
  }
}

TEST_F(DirectoryReaderTest, OpenAtOpensOnlyASubFolderOfThatName) {
  Write("file", "x");
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  // File names are bytes to the kernel; the name has to reach openat without any conversion.
  ASSERT_EQ(::mkdir(Path("caf\xe9").c_str(), 0755), 0);  // Latin-1, no UTF-8
  Write("caf\xe9/inside", "y");
  ASSERT_EQ(::symlink("sub", Path("to-sub").c_str()), 0);
  TDirectoryHandle folder;
  ASSERT_EQ(folder.Open(fFolder), ERROR_SUCCESS);
  struct Case {
    std::string Name;
    std::uint32_t Expected;
  };
  // The two names with ERROR_INVALID_NAME are refused by OpenAt itself, before openat could
  // resolve them.
  const Case cases[] = {
      {"sub", ERROR_SUCCESS},
      {"caf\xe9", ERROR_SUCCESS},
      {"to-sub", ERROR_PATH_NOT_FOUND},  // a link is never followed
      {"file", ERROR_PATH_NOT_FOUND},
      {"missing", ERROR_FILE_NOT_FOUND},
      {"sub/..", ERROR_INVALID_NAME},  // would leave the folder
      {"", ERROR_INVALID_NAME},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name);
    TDirectoryHandle handle;
    EXPECT_EQ(handle.OpenAt(folder.Get(), item.Name), item.Expected);
    EXPECT_EQ(handle.IsOpen(), item.Expected == ERROR_SUCCESS);
  }
  // Reading the one entry back proves that the folder opened is the one with this byte name, not
  // merely that some folder opened.
  TDirectoryHandle latin;
  ASSERT_EQ(latin.OpenAt(folder.Get(), "caf\xe9"), ERROR_SUCCESS);
  TDirectoryReader reader(latin.Get());
  TDirectoryEntry entry;
  ASSERT_EQ(reader.Next(entry), ERROR_SUCCESS);
  EXPECT_EQ(entry.Name, "inside");
  EXPECT_EQ(reader.Next(entry), ERROR_NO_MORE_FILES);
  TDirectoryHandle closed;
  // Any negative folder handle is refused, so AT_FDCWD, a negative number too, cannot turn the
  // call into one relative to the working folder.
  EXPECT_EQ(closed.OpenAt(-1, "sub"), ERROR_INVALID_HANDLE);
}

// Readers made one after another on a thread share a buffer: a reader left
// in the middle of a large folder passes nothing on to the next one.
TEST_F(DirectoryReaderTest, AReaderAfterOneLeftHalfwayListsOnlyItsOwnFolder) {
  ASSERT_EQ(::mkdir(Path("large").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("small").c_str(), 0755), 0);
  const std::string padding(200, 'n');
  // 2000 records of 224 bytes need at least seven fills, so a reader that stops after ten entries
  // leaves both unread records in the buffer and unread entries in the folder.
  for (int index = 0; index < 2000; ++index) Write("large/" + padding + std::to_string(index), "");
  Write("small/only", "");
  // Repeated so that the later rounds begin with a buffer left over from the round before.
  for (int round = 0; round < 3; ++round) {
    {
      TDirectoryHandle handle;
      ASSERT_EQ(handle.Open(Path("large")), ERROR_SUCCESS);
      TDirectoryReader reader(handle.Get());
      TDirectoryEntry entry;
      for (int index = 0; index < 10; ++index) ASSERT_EQ(reader.Next(entry), ERROR_SUCCESS);
    }
    // The reader above has put its buffer, still full of records of "large", into the thread's
    // spare slot, and the reader in ListAll takes it over. Its own fUsed starts at 0, so it fills
    // the buffer before it looks at a record.
    const auto small = ListAll(Path("small"));
    ASSERT_EQ(small.size(), 1u);
    EXPECT_TRUE(small.contains("only"));
    // Two readers alive at once each keep a buffer of their own.
    TDirectoryHandle first;
    TDirectoryHandle second;
    ASSERT_EQ(first.Open(Path("small")), ERROR_SUCCESS);
    ASSERT_EQ(second.Open(Path("large")), ERROR_SUCCESS);
    TDirectoryReader outer(first.Get());
    // The outer reader has emptied the spare slot, so this one allocates. At the end of the round
    // the inner reader goes first and parks its buffer; the outer one finds the slot taken and
    // frees its own.
    TDirectoryReader inner(second.Get());
    TDirectoryEntry entry;
    ASSERT_EQ(inner.Next(entry), ERROR_SUCCESS);
    ASSERT_EQ(outer.Next(entry), ERROR_SUCCESS);
    EXPECT_EQ(entry.Name, "only");
    EXPECT_EQ(outer.Next(entry), ERROR_NO_MORE_FILES);
    // Starts at 1 for the entry read before the outer reader was used; the total shows that the
    // outer reads did not disturb the inner position.
    std::size_t innerCount = 1;
    while (inner.Next(entry) == ERROR_SUCCESS) ++innerCount;
    EXPECT_EQ(innerCount, 2000u);
  }
}

// The open descriptors of this process.
std::size_t OpenDescriptorCount() {
  std::size_t count = 0;
  // The iterator holds a descriptor on /proc/self/fd itself and counts it. That adds the same to
  // every call, so only differences between two counts mean anything.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A folder whose path is longer than PATH_MAX opens and lists as any other,
// holding no more descriptors than a short one, and fails as a short one does.
TEST_F(DirectoryReaderTest, AFolderBeyondThePathLengthLimitOpensAndFailsAsAShortOne) {
  // 30 names of 200 characters and 29 slashes make 6029 characters below the base, more than the
  // 4095 that one open call takes, so OpenFolderPath has to go on in stretches.
  const std::string deepest = Path(testing::MakeDeepFolderChain(fFolder, 30, 200));
  ASSERT_GT(deepest.size(), 6000u);
  Write("file", "x");
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("sub", Path("to-sub").c_str()), 0);
  struct Case {
    std::string Short;
    std::string Deep;
    bool FollowLinks;
  };
  // Each pair names the same kind of thing by a short and by a deep path. No error number is
  // written down: the short path's answer is the expected one. "up" links to the parent folder and
  // so stands for "to-sub", and "file-30" is the file in the deepest folder.
  const Case cases[] = {
      {Path("sub"), deepest, true},
      {Path("sub/"), deepest + "/", true},
      {Path("to-sub"), deepest + "/up", true},
      {Path("to-sub"), deepest + "/up", false},
      {Path("missing"), deepest + "/missing", true},
      {Path("missing/below"), deepest + "/missing/below", true},
      {Path("file"), deepest + "/file-30", true},
      {Path("file/below"), deepest + "/file-30/below", true},
  };
  for (const auto& c : cases) {
    // Keeps the trace readable: 40 characters from the start of the chain and whatever follows the
    // deepest folder, instead of 6000 characters.
    SCOPED_TRACE(c.Deep.substr(fFolder.size()).substr(0, 40) + "..." + c.Deep.substr(deepest.size()) +
                 (c.FollowLinks ? " following" : " not following"));
    TDirectoryHandle shortHandle;
    TDirectoryHandle deepHandle;
    const std::uint32_t expected = shortHandle.Open(c.Short, c.FollowLinks);
    EXPECT_EQ(deepHandle.Open(c.Deep, c.FollowLinks), expected);
    EXPECT_EQ(deepHandle.IsOpen(), expected == ERROR_SUCCESS);
  }

  // Only the final folder may stay open. A descriptor of a stretch on the way that was not closed
  // would show up in the count inside the block or in the one after it.
  const std::size_t before = OpenDescriptorCount();
  {
    TDirectoryHandle handle;
    ASSERT_EQ(handle.Open(deepest), ERROR_SUCCESS);
    EXPECT_EQ(OpenDescriptorCount(), before + 1);
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
  std::map<std::string, TDirectoryEntryType> listed;
  for (const auto& [name, entry] : ListAll(deepest)) listed.emplace(name, entry.Type);
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_TRUE(listed.contains("file-30") && listed.contains("bottom") && listed.contains("up"));

  TDirectoryStream stream;
  // The stream opens through the same OpenFolderPath; an empty folder leaves it exactly the two
  // dot entries.
  ASSERT_EQ(stream.Open(deepest + "/bottom"), ERROR_SUCCESS);
  std::set<std::string> streamed;
  TDirectoryEntry entry;
  while (stream.Next(entry) == ERROR_SUCCESS) streamed.insert(entry.Name);
  EXPECT_EQ(streamed, (std::set<std::string>{".", ".."}));
  EXPECT_EQ(stream.Open(deepest + "/missing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(DirectoryReaderTest, StreamListsEveryEntryWithTheDotEntriesAndStaysAtTheEnd) {
  Write("a.txt", "x");
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("sub", Path("to-sub").c_str()), 0);
  TDirectoryStream stream;
  ASSERT_EQ(stream.Open(fFolder), ERROR_SUCCESS);
  ASSERT_GE(stream.Handle(), 0);
  std::map<std::string, TDirectoryEntryType> seen;
  TDirectoryEntry entry;
  std::uint32_t error;
  while ((error = stream.Next(entry)) == ERROR_SUCCESS) EXPECT_TRUE(seen.emplace(entry.Name, entry.Type).second);
  EXPECT_EQ(error, ERROR_NO_MORE_FILES);
  // A second call past the end must not look like an error: Next clears errno before readdir, so a
  // null record with errno still 0 means the end.
  EXPECT_EQ(stream.Next(entry), ERROR_NO_MORE_FILES);
  using enum TDirectoryEntryType;
  const std::map<std::string, TDirectoryEntryType> expected{
      {".", Folder}, {"..", Folder}, {"a.txt", Regular}, {"sub", Folder}, {"to-sub", SymbolicLink}};
  EXPECT_EQ(seen, expected);
  // What is no folder, and a closed stream.
  EXPECT_EQ(stream.Open(Path("a.txt")), ERROR_PATH_NOT_FOUND);
  // Open closes the running stream before it tries the new path, so after a failure the object is
  // closed and does not go on with the old folder.
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(stream.Handle(), -1);
  EXPECT_EQ(stream.Next(entry), ERROR_INVALID_HANDLE);
  EXPECT_EQ(stream.Open(Path("missing")), ERROR_FILE_NOT_FOUND);
}

TEST_F(DirectoryReaderTest, HandleClosesOnceAndMovesItsDescriptor) {
  int descriptor = -1;
  {
    TDirectoryHandle first;
    ASSERT_EQ(first.Open(fFolder), ERROR_SUCCESS);
    descriptor = first.Get();
    TDirectoryHandle second(std::move(first));
    // The move leaves -1 behind, so the destructor of first closes nothing and the descriptor has
    // a single owner.
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(second.Get(), descriptor);
    EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
    TDirectoryHandle third;
    ASSERT_EQ(third.Open(fFolder), ERROR_SUCCESS);
    const int replaced = third.Get();
    third = std::move(second);
    EXPECT_EQ(third.Get(), descriptor);
    // The number is free only until something else opens a file; nothing does between the
    // assignment and this check.
    EXPECT_EQ(::fcntl(replaced, F_GETFD), -1);  // the one it held was closed
  }
  // Three handles have been destroyed, but only third still held a descriptor, the one that began
  // in first.
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);
}

TEST_F(DirectoryReaderTest, StatusAtAnEntryEqualsStatOfTheSameFile) {
  Write("small", "12345");
  Write("larger", std::string(100000, 'x'));
  Write("empty", "");
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("larger", Path("link").c_str()), 0);
  // A second name for the same inode, so that LinkCount is checked with a value of 2 as well.
  ASSERT_EQ(::link(Path("small").c_str(), Path("hard").c_str()), 0);

  TDirectoryHandle handle;
  ASSERT_EQ(handle.Open(fFolder), ERROR_SUCCESS);
  for (const char* name : {"small", "larger", "empty", "sub", "link", "hard"}) {
    SCOPED_TRACE(name);
    struct stat data {};
    // lstat again, so for "link" the status has to describe the link and not "larger".
    ASSERT_EQ(::lstat(Path(name).c_str(), &data), 0);
    TFileStatus status;
    ASSERT_EQ(QueryFileStatusAt(handle.Get(), name, status), ERROR_SUCCESS);
    EXPECT_EQ(status.Size, static_cast<std::uint64_t>(data.st_size));
    // st_blocks counts units of 512 bytes, whatever block size the file system uses.
    EXPECT_EQ(status.AllocatedSize, static_cast<std::uint64_t>(data.st_blocks) * 512);
    EXPECT_EQ(status.ModifyTime, (TFileTimestamp{data.st_mtim.tv_sec, static_cast<std::uint32_t>(data.st_mtim.tv_nsec), true}));
    // Comparable because both queries read metadata only; reading the content in between could
    // move the access time.
    EXPECT_EQ(status.AccessTime, (TFileTimestamp{data.st_atim.tv_sec, static_cast<std::uint32_t>(data.st_atim.tv_nsec), true}));
    EXPECT_EQ(status.ChangeTime, (TFileTimestamp{data.st_ctim.tv_sec, static_cast<std::uint32_t>(data.st_ctim.tv_nsec), true}));
    EXPECT_EQ(status.Mode, data.st_mode);
    EXPECT_EQ(status.LinkCount, data.st_nlink);
    EXPECT_EQ(status.Inode, data.st_ino);
  }
}

TEST_F(DirectoryReaderTest, StatusAtRefusesWhatIsNoEntryOfTheFolder) {
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  Write("sub/inner", "x");
  TDirectoryHandle handle;
  ASSERT_EQ(handle.Open(fFolder), ERROR_SUCCESS);
  TFileStatus status;
  EXPECT_EQ(QueryFileStatusAt(handle.Get(), "missing", status), ERROR_FILE_NOT_FOUND);
  // The file exists, so this shows that the name is refused for its slash and not because nothing
  // was found.
  EXPECT_EQ(QueryFileStatusAt(handle.Get(), "sub/inner", status), ERROR_INVALID_NAME);
  EXPECT_EQ(QueryFileStatusAt(handle.Get(), "", status), ERROR_INVALID_NAME);
  EXPECT_EQ(QueryFileStatusAt(-1, "sub", status), ERROR_INVALID_HANDLE);
  // Names of every length up to the longest a file system keeps, and beyond.
  for (const std::size_t length : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{254},
                                   std::size_t{255}}) {
    const std::string name(length, 'l');
    // The size equals the length of the name, so the Size check below also tells which file was
    // found.
    Write(name, std::string(length, 'x'));
    SCOPED_TRACE(length);
    ASSERT_EQ(QueryFileStatusAt(handle.Get(), name, status), ERROR_SUCCESS);
    EXPECT_EQ(status.Size, length);
    // A view into a longer text ends where the view ends.
    const std::string longer = name + "tail";
    // If the end of the view were ignored, the name would become "l...ltail", which does not
    // exist, and for 255 characters would be too long as well.
    EXPECT_EQ(QueryFileStatusAt(handle.Get(), std::string_view(longer).substr(0, length), status), ERROR_SUCCESS);
    EXPECT_EQ(status.Size, length);
  }
  EXPECT_EQ(QueryFileStatusAt(handle.Get(), std::string(256, 'l'), status), ERROR_FILENAME_EXCED_RANGE);
  // Longer than a whole path may be, yet answered like the name that is one character too long.
  EXPECT_EQ(QueryFileStatusAt(handle.Get(), std::string(5000, 'l'), status), ERROR_FILENAME_EXCED_RANGE);
}

}  // namespace
}  // namespace qel::platform
