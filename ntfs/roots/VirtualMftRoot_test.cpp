#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "core/Exceptions.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr std::int64_t kFirstMadeUpRecord = 2147483648;

// Every path below the folder as find(1) lists it, with whether it is a
// folder (a link to a folder is one, as the enumerators report it).
std::map<std::string, bool> ListTreeWithFind(const fs::path& folder) {
  std::map<std::string, bool> listed;
  const std::string command = "find '" + folder.string() + "' -mindepth 1 -printf '%P\\t%Y\\n'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << command;
    return listed;
  }
  std::string output;
  std::array<char, 65536> buffer{};
  while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  ::pclose(pipe);
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto tab = line.rfind('\t');
    listed[line.substr(0, tab)] = line.substr(tab + 1) == "d";
  }
  return listed;
}

std::map<std::string, bool> ListVirtualIndex(IBaseMftRoot& root) {
  std::map<std::string, bool> listed;
  for (const auto& [path, entry] : testing::ListIndex(*root.GetFolders(), *root.GetFiles())) listed[path] = entry.IsFolder;
  return listed;
}

// Names only one side holds, so that a failure shows them.
void ExpectSameTree(const std::map<std::string, bool>& actual, const std::map<std::string, bool>& expected) {
  std::vector<std::string> missing;
  std::vector<std::string> extra;
  for (const auto& [path, folder] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end() || found->second != folder) missing.push_back(path);
  }
  for (const auto& [path, folder] : actual) {
    const auto found = expected.find(path);
    if (found == expected.end() || found->second != folder) extra.push_back(path + (folder ? "/" : ""));
  }
  EXPECT_THAT(missing, ::testing::IsEmpty());
  EXPECT_THAT(extra, ::testing::IsEmpty());
}

void WriteTreeFile(const fs::path& path, std::size_t size) {
  std::ofstream(path) << std::string(size, 'x');
}

// A root whose fill may pause the root's whole pool once the batch that
// holds a given number of items has been added.
class TPausingVirtualRoot : public testing::TTestMftRoot<TVirtualMftRoot> {
 public:
  using TTestMftRoot::TTestMftRoot;
  std::atomic<int> PausePoolAfter{-1};

  void AddItems(TMftEntryBatch& entries) override {
    const int count = static_cast<int>(entries.Size());
    TTestMftRoot::AddItems(entries);
    const int before = PausePoolAfter.fetch_sub(count);
    if (before > 0 && before <= count) PausePool(true);
  }
  void PausePool(bool paused) { std::dynamic_pointer_cast<IPausable>(GetScanThreads())->SetPaused(paused); }
};

// A tree of three folder levels, 270 files, links to a file, to a folder of
// the tree (from a sub-folder) and to nowhere, and an empty folder.
class VirtualMftRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path& top = Top();
    fs::create_directories(top / "alpha" / "beta" / "gamma");
    fs::create_directories(top / "delta");
    fs::create_directories(top / "empty");
    for (int i = 0; i < 20; ++i) WriteTreeFile(top / ("top" + std::to_string(i) + ".txt"), i);
    for (int i = 0; i < 50; ++i) {
      WriteTreeFile(top / "alpha" / ("a" + std::to_string(i)), 10);
      WriteTreeFile(top / "alpha" / "beta" / ("b" + std::to_string(i) + ".dat"), 20);
      WriteTreeFile(top / "alpha" / "beta" / "gamma" / ("c" + std::to_string(i)), 30);
    }
    for (int i = 0; i < 100; ++i) WriteTreeFile(top / "delta" / ("d" + std::to_string(i) + ".log"), 5);
    fs::create_symlink(top / "alpha" / "a1", top / "link-to-file");
    fs::create_directory_symlink(top / "delta", top / "alpha" / "beta" / "link-to-delta");
    fs::create_symlink(top / "missing", top / "alpha" / "dangling");
  }

  [[nodiscard]] const fs::path& Top() const { return fFolder.Path(); }

  // Scans and waits for the fill on the root's pool.
  static void Fill(TBaseMftRoot& root) {
    root.Scan();
    ASSERT_TRUE(testing::WaitForFillEnd(root));
  }

  testing::TScopedSizeArrayOptions fOptions;
  testing::TScopedFileSystemEnumerators fEnumerators;
  tolvane::testing::TTemporaryFolder fFolder;
};

