/*
 * Runs the list's search over real temporary trees and compares the items with what must be found.
 * One helper builds a tree, one asks the system's find for the expected lines, and one brings the
 * list into the same sorted form with folders ending in "/", so that two vectors can be compared.
 * A search answers through callbacks on the event loop, so the tests set OnEndSearch before Search
 * and then process events until a condition holds. The final test needs no disk: it hands mount
 * points to a static function.
 */
#include "shell/controls/FileList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "shell/ChangeNotifier.h"
#include "shell/FileSearchOptions.h"
#include "shell/controls/FileSearchWorker.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// folders x subFolders x files files below root, and a link back to the
// root that a walk must not follow.
void FileSearchTestTree(const std::string& root, int folders, int subFolders, int files) {
  for (int f = 0; f < folders; ++f)
    for (int s = 0; s < subFolders; ++s) {
      const std::string folder = root + "/f" + std::to_string(f) + "/s" + std::to_string(s);
      std::filesystem::create_directories(folder);
      // The temporary stream is closed at the end of the statement, so the content is on its way
      // to disk before the next file is opened.
      for (int i = 0; i < files; ++i) std::ofstream(folder + "/file" + std::to_string(i) + ".txt") << i;
    }
  // The link is put into f0, so folders and subFolders must be at least 1. A walk that followed it
  // would come back to root and find f0/loop/f0 and so on.
  std::filesystem::create_directory_symlink(root, root + "/f0/loop");
}

// Real folders are printed with a trailing "/", everything else without. find does not follow
// links here, so f0/loop is of type l and comes out like a file. -mindepth 1 leaves out root
// itself, and root must hold no single quote because the shell command quotes it with them.
std::vector<std::string> FileSearchTestFind(const std::string& root) {
  const std::string command = "find '" + root + "' -mindepth 1 \\( -type d -printf '%p/\\n' \\) -o -print";
  std::vector<std::string> lines;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  char buffer[4096];
  // fgets hands over at most 4095 characters at a time, so a path must be shorter and free of line
  // breaks to stay one entry.
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  ::pclose(pipe);
  // find lists in directory order; sorting by bytes here and in FileSearchTestPaths makes the
  // order of arrival irrelevant.
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> FileSearchTestPaths(const TQelFileList& list) {
  std::vector<std::string> paths;
  for (int i = 0; i < list.ItemCount(); ++i)
    paths.push_back(list.FileItem(i).GetPath() + (list.FileItem(i).IsFolder() ? "/" : ""));
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(FileListSearch, FindsExactlyWhatFindListsInBatchesOfAtMostOnePer400Ms) {
  const testing::TTemporaryFolder folder;
  FileSearchTestTree(folder.Path(), 20, 10, 100);  // 20,000 files
  const std::vector<std::string> expected = FileSearchTestFind(folder.Path());
  // 20 x 10 x 100 files, 20 folders f0 to f19, 20 x 10 folders s0 to s9 and the one link make
  // 20,221 entries. A failed find gives an empty vector and stops the test here.
  ASSERT_EQ(expected.size(), 20000U + 20U + 200U + 1U);

  TQelFileList list;
  bool ended = false;
  int progress = 0;
  list.OnEndSearch = [&] { ended = true; };
  list.OnSearchProgress = [&](const std::string& path) {
    ++progress;
    EXPECT_TRUE(path.starts_with(folder.Path())) << path;
  };
  const auto started = steady_clock::now();
  list.Search(folder.Path());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return ended; }, std::chrono::seconds(120)));
  const auto elapsed = std::chrono::duration_cast<milliseconds>(steady_clock::now() - started).count();
  EXPECT_EQ(FileSearchTestPaths(list), expected);
  // One batch may come at once and one more after each full 400 ms. For a search of 1,000 ms, 1000
  // / 400 + 1 allows 3 batches.
  EXPECT_LE(list.SearchStatistics().Flushes, elapsed / 400 + 1) << elapsed << " ms";
  EXPECT_GE(list.SearchStatistics().Flushes, 1);
  // A search that needs a single batch may end before it reports any progress, so progress is
  // asked for only from two batches on.
  if (list.SearchStatistics().Flushes > 1) EXPECT_GT(progress, 0);
  EXPECT_EQ(list.ItemCount(), static_cast<int>(expected.size())) << "no slice of a batch is lost or added twice";
}

