/*
 * Runs the temporary file functions against the real file system, with the environment pointed at
 * a folder of the test's own. The fixture switches the runtime folder off, so paths come from
 * TMPDIR unless a test sets another variable. The clean-up list belongs to the whole process and
 * outlives each test, which is why tests look for their own paths in it instead of comparing the
 * list. The last two tests use TTemporaryFile, whose files are not in that list.
 */
#include "core/files/TemporaryFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "core/Exceptions.h"
#include "core/files/FilesTesting.h"
#include "core/paths/Path.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using testing::ModeOf;
using testing::PathExists;
using testing::TScopedEnvironment;
using testing::TTemporaryFolder;

// Searches a copy of the list for exactly this text, so a folder has to be given without its
// trailing slash.
bool IsListed(const std::string& path) {
  const auto list = TTemporaryFiles::CleanupList();
  return std::find(list.begin(), list.end(), path) != list.end();
}

class TemporaryFilesTest : public ::testing::Test {
 protected:
  // Temporary files go below a folder of the test's own.
  TemporaryFilesTest()
      : fRuntime("XDG_RUNTIME_DIR", std::nullopt), fTemp("TMPDIR", fFolder.Path()) {}
  // The order of these members matters: the folder must exist before its path goes into TMPDIR,
  // and as members are destroyed in reverse, both variables are dealt with before the folder goes.
  TTemporaryFolder fFolder;
  TScopedEnvironment fRuntime;
  TScopedEnvironment fTemp;
};

TEST_F(TemporaryFilesTest, NamesAreCreatedPrivatelyWithTheirExtension) {
  const std::string first = TTemporaryFiles::Get("txt");
  const std::string second = TTemporaryFiles::Get(".txt");
  const std::string bare = TTemporaryFiles::Get("");
  EXPECT_TRUE(first.ends_with(".txt"));
  EXPECT_FALSE(first.ends_with("..txt"));
  EXPECT_TRUE(second.ends_with(".txt"));
  EXPECT_FALSE(second.ends_with("..txt"));
  EXPECT_EQ(TPath::ExtractFileName(bare).find('.'), std::string::npos);
  EXPECT_NE(first, second);
  // A search from the end that may start only at position 0 is a test for a prefix.
  EXPECT_EQ(TPath::ExtractFileName(first).rfind("qel_", 0), 0u);
  // Created at once, only for this user, in a folder only this user enters.
  ASSERT_TRUE(PathExists(first));
  EXPECT_EQ(ModeOf(first), 0600u);
  const std::string userFolder = TTemporaryFiles::GetUserTempPath();
  // ExtractFilePath gives the folder without its trailing slash, GetUserTempPath with it. The
  // equality also shows that a second call accepts the folder the first one made.
  EXPECT_EQ(TPath::ExtractFilePath(first) + "/", userFolder);
  EXPECT_EQ(userFolder.rfind(fFolder.Path() + "/tolvane-", 0), 0u) << userFolder;
  EXPECT_EQ(ModeOf(userFolder.substr(0, userFolder.size() - 1)), 0700u);
  EXPECT_TRUE(IsListed(first));
  EXPECT_TRUE(IsListed(second));
  EXPECT_EQ(TTemporaryFiles::GetSysTempPath(), fFolder.Path() + "/");
}

