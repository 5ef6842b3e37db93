#include "shell/DriveChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace winerror = platform::winerror;

std::string DriveChecksCommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  if (!pipe) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe.get()) != nullptr) output += buffer;
  return output;
}

// A failed volume query: a refused logon key on a network mount means the
// share is there but wants the user's credentials, which counts as available;
// the same error on a local volume, and every other refusal, does not.
TEST(DriveChecks, FailedVolumeQueryRule) {
  struct TCase {
    int Errno;
    bool NetworkMount;
    std::uint32_t Error;
    bool Available;
  };
  const TCase cases[] = {
      {ENOKEY, true, winerror::ERROR_LOGON_FAILURE, true},
      {EKEYEXPIRED, true, winerror::ERROR_LOGON_FAILURE, true},
      {EKEYREJECTED, true, winerror::ERROR_LOGON_FAILURE, true},
      {ENOKEY, false, platform::WinErrorFromErrno(ENOKEY), false},
      {EACCES, true, winerror::ERROR_ACCESS_DENIED, false},
      {ENOENT, true, winerror::ERROR_FILE_NOT_FOUND, false},
      {EHOSTUNREACH, true, platform::WinErrorFromErrno(EHOSTUNREACH), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Errno) + (c.NetworkMount ? " on a network mount" : " on a local volume"));
    const std::uint32_t error = VolumeQueryError(c.Errno, c.NetworkMount);
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(IsVolumeAvailableAfterError(error), c.Available);
  }
}

TEST(DriveChecks, DriveAvailability) {
  struct TCase {
    const char* Path;
    bool Available;
    std::uint32_t Reason;
  };
  const TCase cases[] = {
      {"\\\\server", true, winerror::ERROR_SUCCESS},  // a server name alone asks no one
      {"\\\\server\\", true, winerror::ERROR_SUCCESS},
      {"/", true, winerror::ERROR_SUCCESS},
      {"/no/such/folder/below/the/root", true, winerror::ERROR_SUCCESS},  // its volume is the root's
      {"C:\\", false, winerror::ERROR_PATH_NOT_FOUND},
      {"q:", false, winerror::ERROR_PATH_NOT_FOUND},
      {"\\\\tolvane-no-such-host\\share\\x", false, winerror::ERROR_BAD_NETPATH},
      {"smb://tolvane-no-such-host/share/", false, winerror::ERROR_BAD_NETPATH},
  };
  for (const TCase& c : cases) {
    std::uint32_t reason = 0xDEAD;
    EXPECT_EQ(IsDriveAvailable(c.Path, false, &reason), c.Available) << c.Path;
    EXPECT_EQ(reason, c.Reason) << c.Path;
    EXPECT_EQ(IsDriveAvailable(c.Path, true), c.Available) << c.Path;
  }
}

TEST(DriveChecks, ExistenceAndSizeOfNames) {
  testing::TTemporaryFolder folder;
  folder.WriteFile("five.txt", "12345");
  std::filesystem::create_directory(folder / "dir");
  folder.WriteFile("star*", "");
  std::filesystem::create_symlink(folder / "missing-target", folder / "dangling");
  struct TCase {
    std::string Path;
    bool Exists;
    std::int64_t Size;
  };
  const TCase cases[] = {
      {folder / "five.txt", true, 5},
      {folder / "dir", true, 0},
      {folder / "dir/", true, 0},
      {folder / "dangling", true, static_cast<std::int64_t>((folder / "missing-target").size())},
      {folder / "missing", false, -1},
      {folder / "st*", false, -1},  // wildcards are plain characters
      {folder / "star*", true, 0},
      {"", false, -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(PathExists(c.Path), c.Exists) << c.Path;
    EXPECT_EQ(GetFileSizeByName(c.Path), c.Size) << c.Path;
  }
  EXPECT_TRUE(PathExists("/"));
}

TEST(DriveChecks, DiskSpaceEqualsWhatDfReports) {
  if (DriveChecksCommandOutput("command -v df").empty()) GTEST_SKIP() << "df is missing";
  testing::TTemporaryFolder folder;
  for (const std::string& path : {folder.Path(), folder.Path() + "/"}) {
    // Other programs write to the same file system: read until two reads agree.
    bool equal = false;
    std::int64_t total = 0;
    std::int64_t free = 0;
    std::int64_t dfTotal = -2;
    std::int64_t dfFree = -2;
    for (int attempt = 0; attempt < 20 && !equal; ++attempt) {
      ASSERT_TRUE(GetDiskSpace(path, total, free));
      std::istringstream df(DriveChecksCommandOutput("df -B1 --output=size,avail '" + folder.Path() + "' | tail -n 1"));
      df >> dfTotal >> dfFree;
      equal = total == dfTotal && free == dfFree;
    }
    EXPECT_EQ(total, dfTotal) << path;
    // Builds beside the test may write all the time: a small difference in
    // free space stays; a wrong unit or the space reserved for root does not
    // fit in it.
    const std::int64_t slack = std::min<std::int64_t>(64ll << 20, total / 200);
    EXPECT_LE(std::llabs(free - dfFree), slack) << path << ": " << free << " / " << dfFree;
  }

  std::int64_t total = 0;
  std::int64_t free = 0;
  std::uint32_t reason = 0;
  EXPECT_FALSE(GetDiskSpace(folder / "missing", total, free, &reason));
  EXPECT_EQ(total, -1);
  EXPECT_EQ(free, -1);
  EXPECT_EQ(reason, winerror::ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace qel