TEST_F(VirtualMftRootTest, HoldsExactlyWhatFindLists) {
  const testing::TDebugLines lines;
  const auto root = New<TVirtualMftRoot>(Top().string());
  Fill(*root);

  const auto expected = ListTreeWithFind(Top());
  ASSERT_GT(expected.size(), 270u);
  ExpectSameTree(ListVirtualIndex(*root), expected);
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  EXPECT_TRUE(root->GetErrors().empty());
  EXPECT_EQ(root->GetTotalObjectsFound(), static_cast<int>(expected.size()));
  EXPECT_THAT(lines.Messages(), ::testing::Contains("<Virtual MFT INDEX start: " + root->GetPath() + ">"));
  EXPECT_EQ(root->GetPathOfRecord(kRootFolderMftRecordNumber, "top1.txt"), root->GetPath() + "top1.txt");
}

// The record numbers of the index and the names of the top folder's items.
struct TIndexNumbers {
  std::multiset<std::int64_t> Records;
  std::set<std::string> TopNames;
};

TIndexNumbers ReadIndexNumbers(IBaseMftRoot& root) {
  TIndexNumbers numbers;
  const auto folders = root.GetFolders()->GetEnumerator();
  for (const auto& folder : *folders) {
    EXPECT_EQ(folder.Key, folder.Value.MftCommonHardlinkData.MftRecordNumber);
    numbers.Records.insert(folder.Key);
    if (folder.Value.MftUniqueHardlinkData.ParentFRN == kRootFolderMftRecordNumber)
      numbers.TopNames.insert(folder.Value.MftUniqueHardlinkData.Name);
  }
  const auto snapshot = root.GetFiles()->GetSnapshot(nullptr, nullptr);
  snapshot.ForEachLive([&](std::size_t position) {
    const auto view = snapshot.View(position);
    numbers.Records.insert(view.MftCommonHardlinkData.MftRecordNumber);
    if (view.ParentFRN == kRootFolderMftRecordNumber) numbers.TopNames.insert(std::string(view.Name));
  });
  return numbers;
}

// Numbers are unique, made up from 2147483648 on without gaps, and the items
// of the top folder have parent 5.
TEST_F(VirtualMftRootTest, NumbersAndParents) {
  const auto root = New<TVirtualMftRoot>(Top().string());
  Fill(*root);

  const auto numbers = ReadIndexNumbers(*root);
  const auto total = static_cast<std::int64_t>(root->GetFiles()->GetFileCount()) + root->GetFolders()->GetCount();
  const std::set<std::int64_t> unique(numbers.Records.begin(), numbers.Records.end());
  EXPECT_EQ(unique.size(), numbers.Records.size());
  EXPECT_EQ(static_cast<std::int64_t>(numbers.Records.size()), total);
  EXPECT_EQ(*unique.begin(), kFirstMadeUpRecord);
  EXPECT_EQ(*unique.rbegin(), kFirstMadeUpRecord + total - 1);

  std::set<std::string> expectedTop;
  for (const auto& entry : fs::directory_iterator(Top())) expectedTop.insert(entry.path().filename().string());
  EXPECT_EQ(numbers.TopNames, expectedTop);
}

