/*
 * Checks on a real file system that the profile folder is made private or refused. The fixture
 * points XDG_CACHE_HOME into a temporary folder, so PrepareWebViewProfileFolder works there and
 * not in the user's cache. The tests prepare what the function finds, call it, then compare the
 * returned path and the modes on disk.
 */
#include "ui/web/WebProfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ProductInfo.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace stdfs = std::filesystem;

unsigned ModeOf(const std::string& path) {
  // lstat does not follow a link, so a link's own mode is reported. A failed call gives 0, which
  // can never pass for 0700.
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class WebProfileTest : public ::testing::Test {
 protected:
  // The order of these members matters: each initializer below uses fFolder or the member before
  // it.
  testing::TTemporaryFolder fFolder;
  testing::TScopedEnvironment fCache{"XDG_CACHE_HOME", fFolder / "cache"};
  const std::string fProduct = fFolder / ("cache/" + TProductInfo::ProductName());
  const std::string fProfile = fProduct + "/WebView";
};

TEST_F(WebProfileTest, LiesInTheUsersCacheFolderThatOnlyTheUserEnters) {
  // The cache folder itself may not exist yet.
  EXPECT_EQ(PrepareWebViewProfileFolder(), fProfile);
  EXPECT_EQ(ModeOf(fProduct), 0700u);
  EXPECT_EQ(ModeOf(fProfile), 0700u);
  EXPECT_EQ(fProfile.rfind(fFolder / "cache/", 0), 0u);
}

TEST_F(WebProfileTest, FoldersLeftOpenToOthersAreNarrowed) {
  stdfs::create_directories(fProfile);
  for (const std::string& path : {fProduct, fProfile}) ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
  EXPECT_EQ(PrepareWebViewProfileFolder(), fProfile);
  EXPECT_EQ(ModeOf(fProduct), 0700u);
  EXPECT_EQ(ModeOf(fProfile), 0700u);
}

TEST_F(WebProfileTest, AFolderOfThatNameThatIsNotTheUsersOwnIsNotUsed) {
  struct TCase {
    const char* name;
    std::function<void()> plant;
  };
  const std::string elsewhere = fFolder / "elsewhere";
  const std::vector<TCase> cases{
      {"a link to another folder",
       [&] {
         stdfs::create_directories(fProduct);
         stdfs::create_directories(elsewhere);
         stdfs::create_directory_symlink(elsewhere, fProfile);
       }},
      {"a file", [&] {
         stdfs::create_directories(fProduct);
         std::ofstream(fProfile) << "x";
       }},
  };
  for (const TCase& c : cases) {
    // Removing the cache tree deletes the planted link but not its target, which lies outside it
    // and is still there for the check after the loop.
    stdfs::remove_all(fFolder / "cache");
    c.plant();
    EXPECT_EQ(PrepareWebViewProfileFolder(), "") << c.name;
  }
  // Had the link been followed, the folder it points to would have been narrowed to 0700.
  EXPECT_NE(ModeOf(elsewhere), 0700u);
}

TEST_F(WebProfileTest, AFolderOfAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  stdfs::create_directories(fProfile);
  ASSERT_EQ(::chown(fProfile.c_str(), 65534, 65534), 0);
  EXPECT_EQ(PrepareWebViewProfileFolder(), "");
}

}  // namespace
}  // namespace qel