TEST(FileListSearch, StopCancelsTheWalkAtOnceAndNothingArrivesAfterwards) {
  const testing::TTemporaryFolder folder;
  // 40 x 10 x 100 gives 40,000 files, twice the tree above, to keep the walk busy beyond its first
  // batch.
  FileSearchTestTree(folder.Path(), 40, 10, 100);
  TQelFileList list;
  bool ended = false;
  list.OnEndSearch = [&] { ended = true; };
  list.Search(folder.Path());
  // Stop has to meet a walk that is under way, so the test waits for the first items and not for
  // the end.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ItemCount() > 0; }));
  // An optimised build may walk the whole tree before its first batch.
  if (ended || !list.IsSearching()) GTEST_SKIP() << "the walk ended before its first batch arrived";
  const auto before = steady_clock::now();
  list.Stop();
  EXPECT_LT(std::chrono::duration_cast<milliseconds>(steady_clock::now() - before).count(), 1000);
  EXPECT_FALSE(list.IsSearching());
  const int count = list.ItemCount();
  // 600 ms is longer than the 400 ms between batches, so a batch still on its way would show in
  // the count.
  PumpMainThreadQueue(milliseconds(600));
  EXPECT_EQ(list.ItemCount(), count) << "a cancelled worker flushes nothing";
  EXPECT_LT(count, 40000);
  // OnEndSearch reports a walk that came to its end; a stopped one stays silent.
  EXPECT_FALSE(ended);
  list.Stop();  // twice is harmless
}

TEST(FileListSearch, AddsFilesMadeAfterwardsOncePerSecondAndNotAboveFiveThousandItems) {
  const testing::TTemporaryFolder folder;
  std::ofstream(folder / "first.txt") << "x";
  TQelFileList list;
  bool ended = false;
  list.OnEndSearch = [&] { ended = true; };
  list.Search(folder.Path());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return ended; }));
  ASSERT_EQ(list.ItemCount(), 1);
  // The folder is watched only some time after the search ended. A file made before the
  // registration could go unnoticed.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ChangeNotifier().RegisteredCount() > 0; }));
  // Lets more than a second pass, so that the one lookup allowed per second is free for a.txt.
  PumpMainThreadQueue(milliseconds(1100));

  std::ofstream(folder / "a.txt") << "x";
  std::ofstream(folder / "b.txt") << "x";
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.IsItemInList(folder / "a.txt"); }));
  PumpMainThreadQueue(milliseconds(300));
  EXPECT_FALSE(list.IsItemInList(folder / "b.txt")) << "a second creation within a second is not looked up";

  // Above 5000 items nothing is looked up.
  std::vector<std::string> many;
  // These names are not created on disk. With first.txt and a.txt already listed, the 5,000
  // additions bring the list above the limit.
  for (int i = 0; i < 5000; ++i) many.push_back(folder / ("virtual" + std::to_string(i)));
  list.AddStrings(many, false);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ItemCount() > 5000; }));
  // With the one-second pause over, the number of items is the only reason left for c.txt to stay
  // out.
  PumpMainThreadQueue(milliseconds(1100));
  std::ofstream(folder / "c.txt") << "x";
  PumpMainThreadQueue(milliseconds(1500));
  EXPECT_FALSE(list.IsItemInList(folder / "c.txt"));
}

// The paths a search of folder finds with the options.
std::vector<std::string> FileSearchTestSearch(const std::string& folder, const TQelSearchOptions& options) {
  TQelFileList list;
  list.SearchOptions().Assign(options);
  bool ended = false;
  list.OnEndSearch = [&] { ended = true; };
  list.Search(folder);
  // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and this
  // function returns one.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return ended; }));
  return FileSearchTestPaths(list);
}

