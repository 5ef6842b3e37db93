/*
 * Checks the three dictionaries and the NTFS name comparison against small hand-made entries. Most
 * tests fill a dictionary through Entry, change it and compare what is read back, often as whole
 * entries, so that a value lost in packing shows as a difference. TRecordingObserver notes what
 * observers are told; it is subscribed by asking for a snapshot or an enumerator, whose result is
 * often discarded. Larger fills cover concurrent readers, several blocks or slices of entries and
 * the compacting of names, and their entry counts are what carries them past those limits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/containers/ArgumentOutOfRange.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/FileEntryBlock.h"
#include "ntfs/FolderDictionary.h"
#include "ntfs/MftEntryBatch.h"
#include "ntfs/MftItemDataTesting.h"
#include "ntfs/NtfsNames.h"

namespace qel {
namespace {

// Gives the values that tests compare against: created 1, last changed 2, last accessed 3, 4096
// bytes on disk, no alternate streams, one hard link. The access date differs from the other two,
// so a folder dictionary has to keep it beside the entry. 0x20 is not the folder bit: a test that
// sends folders through a batch sets 0x10 itself, while a folder dictionary's Add takes the entry
// either way.
TMftItemData Entry(std::int64_t record, std::int64_t parent, std::string name, std::int64_t size = 100) {
  TMftItemData entry;
  entry.MftFileSizeData = {size, 4096, 0};
  entry.NumberOfHardlinks = 1;
  entry.MftHardlinkData.MftCommonHardlinkData = {TQelFileTime(1), TQelFileTime(2), TQelFileTime(3), record,
                                                 TAttributes::FromBits(0x20)};
  entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = parent;
  entry.MftHardlinkData.MftUniqueHardlinkData.Name = std::move(name);
  return entry;
}

// Lists record number and name in the order of the folder's list. It asks through GetFiles, so a
// folder without a list gets an empty one by being looked at.
std::vector<std::pair<std::int64_t, std::string>> Contents(IFileDictionary& files, std::int64_t parent) {
  std::vector<std::pair<std::int64_t, std::string>> contents;
  for (const auto& entry : files.GetFiles(parent)->ToArray())
    contents.emplace_back(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber,
                          entry.MftHardlinkData.MftUniqueHardlinkData.Name);
  return contents;
}

// Keeps what it is told.
class TRecordingObserver : public TInterfacedObject, public virtual IMftItemDataObserver {
 public:
  // The name is copied because the item pointed to may be a local of the notifying loop and gone
  // after the call. The lock lets a filling thread report while the test's own thread reads.
  void Update(const PMftItemData& value, TElementOperation operation) override {
    std::lock_guard lock(fLock);
    Seen.emplace_back(value->MftHardlinkData.MftUniqueHardlinkData.Name, operation);
  }
  // Returns a copy made under the lock, so the caller can walk it while more entries are being
  // reported.
  std::vector<std::pair<std::string, TElementOperation>> Taken() {
    std::lock_guard lock(fLock);
    return Seen;
  }
  std::vector<std::pair<std::string, TElementOperation>> Seen;

 private:
  std::mutex fLock;
};

TEST(NtfsNames, CompareAsNtfsDoes) {
  struct Case {
    const char* A;
    const char* B;
    bool Same;
  };
  // Case is mapped one code unit at a time: both forms of the small sigma equal the capital one,
  // while a single ß cannot equal two letters S.
  const Case cases[] = {
      {"Report.TXT", "report.txt", true},
      {"ÄRGER.txt", "ärger.txt", true},
      {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"Straße", "STRASSE", false},  // NTFS maps one unit to one unit
      {"a", "ab", false},
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", false},  // Deseret: outside the BMP, compared exactly
      {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameNtfsName(c.A, c.B), c.Same) << c.A << " " << c.B;
}

TEST(FileDictionary, SameNamesRemoveAndUpdate) {
  const auto files = New<TFileDictionary>(4);
  // One folder may hold the same name twice. Which of the two goes is what the first Remove
  // checks: it must take 21, the later one, and leave 20.
  files->Add(Entry(20, 5, "readme.txt"));
  files->Add(Entry(21, 5, "readme.txt"));
  files->Add(Entry(22, 5, "Other"));
  EXPECT_EQ(files->GetFileCount(), 3u);

  // Without regard to case, the later of two equal names first.
  TMftItemData removed;
  ASSERT_TRUE(files->Remove(5, "README.TXT", removed));
  EXPECT_EQ(removed.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, 21);
  EXPECT_EQ(removed.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, 5);
  EXPECT_EQ(files->GetFileCount(), 2u);
  // removed still holds record 21 from the call before, so the empty name checked next shows that
  // a failed Remove resets it.
  EXPECT_FALSE(files->Remove(5, "missing", removed));
  EXPECT_TRUE(removed.MftHardlinkData.MftUniqueHardlinkData.Name.empty());
  EXPECT_FALSE(files->Remove(99, "Other", removed));

  // Case counts for Update, which keeps the record number.
  EXPECT_FALSE(files->Update(Entry(77, 5, "OTHER", 5555), 5));
  // Record 77 must not show up: the entry keeps its number 22 and its place in the list, so the
  // new size is read back at index 1.
  ASSERT_TRUE(files->Update(Entry(77, 5, "Other", 5555), 5));
  EXPECT_EQ(Contents(*files, 5), (std::vector<std::pair<std::int64_t, std::string>>{{20, "readme.txt"}, {22, "Other"}}));
  EXPECT_EQ(files->GetFiles(5)->GetItem(1).MftFileSizeData.Size, 5555);
  EXPECT_EQ(files->GetFileCount(), 2u);
}

// The enumerator's item replaces the entry whose name equals the text of
// its name column exactly, as the entry made from it would through the
// record form: the old record number stays, the given parent is taken, and
// no observer hears of it.
TEST(FileDictionary, UpdateFromAnEnumeratedItem) {
  using qel::testing::TMftFakeItem;
  using qel::testing::TMftFakeItemEnumerator;
  // Folder 5 holds two entries of exactly the same name and one that differs in case. Folder 6
  // holds the name once more, so that a match in the wrong folder would show.
  const auto filled = [] {
    const auto files = New<TFileDictionary>();
    files->Add(Entry(20, 5, "notes.txt"));
    files->Add(Entry(21, 5, "Notes.txt"));
    files->Add(Entry(22, 5, "Notes.txt"));
    files->Add(Entry(23, 6, "Notes.txt"));
    return files;
  };
  // The checks below look for the size 7000 and the last change 41 in the replaced entry. A case
  // that sets no NameColumnText is found by its Name.
  const TMftFakeItem changed{"Notes.txt", 0x21, 7000, 8192, 40, 41, 42, {}};
  struct Case {
    const char* Name;
    TMftFakeItem Item;
    std::int64_t Parent;
    // Record numbers of the parent's list, and which one (-1: none) is replaced.
    std::vector<std::int64_t> Records;
    std::int64_t Replaced;
  };
  // The column reads notes.txt while the item's name is Notes.txt. The text picks record 20, and
  // that entry must then carry the item's name, not the text it was found by.
  auto shownOther = changed;
  shownOther.NameColumnText = "notes.txt";
  auto otherCase = changed;
  otherCase.Name = "NOTES.TXT";
  const Case cases[] = {
      {"the first of equal names", changed, 5, {20, 21, 22}, 21},
      {"case counts", otherCase, 5, {20, 21, 22}, -1},
      {"found by the name column", shownOther, 5, {20, 21, 22}, 20},
      {"another folder", changed, 6, {23}, 23},
      {"a folder without files", changed, 99, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto files = filled();
    const auto observer = New<TRecordingObserver>();
    (void)files->GetSnapshot(observer, nullptr);
    const auto enumerator = New<TMftFakeItemEnumerator>(c.Item);
    EXPECT_EQ(files->Update(*enumerator, c.Parent), c.Replaced >= 0);
    EXPECT_TRUE(observer->Taken().empty());
    // A replacement leaves the count at four, and a failed one adds nothing, even for folder 99,
    // which has no files.
    EXPECT_EQ(files->GetFileCount(), 4u);

    const auto entries = files->GetFiles(c.Parent)->ToArray();
    // Without a column text both forms of Update look for the same name, so the list must equal
    // one changed through AssignFromObject. With a text they could pick different entries, as the
    // record form does not go by the column, so those cases are left out.
    if (!c.Item.NameColumnText) {
      const auto reference = filled();
      TMftItemData entry;
      entry.AssignFromObject(*enumerator, 999, 123);
      EXPECT_EQ(reference->Update(entry, c.Parent), c.Replaced >= 0);
      EXPECT_EQ(entries, reference->GetFiles(c.Parent)->ToArray());
    }
    ASSERT_EQ(entries.size(), c.Records.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& entry = entries[i];
      EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, c.Records[i]);
      EXPECT_EQ(entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, c.Parent);
      // With Replaced at -1 no record number matches, so all entries must still show what Entry
      // gave them: size 100, last change 2 and one link. An entry replaced from an enumerated item
      // reads -1 links instead.
      const bool replaced = c.Records[i] == c.Replaced;
      EXPECT_EQ(entry.MftFileSizeData.Size, replaced ? 7000 : 100);
      EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.LastChangeDate.Date(), replaced ? 41u : 2u);
      EXPECT_EQ(entry.NumberOfHardlinks, replaced ? -1 : 1);
      if (replaced) {
        EXPECT_EQ(entry.MftHardlinkData.MftUniqueHardlinkData.Name, c.Item.Name);
      }
    }
  }
}

TEST(FileDictionary, MoveRenameAndWhatObserversHear) {
  const auto files = New<TFileDictionary>();
  const auto observer = New<TRecordingObserver>();
  (void)files->GetSnapshot(observer, nullptr);
  files->Add(Entry(30, 5, "draft.doc"));
  files->Add(Entry(31, 5, "notes.txt"));

  // Found without regard to case, the entry goes to folder 64 under its new name. The observer
  // hears of this as an addition of final.doc; nothing is told about its leaving folder 5.
  EXPECT_TRUE(files->Move(5, 64, "DRAFT.DOC", "final.doc"));
  // An empty new name keeps the old one, yet the entry is told again, which gives the second
  // notes.txt in the list below.
  EXPECT_TRUE(files->Rename(5, "notes.txt", ""));
  // No entry has this name: Move still returns true, but folder 64 gains nothing and no
  // notification follows.
  EXPECT_TRUE(files->Move(5, 64, "absent", "x"));
  EXPECT_EQ(Contents(*files, 5), (std::vector<std::pair<std::int64_t, std::string>>{{31, "notes.txt"}}));
  EXPECT_EQ(Contents(*files, 64), (std::vector<std::pair<std::int64_t, std::string>>{{30, "final.doc"}}));
  EXPECT_EQ(files->GetFiles(64)->GetItem(0).MftHardlinkData.MftUniqueHardlinkData.ParentFRN, 64);
  EXPECT_EQ(files->GetFileCount(), 2u);
  using enum TElementOperation;
  EXPECT_EQ(observer->Taken(), (std::vector<std::pair<std::string, TElementOperation>>{
                                   {"draft.doc", tvoAdd}, {"notes.txt", tvoAdd}, {"final.doc", tvoAdd}, {"notes.txt", tvoAdd}}));

  // Dispose ends the subscription, so the addition that follows brings no fifth notification.
  files->Dispose();
  files->Add(Entry(32, 5, "after"));
  EXPECT_EQ(observer->Taken().size(), 4u);
}

TEST(FileDictionary, LiveListsAndUnknownFolders) {
  const auto files = New<TFileDictionary>();
  // Asked for before folder 64 has a file, the list is created empty. The same object must show
  // later.txt once it is added, without being fetched again.
  const auto list = files->GetFiles(64);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(files->GetFileCount(), 0u);
  EXPECT_EQ(list->GetParent(), 64);
  files->Add(Entry(40, 64, "later.txt"));
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItem(0).MftHardlinkData.MftUniqueHardlinkData.Name, "later.txt");
  // With one entry in the list, index 1 is the first one outside it.
  EXPECT_THROW((void)list->GetItem(1), EArgumentOutOfRangeException);

  std::set<std::int64_t> parents;
  const auto lists = files->GetEnumerator();
  for (const auto& each : *lists) parents.insert(each->GetParent());
  EXPECT_EQ(parents, std::set<std::int64_t>{64});

  // The list outlives its dictionary.
  const auto kept = files->GetFiles(64);
  files->Dispose();
  EXPECT_EQ(kept->ToArray().front().MftHardlinkData.MftUniqueHardlinkData.Name, "later.txt");
}

TEST(FileDictionary, LongUnicodeAndDosNamesSurviveThePacking) {
  const auto files = New<TFileDictionary>();
  // The record number is 2^47 - 1 and the parent needs 41 bits, so neither fits in 32. The name is
  // longer than 300 bytes and not plain ASCII.
  auto entry = Entry(0x7FFFFFFFFFFF, 0x123456789AB, std::string(300, 'n') + " – ünïcödé");
  entry.MftHardlinkData.MftUniqueHardlinkData.DOSName = true;
  entry.MftFileSizeData.ADSSizeOnDisk = TMftFileSizeData::kUnknownSize;
  entry.NumberOfHardlinks = -1;
  files->Add(entry);
  // 2^31 + 7 fits in 32 bits without a sign but not with one. The parent -1 must come back as -1
  // and not as a large positive number.
  auto virtualEntry = Entry(2147483648 + 7, -1, "virtual");
  files->Add(virtualEntry);
  EXPECT_EQ(files->GetFiles(0x123456789AB)->GetItem(0), entry);
  EXPECT_EQ(files->GetFiles(-1)->GetItem(0), virtualEntry);

  // A size of alternate streams is kept beside its entry, and goes with it.
  auto streams = Entry(50, 64, "streams.bin");
  streams.MftFileSizeData.ADSSizeOnDisk = 12288;
  streams.NumberOfHardlinks = 1024;
  files->Add(streams);
  EXPECT_EQ(files->GetFiles(64)->GetItem(0), streams);
  EXPECT_EQ(files->GetSnapshot(nullptr, nullptr).EntryCount(), 3u);
  TMftItemData removed;
  ASSERT_TRUE(files->Remove(64, "streams.bin", removed));
  EXPECT_EQ(removed, streams);
  // Added to the folder the entry with streams has just left: a stream size or link count that
  // stayed behind could be read back with this file instead of 0 and 1.
  const auto plain = Entry(51, 64, "plain.bin");
  files->Add(plain);
  EXPECT_EQ(files->GetFiles(64)->GetItem(0), plain);
}

// An entry added while a snapshot is taken is in the copy, or told to the
// observer, or both; never lost. Readers of a live list see whole entries.
TEST(FileDictionary, SnapshotsAndReadersWhileAFillRuns) {
  const auto files = New<TFileDictionary>();
  // Spread over 50 folders, this gives 400 files to each; folder 100, which the reader walks, gets
  // i = 0, 50, 100 and so on.
  constexpr int kEntries = 20000;
  std::atomic<bool> done{false};
  std::thread fill([&] {
    for (int i = 0; i < kEntries; ++i) files->Add(Entry(1000 + i, 100 + i % 50, "file-" + std::to_string(i)));
    done = true;
  });
  std::thread reader([&] {
    const auto list = files->GetFiles(100);
    // Overlaps the fill: a pass may see any number of entries, none at the start, but a name that
    // is there must be readable from its beginning.
    while (!done)
      list->ForEach([](const TMftItemView& view) { ASSERT_TRUE(view.Name.starts_with("file-")); });
  });
  const auto observer = New<TRecordingObserver>();
  // Taken at an unknown point of the fill. An entry added between the subscription and the copy
  // comes both ways, so the names are gathered in a set, and both sources together must give all
  // 20,000.
  const auto snapshot = files->GetSnapshot(observer, nullptr);
  fill.join();
  reader.join();

  std::set<std::string> seen;
  snapshot.ForEachLive([&](std::size_t position) { seen.insert(std::string(snapshot.Name(position))); });
  for (const auto& [name, operation] : observer->Taken()) seen.insert(name);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(files->GetSnapshot(nullptr, nullptr).EntryCount(), static_cast<std::size_t>(kEntries));
}

// Room made ahead on other threads while batches go in (as a fill's idle
// readers make it) changes nothing the dictionary holds: entries, names long
// enough to fill several name blocks, their order in each folder and what a
// snapshot taken meanwhile sees. The room waiting is bounded, made again as
// it is used, and dropping it leaves the entries as they are.
TEST(FileDictionary, RoomMadeAheadWhileBatchesGoIn) {
  const auto plain = New<TFileDictionary>();
  const auto roomy = New<TFileDictionary>();
  // MakeRoomAhead returns true as long as it made room, so the loop ends at the limit the
  // dictionary sets. At the 64th round the test fails instead of running on.
  int made = 0;
  while (roomy->MakeRoomAhead()) ASSERT_LT(++made, 64) << "room ahead without bound";
  EXPECT_GT(made, 0);

  // 32 batches of 1,500 give 48,000 entries. With names of 43 to 94 bytes they take about 3.3
  // million bytes, which is past the 2 MiB asserted below; fewer or shorter names would miss it.
  constexpr int kBatches = 32;
  constexpr int kPerBatch = 1500;
  std::atomic<bool> done{false};
  std::vector<std::thread> makers;
  for (int i = 0; i < 3; ++i)
    makers.emplace_back([&] {
      while (!done) {
        // False means that enough room is waiting. Yielding gives the thread that adds batches a
        // chance to use some of it before the next try.
        if (!roomy->MakeRoomAhead()) std::this_thread::yield();
      }
    });
  std::optional<TMftFileSnapshot> midway;
  for (int batchIndex = 0; batchIndex < kBatches; ++batchIndex) {
    TMftEntryBatch batch;
    for (int i = 0; i < kPerBatch; ++i) {
      // Record numbers run on over the batches, and the rest is derived from them: 107 goes to
      // folder 7 (107 % 7 is 2) and is named with 47 letters d followed by 107.
      const int record = 100 + batchIndex * kPerBatch + i;
      batch.Add(Entry(record, 5 + record % 7, std::string(40 + record % 50, static_cast<char>('a' + record % 26)) + std::to_string(record)));
    }
    plain->AddRange(batch);
    roomy->AddRange(batch);
    // Taken after the seventeenth batch, with the other threads still making room: 17 * 1,500 =
    // 25,500 entries.
    if (batchIndex == kBatches / 2) midway = roomy->GetSnapshot(nullptr, nullptr);
  }
  done = true;
  for (auto& maker : makers) maker.join();
  // Dropped after the makers have ended, since a running one could make the room again at once.
  // The entry added next shows that adding works without room made ahead.
  roomy->DropRoomAhead();
  plain->Add(Entry(7, 5, "after the fill"));
  roomy->Add(Entry(7, 5, "after the fill"));

  ASSERT_GT(roomy->NameBytes(), std::size_t{2} << 20);
  EXPECT_EQ(roomy->GetFileCount(), plain->GetFileCount());
  for (std::int64_t parent = 5; parent < 12; ++parent) EXPECT_EQ(Contents(*roomy, parent), Contents(*plain, parent));
  ASSERT_TRUE(midway);
  const auto expectedMidway = static_cast<std::size_t>(kBatches / 2 + 1) * kPerBatch;
  EXPECT_EQ(midway->EntryCount(), expectedMidway);
  std::size_t matching = 0;
  const auto plainSnapshot = plain->GetSnapshot(nullptr, nullptr);
  // Both dictionaries got the same batches in the same order, so a position stands for the same
  // entry in each. The plain snapshot is longer, being taken at the end; its first 25,500
  // positions are the ones compared.
  midway->ForEachLive([&](std::size_t position) {
    if (midway->Name(position) == plainSnapshot.Name(position)) ++matching;
  });
  EXPECT_EQ(matching, expectedMidway);
}

// Values that the packed entry keeps as a form and those kept beside it read
// back the same, through Add, a batch, Update and a snapshot alike.
TEST(FileDictionary, EveryValueReadsBackAsAdded) {
  struct Case {
    std::string Name;
    std::int64_t Size;
    std::int64_t SizeOnDisk;
    std::int64_t Streams;
    std::uint64_t LastChange;
    std::uint64_t LastAccess;
    std::int32_t Links;
    std::int64_t Record = 0;  // 0: one of its own below 2^32
    std::int64_t Parent = 5;
    std::uint32_t Attributes = 0x20;
    std::uint64_t Creation = 1;
  };
  constexpr auto kUnknown = TMftFileSizeData::kUnknownSize;
  constexpr std::int64_t k4GiB = std::int64_t{1} << 32;
  // A block's record numbers count from its first entry's (100 here).
  constexpr std::int64_t kFirstRecord = 100;
  // 65,535, the most that 16 bits hold. Counted from record 100, the edge is record 65,635, and
  // 65,636 lies just past it.
  constexpr std::int64_t kMaxDelta = 0xFFFF;
  // Uses the topmost of the 64 bits, so a date cut short anywhere would come back different.
  constexpr std::uint64_t kLateDate = 0xFEDCBA9876543210;
  // Each row is named for the value it tries. The name also becomes the file name and must stay
  // unique, because Update, Remove and the lookup by name further down find entries by it. The
  // first row has to keep its default record, 100, since the edge cases count from it.
  std::vector<Case> cases = {
      {"resident", 700, 0, 0, 50, 50, 1},
      {"size on disk is the size", 8192, 8192, 0, 50, 50, 1},
      {"rounded up to clusters", 5000, 8192, 0, 50, 50, 2},
      {"other cluster size", 5000, 65536, 0, 50, 50, 1},
      {"sparse", 1 << 30, 4096, 0, 50, 50, 1},
      {"empty with clusters", 0, 4096, 0, 50, 50, 1},
      {"sizes not known", kUnknown, kUnknown, kUnknown, 50, 50, -1},
      {"negative on disk", 0, -1, 0, 50, 50, 0},
      {"accessed later", 100, 4096, 0, 50, 99, 1},
      {"access not known", 100, 4096, 0, 50, 0, 1},
      {"streams beside", 100, 4096, 12288, 50, 77, 1024},
      {"everything beside", 5000, 12345, 26, 50, 60, 3},
      // The values narrowed in the entry, at the edge and just past it.
      {"largest small size", k4GiB - 1, k4GiB - 1, 0, 50, 50, 1},
      {"size of 4 GiB", k4GiB, k4GiB, 0, 50, 50, 1},
      {"huge size in clusters", (std::int64_t{1} << 50) + 1, (std::int64_t{1} << 50) + 4096, 0, 50, 50, 1},
      {"negative size", -2, 0, 0, 50, 50, 1},
      {"most links kept in the entry", 100, 4096, 0, 50, 50, 13},
      {"links beside", 100, 4096, 0, 50, 50, 14},
      {"links below -1", 100, 4096, 0, 50, 50, -7},
      {"largest small record", 100, 4096, 0, 50, 50, 1, k4GiB - 1},
      {"record past 32 bits", 100, 4096, 0, 50, 50, 1, (std::int64_t{1} << 47) + 3},
      {"negative record", 100, 4096, 0, 50, 50, 1, -5},
      {"attributes past 16 bits", 100, 4096, 0, 50, 50, 1, 0, 5, 0x400420},
      {"all attribute bits", 100, 4096, 0, 50, 50, 1, 0, 5, 0xFFFFFFEF},
      {"largest small parent", 100, 4096, 0, 50, 50, 1, 0, k4GiB - 2},
      {"parent past 32 bits", 100, 4096, 0, 50, 50, 1, 0, (std::int64_t{1} << 40) + 7},
      {"parent not known", 100, 4096, 0, 50, 50, 1, 0, -1},
      {"largest difference from the block's first record", 100, 4096, 0, 50, 50, 1, kFirstRecord + kMaxDelta},
      {"record one past the largest difference", 100, 4096, 0, 50, 50, 1, kFirstRecord + kMaxDelta + 1},
      {"record below the block's first", 100, 4096, 0, 50, 50, 1, kFirstRecord - 1},
      {"dates past 32 bits", 100, 4096, 0, kLateDate, kLateDate + 1, 1, 0, 5, 0x20, 0x0123456789ABCDEF},
  };
  // More attribute values than a block names by code: the rest beside.
  for (std::uint32_t i = 0; i <= TFileEntryBlock::kPaletteSize; ++i)
    cases.push_back({"attribute value " + std::to_string(i), 100, 4096, 0, 50, 50, 1, 0, 5, 0x20 | (i + 1) << 8});
  // The first entries of the next block, far from the first block's records.
  while (cases.size() < TFileEntryBlock::kEntries)
    cases.push_back({"filler " + std::to_string(cases.size()), 100, 4096, 0, 50, 50, 1, 0, 7});
  // The rows so far fill the first block exactly, so this record opens the second one and is what
  // the records after it are measured against: one at the largest difference, one just below it,
  // and 101, which lies far below.
  constexpr std::int64_t kNextFirst = (std::int64_t{1} << 40) + 3;
  for (const auto& [name, record] : {std::pair{"first of the next block", kNextFirst},
                                     std::pair{"largest difference in the next block", kNextFirst + kMaxDelta},
                                     std::pair{"below the next block's first", kNextFirst - 1},
                                     std::pair{"first block's record in the next", kFirstRecord + 1}})
    cases.push_back({name, 100, 4096, 0, 50, 50, 1, record, 5, 0x21});
  std::vector<TMftItemData> entries;
  std::set<std::int64_t> parents;
  for (const auto& c : cases) {
    // A row without a record number takes 100 plus its position, so the third row becomes record
    // 102. Numbers may repeat, as the entries are found by name.
    const auto record = c.Record != 0 ? c.Record : static_cast<std::int64_t>(100 + entries.size());
    auto entry = Entry(record, c.Parent, c.Name, c.Size);
    entry.MftFileSizeData = {c.Size, c.SizeOnDisk, c.Streams};
    entry.MftHardlinkData.MftCommonHardlinkData.LastChangeDate = TQelFileTime(c.LastChange);
    entry.MftHardlinkData.MftCommonHardlinkData.LastAccessDate = TQelFileTime(c.LastAccess);
    entry.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(c.Attributes);
    entry.MftHardlinkData.MftCommonHardlinkData.CreationDate = TQelFileTime(c.Creation);
    entry.NumberOfHardlinks = c.Links;
    entries.push_back(entry);
    parents.insert(c.Parent);
  }
  // Picks the expected entries from the plain vector, so the order asked of the dictionary's list
  // is the order of adding.
  const auto inFolder = [&](std::int64_t parent) {
    std::vector<TMftItemData> in;
    for (const auto& entry : entries)
      if (entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN == parent) in.push_back(entry);
    return in;
  };
  // Three ways to the same content: one by one, as a batch, and as plain entries that Update turns
  // into the full ones. Update keeps the old record number, so the plain entry is given the right
  // one from the start.
  const auto added = New<TFileDictionary>();
  const auto batched = New<TFileDictionary>();
  const auto updated = New<TFileDictionary>();
  TMftEntryBatch batch;
  for (const auto& entry : entries) {
    added->Add(entry);
    batch.Add(entry);
    const auto parent = entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN;
    auto plain = Entry(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, parent,
                       entry.MftHardlinkData.MftUniqueHardlinkData.Name);
    updated->Add(plain);
  }
  batched->AddRange(batch);
  for (const auto& entry : entries)
    ASSERT_TRUE(updated->Update(entry, entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN));
  for (const auto& files : {added, batched, updated}) {
    for (const auto parent : parents) EXPECT_EQ(files->GetFiles(parent)->ToArray(), inFolder(parent)) << parent;
    const auto snapshot = files->GetSnapshot(nullptr, nullptr);
    // Nothing has been removed so far, and Update must leave an entry in its place, so position i
    // of the snapshot has to be entry i in all three dictionaries.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(snapshot.View(i).ToItemData(), entries[i]) << cases[i].Name;
      EXPECT_EQ(snapshot.Parent(i), cases[i].Parent) << cases[i].Name;
      EXPECT_EQ(snapshot.RecordNumber(i), entries[i].MftHardlinkData.MftCommonHardlinkData.MftRecordNumber)
          << cases[i].Name;
    }
  }
  // Removed and added again (to the last block, with another base), or moved
  // to another folder, an entry reads back as it was.
  const auto at = [&](std::string_view name) {
    const auto found = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.Name == name; });
    return static_cast<std::size_t>(found - cases.begin());
  };
  // Compares whole entries and ignores their place, because an entry that was removed and added
  // again stands at the end of its folder's list.
  const auto holds = [&](IFileDictionary& files, const TMftItemData& entry) {
    const auto in = files.GetFiles(entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN)->ToArray();
    return std::find(in.begin(), in.end(), entry) != in.end();
  };
  // updated is not touched in this loop, since the last part of the test needs its entries still
  // in their folders.
  for (const auto& files : {added, batched}) {
    for (const char* name : {"resident", "record past 32 bits", "record below the block's first", "all attribute bits",
                             "attribute value 15", "dates past 32 bits", "first of the next block"}) {
      SCOPED_TRACE(name);
      const auto& entry = entries[at(name)];
      TMftItemData removed;
      ASSERT_TRUE(files->Remove(cases[at(name)].Parent, name, removed));
      EXPECT_EQ(removed, entry);
      files->Add(entry);
      EXPECT_TRUE(holds(*files, entry));
    }
    auto moved = entries[at("largest difference from the block's first record")];
    // The empty new name keeps the old one, so the parent is the one value that may differ
    // afterwards.
    ASSERT_TRUE(files->Move(5, 64, moved.MftHardlinkData.MftUniqueHardlinkData.Name, ""));
    moved.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = 64;
    EXPECT_TRUE(holds(*files, moved));
  }
  // Replaced by the plain form again, an entry keeps nothing of the old one
  // but its record number.
  for (const auto& entry : entries) {
    const auto parent = entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN;
    // The record number 0 is not taken over. The other values come from Entry's defaults, so
    // whatever was kept beside the old entry must be gone: streams read 0, links 1, and the last
    // access 3.
    ASSERT_TRUE(updated->Update(Entry(0, parent, entry.MftHardlinkData.MftUniqueHardlinkData.Name), parent));
  }
  for (const auto parent : parents) {
    for (const auto& entry : updated->GetFiles(parent)->ToArray()) {
      EXPECT_EQ(entry.MftFileSizeData.ADSSizeOnDisk, 0);
      EXPECT_EQ(entry.MftFileSizeData.Size, 100);
      EXPECT_EQ(entry.MftFileSizeData.SizeOnDisk, 4096);
      EXPECT_EQ(entry.NumberOfHardlinks, 1);
      EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.Attributes.Bits(), 0x20u);
      EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.LastAccessDate.Date(), 3u);
      EXPECT_EQ(entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, parent);
    }
  }
}

// A snapshot reads the entries as they were when it was taken, also after
// entries of its blocks were removed, replaced, renamed and moved.
TEST(FileDictionary, SnapshotsKeepTheirEntriesWhileTheDictionaryChanges) {
  const auto files = New<TFileDictionary>();
  // More than one block of entries, spread over folders.
  constexpr int kEntries = 9000;
  // The folder is 10 + i % 7 and the size is i. The changes below rely on this: f5000 is in folder
  // 12, as 5000 % 7 is 2, and f8991 in folder 13, with a remainder of 3.
  for (int i = 0; i < kEntries; ++i) files->Add(Entry(100 + i, 10 + i % 7, "f" + std::to_string(i), i));
  auto streams = Entry(50, 10, "streams.bin");
  streams.MftFileSizeData.ADSSizeOnDisk = 12288;
  files->Add(streams);
  // Unpacks the entries into items of their own. If a change reached the blocks that the snapshot
  // shares, the second reading would differ from the first.
  const auto read = [](const TMftFileSnapshot& snapshot) {
    std::vector<TMftItemData> entries;
    snapshot.ForEachLive([&](std::size_t position) { entries.push_back(snapshot.View(position).ToItemData()); });
    return entries;
  };
  const auto snapshot = files->GetSnapshot(nullptr, nullptr);
  const auto before = read(snapshot);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kEntries + 1));
  EXPECT_EQ(before.back(), streams);

  TMftItemData removed;
  // These calls remove, replace, rename and move entries that the snapshot also reads, and the
  // loop after them stores 5,000 more behind them.
  ASSERT_TRUE(files->Remove(10, "f0", removed));
  ASSERT_TRUE(files->Remove(10, "streams.bin", removed));
  ASSERT_TRUE(files->Update(Entry(0, 11, "f1", 777), 11));
  ASSERT_TRUE(files->Rename(12, "f5000", "renamed"));
  ASSERT_TRUE(files->Move(13, 99, "f8991", ""));
  for (int i = 0; i < 5000; ++i) files->Add(Entry(20000 + i, 10, "later" + std::to_string(i)));

  EXPECT_EQ(read(snapshot), before);
  EXPECT_EQ(snapshot.EntryCount(), before.size());
  const auto now = files->GetSnapshot(nullptr, nullptr);
  // The 9,001 entries less the two removed, plus 5,000, make 13,999. The replacement, the rename
  // and the move must not change the count.
  EXPECT_EQ(now.EntryCount(), before.size() - 2 + 5000);
  EXPECT_EQ(files->GetFiles(11)->GetItem(0).MftFileSizeData.Size, 777);
  EXPECT_EQ(files->GetFiles(99)->GetItem(0).MftHardlinkData.MftUniqueHardlinkData.Name, "f8991");
}

// A folder's entries keep the order they were added in, whatever was taken
// out between them; a moved entry goes to the end of its new folder.
TEST(FileDictionary, FolderOrderAfterRemovalsAndMoves) {
  struct Case {
    const char* Name;
    std::function<void(IFileDictionary&)> Change;
    std::vector<std::string> Folder5;
    std::vector<std::string> Folder6;
  };
  // Declared outside the table because the lambdas refer to it. They need it as an argument for
  // Remove; its content is not looked at.
  TMftItemData removed;
  const Case cases[] = {
      {"nothing changed", [](IFileDictionary&) {}, {"a", "b", "c", "d"}, {"x"}},
      {"the first removed", [&](IFileDictionary& f) { (void)f.Remove(5, "a", removed); }, {"b", "c", "d"}, {"x"}},
      {"a middle one removed", [&](IFileDictionary& f) { (void)f.Remove(5, "c", removed); }, {"a", "b", "d"}, {"x"}},
      {"the last removed, then one added",
       [&](IFileDictionary& f) {
         (void)f.Remove(5, "d", removed);
         // Added after the last entry went: the end of the list must have moved back to c, so that
         // e follows it.
         f.Add(Entry(9, 5, "e"));
       },
       {"a", "b", "c", "e"},
       {"x"}},
      {"all removed, then one added",
       [&](IFileDictionary& f) {
         // Emptied in mixed order, the list must then take e as its first and its last entry at
         // once.
         for (const char* name : {"b", "d", "a", "c"}) (void)f.Remove(5, name, removed);
         f.Add(Entry(9, 5, "e"));
       },
       {"e"},
       {"x"}},
      {"moved away and back",
       [](IFileDictionary& f) {
         (void)f.Move(5, 6, "b", "");
         (void)f.Move(6, 5, "x", "y");
       },
       {"a", "c", "d", "y"},
       {"b"}},
      {"renamed in place keeps no place", [](IFileDictionary& f) { (void)f.Rename(5, "a", "z"); }, {"b", "c", "d", "z"}, {"x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto files = New<TFileDictionary>();
    // x comes between b and c, so folder 5's entries do not all lie next to each other in the
    // order of adding: a is 20, b 21, x 22, c 23 and d 24.
    int record = 20;
    for (const char* name : {"a", "b"}) files->Add(Entry(record++, 5, name));
    files->Add(Entry(record++, 6, "x"));
    for (const char* name : {"c", "d"}) files->Add(Entry(record++, 5, name));
    c.Change(*files);
    for (const auto& [folder, expected] : {std::pair{5, c.Folder5}, std::pair{6, c.Folder6}}) {
      const auto list = files->GetFiles(folder);
      std::vector<std::string> names;
      for (const auto& entry : list->ToArray()) names.push_back(entry.MftHardlinkData.MftUniqueHardlinkData.Name);
      EXPECT_EQ(names, expected) << folder;
      ASSERT_EQ(list->GetCount(), static_cast<int>(expected.size()));
      // back() needs at least one name, so no case may leave either folder without files.
      EXPECT_EQ(list->GetItem(list->GetCount() - 1).MftHardlinkData.MftUniqueHardlinkData.Name, expected.back());
      EXPECT_THROW((void)list->GetItem(list->GetCount()), EArgumentOutOfRangeException);
    }
  }
}

// Names of removed entries and replaced names are given back once they
// outweigh the live ones: a root under endless create-and-delete keeps its
// size, and its live entries stay as they were, in their order.
TEST(FileDictionary, NamesStayBoundedUnderCreateAndDelete) {
  const auto files = New<TFileDictionary>();
  // Few of the kept entries share the churned folder, whose list Remove walks.
  for (int i = 0; i < 1000; ++i) files->Add(Entry(100 + i, i % 100 == 0 ? 6 : 5, "kept-" + std::to_string(i)));
  // Ten entries, those with i = 0, 100 and so on up to 900. Comparing them at the end shows that
  // giving names back left both content and order alone.
  const auto keptBefore = Contents(*files, 6);
  const std::string padding(60, 'n');
  TMftItemData removed;
  for (int i = 0; i < 60000; ++i) {
    const std::string name = padding + std::to_string(i);
    files->Add(Entry(5000 + i, 6, name));
    // An even round leaves one unused name behind, an odd one two, as its rename stores a second
    // name before the removal.
    if (i % 2 == 0) {
      ASSERT_TRUE(files->Remove(6, name, removed));
    } else {
      ASSERT_TRUE(files->Rename(6, name, name + "-renamed"));
      ASSERT_TRUE(files->Remove(6, name + "-renamed", removed));
    }
  }
  // 60,000 cycles stored about 5 MiB of names; what is left is about the
  // live names plus the slack before a compaction.
  EXPECT_LT(files->NameBytes(), std::size_t{3} << 20);
  EXPECT_EQ(files->GetFileCount(), 1000u);
  EXPECT_EQ(Contents(*files, 6), keptBefore);
  // The removed entries' places go with their names.
  EXPECT_LT(files->GetSnapshot(nullptr, nullptr).Count(), 40000u);
}

TEST(FolderDictionary, OneNamePerFolder) {
  const auto folders = New<TFolderDictionary>();
  const auto observer = New<TRecordingObserver>();
  (void)folders->GetEnumerator(observer);
  auto folder = Entry(64, 5, "Documents");
  folder.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(0x10);
  folders->Add(folder);
  // Same record, new name: the second Add replaces the folder and is told to the observer like the
  // first. Hence one folder but two notifications.
  folder.MftHardlinkData.MftUniqueHardlinkData.Name = "Documents (renamed)";
  folders->Add(folder);
  EXPECT_EQ(folders->GetCount(), 1);
  TMftHardlinkData found;
  ASSERT_TRUE(folders->TryGetValue(64, found));
  EXPECT_EQ(found, folder.MftHardlinkData);
  EXPECT_EQ(observer->Taken().size(), 2u);

  // Add with a key refuses a record that is present, unlike Add with an entry, which has just
  // replaced one.
  EXPECT_THROW(folders->Add(64, folder.MftHardlinkData), EArgumentException);
  // The key decides where the value is filed: it goes under 65 although the data carries the
  // record number 64.
  folders->AddOrSetValue(65, folder.MftHardlinkData);
  EXPECT_TRUE(folders->ContainsKey(65));
  folders->Remove(65);
  // Removing a missing record does nothing. The lookup that follows fails and resets found, which
  // held folder 64 until then, to an empty value with record -1.
  folders->Remove(65);
  EXPECT_FALSE(folders->TryGetValue(65, found));
  EXPECT_EQ(found.MftCommonHardlinkData.MftRecordNumber, -1);
  std::vector<std::int64_t> keys;
  const auto enumerator = folders->GetKeys();
  for (const auto key : *enumerator) keys.push_back(key);
  EXPECT_EQ(keys, std::vector<std::int64_t>{64});
}

// The last access date is kept beside a folder only when it differs from
// the last change and the creation; replacing or removing a folder, and the move of another
// into a removed folder's place, keep every other folder's values.
TEST(FolderDictionary, EveryValueReadsBackAsAdded) {
  struct Case {
    const char* Name;
    std::int64_t Record;
    std::int64_t Parent;
    std::uint64_t LastAccess;
    std::uint32_t Attributes;
  };
  // Entry sets the creation to 1 and the last change to 2, so the access dates 1 and 2 need no
  // place of their own; 0, 90, 91 and 92 do.
  const Case cases[] = {
      {"accessed at the last change", 64, 5, 2, 0x10},
      {"accessed at the creation", 69, 5, 1, 0x10},
      {"accessed later", 65, 64, 90, 0x10},
      {"access not known", 66, 64, 0, 0x10},
      {"parent past 32 bits", 67, (std::int64_t{1} << 40) + 1, 2, 0x10},
      {"parent not known", 68, -1, 91, 0x10},
      {"record past 32 bits", (std::int64_t{1} << 45) + 9, 5, 92, 0x10 | 0x400000},
  };
  std::vector<TMftItemData> entries;
  for (const auto& c : cases) {
    auto folder = Entry(c.Record, c.Parent, c.Name);
    folder.MftHardlinkData.MftCommonHardlinkData.LastAccessDate = TQelFileTime(c.LastAccess);
    folder.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(c.Attributes);
    entries.push_back(folder);
  }
  // Compares the count as well, so that a folder which should have gone is noticed even though its
  // record is not looked up.
  const auto readsBack = [&](const TFolderDictionary& folders, const std::vector<TMftItemData>& expected) {
    EXPECT_EQ(folders.GetCount(), static_cast<int>(expected.size()));
    for (const auto& entry : expected) {
      TMftHardlinkData found;
      ASSERT_TRUE(folders.TryGetValue(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, found))
          << entry.MftHardlinkData.MftUniqueHardlinkData.Name;
      EXPECT_EQ(found, entry.MftHardlinkData) << entry.MftHardlinkData.MftUniqueHardlinkData.Name;
    }
  };
  const auto added = New<TFolderDictionary>();
  const auto batched = New<TFolderDictionary>();
  TMftEntryBatch batch;
  for (const auto& entry : entries) {
    added->Add(entry);
    batch.Add(entry);
  }
  batched->AddRange(batch);
  for (const auto& folders : {added, batched}) {
    readsBack(*folders, entries);
    // Swapped: what was beside goes, what was not comes.
    auto swapped = entries;
    // Dates that were held in the entry become 77 and need a place beside it; the others become
    // the creation date and give theirs up. Records 64, 69 and 67 go the first way; 65, 66, 68 and
    // the one past 32 bits go the second.
    for (auto& entry : swapped) {
      auto& common = entry.MftHardlinkData.MftCommonHardlinkData;
      const bool inEntry = common.LastAccessDate == common.LastChangeDate || common.LastAccessDate == common.CreationDate;
      common.LastAccessDate = inEntry ? TQelFileTime(77) : common.CreationDate;
      folders->AddOrSetValue(common.MftRecordNumber, entry.MftHardlinkData);
    }
    readsBack(*folders, swapped);
    // The first folder's place is taken by the last.
    folders->Remove(swapped.front().MftHardlinkData.MftCommonHardlinkData.MftRecordNumber);
    // The folder that moved is the one with the record past 32 bits. It must still be found under
    // its own number, with its own dates and name.
    swapped.erase(swapped.begin());
    readsBack(*folders, swapped);
  }
}

// A batch gives each dictionary its kind of entry, stored as Add stores it,
// and its observers hear of those and no others.
// Replaced and removed folder names are given back the same way.
TEST(FolderDictionary, NamesStayBoundedUnderRenamesAndRemovals) {
  const auto folders = New<TFolderDictionary>();
  for (int i = 0; i < 100; ++i) folders->Add(Entry(100 + i, 5, "kept-" + std::to_string(i)));
  const std::string padding(60, 'n');
  // Even rounds replace the name of record 150, odd ones add a folder and remove it. Kept in full,
  // 60,000 names of 61 to 65 bytes would take about 3.9 million bytes, which is over the limit of
  // 3 MiB (3,145,728) checked below.
  for (int i = 0; i < 60000; ++i) {
    const std::string name = padding + std::to_string(i);
    if (i % 2 == 0) {
      folders->AddOrSetValue(150, Entry(150, 5, name).MftHardlinkData);
    } else {
      folders->Add(Entry(100000 + i, 5, name));
      folders->Remove(100000 + i);
    }
  }
  EXPECT_LT(folders->NameBytes(), std::size_t{3} << 20);
  EXPECT_EQ(folders->GetCount(), 100);
  for (int i = 0; i < 100; ++i) {
    TMftHardlinkData folder;
    ASSERT_TRUE(folders->TryGetValue(100 + i, folder));
    // i = 50 is record 150, whose name was last replaced in round 59998, the last even one. The
    // other 99 names must have come through the compactions unchanged.
    EXPECT_EQ(folder.MftUniqueHardlinkData.Name, i == 50 ? padding + "59998" : "kept-" + std::to_string(i));
  }
}

// Takes names that contain its text, folders only.
class TFolderNameTest : public TNameMatcher {
 public:
  explicit TFolderNameTest(std::string text) : fText(std::move(text)) {}
  // The one method overridden: FindNames asks for whole runs of names through MatchesRun, which is
  // left to TNameMatcher. Case counts in this comparison.
  [[nodiscard]] bool Matches(std::string_view name, bool isFolder) const noexcept override {
    return isFolder && name.find(fText) != std::string_view::npos;
  }

 private:
  std::string fText;
};

TEST(FolderDictionary, FindNamesUnpacksTheFoldersTheMatcherTakes) {
  const auto folders = New<TFolderDictionary>();
  // Photos goes to i = 3, 13, 23, 33 and 43. Record 113 is renamed next, which leaves four; its
  // old name may still lie in the arena and must not be found.
  for (int i = 0; i < 50; ++i) folders->Add(Entry(100 + i, 5, (i % 10 == 3 ? "Photos " : "docs ") + std::to_string(i)));
  folders->AddOrSetValue(113, Entry(113, 7, "renamed").MftHardlinkData);
  const auto found = folders->FindNames(TFolderNameTest("Photos"));
  std::map<std::int64_t, TMftHardlinkData> byRecord;
  for (const auto& pair : found) byRecord[pair.Key] = pair.Value;
  EXPECT_EQ(byRecord.size(), 4u);
  for (const std::int64_t record : {103, 123, 133, 143}) {
    ASSERT_TRUE(byRecord.contains(record)) << record;
    TMftHardlinkData stored;
    ASSERT_TRUE(folders->TryGetValue(record, stored));
    EXPECT_EQ(byRecord[record], stored);
  }
  EXPECT_TRUE(folders->FindNames(TFolderNameTest("nowhere")).empty());
}

// Over many folders, with names renamed and folders removed throughout (so
// that names lie out of order in the arena and folders move), a search finds
// exactly the folders whose current names the matcher takes.
TEST(FolderDictionary, FindNamesAgreesWithTheMatcherOnEachFolder) {
  const auto folders = New<TFolderDictionary>();
  // A search takes 4,096 folders at a time, so 20,000 need five slices. The removals below take
  // out 1,818, and the 18,182 left still need five, the last one partly filled.
  for (int i = 0; i < 20000; ++i) folders->Add(Entry(100 + i, 5, (i % 7 == 0 ? "Photos " : "docs ") + std::to_string(i)));
  for (int i = 0; i < 20000; i += 13) folders->AddOrSetValue(100 + i, Entry(100 + i, 5, "Photos again").MftHardlinkData);
  // Where the two steps meet, at multiples of 221, this later rename wins and the folder is no
  // longer a hit.
  for (int i = 0; i < 20000; i += 17) folders->AddOrSetValue(100 + i, Entry(100 + i, 5, "plain").MftHardlinkData);
  for (int i = 5; i < 20000; i += 11) folders->Remove(100 + i);
  const TFolderNameTest matcher("Photos");
  // Built from the copies the enumerator hands out, testing one name at a time, and so independent
  // of the way FindNames reads names in runs.
  std::set<std::int64_t> expected;
  for (const auto& [record, folder] : TDeletionSafeEnumerator<TPair<std::int64_t, TMftHardlinkData>>::CreateEnumerable(
           folders->GetEnumerator()))
    if (matcher.Matches(folder.MftUniqueHardlinkData.Name, true)) expected.insert(record);
  std::set<std::int64_t> found;
  for (const auto& pair : folders->FindNames(matcher)) {
    TMftHardlinkData stored;
    ASSERT_TRUE(folders->TryGetValue(pair.Key, stored)) << pair.Key;
    EXPECT_EQ(pair.Value, stored);
    // insert gives false for a record that is in the set already, so a folder returned twice fails
    // here; comparing the sets alone would not show it.
    EXPECT_TRUE(found.insert(pair.Key).second) << pair.Key;
  }
  EXPECT_EQ(found, expected);
}

// A search after a change finds the folders as they are then, whatever the
// change, also when the names were compacted into a fresh arena meanwhile.
TEST(FolderDictionary, FindNamesSeesEachChangeSinceTheLastSearch) {
  // Change runs between two searches, and Expected names the records the second one must give, in
  // ascending order. The folders at the start are 100 Photos, 101 docs and 102 music.
  struct TCase {
    const char* Title;
    std::function<void(TFolderDictionary&)> Change;
    std::vector<std::int64_t> Expected;
  };
  const std::string padding(200, 'p');
  const std::vector<TCase> cases{
      {"renamed into a hit", [](TFolderDictionary& f) { f.AddOrSetValue(101, Entry(101, 5, "Photos new").MftHardlinkData); },
       {100, 101}},
      {"renamed out of the hits", [](TFolderDictionary& f) { f.AddOrSetValue(100, Entry(100, 5, "plain").MftHardlinkData); },
       {}},
      {"added", [](TFolderDictionary& f) { f.Add(Entry(300, 5, "More Photos")); }, {100, 300}},
      {"added in a batch",
       [](TFolderDictionary& f) {
         // AddRange passes over entries that are not folders, so this one needs the folder bit
         // 0x10, unlike those given to Add.
         TMftEntryBatch batch;
         auto folder = Entry(301, 5, "Batch Photos");
         folder.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(0x10);
         batch.Add(folder);
         f.AddRange(batch);
       },
       {100, 301}},
      {"removed", [](TFolderDictionary& f) { f.Remove(100); }, {}},
      {"a removed folder's place taken by a later one",
       [](TFolderDictionary& f) {
         // 103 is stored in the fourth place. When 101 goes, this last folder moves to the second
         // place, where the search must find it with its own record number and name.
         f.Add(Entry(103, 5, "Photos later"));
         f.Remove(101);
       },
       {100, 103}},
      {"cleared", [](TFolderDictionary& f) { f.Clear(); }, {}},
      {"names compacted",
       [&padding](TFolderDictionary& f) {
         // Renamed until the dead names shrink: they were compacted.
         std::size_t dead = 0;
         // After the first round, each rename leaves a name of more than 200 bytes dead, so the
         // count keeps rising until a compaction sets it back to zero. That drop ends the loop.
         for (int i = 0; f.DeadNameBytes() >= dead; ++i) {
           dead = f.DeadNameBytes();
           f.AddOrSetValue(102, Entry(102, 5, padding + std::to_string(i)).MftHardlinkData);
         }
       },
       {100}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Title);
    const auto folders = New<TFolderDictionary>();
    folders->Add(Entry(100, 5, "Photos"));
    folders->Add(Entry(101, 5, "docs"));
    folders->Add(Entry(102, 5, "music"));
    // Searching once before the change means that anything held over from a search would be out of
    // date for the next one.
    ASSERT_EQ(folders->FindNames(TFolderNameTest("Photos")).size(), 1u);
    testCase.Change(*folders);
    std::vector<std::int64_t> found;
    for (const auto& pair : folders->FindNames(TFolderNameTest("Photos"))) {
      TMftHardlinkData stored;
      ASSERT_TRUE(folders->TryGetValue(pair.Key, stored));
      EXPECT_EQ(pair.Value, stored);
      found.push_back(pair.Key);
    }
    // Results come in the order of the folders' places, which a removal changes, so they are
    // sorted before comparing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, testCase.Expected);
  }
}

TEST(IndexDictionaries, ABatchGoesToTheDictionaryOfItsKind) {
  auto folder = Entry(64, 5, "Documents");
  folder.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(0x10);
  auto unicode = Entry(70, 64, std::string(200, 'n') + " – ünïcödé");
  unicode.MftHardlinkData.MftUniqueHardlinkData.DOSName = true;
  unicode.NumberOfHardlinks = -1;
  auto streams = Entry(71, 64, "streams.bin");
  streams.MftFileSizeData.ADSSizeOnDisk = 12288;
  auto unknown = Entry(72, 5, "unknown.bin");
  unknown.MftFileSizeData.ADSSizeOnDisk = TMftFileSizeData::kUnknownSize;
  // The folder stands between files: the file dictionary has to pass over it and still keep the
  // other three in order, and the folder dictionary has to pick it out from the middle.
  const std::vector<TMftItemData> entries{unicode, folder, streams, unknown};
  TMftEntryBatch batch;
  for (const auto& entry : entries) batch.Add(entry);

  const auto batched = New<TFileDictionary>();
  const auto single = New<TFileDictionary>();
  const auto folders = New<TFolderDictionary>();
  const auto fileObserver = New<TRecordingObserver>();
  const auto folderObserver = New<TRecordingObserver>();
  (void)batched->GetSnapshot(fileObserver, nullptr);
  (void)folders->GetEnumerator(folderObserver);
  batched->AddRange(batch);
  folders->AddRange(batch);
  // Gives single by hand what AddRange must pick from the batch by itself, so that the two file
  // dictionaries can be compared list by list.
  for (const auto& entry : entries)
    if (!entry.Isfolder()) single->Add(entry);

  EXPECT_EQ(batched->GetFileCount(), 3u);
  for (const std::int64_t parent : {5, 64}) EXPECT_EQ(batched->GetFiles(parent)->ToArray(), single->GetFiles(parent)->ToArray());
  EXPECT_EQ(batched->GetFiles(64)->GetItem(0), unicode);
  EXPECT_EQ(folders->GetCount(), 1);
  TMftHardlinkData found;
  ASSERT_TRUE(folders->TryGetValue(64, found));
  EXPECT_EQ(found, folder.MftHardlinkData);
  // The folder's own record comes first in the pair, then its parent's.
  EXPECT_EQ(folders->GetParents(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{64, 5}}));
  using TSeen = std::vector<std::pair<std::string, TElementOperation>>;
  EXPECT_EQ(folderObserver->Taken(), (TSeen{{"Documents", TElementOperation::tvoAdd}}));
  EXPECT_EQ(fileObserver->Taken(), (TSeen{{unicode.MftHardlinkData.MftUniqueHardlinkData.Name, TElementOperation::tvoAdd},
                                          {"streams.bin", TElementOperation::tvoAdd},
                                          {"unknown.bin", TElementOperation::tvoAdd}}));
}

TEST(SubFolderDictionary, ChildrenInOrder) {
  const auto subFolders = New<TSubFolderDictionary>(4);
  subFolders->Add(5, 64);
  subFolders->Add(5, 70);
  subFolders->Add(5, 5);  // the root is among its own sub-folders
  std::vector<std::int64_t> children;
  const auto root = subFolders->GetSubFolders(5);
  for (const auto child : *root) children.push_back(child);
  EXPECT_EQ(children, (std::vector<std::int64_t>{64, 70, 5}));
  // Pairs of child and parent, appended as one by one.
  const std::vector<std::pair<std::int64_t, std::int64_t>> more{{80, 5}, {81, 64}, {82, 5}};
  subFolders->AddRange(more);
  children.clear();
  const auto again = subFolders->GetSubFolders(5);
  for (const auto child : *again) children.push_back(child);
  EXPECT_EQ(children, (std::vector<std::int64_t>{64, 70, 5, 80, 82}));

  EXPECT_FALSE(subFolders->ContainsKey(65));
  // Asking is enough to create the list: ContainsKey goes from false to true although 65 still has
  // no children.
  const auto none = subFolders->GetSubFolders(65);
  EXPECT_FALSE(none->GetEnumerator()->MoveNext());
  EXPECT_TRUE(subFolders->ContainsKey(65));
}

// Removing takes every link to the child; the places it leaves are used
// again without changing any list's order of adding.
TEST(SubFolderDictionary, RemovalsKeepTheOtherChildrenInOrder) {
  const auto subFolders = New<TSubFolderDictionary>();
  // Goes through GetSubFolders, which creates a missing list. It must therefore not be called for
  // folder 6 between the removal of its last child and the ContainsKey check, which would then
  // find a list.
  const auto children = [&](std::int64_t parent) {
    std::vector<std::int64_t> listed;
    const auto held = subFolders->GetSubFolders(parent);
    for (const auto child : *held) listed.push_back(child);
    return listed;
  };
  // 11 is listed twice, and a single Remove must take both. The five children get positions 0 to 4
  // of the shared array, and child 20 of the other folder gets position 5.
  for (const std::int64_t child : {10, 11, 12, 11, 13}) subFolders->Add(5, child);
  subFolders->Add(6, 20);
  subFolders->Remove(5, 11);
  EXPECT_EQ(children(5), (std::vector<std::int64_t>{10, 12, 13}));
  subFolders->Remove(5, 13);  // the last
  subFolders->Remove(5, 10);  // the first
  subFolders->Remove(5, 99);  // none
  subFolders->Remove(7, 10);  // no list
  EXPECT_EQ(children(5), (std::vector<std::int64_t>{12}));
  // The removals freed positions 1, 3, 4 and 0, and the last freed is used first: 14 takes 0, 15
  // takes 4, 16 takes 3 and 17 takes 1. The list still reads in the order of adding because it
  // follows the links, not the positions. Child 21 then finds none free and gets position 6.
  for (const std::int64_t child : {14, 15, 16, 17}) subFolders->Add(5, child);
  subFolders->Add(6, 21);
  EXPECT_EQ(children(5), (std::vector<std::int64_t>{12, 14, 15, 16, 17}));
  EXPECT_EQ(children(6), (std::vector<std::int64_t>{20, 21}));
  // A list left empty goes, and may come again.
  subFolders->Remove(6, 20);
  subFolders->Remove(6, 21);
  EXPECT_FALSE(subFolders->ContainsKey(6));
  EXPECT_TRUE(subFolders->ContainsKey(5));
  // Folder 6 starts a new list on a position its former children left. Neither of them may
  // reappear, and folder 5's list must stay as it was.
  subFolders->Add(6, 22);
  EXPECT_EQ(children(6), (std::vector<std::int64_t>{22}));
  EXPECT_EQ(children(5), (std::vector<std::int64_t>{12, 14, 15, 16, 17}));
}

}  // namespace
}  // namespace qel