// A refresh resets the root: the numbers start again from 2147483648.
TEST_F(VirtualMftRootTest, ARefreshNumbersAfresh) {
  const auto root = New<TVirtualMftRoot>(Top().string());
  Fill(*root);
  const auto first = ListVirtualIndex(*root);
  root->Refresh(true);
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  ExpectSameTree(ListVirtualIndex(*root), first);
  const auto numbers = ReadIndexNumbers(*root);
  EXPECT_EQ(*numbers.Records.begin(), kFirstMadeUpRecord);
  EXPECT_EQ(*numbers.Records.rbegin(), kFirstMadeUpRecord + static_cast<std::int64_t>(first.size()) - 1);
}

TEST_F(VirtualMftRootTest, APausedPoolAddsNothingUntilResumed) {
  const auto root = New<TPausingVirtualRoot>(Top().string());
  root->PausePoolAfter = 3;
  root->Scan();
  std::this_thread::sleep_for(400ms);
  const int found = root->GetTotalObjectsFound();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(root->GetTotalObjectsFound(), found);
  // Paused after the top folder's batch: nothing below it is in yet.
  EXPECT_LE(found, std::distance(fs::directory_iterator(Top()), fs::directory_iterator()));
  EXPECT_TRUE(HasState(root->GetState(), rsScanning));

  root->PausePool(false);
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  ExpectSameTree(ListVirtualIndex(*root), ListTreeWithFind(Top()));
}

TEST_F(VirtualMftRootTest, ACancelledFillEndsWithoutFinishing) {
  const testing::TDebugLines lines;
  const auto root = New<TPausingVirtualRoot>(Top().string());
  root->PausePoolAfter = 3;
  root->Scan();
  std::this_thread::sleep_for(300ms);
  const int found = root->GetTotalObjectsFound();
  root->Cancel();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));

  EXPECT_EQ(root->GetTotalObjectsFound(), found);
  EXPECT_FALSE(HasState(root->GetState(), rsScanned));
  EXPECT_TRUE(root->GetErrors().empty());
  EXPECT_EQ(fOptions.Options().GetEstimatedItemCount()->GetCount(), 0);
  EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("<INDEX CANCELED: Duration: ")));
}

// The top folder's item cancelled before it ran ends the fill all the same.
TEST_F(VirtualMftRootTest, AFillCancelledBeforeItRanEnds) {
  fOptions.Options().SetMaximumThreads(1);
  const auto root = New<testing::TBlockedPoolMftRoot<TVirtualMftRoot>>(Top().string());
  root->Scan();
  root->Cancel();
  root->Release = true;
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_FALSE(HasState(root->GetState(), rsScanned));
  EXPECT_EQ(root->GetTotalObjectsFound(), 0);
}

// Terminating drops the queued folders and stops the running ones, the fill
// ends, and a refresh fills the root again on a fresh pool. One thread keeps
// the sub-folders queued behind the paused top folder.
TEST_F(VirtualMftRootTest, ATerminatedFillEndsAndARefreshFillsAgain) {
  fOptions.Options().SetMaximumThreads(1);
  const auto root = New<TPausingVirtualRoot>(Top().string());
  // After the top folder's last item, when its sub-folders are all queued.
  root->PausePoolAfter = static_cast<int>(std::distance(fs::directory_iterator(Top()), fs::directory_iterator()));
  root->Scan();
  std::this_thread::sleep_for(300ms);
  root->Terminate();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_FALSE(HasState(root->GetState(), rsScanned));
  EXPECT_TRUE(HasState(root->GetState(), rsTerminated));

  root->Refresh(true);
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  ExpectSameTree(ListVirtualIndex(*root), ListTreeWithFind(Top()));
}

// Items below the top folder wait in AddItems until Wanted threads are in it
// at once; once that happened, or a waiter gave up, nobody waits any more.
class TConcurrencyProbeRoot : public testing::TTestMftRoot<TVirtualMftRoot> {
 public:
  using TTestMftRoot::TTestMftRoot;
  static constexpr int Wanted = 4;

  void AddItems(TMftEntryBatch& entries) override {
    if (!entries.Empty() && entries.Entries().front().Parent != kRootFolderMftRecordNumber) WaitForCompany();
    TTestMftRoot::AddItems(entries);
  }
  [[nodiscard]] bool Reached() const {
    std::lock_guard lock(fProbeLock);
    return fReached;
  }

