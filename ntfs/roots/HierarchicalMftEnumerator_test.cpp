#include "ntfs/roots/HierarchicalMftEnumerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using testing::MftTestEntry;
using tolvane::testing::SampleVolume;

constexpr std::uint32_t kHmeFolder = file_attribute::kDirectory;

// One item as the enumerator lists it.
struct THmeItem {
  std::string Name;
  std::int64_t Record;
  std::int64_t Size;
  bool IsFolder;
  friend bool operator==(const THmeItem&, const THmeItem&) = default;
  friend bool operator<(const THmeItem& a, const THmeItem& b) { return a.Name < b.Name; }
  friend std::ostream& operator<<(std::ostream& out, const THmeItem& item) {
    return out << item.Name << "#" << item.Record << "/" << item.Size << (item.IsFolder ? "/folder" : "");
  }
};

std::vector<THmeItem> HmeListAll(THierarchicalMftEnumerator& enumerator) {
  std::vector<THmeItem> items;
  while (enumerator.Next())
    items.push_back({enumerator.GetObjectName(), enumerator.GetCurrentMftRecordNumber(), enumerator.GetSize(),
                     enumerator.IsFolder()});
  return items;
}

// A root filled by hand: folders with their sub-folder links, files in folders.
class THmeHandFilledRoot {
 public:
  THmeHandFilledRoot() {
    AddFolder(kRootFolderMftRecordNumber, kRootFolderMftRecordNumber, ".");
  }
  void AddFolder(std::int64_t record, std::int64_t parent, const std::string& name, std::uint32_t extra = 0) {
    Root->AddItem(MftTestEntry(record, parent, name, kHmeFolder | extra));
    Root->GetSubFolderDictionary()->Add(parent, record);
  }
  void AddFile(std::int64_t record, std::int64_t parent, const std::string& name, std::int64_t size) {
    Root->AddItem(MftTestEntry(record, parent, name, 0x20, size));
  }
  [[nodiscard]] std::shared_ptr<THierarchicalMftEnumerator> Enumerate(
      std::int64_t folder, bool foldersOnly,
      THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty()) const {
    return New<THierarchicalMftEnumerator>(Root, "/mnt/hand/", options, folder, foldersOnly);
  }

  std::shared_ptr<THierarchicalMftRoot> Root = New<THierarchicalMftRoot>("/mnt/hand");
};

