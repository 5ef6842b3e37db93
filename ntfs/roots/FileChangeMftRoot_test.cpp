#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/threading/ThreadingTestSupport.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/FileChangeFolderPaths.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using enum TDirectoryChangeAction;

// A virtual root (the one over any Linux folder) whose change handling the
// test drives and watches: changes can be handed in directly, the batch of
// re-reads can be held until the test lets it go, and one name can be made
// to fail while its record is read.
class TLiveTestRoot : public testing::TTestMftRoot<TVirtualMftRoot> {
 public:
  using TTestMftRoot::TTestMftRoot;
  using TFileChangeMftRoot::OnFileChange;

  std::atomic<bool> HoldQueue{false};
  std::atomic<int> QueueRuns{0};
  std::atomic<int> Rereads{0};
  std::atomic<int> Refreshes{0};
  std::string FaultyName;

  TMftItemData FillRecordFromPath(std::int64_t parent, const std::string& path, bool folder) override {
    if (!FaultyName.empty() && path.ends_with("/" + FaultyName)) throw std::runtime_error("unreadable record");
    return TTestMftRoot::FillRecordFromPath(parent, path, folder);
  }

 protected:
  void ProcessUpdateQueue() override {
    while (HoldQueue.load()) std::this_thread::sleep_for(1ms);
    TTestMftRoot::ProcessUpdateQueue();
    QueueRuns.fetch_add(1);
  }
  void RereadChangedFile(std::int64_t parent, const std::string& path) override {
    Rereads.fetch_add(1);
    TTestMftRoot::RereadChangedFile(parent, path);
  }
  void RefreshAfterLostChanges() override {
    Refreshes.fetch_add(1);
    TTestMftRoot::RefreshAfterLostChanges();
  }
};

void WriteLiveFile(const fs::path& path, std::size_t size) { std::ofstream(path) << std::string(size, 'x'); }

// Relative path to whether it is a folder, as the index holds it.
std::map<std::string, bool> LiveIndexTree(IBaseMftRoot& root) {
  std::map<std::string, bool> tree;
  for (const auto& [path, entry] : testing::ListIndex(*root.GetFolders(), *root.GetFiles())) tree[path] = entry.IsFolder;
  return tree;
}

std::map<std::string, bool> LiveDiskTree(const fs::path& top) {
  std::map<std::string, bool> tree;
  for (const auto& item : fs::recursive_directory_iterator(top))
    tree[fs::relative(item.path(), top).string()] = item.is_directory();
  return tree;
}

// Every entry the dictionaries hold, also those whose path cannot be built
// (left behind below a folder that went away): files and folders.
std::pair<std::uint64_t, int> LiveIndexCounts(IBaseMftRoot& root) {
  return {root.GetFiles()->GetFileCount(), root.GetFolders()->GetCount()};
}

std::pair<std::uint64_t, int> LiveDiskCounts(const std::map<std::string, bool>& tree) {
  std::pair<std::uint64_t, int> counts{0, 0};
  for (const auto& [path, folder] : tree) folder ? ++counts.second : ++counts.first;
  return counts;
}

// The sub-folder lists' entries that the folders' own parents contradict
// (child listed under a parent that is not its parent, or under a folder
// that went away), as "parent/child" texts: a folder that moved or went away
// must no longer be listed where it was.
std::vector<std::string> LiveMisplacedSubFolders(IHierarchicalMftRoot& root) {
  std::vector<std::string> misplaced;
  const auto folderDictionary = root.GetFolders();
  const auto subFolders = root.GetSubFolderDictionary();
  std::vector<std::int64_t> parents{kRootFolderMftRecordNumber};
  const auto folders = folderDictionary->GetEnumerator();
  for (const auto& folder : *folders) parents.push_back(folder.Key);
  for (const std::int64_t parent : parents) {
    const auto children = subFolders->GetSubFolders(parent);
    for (const std::int64_t child : *children) {
      TMftHardlinkData held;
      if (!folderDictionary->TryGetValue(child, held) || held.MftUniqueHardlinkData.ParentFRN != parent)
        misplaced.push_back(std::to_string(parent) + "/" + std::to_string(child));
    }
  }
  return misplaced;
}