 private:
  void WaitForCompany() {
    std::unique_lock lock(fProbeLock);
    if (++fInside >= Wanted) fReached = true;
    fChanged.notify_all();
    if (!fChanged.wait_for(lock, 10s, [this] { return fReached || fGaveUp; })) fGaveUp = true;
    --fInside;
  }

  mutable std::mutex fProbeLock;
  std::condition_variable fChanged;
  int fInside = 0;
  bool fReached = false;
  bool fGaveUp = false;
};

// A walk is a burst of short folder items: the pool starts all its threads
// for it at once rather than one more every 400 ms while the machine is idle.
TEST(VirtualMftRootThreadsTest, FoldersAreListedOnAllThreadsOfThePool) {
  const testing::TScopedSizeArrayOptions options;
  const testing::TScopedFileSystemEnumerators enumerators;
  const tolvane::testing::TTemporaryFolder folder;
  options.Options().SetMaximumThreads(TConcurrencyProbeRoot::Wanted);
  for (int i = 0; i < TConcurrencyProbeRoot::Wanted; ++i) {
    fs::create_directory(folder.Path() / ("sub" + std::to_string(i)));
    WriteTreeFile(folder.Path() / ("sub" + std::to_string(i)) / "file.txt", 1);
  }
  const auto root = New<TConcurrencyProbeRoot>(folder.Path().string());
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_TRUE(root->Reached());
  EXPECT_EQ(root->GetTotalObjectsFound(), 2 * TConcurrencyProbeRoot::Wanted);
}

// Every entry of a wide tree read from the disk with its size, whatever
// the threads of the pool did to each other on the way.
std::map<std::string, testing::TListed> WalkTreeOnDisk(const fs::path& top) {
  std::map<std::string, testing::TListed> walked;
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    const bool folder = entry.is_directory();
    walked[fs::relative(entry.path(), top).string()] = {0, folder ? 0 : entry.file_size(), folder};
  }
  return walked;
}

// 40 branches of 49 leaf folders (2,000 folders) with a few files each.
void MakeWideTree(const fs::path& top) {
  for (int outer = 0; outer < 40; ++outer) {
    const fs::path branch = top / ("branch " + std::to_string(outer));
    for (int inner = 0; inner < 49; ++inner) {
      const fs::path leaf = branch / ("leaf-" + std::to_string(inner));
      fs::create_directories(leaf);
      for (int file = 0; file < (outer + inner) % 4; ++file)
        WriteTreeFile(leaf / ("f" + std::to_string(file) + ".bin"), static_cast<std::size_t>(outer * 7 + inner + file));
    }
    WriteTreeFile(branch / "summary.txt", static_cast<std::size_t>(outer));
  }
}

// 2,000 folders on eight threads: each entry is in the index once, under
// its own folder, with its size, and has a record number of its own.
TEST(VirtualMftRootThreadsTest, AWideTreeOnEightThreadsListsEveryEntryOnce) {
  const testing::TScopedSizeArrayOptions options;
  const testing::TScopedFileSystemEnumerators enumerators;
  const tolvane::testing::TTemporaryFolder folder;
  options.Options().SetMaximumThreads(8);
  MakeWideTree(folder.Path());
  const auto walked = WalkTreeOnDisk(folder.Path());
  ASSERT_EQ(std::count_if(walked.begin(), walked.end(), [](const auto& each) { return each.second.IsFolder; }), 2000);

  const auto root = New<TVirtualMftRoot>(folder.Path().string());
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  ASSERT_TRUE(HasState(root->GetState(), rsScanned));
  EXPECT_TRUE(root->GetErrors().empty());

  auto listed = testing::ListIndex(*root->GetFolders(), *root->GetFiles());
  std::set<std::int64_t> records;
  for (auto& [path, entry] : listed) records.insert(std::exchange(entry.Record, 0));
  EXPECT_EQ(listed, walked);
  // A path listed twice would collapse in the map: the counts tell it.
  const auto total = static_cast<std::int64_t>(root->GetFiles()->GetFileCount()) + root->GetFolders()->GetCount();
  EXPECT_EQ(total, static_cast<std::int64_t>(walked.size()));
  EXPECT_EQ(root->GetTotalObjectsFound(), static_cast<int>(walked.size()));
  EXPECT_EQ(records.size(), walked.size());
}