TEST(HierarchicalMftEnumerator, SubFoldersComeBeforeFiles) {
  THmeHandFilledRoot hand;
  hand.AddFile(30, 5, "b.txt", 20);
  hand.AddFolder(20, 5, "one");
  hand.AddFile(31, 5, "a.txt", 10);
  hand.AddFolder(21, 5, "two");
  hand.AddFolder(22, 5, "three");
  hand.AddFile(32, 20, "inner.txt", 3);
  struct Case {
    const char* Name;
    std::int64_t Folder;
    bool FoldersOnly;
    std::vector<THmeItem> Expected;
  };
  const Case cases[] = {
      {"a folder with one file",
       20,
       false,
       {{"inner.txt", 32, 3, false}}},
      {"three folders (and the root folder itself), then two files",
       5,
       false,
       {{".", 5, 0, true},
        {"one", 20, 0, true},
        {"two", 21, 0, true},
        {"three", 22, 0, true},
        {"b.txt", 30, 20, false},
        {"a.txt", 31, 10, false}}},
      {"folders only", 5, true, {{".", 5, 0, true}, {"one", 20, 0, true}, {"two", 21, 0, true}, {"three", 22, 0, true}}},
      {"a folder the index does not know", 999, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto enumerator = hand.Enumerate(c.Folder, c.FoldersOnly);
    EXPECT_FALSE(enumerator->HasHandle());
    EXPECT_EQ(HmeListAll(*enumerator), c.Expected);
    EXPECT_FALSE(enumerator->Next()) << "stays at its end";
    EXPECT_FALSE(enumerator->HasHandle());
    enumerator->Reset({});
    EXPECT_EQ(HmeListAll(*enumerator), c.Expected) << "after a reset";
  }
}

TEST(HierarchicalMftEnumerator, ChildrenFollowTheIndexButNeverReenterTheRootFolder) {
  THmeHandFilledRoot hand;
  hand.AddFolder(20, 5, "one");
  hand.AddFolder(23, 20, "deep");
  hand.AddFile(32, 23, "leaf.txt", 3);
  const auto top = hand.Enumerate(5, false);
  std::map<std::string, std::shared_ptr<IHierarchicalEnumerator>> children;
  while (top->Next()) children[top->GetObjectName()] = top->GetChildHierarchicalEnumerator();
  EXPECT_EQ(children.at("."), nullptr);
  const auto one = std::dynamic_pointer_cast<THierarchicalMftEnumerator>(children.at("one"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetParentMftRecordNumber(), 20);
  EXPECT_EQ(one->GetEnumeratedPath(), "/mnt/hand/one/");
  ASSERT_TRUE(one->Next());
  EXPECT_EQ(one->GetFullPath(), "/mnt/hand/one/deep/");
  const auto deep = std::dynamic_pointer_cast<THierarchicalMftEnumerator>(one->GetChildHierarchicalEnumerator());
  ASSERT_NE(deep, nullptr);
  ASSERT_TRUE(deep->Next());
  EXPECT_EQ(deep->GetFullPath(), "/mnt/hand/one/deep/leaf.txt");
  EXPECT_EQ(deep->GetChildHierarchicalEnumerator(), nullptr) << "a file has no children";
  EXPECT_FALSE(deep->Next());
}

TEST(HierarchicalMftEnumerator, AllocationOfFiles) {
  struct Case {
    const char* Name;
    std::int64_t Size;
    std::int64_t SizeOnDisk;
    std::int64_t ADSSizeOnDisk;
    std::int32_t Links;
    bool TrackLinks;
    std::int64_t Allocated;
  };
  const Case cases[] = {
      {"an empty file with clusters", 0, 4096, 0, 1, true, 0},
      {"one name", 100, 4096, 0, 1, true, 4096},
      {"two names share data and streams", 100, 8192, 4096, 2, true, 6144},
      {"two names, links not tracked", 100, 8192, 4096, 2, false, 8192},
      {"streams not known", 100, 8192, TMftFileSizeData::kUnknownSize, 1, true, 8192},
      {"a damaged record: sizes not known", TMftFileSizeData::kUnknownSize, TMftFileSizeData::kUnknownSize, 4096, 2,
       true, TMftFileSizeData::kUnknownSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THmeHandFilledRoot hand;
    auto entry = MftTestEntry(40, 5, "file", 0x20, c.Size);
    entry.MftFileSizeData.SizeOnDisk = c.SizeOnDisk;
    entry.MftFileSizeData.ADSSizeOnDisk = c.ADSSizeOnDisk;
    entry.NumberOfHardlinks = c.Links;
    hand.Root->AddItem(entry);
    THierarchicalEnumeratorFlags flags;
    if (c.TrackLinks) flags.Include(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS);
    const auto enumerator = hand.Enumerate(5, false, THierarchicalEnumeratorOptions::Create(flags, nullptr));
    ASSERT_TRUE(enumerator->Next());  // "."
    EXPECT_EQ(enumerator->GetAllocated(), 0) << "a folder has none";
    ASSERT_TRUE(enumerator->Next());
    EXPECT_EQ(enumerator->GetAllocated(), c.Allocated);
  }
}

TEST(HierarchicalMftEnumerator, SetAttributesChangesTheIndexEntry) {
  THmeHandFilledRoot hand;
  hand.AddFolder(20, 5, "one");
  hand.AddFile(30, 5, "a.txt", 10);
  const auto enumerator = hand.Enumerate(5, false);
  while (enumerator->Next()) enumerator->SetAttributes(TAttributes::FromBits(enumerator->GetAttributes().Bits() | 0x1));
  TMftHardlinkData folder;
  ASSERT_TRUE(hand.Root->GetFolders()->TryGetValue(20, folder));
  EXPECT_EQ(folder.MftCommonHardlinkData.Attributes.Bits(), kHmeFolder | 0x1);
  const auto files = hand.Root->GetFiles()->GetFiles(5)->ToArray();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].MftHardlinkData.MftCommonHardlinkData.Attributes.Bits(), 0x21u);
  EXPECT_EQ(files[0].MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, 30);
}

TEST(HierarchicalMftEnumerator, FolderRecordOfAPath) {
  THmeHandFilledRoot hand;
  hand.AddFolder(20, 5, "Documents");
  hand.AddFolder(23, 20, "Projects");
  struct Case {
    const char* Path;
    std::int64_t Record;
  };
  const Case cases[] = {
      {"/mnt/hand", 5},
      {"/mnt/hand/", 5},
      {"/mnt/hand/Documents", 20},
      {"/mnt/hand/Documents/Projects/", 23},
      {"/mnt/hand/documents/PROJECTS", 23},
      {"/mnt/hand/Documents/Missing", -1},
      {"/mnt/handy/Documents", -1},
      {"/mnt/other", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(MftFolderRecordOfPath(*hand.Root, c.Path), c.Record);
  }
}

// While one thread appends to a folder, another lists it again and again:
// every listing is a whole prefix of what was added, each entry intact.
TEST(HierarchicalMftEnumerator, ListingWhileEntriesAreAddedSeesWholeEntries) {
  THmeHandFilledRoot hand;
  constexpr int kEntries = 4000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < kEntries; ++i)
      hand.AddFile(1000 + i, 5, "file-" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x'), i);
    done = true;
  });
  int listings = 0;
  std::size_t longest = 0;
  bool intact = true;
  while (intact && (!done || listings == 0)) {
    const auto enumerator = hand.Enumerate(5, false);
    int expected = 0;
    while (enumerator->Next()) {
      if (enumerator->IsFolder()) continue;
      const std::string name = "file-" + std::to_string(expected) + std::string(static_cast<std::size_t>(expected % 50), 'x');
      if (enumerator->GetObjectName() != name || enumerator->GetSize() != expected ||
          enumerator->GetCurrentMftRecordNumber() != 1000 + expected) {
        ADD_FAILURE() << "entry " << expected << " read as " << enumerator->GetObjectName() << "/"
                      << enumerator->GetSize();
        intact = false;
        break;
      }
      ++expected;
    }
    longest = std::max(longest, static_cast<std::size_t>(expected));
    ++listings;
  }
  writer.join();
  EXPECT_TRUE(intact);
  const auto enumerator = hand.Enumerate(5, false);
  EXPECT_EQ(HmeListAll(*enumerator).size(), kEntries + 1u);
}

