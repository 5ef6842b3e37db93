// The live index under changes that race the watch: folders renamed before
// their creation is read, and several threads changing one tree at once.
// However the changes interleave, once they stop the index holds what the
// disk holds and every folder is still followed.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/LoggingTesting.h"
#include "ntfs/roots/FileChangeTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kSettleLimit = 60s;

void WriteChurnFile(const fs::path& path) { std::ofstream(path, std::ios::app) << "x"; }

// Writes a file into every folder below the top and the top itself.
void WriteIntoEveryFolder(const fs::path& top, const std::string& name) {
  std::vector<fs::path> folders{top};
  for (const auto& item : fs::recursive_directory_iterator(top))
    if (item.is_directory()) folders.push_back(item.path());
  for (const auto& folder : folders) WriteChurnFile(folder / name);
}

struct TQuickRenameCase {
  const char* Name;
  // Files made before the folders, so that the watch reads the folders'
  // creation long after they were renamed.
  int Backlog;
};

void PrintTo(const TQuickRenameCase& quick, std::ostream* out) { *out << quick.Name; }

class FileChangeQuickRenameTest : public ::testing::TestWithParam<TQuickRenameCase> {};

// mkdir, five files, rename: the renamed folders are indexed with their
// files, and files written into them later are indexed too.
TEST_P(FileChangeQuickRenameTest, FoldersRenamedRightAfterTheirCreationAreIndexedWhole) {
  testing::TLiveRegistryRoot live;
  // Spread over folders: the index's own cost of many names in one folder
  // is not what is tested here.
  constexpr int kBacklogFolders = 50;
  for (int folder = 0; folder < kBacklogFolders; ++folder)
    fs::create_directories(live.Top() / "backlog" / std::to_string(folder));
  live.Start();
  for (int file = 0; file < GetParam().Backlog; ++file)
    WriteChurnFile(live.Top() / "backlog" / std::to_string(file % kBacklogFolders) / std::to_string(file));
  for (int folder = 0; folder < 50; ++folder) {
    const fs::path made = live.Top() / ("made" + std::to_string(folder));
    fs::create_directory(made);
    for (int file = 0; file < 5; ++file) WriteChurnFile(made / ("f" + std::to_string(file)));
    fs::rename(made, live.Top() / ("renamed" + std::to_string(folder)));
  }
  EXPECT_TRUE(live.SettlesWithin(kSettleLimit)) << live.Differences();

  for (int folder = 0; folder < 50; ++folder) WriteChurnFile(live.Top() / ("renamed" + std::to_string(folder)) / "later");
  EXPECT_TRUE(live.SettlesWithin(kSettleLimit)) << live.Differences();
}

INSTANTIATE_TEST_SUITE_P(QuickRenames, FileChangeQuickRenameTest,
                         ::testing::Values(TQuickRenameCase{"BackToBack", 0},
                                           TQuickRenameCase{"AfterABacklogOfCreates", 2000}),
                         [](const ::testing::TestParamInfo<TQuickRenameCase>& info) {
                           return std::string(info.param.Name);
                         });

// One thread's random changes below the top, over a small set of names so
// that the threads meet: files and folders made, written, renamed or moved
// (a folder also right after it was made and filled), and deleted (a
// folder with everything below it). Many changes fail because another
// thread got there first; that is part of the churn.
class TChurner {
 public:
  TChurner(fs::path top, int thread, unsigned start) : fTop(std::move(top)), fThread(thread), fRandom(start) {}

  void Run(const std::atomic<bool>& stop) {
    while (!stop.load()) {
      Change();
      // Well below what the kernel's queue holds while the root keeps up.
      std::this_thread::sleep_for(1ms);
    }
  }

 private:
  static constexpr std::array<const char*, 4> kFolderNames{"a", "b", "c", "d"};
  static constexpr std::array<const char*, 3> kFileNames{"f0", "f1", "f2"};

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(fRandom); }
  fs::path Folder() {
    fs::path folder = fTop;
    for (int depth = Pick(4); depth > 0; --depth) folder /= kFolderNames[static_cast<std::size_t>(Pick(4))];
    return folder;
  }
  fs::path FolderName() { return Folder() / kFolderNames[static_cast<std::size_t>(Pick(4))]; }
  fs::path FileName() { return Folder() / kFileNames[static_cast<std::size_t>(Pick(3))]; }

  void Change() {
    std::error_code error;
    switch (Pick(8)) {
      case 0:
      case 1: WriteChurnFile(FileName()); break;
      case 2: fs::create_directory(FolderName(), error); break;
      case 3: fs::rename(FileName(), FileName(), error); break;
      case 4: fs::rename(FolderName(), FolderName(), error); break;
      case 5: fs::remove(FileName(), error); break;
      case 6: fs::remove_all(FolderName(), error); break;
      case 7: {
        const fs::path made = Folder() / ("new" + std::to_string(fThread));
        if (!fs::create_directory(made, error)) break;
        for (const char* name : kFileNames) WriteChurnFile(made / name);
        fs::rename(made, FolderName(), error);
        break;
      }
      default: break;
    }
  }

  const fs::path fTop;
  const int fThread;
  std::mt19937 fRandom;
};

TEST(FileChangeChurnTest, AfterConcurrentChurnTheIndexHoldsWhatTheDiskHolds) {
  const testing::TCapturedDebugLog debugLog;
  testing::TLiveRegistryRoot live;
  for (const char* folder : {"a/b", "b/c/d", "c"}) fs::create_directories(live.Top() / folder);
  WriteIntoEveryFolder(live.Top(), "f0");
  live.Start();

  const unsigned start = std::random_device{}();
  SCOPED_TRACE("random start " + std::to_string(start));
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread)
    threads.emplace_back([&, thread] { TChurner(live.Top(), thread, start + static_cast<unsigned>(thread)).Run(stop); });
  std::this_thread::sleep_for(3s);
  stop.store(true);
  for (auto& thread : threads) thread.join();

  EXPECT_TRUE(live.SettlesWithin(kSettleLimit)) << live.Differences();
  WriteIntoEveryFolder(live.Top(), "later");
  EXPECT_TRUE(live.SettlesWithin(kSettleLimit)) << live.Differences();
  // A lost change would have been repaired by a refill, which is not what is
  // tested here.
  for (const auto& message : debugLog.Messages()) EXPECT_EQ(message.find("changes were lost"), std::string::npos);
}

}  // namespace
}  // namespace qel