// Folders listed side by side on eight threads do not interleave their
// numbers: the entries of each folder have consecutive record numbers, so
// that the file dictionary keeps them as small differences from its blocks'
// first numbers rather than beside the entries.
TEST(VirtualMftRootThreadsTest, TheEntriesOfAFolderHaveConsecutiveNumbers) {
  const testing::TScopedSizeArrayOptions options;
  const testing::TScopedFileSystemEnumerators enumerators;
  const tolvane::testing::TTemporaryFolder folder;
  options.Options().SetMaximumThreads(8);
  MakeWideTree(folder.Path());
  const auto root = New<TVirtualMftRoot>(folder.Path().string());
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  ASSERT_TRUE(HasState(root->GetState(), rsScanned));

  std::map<std::int64_t, std::set<std::int64_t>> byParent;
  const auto folders = root->GetFolders()->GetEnumerator();
  for (const auto& each : *folders)
    byParent[each.Value.MftUniqueHardlinkData.ParentFRN].insert(each.Key);
  const auto snapshot = root->GetFiles()->GetSnapshot(nullptr, nullptr);
  snapshot.ForEachLive([&](std::size_t position) {
    const auto view = snapshot.View(position);
    byParent[view.ParentFRN].insert(view.MftCommonHardlinkData.MftRecordNumber);
  });
  // The top folder, the branches and the leaves that hold files.
  std::size_t holders = 1 + 40;
  for (int outer = 0; outer < 40; ++outer)
    for (int inner = 0; inner < 49; ++inner) holders += (outer + inner) % 4 != 0 ? 1 : 0;
  ASSERT_EQ(byParent.size(), holders);
  for (const auto& [parent, records] : byParent)
    EXPECT_EQ(*records.rbegin() - *records.begin() + 1, static_cast<std::int64_t>(records.size())) << "parent " << parent;
}

// An ordinary account cannot read a folder without permissions; the
// superuser reads every folder, so the test runs only as an ordinary user.
TEST_F(VirtualMftRootTest, AnUnreadableFolderIsOneScanErrorAsUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
  const fs::path locked = Top() / "alpha" / "locked";
  fs::create_directories(locked / "inner");
  WriteTreeFile(locked / "hidden.txt", 1);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  auto expected = ListTreeWithFind(Top());
  std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("alpha/locked/"); });

  const auto root = New<TVirtualMftRoot>(Top().string());
  root->Scan();
  const bool ended = testing::WaitForFillEnd(*root);
  ::chmod(locked.c_str(), 0700);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  const auto errors = root->GetErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->GetFullPath(), locked.string() + "/");
  EXPECT_NE(errors[0]->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Error)).find("ermission"),
            std::string::npos);
  // The folder itself is listed, its contents are not, the rest is whole.
  ExpectSameTree(ListVirtualIndex(*root), expected);
}