// How many entries of that name (exactly) the folder's file list holds.
int LiveFilesNamed(IBaseMftRoot& root, std::int64_t parent, const std::string& name) {
  int count = 0;
  for (const auto& entry : root.GetFiles()->GetFiles(parent)->ToArray())
    count += entry.MftHardlinkData.MftUniqueHardlinkData.Name == name ? 1 : 0;
  return count;
}

std::int64_t LiveFolderRecord(IBaseMftRoot& root, const std::string& relative) {
  for (const auto& [path, entry] : testing::ListIndex(*root.GetFolders(), *root.GetFiles()))
    if (path == relative && entry.IsFolder) return entry.Record;
  return -1;
}

std::int64_t LiveFileSize(IBaseMftRoot& root, const std::string& relative) {
  const auto listed = testing::ListIndex(*root.GetFolders(), *root.GetFiles());
  const auto found = listed.find(relative);
  return found == listed.end() ? -1 : static_cast<std::int64_t>(found->second.Size);
}

// top: t1.txt, alpha/a1.txt, alpha/beta/b1.txt, delta/d1.log, delta/d2.log,
// excluded/e1.txt (changes there are ignored).
class FileChangeMftRootLive : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Top() / "alpha" / "beta");
    fs::create_directories(Top() / "delta");
    fs::create_directories(Top() / "excluded");
    WriteLiveFile(Top() / "t1.txt", 1);
    WriteLiveFile(Top() / "alpha" / "a1.txt", 2);
    WriteLiveFile(Top() / "alpha" / "beta" / "b1.txt", 3);
    WriteLiveFile(Top() / "delta" / "d1.log", 4);
    WriteLiveFile(Top() / "delta" / "d2.log", 5);
    WriteLiveFile(Top() / "excluded" / "e1.txt", 6);
  }

  [[nodiscard]] const fs::path& Top() const { return fFolder.Path(); }
  [[nodiscard]] std::string At(const std::string& relative) const { return (Top() / relative).string(); }

  std::shared_ptr<TLiveTestRoot> FilledRoot() {
    auto root = New<TLiveTestRoot>(Top().string());
    root->SetFileChangeExcludes({At("excluded") + "/"});
    root->Scan();
    EXPECT_TRUE(testing::WaitForFillEnd(*root));
    fRoots.push_back(root);
    return root;
  }

  // Switches live updates on and waits until the watch is set.
  static bool StartWatching(TLiveTestRoot& root) {
    root.SetState(root.GetState() | RootStateBit(rsAutomaticUpdates));
    return testing::WaitUntil([&] { return root.IsChangeWatchSet(); });
  }

  void TearDown() override {
    for (const auto& root : fRoots) root->Dispose();
  }

  testing::TScopedSizeArrayOptions fOptions;
  testing::TScopedFileSystemEnumerators fEnumerators;
  tolvane::testing::TTemporaryFolder fFolder;
  tolvane::testing::TTemporaryFolder fOutside;
  std::vector<std::shared_ptr<TLiveTestRoot>> fRoots;
};

