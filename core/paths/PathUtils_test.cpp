#include "core/paths/PathUtils.h"

#include <gtest/gtest.h>

#include "core/paths/MountTable.h"
#include "core/paths/URL.h"

namespace qel {
namespace {

TEST(TPathUtils, URLAndDriveLetterTests) {
  // A blank may follow the scheme here, unlike in TURL::IsURL.
  EXPECT_TRUE(TPathUtils::IsURL("ab: x"));
  EXPECT_FALSE(TURL::IsURL("ab: x"));
  EXPECT_FALSE(TPathUtils::IsURL("C:\\x"));
  EXPECT_TRUE(TPathUtils::IsURL("file:\\server"));

  EXPECT_TRUE(TPathUtils::StartsWithDriveLetter("C:\\x"));
  EXPECT_TRUE(TPathUtils::StartsWithDriveLetter("c:"));
  EXPECT_FALSE(TPathUtils::StartsWithDriveLetter("1:"));
  EXPECT_FALSE(TPathUtils::StartsWithDriveLetter("C"));
}

TEST(TPathUtils, UnifyPath) {
  struct Case {
    const char* Path;
    const char* Unified;
  };
  const Case cases[] = {
      {"/", "/"},
      {"/data/", "/data"},
      {"/data", "/data"},
      {"smb://srv/share/", "smb://srv/share"},
      {"https://", "https://"},
      {"smb://*", "smb://*"},
      {"\\\\*", "\\\\*"},
  };
  for (const auto& c : cases) EXPECT_EQ(TPathUtils::UnifyPath(c.Path), c.Unified) << c.Path;
}

TEST(TPathUtils, RelativePathsResolveAgainstTheCurrentFolder) {
  const std::string current = TPathUtils::GetCurrentDir();
  ASSERT_TRUE(current.starts_with('/'));
  EXPECT_EQ(TPathUtils::MakeCanonic("rel/./x"), (current == "/" ? "" : current) + "/rel/x");
  EXPECT_EQ(TPathUtils::MakeCanonic("https://h/a/../b"), "https://h/a/../b");
  const std::string drive = TPathUtils::GetCurrentDrive();
  EXPECT_TRUE(current.starts_with(drive)) << drive;
  TScopedMountTable mounts(platform::ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"));
  EXPECT_EQ(TPathUtils::GetCurrentDrive(), "/");
}

}  // namespace
}  // namespace qel