TEST(FileListSearch, AWalkWithoutSizesOrDatesFindsWhatAWalkReadingEveryStatusFinds) {
  // Criteria without sizes and dates take what the listing tells; a size
  // bound that passes everything makes the walk read every entry's status.
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "sub/.hidden folder/deeper");
  std::filesystem::create_directories(folder / "locked");
  folder.WriteFile("plain.txt", "x");
  folder.WriteFile(".hidden.txt", "x");
  folder.WriteFile("sub/.hidden folder/deeper/inside.txt", "x");
  folder.WriteFile("locked/behind.txt", "x");
  std::filesystem::create_symlink(folder / "plain.txt", folder / "link to file");
  std::filesystem::create_directory_symlink(folder / "sub", folder / "link to folder");
  std::filesystem::create_symlink(folder / "missing", folder / ".dangling");
  // Listed but not searched (without the right to search it, unless run
  // as root): its entries are passed over.
  std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_read);
  struct TCase {
    const char* Name;
    TFilesFolders FilesAndFolders;
    bool IncludeHidden;
    const char* Filter;
  };
  const std::vector<TCase> cases = {
      {"everything", TFilesFolders::ffFilesAndFolders, true, "*"},
      {"no hidden", TFilesFolders::ffFilesAndFolders, false, "*"},
      {"files only", TFilesFolders::ffFilesOnly, true, "*"},
      {"folders only", TFilesFolders::ffFoldersOnly, false, "*"},
      {"pattern", TFilesFolders::ffFilesAndFolders, true, "*.txt"},
  };
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    TQelSearchOptions listed;
    listed.SetFilesAndFolders(testCase.FilesAndFolders);
    listed.SetIncludeHidden(testCase.IncludeHidden);
    listed.SetFilter(testCase.Filter);
    // Checks the premise of the comparison: unless the two option sets differ in this answer, both
    // searches would take the same route.
    ASSERT_FALSE(listed.ReadsSizesOrDates());
    TQelSearchOptions statused;
    statused.Assign(listed);
    statused.SetMaxFileSize(std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(statused.ReadsSizesOrDates());
    const std::vector<std::string> found = FileSearchTestSearch(folder.Path(), listed);
    EXPECT_EQ(found, FileSearchTestSearch(folder.Path(), statused));
    // Two empty results would be equal too and prove nothing.
    EXPECT_FALSE(found.empty());
  }
  // The first case, written out: links are files, never walked into.
  const auto everything = FileSearchTestSearch(folder.Path(), [] {
    TQelSearchOptions options;
    options.SetIncludeHidden(true);
    return options;
  }());
  // Permission bits do not keep root out of a folder, so root also finds the file behind the
  // locked one.
  const bool root = ::geteuid() == 0;
  std::vector<std::string> expected = {folder / ".dangling", folder / ".hidden.txt", folder / "link to file",
                                       folder / "link to folder", folder / "locked/",
                                       folder / "plain.txt", folder / "sub/", folder / "sub/.hidden folder/",
                                       folder / "sub/.hidden folder/deeper/",
                                       folder / "sub/.hidden folder/deeper/inside.txt"};
  if (root) expected.push_back(folder / "locked/behind.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(everything, expected);
  // behind.txt can be removed again only with write and search rights on its folder.
  std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
}

TEST(FileListSearch, SearchRootsAreTheMountPointsNotInsideAnother) {
  EXPECT_EQ(TQelFileSearch::SearchRoots({"/", "/home", "/boot/efi"}), std::vector<std::string>{"/"});
  // The second "/mnt/a" is dropped as a duplicate and "/mnt/a/inner" as part of "/mnt/a".
  // "/mnt/ab" stays, since it shares only the beginning of a name. The answer is sorted and each
  // root ends in "/".
  EXPECT_EQ(TQelFileSearch::SearchRoots({"/mnt/b", "/mnt/a", "/mnt/a/inner", "/mnt/ab", "/mnt/a"}),
            (std::vector<std::string>{"/mnt/a/", "/mnt/ab/", "/mnt/b/"}));
  EXPECT_TRUE(TQelFileSearch::SearchRoots({}).empty());
}

}  // namespace
}  // namespace qel
