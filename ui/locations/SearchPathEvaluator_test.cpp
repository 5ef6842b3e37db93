#include "ui/locations/SearchPathEvaluator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/paths/MountTable.h"
#include "core/threading/QuietEnvironment.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using TPaths = std::vector<std::string>;

platform::TMountEntry EvaluatorTestMount(std::string mountPoint) {
  platform::TMountEntry mount;
  mount.MountPoint = std::move(mountPoint);
  mount.FileSystemType = "ext4";
  mount.Source = "/dev/sda1";
  return mount;
}

// A user in a temporary folder: home with user folders, the desktop's
// configuration and data folders, and folders outside the home. The
// temporary folder is a volume of its own, so that folders in it never
// fold onto a parent above it.
class SearchPathEvaluatorTest : public ::testing::Test {
 protected:
  SearchPathEvaluatorTest() {
    for (const char* folder : {"home/Documents", "home/Downloads", "home/Music", "config/gtk-3.0", "data",
                               "work/proj", "work/empty", "work/app.d", "srv/one", "srv/two"})
      std::filesystem::create_directories(fRoot / folder);
    for (const char* file : {"home/Documents/d.txt", "home/Downloads/d.bin", "work/proj/p.txt", "work/app.d/a",
                             "srv/one/1.txt", "srv/two/2.txt"})
      (void)fRoot.WriteFile(file, "x");
    (void)fRoot.WriteFile("config/user-dirs.dirs",
                          "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                          "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  }

  void WriteBookmarks(const std::string& text) const { (void)fRoot.WriteFile("config/gtk-3.0/bookmarks", text); }
  void WriteRecent(const std::string& text) const { (void)fRoot.WriteFile("data/recently-used.xbel", text); }
  [[nodiscard]] std::string Url(const std::string& relative) const { return "file://" + (fRoot / relative); }

  const testing::TTemporaryFolder fRoot;
  const testing::TQuietScopedEnvironment fHome{"HOME", fRoot / "home"};
  const testing::TQuietScopedEnvironment fConfig{"XDG_CONFIG_HOME", fRoot / "config"};
  const testing::TQuietScopedEnvironment fData{"XDG_DATA_HOME", fRoot / "data"};
  const TScopedMountTable fMounts{{EvaluatorTestMount("/"), EvaluatorTestMount(fRoot.Path())}};
};

TEST_F(SearchPathEvaluatorTest, ProposesUserFoldersBookmarksAndFoldedRecentFolders) {
  WriteBookmarks(Url("work/proj") + " Project\n" + Url("work/empty") + "\n" + Url("work/app.d") + "\n");
  WriteRecent("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n"
              "<bookmark href=\"" + Url("work/proj/p.txt") + "\"/>\n"
              "<bookmark href=\"" + Url("srv/one/1.txt") + "\"/>\n"
              "<bookmark href=\"" + Url("srv/two/2.txt") + "\"/>\n"
              "<bookmark href=\"" + Url("gone/missing.txt") + "\"/>\n"
              "</xbel>\n");
  TSearchPathEvaluator evaluator(true, {});
  // The user folders with entries, the bookmark that is also recent, and the
  // two recent folders folded into their parent. Not proposed: the empty
  // Music folder and bookmark, a folder name with an extension, a folder
  // that is gone.
  EXPECT_EQ(evaluator.GetTopPaths(""), (TPaths{fRoot / "home/Documents", fRoot / "home/Downloads",
                                               fRoot / "work/proj", fRoot / "srv"}));
  EXPECT_EQ(evaluator.GetScore(fRoot / "home/Documents"), 100);
  EXPECT_EQ(evaluator.GetScore(fRoot / "work/proj"), 10);
  EXPECT_EQ(evaluator.GetScore(fRoot / "srv"), 7);
  EXPECT_EQ(evaluator.GetScore(fRoot / "srv/one"), 0);
}

TEST_F(SearchPathEvaluatorTest, DamagedSourcesAreSkipped) {
  WriteBookmarks(std::string("\xff\xfe garbage\nfile:///%%%\n") + std::string(5000, 'a') + "\n" + Url("work/proj"));
  WriteRecent("<xbel><bookmark href=\"" + Url("srv/one/1.txt") + "\">");  // cut off
  TSearchPathEvaluator evaluator(true, {});
  EXPECT_EQ(evaluator.GetTopPaths(""), (TPaths{fRoot / "home/Documents", fRoot / "home/Downloads",
                                               fRoot / "work/proj"}));
}

TEST_F(SearchPathEvaluatorTest, NothingQualifyingGivesTheHomeFolder) {
  std::filesystem::remove(fRoot / "config/user-dirs.dirs");
  TSearchPathEvaluator evaluator(true, {});
  EXPECT_EQ(evaluator.GetTopPaths("https://sites.example"), TPaths{fRoot / "home"});
}

TEST(SearchPathEvaluatorCleanUp, DropsPathsBelowEarlierOnes) {
  TPaths paths = {"/srv/a/b", "/srv", "/data", "/srv2", "/data/x", "/srv"};
  TSearchPathEvaluator::CleanUpUpdatedPaths(paths, false);
  EXPECT_EQ(paths, (TPaths{"/data", "/srv", "/srv", "/srv2"}));
  TPaths sorted = {"/a", "/a/b", "/c"};
  EXPECT_EQ(TSearchPathEvaluator::CleanUpUpdatedPaths(sorted, true), (TPaths{"/a", "/c"}));
}

}  // namespace
}  // namespace qel