// Each step changes the tree on disk; the index must then hold exactly what
// the disk holds (the excluded folder aside, which does not change).
TEST_F(FileChangeMftRootLive, TheIndexFollowsTheTreeStepByStep) {
  const auto root = FilledRoot();
  ASSERT_TRUE(StartWatching(*root));
  struct TStep {
    const char* Name;
    std::function<void(const fs::path&)> Change;
  };
  const TStep steps[] = {
      {"file created at the top", [](const fs::path& top) { WriteLiveFile(top / "new.txt", 1); }},
      {"file created below", [](const fs::path& top) { WriteLiveFile(top / "alpha" / "beta" / "new-b.txt", 1); }},
      {"folder created with files",
       [](const fs::path& top) {
         fs::create_directory(top / "fresh");
         WriteLiveFile(top / "fresh" / "f1", 1);
         fs::create_directory(top / "fresh" / "inner");
         WriteLiveFile(top / "fresh" / "inner" / "f2", 1);
       }},
      {"file renamed in its folder",
       [](const fs::path& top) { fs::rename(top / "alpha" / "a1.txt", top / "alpha" / "a1-renamed.txt"); }},
      {"file moved to another folder",
       [](const fs::path& top) { fs::rename(top / "alpha" / "a1-renamed.txt", top / "delta" / "moved.txt"); }},
      {"folder renamed", [](const fs::path& top) { fs::rename(top / "alpha" / "beta", top / "alpha" / "beta2"); }},
      {"folder moved", [](const fs::path& top) { fs::rename(top / "alpha" / "beta2", top / "delta" / "beta3"); }},
      {"file created below the moved folder",
       [](const fs::path& top) { WriteLiveFile(top / "delta" / "beta3" / "after-move.txt", 1); }},
      {"folder created empty", [](const fs::path& top) { fs::create_directory(top / "gamma"); }},
      {"folder moved after it was created",
       [](const fs::path& top) { fs::rename(top / "gamma", top / "alpha" / "gamma"); }},
      {"file renamed over another", [](const fs::path& top) { fs::rename(top / "delta" / "d1.log", top / "delta" / "d2.log"); }},
      {"file deleted", [](const fs::path& top) { fs::remove(top / "delta" / "d2.log"); }},
      {"folder deleted with everything below", [](const fs::path& top) { fs::remove_all(top / "delta"); }},
      // Nothing below it is reported: it all went with the folder.
      {"folder moved out of the tree",
       [this](const fs::path& top) { fs::rename(top / "fresh", fOutside.Path() / "fresh"); }},
      {"file created where a deleted folder was", [](const fs::path& top) { WriteLiveFile(top / "delta", 1); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change(Top());
    const auto expected = LiveDiskTree(Top());
    EXPECT_TRUE(testing::WaitUntil(
        [&] { return LiveIndexTree(*root) == expected && LiveIndexCounts(*root) == LiveDiskCounts(expected); }));
    EXPECT_THAT(LiveIndexTree(*root), ::testing::ContainerEq(expected));
    EXPECT_EQ(LiveIndexCounts(*root), LiveDiskCounts(expected));
    EXPECT_THAT(LiveMisplacedSubFolders(*root), ::testing::IsEmpty());
  }
  // Nothing of the deleted folder is left to be found under another path.
  for (const auto& entry : root->GetFiles()->GetFiles(kRootFolderMftRecordNumber)->ToArray())
    EXPECT_NE(entry.MftHardlinkData.MftUniqueHardlinkData.Name, "d1.log");
}

TEST_F(FileChangeMftRootLive, AWrittenFileGetsItsNewSize) {
  const auto root = FilledRoot();
  ASSERT_TRUE(StartWatching(*root));
  WriteLiveFile(Top() / "alpha" / "a1.txt", 4321);
  EXPECT_TRUE(testing::WaitUntil([&] { return LiveFileSize(*root, "alpha/a1.txt") == 4321; }));
}

// The writes come before the batch is read: one re-read for all of them.
TEST_F(FileChangeMftRootLive, TenWritesToOneFileAreReadOnce) {
  const auto root = FilledRoot();
  root->HoldQueue = true;
  for (int i = 1; i <= 10; ++i) {
    WriteLiveFile(Top() / "t1.txt", static_cast<std::size_t>(i * 10));
    root->OnFileChange(dcFileChange, At("t1.txt"), {});
  }
  root->HoldQueue = false;
  ASSERT_TRUE(testing::WaitUntil([&] { return root->QueueRuns.load() >= 1 && LiveFileSize(*root, "t1.txt") == 100; }));
  EXPECT_EQ(root->Rereads.load(), 1);
}

// A path that cannot be read is skipped; the rest of its batch is read.
TEST_F(FileChangeMftRootLive, AnUnreadablePathLosesNoOtherUpdate) {
  const auto root = FilledRoot();
  root->HoldQueue = true;
  root->OnFileChange(dcFileChange, At("gone.txt"), {});
  WriteLiveFile(Top() / "t1.txt", 77);
  root->OnFileChange(dcFileChange, At("t1.txt"), {});
  root->HoldQueue = false;
  ASSERT_TRUE(testing::WaitUntil([&] { return root->QueueRuns.load() >= 1; }));
  EXPECT_EQ(LiveFileSize(*root, "t1.txt"), 77);
}

// What the index does not hold, or must not follow, stays as it is; a
// change in the top folder itself has record 5 as parent.
TEST_F(FileChangeMftRootLive, ChangesOutsideTheIndexChangeNothing) {
  const auto root = FilledRoot();
  fs::create_directory(Top() / "unindexed");
  WriteLiveFile(Top() / "unindexed" / "u.txt", 1);
  WriteLiveFile(Top() / "excluded" / "e2.txt", 1);
  WriteLiveFile(Top() / "top.txt", 1);
  const auto before = LiveIndexTree(*root);
  root->OnFileChange(dcFileCreate, At("unindexed/u.txt"), {});
  root->OnFileChange(dcFileCreate, At("excluded/e2.txt"), {});
  root->OnFileChange(dcDelete, At("excluded/e1.txt"), {});
  root->OnFileChange(dcFileRename, At("excluded/moved.txt"), At("excluded/e1.txt"));
  root->OnFileChange(dcFolderModified, At("alpha"), {});
  EXPECT_EQ(LiveIndexTree(*root), before);

  root->OnFileChange(dcFileCreate, At("top.txt"), {});
  EXPECT_EQ(LiveFilesNamed(*root, kRootFolderMftRecordNumber, "top.txt"), 1);
}

// Moves across the border of an excluded folder are a removal or an addition.
TEST_F(FileChangeMftRootLive, AMoveIntoOrOutOfAnExcludedFolderRemovesOrAdds) {
  const auto root = FilledRoot();
  fs::rename(Top() / "t1.txt", Top() / "excluded" / "t1.txt");
  root->OnFileChange(dcFileRename, At("excluded/t1.txt"), At("t1.txt"));
  EXPECT_EQ(LiveFilesNamed(*root, kRootFolderMftRecordNumber, "t1.txt"), 0);
  fs::rename(Top() / "excluded" / "e1.txt", Top() / "e1.txt");
  root->OnFileChange(dcFileRename, At("e1.txt"), At("excluded/e1.txt"));
  EXPECT_EQ(LiveFilesNamed(*root, kRootFolderMftRecordNumber, "e1.txt"), 1);
}

// A rename of a name the index never held adds what the new name is: a
// file, or a folder with what it holds.
TEST_F(FileChangeMftRootLive, ARenameOfAnUnheldNameAddsTheItem) {
  const auto root = FilledRoot();
  WriteLiveFile(Top() / "alpha" / "late.txt", 9);
  fs::create_directories(Top() / "late-folder" / "sub");
  WriteLiveFile(Top() / "late-folder" / "sub" / "x.txt", 1);
  root->OnFileChange(dcFileRename, At("alpha/late.txt"), At("alpha/never.txt"));
  root->OnFileChange(dcFolderRename, At("late-folder"), At("never-folder"));
  EXPECT_TRUE(testing::WaitUntil([&] { return LiveIndexTree(*root) == LiveDiskTree(Top()); }));
  EXPECT_THAT(LiveIndexTree(*root), ::testing::ContainerEq(LiveDiskTree(Top())));
}

// Changes during a fill wait for its end; a creation of a name that the
// fill added then updates that entry instead of adding it twice.
TEST_F(FileChangeMftRootLive, ChangesDuringAFillAreAppliedAfterIt) {
  const auto root = New<TLiveTestRoot>(Top().string());
  fRoots.push_back(root);
  root->PauseAfterFirstEntry = true;
  root->Scan();
  const auto fill = root->LastFill();
  ASSERT_NE(fill, nullptr);
  ASSERT_TRUE(testing::WaitUntil([&] { return fill->GetStatus() == TTaskStatus::Paused; }));
  root->OnFileChange(dcDelete, At("delta/d1.log"), {});
  root->OnFileChange(dcFileCreate, At("t1.txt"), {});
  root->OnFileChange(dcFolderCreate, At("alpha"), {});
  fill->SetStatus(TTaskStatus::Running);
  ASSERT_TRUE(testing::WaitForFillEnd(*root));

  const std::int64_t delta = LiveFolderRecord(*root, "delta");
  ASSERT_NE(delta, -1);
  EXPECT_EQ(LiveFilesNamed(*root, delta, "d1.log"), 0) << "the deletion is applied";
  EXPECT_EQ(LiveFilesNamed(*root, delta, "d2.log"), 1);
  EXPECT_EQ(LiveFilesNamed(*root, kRootFolderMftRecordNumber, "t1.txt"), 1);
  int alphas = 0;
  const auto folders = root->GetFolders()->GetEnumerator();
  for (const auto& folder : *folders)
    alphas += folder.Value.MftUniqueHardlinkData.Name == "alpha" ? 1 : 0;
  EXPECT_EQ(alphas, 1);
}

// The overflow of the kernel's queue names the watched folder: changes were
// lost, and the root is filled again.
TEST_F(FileChangeMftRootLive, LostChangesFillTheRootAgain) {
  const auto root = FilledRoot();
  WriteLiveFile(Top() / "unseen.txt", 1);
  root->OnFileChange(dcFileChange, Top().string(), {});
  EXPECT_TRUE(testing::WaitUntil([&] { return root->FillCount() == 2 && HasState(root->GetState(), rsScanned); }));
  EXPECT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_EQ(root->Refreshes.load(), 1);
  EXPECT_EQ(LiveFilesNamed(*root, kRootFolderMftRecordNumber, "unseen.txt"), 1);
}

// Relative path to (folder, size) as the index holds it; a folder's size is 0.
std::map<std::string, std::pair<bool, std::uint64_t>> LiveIndexSizes(IBaseMftRoot& root) {
  std::map<std::string, std::pair<bool, std::uint64_t>> tree;
  for (const auto& [path, entry] : testing::ListIndex(*root.GetFolders(), *root.GetFiles()))
    tree[path] = {entry.IsFolder, entry.IsFolder ? 0 : entry.Size};
  return tree;
}

std::map<std::string, std::pair<bool, std::uint64_t>> LiveDiskSizes(const fs::path& top) {
  std::map<std::string, std::pair<bool, std::uint64_t>> tree;
  for (const auto& item : fs::recursive_directory_iterator(top)) {
    const bool folder = item.is_directory();
    tree[fs::relative(item.path(), top).string()] = {folder, folder ? 0 : item.file_size()};
  }
  return tree;
}

// A refill must end with the index the disk holds: no entry under a record
// number that is no folder (it would count, but have no path), no file with
// another file's size, no file or folder listed where it is not.
void ExpectIndexEqualsDisk(TLiveTestRoot& root, const fs::path& top) {
  const auto settled = [&] {
    const auto disk = LiveDiskSizes(top);
    std::map<std::string, bool> kinds;
    for (const auto& [path, entry] : disk) kinds[path] = entry.first;
    if (!HasState(root.GetState(), rsScanning) && LiveIndexSizes(root) == disk &&
        LiveIndexCounts(root) == LiveDiskCounts(kinds))
      return true;
    std::this_thread::sleep_for(100ms);
    return false;
  };
  EXPECT_TRUE(testing::WaitUntil(settled, std::chrono::seconds(90)));
  const auto disk = LiveDiskSizes(top);
  EXPECT_THAT(LiveIndexSizes(root), ::testing::ContainerEq(disk));
  std::map<std::string, bool> kinds;
  for (const auto& [path, entry] : disk) kinds[path] = entry.first;
  EXPECT_EQ(LiveIndexCounts(root), LiveDiskCounts(kinds)) << "entries whose folder is not in the index";
  EXPECT_THAT(LiveMisplacedSubFolders(root), ::testing::IsEmpty());
}

// Reads the root's file count until stopped; remembers the least it saw.
class TFileCountSampler {
 public:
  explicit TFileCountSampler(IBaseMftRoot& root)
      : fThread([this, &root] {
          while (!fStop.load()) {
            fLeast.store(std::min(fLeast.load(), root.GetFiles()->GetFileCount()));
            std::this_thread::sleep_for(50us);
          }
        }) {}
  ~TFileCountSampler() { Stop(); }
  TFileCountSampler(const TFileCountSampler&) = delete;
  TFileCountSampler& operator=(const TFileCountSampler&) = delete;

  std::uint64_t Stop() {
    fStop.store(true);
    if (fThread.joinable()) fThread.join();
    return fLeast.load();
  }

 private:
  std::atomic<bool> fStop{false};
  std::atomic<std::uint64_t> fLeast{std::numeric_limits<std::uint64_t>::max()};
  std::thread fThread;
};

// Files written just before a refill are waiting for their re-read under the
// record numbers of the old index when the refill starts.
TEST_F(FileChangeMftRootLive, ARefillRightAfterWritesEndsWithTheDisksIndex) {
  // The folders a level down get their numbers as the walk's threads meet
  // them: another order in each fill.
  const auto folderOf = [&](int i) { return Top() / ("w" + std::to_string(i % 10)) / ("d" + std::to_string(i % 3)); };
  for (int folder = 0; folder < 30; ++folder) {
    fs::create_directories(folderOf(folder));
    for (int file = 0; file < 40; ++file) WriteLiveFile(folderOf(folder) / ("f" + std::to_string(file) + ".dat"), 1);
  }
  const auto root = FilledRoot();
  ASSERT_TRUE(StartWatching(*root));
  // The re-reads wait until the refill has begun, as they do when it comes
  // within the 500 ms between two batches.
  root->HoldQueue = true;
  // Rewrites of held files and new ones, every file with a size of its own.
  for (int i = 0; i < 5; ++i) fs::create_directory(Top() / ("n" + std::to_string(i)));
  for (int i = 0; i < 300; ++i)
    WriteLiveFile(folderOf(i) / ("f" + std::to_string(i % 12) + ".dat"), static_cast<std::size_t>(10 + i));
  // Folders that come and go: the refill numbers the tree otherwise.
  fs::remove_all(Top() / "alpha");
  for (int i = 0; i < 5; ++i) WriteLiveFile(Top() / ("n" + std::to_string(i)) / "new.txt", 1);
  std::this_thread::sleep_for(20ms);
  TFileCountSampler sampler(*root);
  root->Refresh(true);
  root->HoldQueue = false;
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_GT(sampler.Stop(), 0u) << "searches during the refill read an empty index";
  ExpectIndexEqualsDisk(*root, Top());
  EXPECT_TRUE(root->IsWatchingChanges()) << "the refill keeps watching";
}

// Changes were lost (the kernel's queue ran over) while files keep coming:
// the root fills itself again, and what is created during that fill still
// reaches the new index.
TEST_F(FileChangeMftRootLive, ARefillAfterLostChangesWhileFilesComeEndsWithTheDisksIndex) {
  const auto root = FilledRoot();
  ASSERT_TRUE(StartWatching(*root));
  constexpr int kFiles = 4000;
  constexpr int kFolders = 12;
  std::atomic<int> written{0};
  std::thread writer([&] {
    for (int i = 0; i < kFiles; ++i) {
      const fs::path folder = Top() / ("c" + std::to_string(i % kFolders)) / ("s" + std::to_string(i % 3));
      fs::create_directories(folder);
      WriteLiveFile(folder / ("n" + std::to_string(i) + ".txt"), static_cast<std::size_t>(i % 97));
      written.store(i + 1);
    }
  });
  ASSERT_TRUE(testing::WaitUntil([&] { return written.load() >= kFiles / 3; }, std::chrono::seconds(60)));
  TFileCountSampler sampler(*root);
  root->OnFileChange(dcFileChange, Top().string(), {});
  writer.join();
  ASSERT_TRUE(testing::WaitUntil([&] { return root->FillCount() >= 2; }));
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_GT(sampler.Stop(), 0u) << "searches during the refill read an empty index";
  EXPECT_GE(root->Refreshes.load(), 1);
  ExpectIndexEqualsDisk(*root, Top());
}

// A fault while one change is applied drops that change only.
TEST_F(FileChangeMftRootLive, AFaultingChangeIsDroppedAndTheRootGoesOn) {
  const testing::TDebugLines lines;
  const auto root = FilledRoot();
  root->FaultyName = "boom.txt";
  WriteLiveFile(Top() / "boom.txt", 1);
  WriteLiveFile(Top() / "after.txt", 1);
  root->OnFileChange(dcFileCreate, At("boom.txt"), {});
  root->OnFileChange(dcFileCreate, At("after.txt"), {});
  EXPECT_EQ(LiveFilesNamed(*root, kRootFolderMftRecordNumber, "after.txt"), 1);
  EXPECT_FALSE(HasState(root->GetState(), rsTerminated));
  EXPECT_FALSE(root->IsCancellationRequested());
}

// Over a file system that tells names apart by case, removal and rename
// take the exact name.
TEST_F(FileChangeMftRootLive, NamesDifferingInCaseAreDifferentNames) {
  struct TCase {
    const char* Name;
    TDirectoryChangeAction Action;
    const char* Path;
    const char* OldPath;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"delete lower", dcDelete, "name.txt", "", {"Name.txt"}},
      {"delete upper", dcDelete, "Name.txt", "", {"name.txt"}},
      {"rename lower", dcFileRename, "other.txt", "name.txt", {"Name.txt", "other.txt"}},
      {"rename upper", dcFileRename, "other.txt", "Name.txt", {"name.txt", "other.txt"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    WriteLiveFile(Top() / "Name.txt", 1);
    WriteLiveFile(Top() / "name.txt", 1);
    const auto root = FilledRoot();
    ASSERT_FALSE(root->NamesIgnoreCase());
    if (test.Action == dcFileRename) fs::rename(Top() / test.OldPath, Top() / test.Path);
    root->OnFileChange(test.Action, At(test.Path), *test.OldPath != 0 ? At(test.OldPath) : std::string());
    std::vector<std::string> names;
    for (const auto& entry : root->GetFiles()->GetFiles(kRootFolderMftRecordNumber)->ToArray()) {
      const auto& name = entry.MftHardlinkData.MftUniqueHardlinkData.Name;
      if (name != "t1.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, test.Expected);
    fs::remove(Top() / "Name.txt");
    fs::remove(Top() / "name.txt");
    fs::remove(Top() / "other.txt");
  }
}

// When the system refuses further folder watches, the root stops claiming
// live updates.
TEST_F(FileChangeMftRootLive, TheWatchLimitEndsAutomaticUpdates) {
  const auto root = FilledRoot();
  ASSERT_TRUE(StartWatching(*root));
  root->SetState(root->GetState() & ~RootStateBit(rsAutomaticUpdates));
  root->GetChangeMonitor()->SetWatchAdder([](int, const std::string&, std::uint32_t) { return -ENOSPC; });
  root->SetState(root->GetState() | RootStateBit(rsAutomaticUpdates));
  EXPECT_TRUE(testing::WaitUntil([&] { return !HasState(root->GetState(), rsAutomaticUpdates); }));
  EXPECT_FALSE(root->IsWatchingChanges());
}

// On a mounted NTFS volume a new file's record is read through the mount,
// with the file's inode as record number, and names are compared as NTFS
// compares them.
TEST(FileChangeMftRootNtfs, ANewFileIsReadThroughTheMount) {
  const tolvane::testing::TTemporaryFolder folder;
  const fs::path image = folder.Path() / "live.img";
  std::int64_t docs = -1;
  {
    tolvane::testing::FormatNtfsImage(image);
    tolvane::testing::TNtfsImageBuilder builder(image);
    docs = builder.CreateFolder(tolvane::testing::kRootFolderRecord, "docs");
    builder.CreateFile(docs, "old.txt", 10);
    builder.Close();
  }
  const fs::path mountPoint = folder.Path() / "mnt";
  fs::create_directory(mountPoint);
  const tolvane::testing::TFuseMount mount(image, mountPoint, true);
  if (!mount.Mounted()) GTEST_SKIP() << "ntfs-3g could not mount the test image (no FUSE, or no rights for it)";
  const testing::TScopedSizeArrayOptions options;
  const testing::TScopedFileSystemEnumerators enumerators;
  const auto root = New<TFileChangeMftRoot>(mountPoint.string(), true, nullptr, true);
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  ASSERT_TRUE(root->NamesIgnoreCase());
  ASSERT_EQ(LiveFilesNamed(*root, docs, "old.txt"), 1);
  root->SetState(root->GetState() | RootStateBit(rsAutomaticUpdates));
  ASSERT_TRUE(testing::WaitUntil([&] { return root->IsChangeWatchSet(); }));

  WriteLiveFile(mountPoint / "docs" / "new.txt", 1234);
  struct stat status {};
  ASSERT_EQ(::stat((mountPoint / "docs" / "new.txt").c_str(), &status), 0);
  const auto newEntry = [&](TMftItemData& found) {
    for (const auto& entry : root->GetFiles()->GetFiles(docs)->ToArray())
      if (entry.MftHardlinkData.MftUniqueHardlinkData.Name == "new.txt") {
        found = entry;
        return true;
      }
    return false;
  };
  TMftItemData entry;
  EXPECT_TRUE(testing::WaitUntil([&] { return newEntry(entry) && entry.MftFileSizeData.Size == 1234; }));
  EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, static_cast<std::int64_t>(status.st_ino));

  fs::remove(mountPoint / "docs" / "old.txt");
  EXPECT_TRUE(testing::WaitUntil([&] { return LiveFilesNamed(*root, docs, "old.txt") == 0; }));
  root->Dispose();
}

TEST(FileChangeFolderPathsTest, ComparesAndCarriesSubtrees) {
  struct TCase {
    const char* Name;
    bool IgnoreCase;
    std::function<void(TFileChangeFolderPaths&)> Change;
    std::map<std::string, std::int64_t> Expected;  // -1: not found
  };
  const auto fill = [](TFileChangeFolderPaths& paths) {
    paths.Set("/r/a", 1);
    paths.Set("/r/a/b/", 2);
    paths.Set("/r/a/b/c", 3);
    paths.Set("/r/a/bc", 4);
  };
  const TCase cases[] = {
      {"exact names", false, fill, {{"/r/a/b", 2}, {"/r/A/B", -1}, {"/r/a/b/", 2}}},
      {"names without case", true, fill, {{"/r/A/B", 2}, {"/r/a/BC", 4}}},
      {"a moved folder takes its descendants, not its neighbours",
       false,
       [&](TFileChangeFolderPaths& paths) {
         fill(paths);
         paths.MoveSubtree("/r/a/b", "/r/x");
       },
       {{"/r/x", 2}, {"/r/x/c", 3}, {"/r/a/b", -1}, {"/r/a/b/c", -1}, {"/r/a/bc", 4}}},
      {"a deleted folder takes its descendants, not its neighbours",
       false,
       [&](TFileChangeFolderPaths& paths) {
         fill(paths);
         EXPECT_EQ(paths.TakeSubtree("/r/a/b"), (std::vector<std::int64_t>{2, 3}));
       },
       {{"/r/a", 1}, {"/r/a/b", -1}, {"/r/a/b/c", -1}, {"/r/a/bc", 4}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TFileChangeFolderPaths paths(test.IgnoreCase);
    test.Change(paths);
    for (const auto& [path, expected] : test.Expected) {
      std::int64_t record = -1;
      const bool found = paths.TryGet(path, record);
      EXPECT_EQ(found ? record : -1, expected) << path;
    }
  }
}

}  // namespace
}  // namespace qel