// Every folder of the sample volume, walked from its top level: sub-folders
// first, then files, and the same names, records and sizes as ntfsls lists.
TEST(HierarchicalMftEnumerator, ListsEachFolderOfAVolumeAsNtfslsDoes) {
  testing::TScopedSizeArrayOptions options;
  testing::TMappedVolumes volumes;
  const auto rootPath = volumes.Map(SampleVolume().Image, "sample");
  std::map<std::string, std::set<THmeItem>> expected;
  expected[""];
  for (const auto& entry : tolvane::testing::ListWithNtfsls(SampleVolume().Image)) {
    const auto slash = entry.Path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : entry.Path.substr(0, slash);
    const std::string name = slash == std::string::npos ? entry.Path : entry.Path.substr(slash + 1);
    expected[folder].insert({name, entry.Record, entry.IsFolder ? 0 : static_cast<std::int64_t>(entry.Size), entry.IsFolder});
    if (entry.IsFolder) expected[entry.Path];
  }

  std::map<std::string, std::set<THmeItem>> listed;
  std::vector<std::pair<std::string, std::shared_ptr<IHierarchicalEnumerator>>> pending{
      {"", New<THierarchicalMftEnumerator>(rootPath, THierarchicalEnumeratorOptions::Empty())}};
  while (!pending.empty()) {
    auto [folder, enumerator] = std::move(pending.back());
    pending.pop_back();
    auto& mft = dynamic_cast<THierarchicalMftEnumerator&>(*enumerator);
    auto& items = listed[folder];
    bool seenFile = false;
    while (mft.Next()) {
      const std::string name = mft.GetObjectName();
      if (name.starts_with('$') || (folder.empty() && name == ".")) continue;
      EXPECT_FALSE(seenFile && mft.IsFolder()) << folder << "/" << name << " comes after a file";
      seenFile = seenFile || !mft.IsFolder();
      items.insert({name, mft.GetCurrentMftRecordNumber(), mft.GetSize(), mft.IsFolder()});
      const std::string path = folder.empty() ? name : folder + "/" + name;
      EXPECT_EQ(mft.GetFullPath(), rootPath + "/" + path + (mft.IsFolder() ? "/" : ""));
      if (mft.IsFolder())
        if (auto child = mft.GetChildHierarchicalEnumerator()) pending.emplace_back(path, std::move(child));
    }
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace qel