TEST_F(TemporaryFilesTest, ManyNamesOnOneThreadAndAcrossThreadsDiffer) {
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) names.push_back(TTemporaryFiles::Get("tmp"));
  std::thread other([&] { names.push_back(TTemporaryFiles::Get("tmp")); });
  // Joined before the names are touched again, so the two threads do not use the vector at the
  // same time.
  other.join();
  // Sorting puts equal names side by side, where adjacent_find sees them; 51 names are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST_F(TemporaryFilesTest, AForeignFolderOfTheUsersNameIsNotUsed) {
  const uid_t user = ::geteuid();
  // Someone else's folder with the name this user would take.
  const std::string userName = TPath::ExtractFileName(
      TTemporaryFiles::GetUserTempPath().substr(0, TTemporaryFiles::GetUserTempPath().size() - 1));
  const std::string taken = fFolder / userName;
  // Works because the folder is still empty: asking for the path creates no file in it.
  ASSERT_EQ(::rmdir(taken.c_str()), 0);
  ASSERT_EQ(::mkdir(taken.c_str(), 0777), 0);
  // Giving a folder to another user takes the rights of root or the like; without them the test
  // ends here. Root itself uses 65534, other users the number after their own.
  ASSERT_EQ(::chown(taken.c_str(), user == 0 ? 65534 : user + 1, 65534), 0);
  const std::string folder = TTemporaryFiles::GetUserTempPath();
  EXPECT_NE(folder, taken + "/");
  EXPECT_EQ(folder.rfind(taken + "-", 0), 0u) << folder;
  // A link of that name is refused too.
  ASSERT_EQ(::rmdir(taken.c_str()), 0);
  // The link leads to a folder that this user does own, so only the fact that it is a link can
  // make the name unfit.
  ASSERT_EQ(::symlink(fFolder.Path().c_str(), taken.c_str()), 0);
  EXPECT_NE(TTemporaryFiles::GetUserTempPath(), taken + "/");
}

TEST_F(TemporaryFilesTest, RuntimeFolderIsPreferred) {
  const std::string runtime = fFolder / "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  // Overrides the fixture's setting until the end of this test. The folder below has no user name
  // in it, unlike the one in the shared temporary folder.
  TScopedEnvironment set("XDG_RUNTIME_DIR", runtime);
  EXPECT_EQ(TTemporaryFiles::GetUserTempPath(), runtime + "/tolvane/");
  const std::string name = TTemporaryFiles::Get("x");
  EXPECT_EQ(name.rfind(runtime + "/tolvane/qel_", 0), 0u);
}

TEST_F(TemporaryFilesTest, ForExecutionUsesTheApplicationDataFolder) {
  TScopedEnvironment config("XDG_CONFIG_HOME", fFolder / "config");
  // The application-data path is dropped before the call so that the new XDG_CONFIG_HOME counts,
  // and again afterwards so that later tests do not get a path inside this test's folder.
  TPath::InvalidateCommonAppDataPath();
  const std::string name = TTemporaryFiles::Get("sh", {TTemporaryFilesOption::ForExecution});
  TPath::InvalidateCommonAppDataPath();
  EXPECT_EQ(name.rfind(fFolder / "config/", 0), 0u) << name;
  EXPECT_TRUE(PathExists(name));
}

TEST_F(TemporaryFilesTest, DeleteOnRestartIsLoggedAndNotListed) {
  const std::string name = TTemporaryFiles::Get("log", {TTemporaryFilesOption::DeleteOnRestart});
  EXPECT_TRUE(PathExists(name));
  // As the list does not hold the file, the test has to remove it itself.
  EXPECT_FALSE(IsListed(name));
  ::unlink(name.c_str());
}

TEST_F(TemporaryFilesTest, ReadableNamesAndUniqueFolders) {
  const std::string first = TTemporaryFiles::Get("csv", "Export", false);
  EXPECT_EQ(TPath::ExtractFileName(first), "Export.csv");
  // The first file still exists, since creation and not just naming reserves it, so the second
  // gets a number.
  const std::string second = TTemporaryFiles::Get("csv", "Export", false);
  EXPECT_EQ(TPath::ExtractFileName(second), "Export (1).csv");
  EXPECT_TRUE(IsListed(first));
  EXPECT_TRUE(IsListed(second));

  const std::string inFolder1 = TTemporaryFiles::Get("csv", "Export", true);
  const std::string inFolder2 = TTemporaryFiles::Get("csv", "Export", true);
  EXPECT_EQ(TPath::ExtractFileName(inFolder1), "Export.csv");
  // Both files keep the plain name because each has a folder to itself.
  EXPECT_NE(TPath::ExtractFilePath(inFolder1), TPath::ExtractFilePath(inFolder2));
  EXPECT_TRUE(IsListed(TPath::ExtractFilePath(inFolder1)));
  EXPECT_EQ(ModeOf(TPath::ExtractFilePath(inFolder1)), 0700u);
  // No extension: the dot is written all the same.
  EXPECT_TRUE(TTemporaryFiles::Get("", "Plain", false).ends_with("/Plain."));
}