TEST_F(VirtualMftRootTest, FillRecordFromPath) {
  const auto root = New<TVirtualMftRoot>(Top().string());
  const auto file = root->FillRecordFromPath(kRootFolderMftRecordNumber, (Top() / "top7.txt").string(), false);
  EXPECT_EQ(file.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, kFirstMadeUpRecord);
  EXPECT_EQ(file.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, kRootFolderMftRecordNumber);
  EXPECT_EQ(file.MftHardlinkData.MftUniqueHardlinkData.Name, "top7.txt");
  EXPECT_EQ(file.MftFileSizeData.Size, 7);
  EXPECT_FALSE(file.Isfolder());
  EXPECT_GT(file.MftHardlinkData.MftCommonHardlinkData.LastChangeDate.Date(), 1u);

  const auto folder = root->FillRecordFromPath(77, (Top() / "alpha" / "beta").string() + "/", true);
  EXPECT_EQ(folder.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, kFirstMadeUpRecord + 1);
  EXPECT_EQ(folder.MftHardlinkData.MftUniqueHardlinkData.Name, "beta");
  EXPECT_TRUE(folder.Isfolder());

  // A path that is gone is made without data.
  const auto gone = root->FillRecordFromPath(77, (Top() / "gone").string() + "/", true);
  EXPECT_EQ(gone.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, kFirstMadeUpRecord + 2);
  EXPECT_EQ(gone.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, 77);
  EXPECT_EQ(gone.MftHardlinkData.MftUniqueHardlinkData.Name, "gone");
  EXPECT_EQ(gone.MftHardlinkData.MftCommonHardlinkData.Attributes.Bits(), file_attribute::kDirectory);
  EXPECT_EQ(gone.MftHardlinkData.MftCommonHardlinkData.CreationDate.Date(), 1u);
  EXPECT_EQ(gone.MftHardlinkData.MftCommonHardlinkData.LastChangeDate.Date(), 1u);
  EXPECT_EQ(gone.MftFileSizeData.Size, TMftFileSizeData::kUnknownSize);
  EXPECT_EQ(gone.NumberOfHardlinks, -1);
}

// Watching follows rsAutomaticUpdates and ends for good with rsDisposed.
TEST(FileChangeMftRootTest, WatchingFollowsTheState) {
  struct TCase {
    const char* Name;
    TRootStates Before;
    TRootStates After;
    bool Watching;
  };
  const TRootStates updates = RootStateBit(rsAutomaticUpdates);
  const TRootStates scanned = RootStateBit(rsScanned);
  const TRootStates disposed = RootStateBit(rsDisposed);
  const TCase cases[] = {
      {"updates switched on", scanned, scanned | updates, true},
      {"updates switched off", scanned | updates, scanned, false},
      {"other bits keep watching", scanned | updates, updates, true},
      {"disposed with updates", scanned | updates, updates | disposed, false},
      {"never switched on", scanned, scanned | RootStateBit(rsScanning), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    const auto root = New<TFileChangeMftRoot>("/tmp", false, nullptr, true);
    root->SetState(test.Before);
    root->SetState(test.After);
    EXPECT_EQ(root->IsWatchingChanges(), test.Watching);
    EXPECT_EQ(root->GetState(), test.After);
  }
  const auto root = New<TFileChangeMftRoot>("/tmp", false, nullptr, true);
  root->Dispose();
  root->SetState(updates);
  EXPECT_FALSE(root->IsWatchingChanges());
}

// Off an NTFS volume the record is made without the table: a made-up number
// from 2147483648, the given parent, no sizes.
TEST(FileChangeMftRootTest, ARecordOffTheTableIsMadeUp) {
  const tolvane::testing::TTemporaryFolder folder;
  WriteTreeFile(folder.Path() / "plain.txt", 3);
  const auto root = New<TFileChangeMftRoot>(folder.Path().string(), false, nullptr, true);
  const auto entry = root->FillRecordFromPath(kRootFolderMftRecordNumber, (folder.Path() / "plain.txt").string(), false);
  EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, kFirstMadeUpRecord);
  EXPECT_EQ(entry.MftHardlinkData.MftUniqueHardlinkData.Name, "plain.txt");
  EXPECT_EQ(entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, kRootFolderMftRecordNumber);
  EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.Attributes.Bits(), 0u);
  EXPECT_EQ(entry.MftFileSizeData.Size, TMftFileSizeData::kUnknownSize);
}

}  // namespace
}  // namespace qel
