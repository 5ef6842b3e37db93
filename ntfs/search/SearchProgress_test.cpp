/*
 * Drives TSearchProgress by hand, with no search behind it: estimates go in through SetEstimate or
 * a stub root, records are counted one by one, and GetPercent is read in between. The cases cover
 * the filter flags, the marquee counter, replacing and clearing estimates, and counting from
 * several threads.
 */
#include "ntfs/search/SearchProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "ntfs/roots/MftRoot.h"

namespace qel {
namespace {

// A root whose estimates the test sets.
class TEstimatedProgressRoot : public THierarchicalMftRoot {
 public:
  TEstimatedProgressRoot(std::int32_t files, std::int32_t folders)
      : THierarchicalMftRoot("/mnt/progress"), fFiles(files), fFolders(folders) {}
  std::int32_t GetEstimatedFileCount() override { return fFiles; }
  std::int32_t GetEstimatedFolderCount() override { return fFolders; }

 private:
  const std::int32_t fFiles;
  const std::int32_t fFolders;
};

std::shared_ptr<IHierarchicalRoot> ProgressRootWithEstimates(std::int32_t files, std::int32_t folders) {
  return New<TEstimatedProgressRoot>(files, folders);
}

TEST(SearchProgress, PercentOfTestedRecordsOnceEveryRootHasAnEstimate) {
  struct TCase {
    const char* Name;
    int Files, Folders;
    TSearchFilterFlags Flags;
    int Tested;
    int Percent;
  };
  // Percent is Tested over the estimates the flags select: 600 of 1000 + 200 gives 50, and 1500 of
  // 1000 gives 150, not capped. In the last case the 1000 files do not help, because the flags ask
  // for folders and that estimate is 0.
  const TCase cases[] = {
      {"files only", 1000, 200, {TSearchFilterFlag::FilesFilter}, 250, 25},
      {"files and folders", 1000, 200, {TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter}, 600, 50},
      {"a fill adds records beyond the estimate", 1000, 0, {TSearchFilterFlag::FilesFilter}, 1500, 150},
      {"no folder estimate", 1000, 0, {TSearchFilterFlag::FoldersFilter}, 10, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSearchProgress progress;
    // Raised before the root is added, so that the first check sees -1 although the estimate and
    // the tested records are already in.
    progress.IncMarquee();
    progress.AddRoot(ProgressRootWithEstimates(c.Files, c.Folders), c.Flags);
    for (int i = 0; i < c.Tested; ++i) progress.IncSearched();
    EXPECT_EQ(progress.GetPercent(), -1) << "the root's work item has not started";
    progress.DecMarquee();
    EXPECT_EQ(progress.GetPercent(), c.Percent);
  }
}

TEST(SearchProgress, EstimatesAreReplacedByKeyAndClearedTogether) {
  TSearchProgress progress;
  EXPECT_EQ(progress.GetPercent(), -1);
  progress.SetEstimate("/mnt/a", 400);
  progress.SetEstimate("/mnt/a", 100);
  progress.SetEstimate("/mnt/b", 100);
  // 50 of 100 + 100 gives 25; had the 400 stayed in the sum, the result would be lower.
  for (int i = 0; i < 50; ++i) progress.IncSearched();
  EXPECT_EQ(progress.GetPercent(), 25) << "only the second value of a key counts";
  progress.AddRoot(ProgressRootWithEstimates(10, 0), {TSearchFilterFlag::FoldersFilter});
  EXPECT_EQ(progress.GetPercent(), -1) << "a root without estimate makes it indeterminate";
  // The sum is now 100 + 150, and 50 of 250 gives 20: the indeterminate state left by AddRoot
  // lasts until the next estimate.
  progress.SetEstimate("/mnt/b", 150);
  EXPECT_EQ(progress.GetPercent(), 20) << "the next estimate sums the dictionary again";
  progress.Clear();
  EXPECT_EQ(progress.GetPercent(), -1);
}

// 8 threads of 1000 records make up the 8000 expected. A marquee count left above zero would show
// as -1.
TEST(SearchProgress, CountsFromManyThreadsAtOnce) {
  TSearchProgress progress;
  progress.SetEstimate("/mnt/a", 8000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&progress] {
      progress.IncMarquee();
      for (int i = 0; i < 1000; ++i) progress.IncSearched();
      progress.DecMarquee();
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(progress.GetPercent(), 100);
}

}  // namespace
}  // namespace qel