TEST_F(TemporaryFilesTest, CleanUpDeletesFilesAndFolders) {
  const std::string file = TTemporaryFiles::Get("txt");
  const std::string inFolder = TTemporaryFiles::Get("csv", "X", true);
  const std::string folder = TPath::ExtractFilePath(inFolder);
  // This file is registered nowhere; it can only disappear together with its folder.
  testing::WriteFileBytes(folder + "/extra", "x");
  ::chmod(file.c_str(), 0400);
  // The list holds the folder and then the file inside it, so this also covers an entry that is
  // gone by the time its turn comes. The read-only mode does not matter, as deleting needs rights
  // on the folder.
  TTemporaryFiles::CleanUp();
  EXPECT_FALSE(PathExists(file));
  EXPECT_FALSE(PathExists(folder));
  EXPECT_TRUE(TTemporaryFiles::CleanupList().empty());
}

TEST_F(TemporaryFilesTest, TemporaryFileDeletesItselfAndIsAStream) {
  std::string path;
  {
    const auto file = TTemporaryFile::Construct("bin");
    path = file->GetFilePath();
    EXPECT_TRUE(PathExists(path));
    EXPECT_FALSE(IsListed(path));
    // ITemporaryFile does not derive from IStream; the cast goes across to the other base of the
    // same object and shares its ownership.
    const auto stream = std::dynamic_pointer_cast<IStream>(file);
    ASSERT_TRUE(stream);
    std::uint32_t written = 0;
    EXPECT_EQ(stream->Write("hello", 5, &written), S_OK);
    EXPECT_EQ(written, 5u);
    // Set to a value the call would not give, so that a position left unwritten shows up.
    std::uint64_t position = 99;
    EXPECT_EQ(stream->Seek(1, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position, 1u);
    char buffer[8] = {};
    std::uint32_t read = 0;
    // From position 1 only 4 of the 5 bytes are left. Fewer than the 8 asked for gives S_FALSE,
    // which is still a success code, and the count tells how much of the buffer is valid.
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(std::string(buffer, read), "ello");
    TStatStg stat;
    EXPECT_EQ(stream->Stat(stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.Size, 5u);
    EXPECT_EQ(stat.Name, path);
    EXPECT_EQ(stream->SetSize(2), S_OK);
    EXPECT_EQ(stream->Stat(stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.Size, 2u);
    EXPECT_EQ(stat.Name, "");
    EXPECT_EQ(stream->LockRegion(0, 1, LOCK_WRITE), S_OK);
    EXPECT_EQ(stream->UnlockRegion(0, 1, LOCK_WRITE), S_OK);
    EXPECT_EQ(stream->Commit(0), S_OK);
    std::shared_ptr<IStream> clone;
    EXPECT_EQ(stream->Clone(clone), E_NOTIMPL);
  }
  // Both references, file and stream, ended with the block; one of them still alive would have
  // kept the file.
  EXPECT_FALSE(PathExists(path));
}

TEST_F(TemporaryFilesTest, StreamOfAMissingFileRaisesOnFirstUse) {
  // The constructor only stores the path, so a missing file is no error yet.
  const auto file = New<TTemporaryFile>(fFolder / "missing.bin");
  std::uint32_t read = 0;
  char buffer[4];
  try {
    (void)file->Read(buffer, 4, &read);
    // Reached only when Read returned instead of raising.
    FAIL();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_FILE_NOT_FOUND);
  }
  // Wrapping an existing path deletes it on release, read-only or not.
  const std::string existing = fFolder.WriteFile("wrapped", "x");
  ::chmod(existing.c_str(), 0400);
  { const auto wrapped = New<TTemporaryFile>(existing); }
  // The object was released without a stream ever being opened, so deletion does not depend on
  // earlier use.
  EXPECT_FALSE(PathExists(existing));
}

}  // namespace
}  // namespace qel
