#include "ntfs/MftEnumerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "core/text/StringUtils.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/FolderDictionary.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/MftParallelReader.h"
#include "ntfs/MftRecordMerger.h"
#include "platform/OsError.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::SampleVolume;
using tolvane::testing::TFileRecordBuilder;
using tolvane::testing::TNameSpace;
using tolvane::testing::TNonResidentLayout;
using tolvane::testing::TSyntheticVolume;
using tolvane::testing::TTemporaryFolder;


class TFlag : public TInterfacedObject, public virtual ICancellationIndicator {
 public:
  [[nodiscard]] bool IsCancellationRequested() const override { return true; }
};

// The index of a root as the fill builds it: folders by record, files by folder.
struct TIndex {
  std::shared_ptr<TFolderDictionary> Folders = New<TFolderDictionary>();
  std::shared_ptr<TFileDictionary> Files = New<TFileDictionary>();
};

TIndex ReadIndex(const std::string& root) {
  TIndex index;
  const auto enumerator = New<TReadFileMftEnumerator>(root, nullptr);
  TMftRecordMerger merger;
  const auto add = [&](const TMftItemData& entry) {
    if (entry.Isfolder())
      index.Folders->Add(entry);
    else
      index.Files->Add(entry);
  };
  while (enumerator->Next()) merger.Accept(*enumerator, add);
  merger.Flush(add);
  return index;
}

std::map<std::string, testing::TListed> ListIndex(const TIndex& index) {
  return testing::ListIndex(*index.Folders, *index.Files);
}

// The entries of one record in the index.
std::vector<TMftItemData> EntriesOf(const TIndex& index, std::int64_t record) {
  std::vector<TMftItemData> entries;
  const auto snapshot = index.Files->GetSnapshot(nullptr, nullptr);
  snapshot.ForEachLive([&](std::size_t position) {
    if (snapshot.RecordNumber(position) == record) entries.push_back(snapshot.View(position).ToItemData());
  });
  return entries;
}

class SampleRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    fRoot = (fFolder.Path() / "sample").string();
    platform::MapVolumeImage(fRoot, SampleVolume().Image.string());
  }
  void TearDown() override {
    TMftVolumeInformationCache::RemoveMftVolumeInformation(fRoot);
    platform::UnmapVolumeImage(fRoot);
  }

  TTemporaryFolder fFolder;
  std::string fRoot;
};

TEST_F(SampleRoot, YieldsExactlyWhatNtfslsLists) {
  const auto index = ReadIndex(fRoot);
  EXPECT_EQ(ListIndex(index), testing::ListWithNtfslsAsIndex(SampleVolume().Image));
}

TEST_F(SampleRoot, RecordsAgreeWithNtfsinfo) {
  const auto& sample = SampleVolume();
  const auto index = ReadIndex(fRoot);
  // Bits that the index adds to the standard information's attributes.
  constexpr std::uint32_t kOwnBits = file_attribute::kDirectory | file_attribute::kAlternateStreams |
                                     file_attribute::kCompressed | file_attribute::kRecallOnDataAccess;
  for (const std::int64_t record : {sample.Report, sample.Tiny, sample.Linked, sample.Streams, sample.Sparse,
                                    sample.Packed, sample.WithDosName, sample.ManyLinks, sample.Wof,
                                    sample.CloudPlaceholder}) {
    SCOPED_TRACE(record);
    const auto oracle = tolvane::testing::InfoWithNtfsinfo(sample.Image, record);
    const auto entries = EntriesOf(index, record);
    std::multiset<std::pair<std::int64_t, std::string>> longNames;
    for (const auto& name : oracle.Names)
      if (name.NameSpace != "DOS") longNames.insert({name.Parent, name.Name});
    std::multiset<std::pair<std::int64_t, std::string>> indexed;
    for (const auto& entry : entries) {
      const auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
      indexed.insert({unique.ParentFRN, unique.Name});
      EXPECT_EQ(entry.NumberOfHardlinks, static_cast<std::int32_t>(longNames.size()));
      EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.Attributes.Bits() & ~kOwnBits, oracle.Attributes & ~kOwnBits);
      EXPECT_FALSE(unique.DOSName);
    }
    EXPECT_EQ(indexed, longNames);
    ASSERT_FALSE(entries.empty());
    const auto& sizes = entries.front().MftFileSizeData;
    for (const auto& stream : oracle.Streams) {
      if (stream.Name.empty()) {
        EXPECT_EQ(sizes.Size, stream.DataSize);
        if (!stream.Resident) {
          EXPECT_EQ(sizes.SizeOnDisk, stream.CompressedSize.value_or(stream.AllocatedSize));
        }
      } else if (stream.Name == "WofCompressedData") {
        EXPECT_EQ(sizes.SizeOnDisk, stream.AllocatedSize);
      } else if (!stream.Resident) {
        EXPECT_EQ(sizes.ADSSizeOnDisk, stream.CompressedSize.value_or(stream.AllocatedSize));
      }
    }
  }

  const auto report = EntriesOf(index, sample.Report).front().MftHardlinkData.MftCommonHardlinkData;
  EXPECT_EQ(report.CreationDate.Date(), 130000000000000000ull);
  EXPECT_EQ(report.LastChangeDate.Date(), 131000000000000000ull);
  EXPECT_EQ(report.LastAccessDate.Date(), 132000000000000000ull);
  const auto attributesOf = [&](std::int64_t record) {
    return EntriesOf(index, record).front().MftHardlinkData.MftCommonHardlinkData.Attributes.Bits();
  };
  EXPECT_TRUE(attributesOf(sample.Streams) & file_attribute::kAlternateStreams);
  EXPECT_TRUE(attributesOf(sample.Wof) & file_attribute::kCompressed);
  EXPECT_TRUE(attributesOf(sample.Packed) & file_attribute::kCompressed);
  EXPECT_TRUE(attributesOf(sample.Sparse) & file_attribute::kSparseFile);
  EXPECT_TRUE(attributesOf(sample.CloudPlaceholder) & file_attribute::kRecallOnDataAccess);
  EXPECT_TRUE(attributesOf(sample.CloudPlaceholder) & file_attribute::kReparsePoint);
  EXPECT_EQ(static_cast<int>(EntriesOf(index, sample.ManyLinks).size()), sample.ManyLinksCount);
}

TEST_F(SampleRoot, ExtensionRecordsComeUnderTheirBaseRecord) {
  const auto enumerator = New<TReadFileMftEnumerator>(fRoot, nullptr);
  int parts = 0;
  int names = 0;
  while (enumerator->Next()) {
    if (enumerator->GetCurrentMftRecordNumber() != SampleVolume().ManyLinks) continue;
    ++parts;
    names += enumerator->GetNumberOfHardlinks();
    EXPECT_TRUE(enumerator->GetMftEntryAttributes().Contains(0x20));
  }
  EXPECT_GT(parts, 2);
  EXPECT_EQ(names, SampleVolume().ManyLinksCount);
  EXPECT_EQ(enumerator->GetDrive(), fRoot + "/");
}

TEST_F(SampleRoot, CancellationIsSeenAtTheNextSkippedRecord) {
  int all = 0;
  for (const auto enumerator = New<TReadFileMftEnumerator>(fRoot, nullptr); enumerator->Next();) ++all;
  int cancelled = 0;
  const auto enumerator = New<TReadFileMftEnumerator>(fRoot, New<TFlag>());
  while (enumerator->Next()) ++cancelled;
  EXPECT_GT(cancelled, 0);
  EXPECT_LT(cancelled, all);
  EXPECT_FALSE(enumerator->Next());
}

TEST_F(SampleRoot, ScanAllowedOnlyOnTheRootOfAReadableNtfsVolume) {
  const auto options = THierarchicalEnumeratorOptions::Create({THierarchicalEnumeratorFlag::heoUseBackupPrivilege}, nullptr);
  EXPECT_TRUE(TBaseMftEnumerator::IsAllowed(fRoot, options));
  EXPECT_FALSE(TBaseMftEnumerator::IsAllowed(fRoot + "/Documents", options));
  EXPECT_FALSE(TBaseMftEnumerator::IsAllowed("/proc", options));
}

// The options must ask for the backup privilege and for a recursive scan of
// the current kind; other flags do not matter.
TEST_F(SampleRoot, ScanAllowedOnlyWithTheBackupPrivilegeAndARecursiveScan) {
  using enum THierarchicalEnumeratorFlag;
  struct Case {
    const char* Name;
    THierarchicalEnumeratorFlags Flags;
    bool Allowed;
  };
  const Case cases[] = {
      {"backup privilege", {heoUseBackupPrivilege}, true},
      {"with other flags", {heoUseBackupPrivilege, heoFollowLinks, heoTrackHardLinksAndADS, heoDefault}, true},
      {"no flags", {}, false},
      {"without the backup privilege", {heoFollowLinks, heoDefault}, false},
      {"legacy", {heoUseBackupPrivilege, heoLegacy}, false},
      {"not recursive", {heoUseBackupPrivilege, heoNoRecursive}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TBaseMftEnumerator::IsAllowed(fRoot, THierarchicalEnumeratorOptions::Create(c.Flags, nullptr)), c.Allowed);
  }
}

TEST(MftEnumerator, RingSizeAndMemoryBudget) {
  struct Case {
    int Processors;
    std::int64_t EndByte;
    int Ring;
  };
  const Case cases[] = {{8, 300 * 1024, 2}, {8, 10 << 20, 4}, {1, 10 << 20, 2}, {3, 10 << 20, 3},
                        {8, 0, 1},          {2, 0x40000, 2},  {4, 0x3FFFF, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(TReadFileMftEnumerator::GetRingSize(c.Processors, c.EndByte), c.Ring) << c.Processors << " " << c.EndByte;

  constexpr std::int64_t kFourGiB = std::int64_t{4} << 30;
  EXPECT_FALSE(TBaseMftEnumerator::HasSufficientMemory(2'000'000, kFourGiB));
  EXPECT_TRUE(TBaseMftEnumerator::HasSufficientMemory(1'000'000, kFourGiB));
  EXPECT_TRUE(TBaseMftEnumerator::HasSufficientMemory(1'932'735, kFourGiB));
  EXPECT_FALSE(TBaseMftEnumerator::HasSufficientMemory(1'932'736, kFourGiB));
  EXPECT_FALSE(TBaseMftEnumerator::HasSufficientMemory(1000, 500'000));
}

using testing::FileRecord;
using testing::FragmentedVolume;
using testing::UnreadableTableVolume;

struct TYield {
  std::int64_t Record;
  std::vector<std::string> Names;
  friend bool operator==(const TYield&, const TYield&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TYield& yield) {
    out << yield.Record << ":";
    for (const auto& name : yield.Names) out << " " << name;
    return out;
  }
};

std::vector<TYield> Yields(const std::string& root, std::int64_t* torn = nullptr) {
  std::vector<TYield> yields;
  const auto enumerator = New<TReadFileMftEnumerator>(root, nullptr);
  while (enumerator->Next()) {
    TYield yield{enumerator->GetCurrentMftRecordNumber(), {}};
    for (int i = 0; i < enumerator->GetNumberOfHardlinks(); ++i) {
      TMftItemData entry;
      enumerator->GetItemEntry(i, entry);
      yield.Names.push_back(entry.MftHardlinkData.MftUniqueHardlinkData.Name);
    }
    yields.push_back(yield);
  }
  if (torn) *torn = enumerator->GetTornRecordCount();
  return yields;
}

class SyntheticRoot : public ::testing::Test {
 protected:
  std::string Map(const TSyntheticVolume& volume, const std::string& name) {
    const auto image = fVolumes.Folder() / (name + ".img");
    volume.Write(image);
    return fVolumes.Map(image, name);
  }

  testing::TMappedVolumes fVolumes;
};

TEST_F(SyntheticRoot, ReadsAFragmentedTableRecordByRecord) {
  const std::string root = Map(FragmentedVolume(), "fragmented");
  TMessageManager::Clear();
  const auto log = New<testing::TTestMessageHandler>();
  log->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(log);
  std::int64_t torn = 0;
  const std::vector<TYield> expected = {
      {0, {"$MFT"}}, {1, {"alpha"}},   {2, {"Folder A"}}, {3, {"Folder B"}},
      {5, {"."}},    {7, {"multi-1"}}, {7, {"multi-2"}},  {10, {"last"}},
  };
  EXPECT_EQ(Yields(root, &torn), expected);
  // The torn record, and the extension of a base the table cannot hold.
  EXPECT_EQ(torn, 2);
  TMessageManager::Clear();
  EXPECT_THAT(log->Messages(), ::testing::Contains(::testing::HasSubstr("2 torn or damaged file records skipped")));

  // The file in two records: base 7 with its extension merged.
  const auto index = ReadIndex(root);
  const auto multi = EntriesOf(index, 7);
  ASSERT_EQ(multi.size(), 2u);
  for (const auto& entry : multi) {
    EXPECT_EQ(entry.NumberOfHardlinks, 2);
    EXPECT_EQ(entry.MftFileSizeData.Size, 30000);
    EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.CreationDate.Date(), 4u);
  }
  EXPECT_TRUE(EntriesOf(index, 0x100000007).empty());
  // Folders that are each other's parent are kept as they are.
  EXPECT_EQ(index.Folders->GetCount(), 3);
  EXPECT_FALSE(testing::IndexFolderPath(*index.Folders, 2));
}

TEST_F(SyntheticRoot, AnImageThatEndsInsideTheTableIsAnError) {
  // The third extent is the last on disk; the image ends in its first
  // cluster: the records beyond are missing, not free.
  const std::string root = Map(FragmentedVolume(390), "short");
  fs::resize_file(fVolumes.Folder() / "short.img", 390 * 512 + 512);
  try {
    (void)Yields(root);
    ADD_FAILURE() << "a table cut short was read as a whole";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_HANDLE_EOF);
  }
}

TEST_F(SyntheticRoot, WithoutABitmapEveryRecordTheValidLengthHoldsIsRead) {
  // Record 0 without a bitmap, and the last record the valid length holds free.
  TSyntheticVolume volume({{16, 8}}, 64, 512, 1024);
  TNonResidentLayout table;
  table.AllocatedSize = table.DataSize = table.InitializedSize = 4096;
  table.Runs = {{16, 8}};
  volume.SetRecord(0, TFileRecordBuilder().FileName(5, u"$MFT").NonResidentData(u"", table).Build());
  volume.SetRecord(1, FileRecord(5, u"file"));
  volume.SetRecord(3, TFileRecordBuilder().Flags(0).Build());
  const std::string root = Map(volume, "nobitmap");
  EXPECT_EQ(TMftVolumeInformationCache::GetMftVolumeInformation(root)->GetLastMftRecordNumberInUse(), 3);
  EXPECT_EQ(Yields(root), (std::vector<TYield>{{0, {"$MFT"}}, {1, {"file"}}}));
}

// The records that the parallel reader yields, by record number, and its torn records.
std::vector<std::int64_t> RecordsReadInParallel(const std::string& root, std::int64_t& torn) {
  std::vector<std::int64_t> records;
  std::vector<std::thread> helpers;
  try {
    TParallelMftReader reader(root, 3, 3 * 1024, [&](std::function<void()> help) { helpers.emplace_back(std::move(help)); });
    TMftChunkRecords chunk;
    while (reader.Next(chunk)) {
      for (const auto& entry : chunk.Entries.Entries()) records.push_back(entry.Packed.MftRecordNumber(entry.Extras));
      for (const auto& part : chunk.Parts) records.push_back(part.first.RecordNumber);
    }
    torn = reader.GetTornRecordCount();
  } catch (...) {
    for (auto& helper : helpers) helper.join();
    throw;
  }
  for (auto& helper : helpers) helper.join();
  std::ranges::sort(records);
  return records;
}

// A crash most likely tears the newest record, the highest in use: the table
// still ends after it, and it is skipped as torn like any other.
TEST_F(SyntheticRoot, ATornHighestRecordInUseIsSkippedAsTorn) {
  auto volume = FragmentedVolume();
  // Bytes in use past the first stride, whose check word is then not the record's.
  auto last =
      TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).FileName(5, u"last").ResidentData(u"", 600).Build();
  last[510] = std::byte{0x66};
  volume.SetRecord(10, last);
  const std::string root = Map(volume, "tornlast");
  EXPECT_EQ(TMftVolumeInformationCache::GetMftVolumeInformation(root)->GetLastMftRecordNumberInUse(), 10);

  std::int64_t torn = 0;
  const std::vector<TYield> expected = {
      {0, {"$MFT"}}, {1, {"alpha"}}, {2, {"Folder A"}}, {3, {"Folder B"}}, {5, {"."}}, {7, {"multi-1"}}, {7, {"multi-2"}},
  };
  EXPECT_EQ(Yields(root, &torn), expected);
  EXPECT_EQ(torn, 3);
  torn = 0;
  EXPECT_THAT(RecordsReadInParallel(root, torn), ::testing::ElementsAre(0, 1, 2, 3, 5, 7, 7));
  EXPECT_EQ(torn, 3);
}

// Every NTFS table holds at least the record of $MFT: one that yields no
// record is damaged, and reading it is an error, not an empty volume.
TEST_F(SyntheticRoot, ATableThatYieldsNoRecordRaises) {
  const std::string root = Map(UnreadableTableVolume(), "unreadable");
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "three threads" : "one thread");
    std::int64_t torn = 0;
    try {
      if (parallel)
        (void)RecordsReadInParallel(root, torn);
      else
        (void)Yields(root, &torn);
      ADD_FAILURE() << "no error";
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_INVALID_DATA);
    }
  }
}

TEST_F(SyntheticRoot, AnUnreadableVolumeRaises) {
  const std::string root = fVolumes.Map(fVolumes.Folder(), "folder");
  const auto enumerator = New<TReadFileMftEnumerator>(root, nullptr);
  try {
    (void)enumerator->Next();
    FAIL();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_DIRECTORY);
  }
  // Read on several threads, the error comes to the caller all the same.
  std::vector<std::thread> helpers;
  try {
    TParallelMftReader reader(root, 3, 4096, [&](std::function<void()> help) { helpers.emplace_back(std::move(help)); });
    TMftChunkRecords chunk;
    while (reader.Next(chunk)) {
    }
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_DIRECTORY);
  }
  for (auto& helper : helpers) helper.join();
}

// Read on several threads in chunks of a few records, the table yields what
// the streaming reader yields, in the same order, torn records counted alike.
TEST_F(SyntheticRoot, ReadOnSeveralThreadsTheTableYieldsTheSame) {
  const std::string root = Map(FragmentedVolume(), "fragmented");
  std::int64_t torn = 0;
  const auto expected = Yields(root, &torn);
  std::vector<std::thread> helpers;
  {
    TParallelMftReader reader(root, 3, 3 * 1024, [&](std::function<void()> help) { helpers.emplace_back(std::move(help)); });
    std::vector<TYield> yields;
    TMftChunkRecords chunk;
    while (reader.Next(chunk)) {
      // Plain records and parts of files in several records come apart; put
      // them back in table order by record for the comparison.
      std::map<std::int64_t, TYield> byRecord;
      for (const auto& entry : chunk.Entries.Entries()) {
        auto& yield = byRecord[entry.Packed.MftRecordNumber(entry.Extras)];
        yield.Record = entry.Packed.MftRecordNumber(entry.Extras);
        yield.Names.emplace_back(chunk.Entries.View(entry).Name);
      }
      for (const auto& [base, part] : chunk.Parts) {
        TYield yield{base.RecordNumber, {}};
        for (int i = 0; i < part.NumberOfHardlinks; ++i)
          yield.Names.push_back(part.MftUniqueHardlinkData[static_cast<std::size_t>(i)].Name);
        yields.push_back(yield);
      }
      for (auto& [record, yield] : byRecord) yields.push_back(std::move(yield));
    }
    EXPECT_EQ(reader.GetTornRecordCount(), torn);
    std::vector<std::int64_t> records;
    for (const auto& yield : yields) records.push_back(yield.Record);
    std::vector<std::int64_t> expectedRecords;
    for (const auto& yield : expected) expectedRecords.push_back(yield.Record);
    EXPECT_THAT(records, ::testing::UnorderedElementsAreArray(expectedRecords));
    EXPECT_THAT(yields, ::testing::UnorderedElementsAreArray(expected));
  }
  for (auto& helper : helpers) helper.join();
}

// A caller slower than the helpers keeps them waiting for room in the
// window: each chunk it takes makes room for one, and wakes one, not every
// waiting thread; a finished chunk wakes only the caller, and only when it
// is the one taken next.
TEST_F(SyntheticRoot, ReadOnSeveralThreadsOnlyAThreadThatCanProceedIsWoken) {
  constexpr std::int64_t kRecords = 400;
  TSyntheticVolume volume({{16, kRecords * 2}}, kRecords * 2 + 32, 512, 1024);
  for (std::int64_t record = 1; record < kRecords; ++record)
    volume.SetRecord(record, FileRecord(5, u"file " + std::u16string(1, static_cast<char16_t>(u'a' + record % 26))));
  const std::string root = Map(volume, "many");
  std::vector<std::thread> helpers;
  std::int64_t records = 0;
  std::int64_t idleWakes = 0;
  {
    // Chunks of one record each: as many hand-overs as there can be.
    TParallelMftReader reader(root, 8, 1024, [&](std::function<void()> help) { helpers.emplace_back(std::move(help)); });
    TMftChunkRecords chunk;
    while (reader.Next(chunk)) {
      records += static_cast<std::int64_t>(chunk.Entries.Size());
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    reader.Stop();
    idleWakes = reader.GetIdleWakeCount();
  }
  for (auto& helper : helpers) helper.join();
  EXPECT_EQ(records, kRecords);
  // Waking every waiting thread for each chunk costs several idle wake-ups a
  // chunk (some 3,500 here); a loaded machine adds a few dozen.
  EXPECT_LE(idleWakes, kRecords / 4);
}

// Helpers waiting for a slow caller do the idle work instead, a piece at a
// time while there is some, and go back to waiting once it answers none; no
// piece runs once Stop has returned (the fill lets go of what the work made
// right after it).
TEST_F(SyntheticRoot, ReadOnSeveralThreadsIdleHelpersDoTheIdleWork) {
  constexpr std::int64_t kRecords = 200;
  constexpr int kPieces = 40;
  TSyntheticVolume volume({{16, kRecords * 2}}, kRecords * 2 + 32, 512, 1024);
  for (std::int64_t record = 1; record < kRecords; ++record)
    volume.SetRecord(record, FileRecord(5, u"file " + std::u16string(1, static_cast<char16_t>(u'a' + record % 26))));
  const std::string root = Map(volume, "idle");
  std::vector<std::thread> helpers;
  std::atomic<int> piecesLeft{kPieces};
  std::atomic<int> running{0};
  std::atomic<int> calls{0};
  std::int64_t records = 0;
  int runningAtStop = -1;
  int callsAtStop = 0;
  {
    TParallelMftReader reader(
        root, 4, 1024, [&](std::function<void()> help) { helpers.emplace_back(std::move(help)); },
        [&] {
          ++calls;
          ++running;
          const bool did = piecesLeft.fetch_sub(1) > 0;
          if (did) std::this_thread::sleep_for(std::chrono::microseconds(200));
          --running;
          return did;
        });
    TMftChunkRecords chunk;
    while (reader.Next(chunk)) {
      records += static_cast<std::int64_t>(chunk.Entries.Size());
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    reader.Stop();
    runningAtStop = running.load();
    callsAtStop = calls.load();
  }
  for (auto& helper : helpers) helper.join();
  EXPECT_EQ(records, kRecords);
  EXPECT_LE(piecesLeft.load(), 0) << "the idle work was not all done";
  // Once there is none, a helper asks again only after it was woken: at most
  // about once a chunk, not in a busy loop.
  EXPECT_LE(calls.load(), kPieces + 3 * 2 * kRecords);
  EXPECT_EQ(runningAtStop, 0);
  EXPECT_EQ(calls.load(), callsAtStop);
}

// Helpers that wait for room in the window leave as soon as every chunk is
// started, not when the caller next takes a chunk or stops: on a pool they
// hold threads while they wait, for as long as the caller takes to add the
// chunks still in the window, or stays paused.
TEST_F(SyntheticRoot, ReadOnSeveralThreadsHelpersLeaveOnceEveryChunkIsStarted) {
  // Chunks of one record; three threads run at most twelve chunks ahead of
  // the caller, so the helpers fill the window and wait before the caller
  // takes the first chunk, and that take lets one of them start the last.
  constexpr std::int64_t kRecords = 13;
  TSyntheticVolume volume({{16, 64}}, 96, 512, 1024);
  for (std::int64_t record = 1; record < kRecords; ++record)
    volume.SetRecord(record, FileRecord(5, u"file " + std::u16string(1, static_cast<char16_t>(u'a' + record))));
  const std::string root = Map(volume, "thirteen");
  std::vector<std::thread> helpers;
  std::atomic<int> helpersLeft{0};
  const auto allLeft = [&] {
    // A bounded wait: a helper that is never woken fails the test instead
    // of hanging it.
    for (int i = 0; i < 500 && helpersLeft.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return helpersLeft.load() == 2;
  };
  {
    TParallelMftReader reader(root, 3, 1024, [&](std::function<void()> help) {
      helpers.emplace_back([&helpersLeft, help = std::move(help)] {
        help();
        ++helpersLeft;
      });
    });
    // Until the helpers have filled the window.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    TMftChunkRecords chunk;
    ASSERT_TRUE(reader.Next(chunk));
    EXPECT_TRUE(allLeft());
    std::int64_t records = static_cast<std::int64_t>(chunk.Entries.Size());
    while (reader.Next(chunk)) records += static_cast<std::int64_t>(chunk.Entries.Size());
    EXPECT_EQ(records, kRecords);
  }
  for (auto& helper : helpers) helper.join();
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// Attaches an image read-only to a loop device for the lifetime of the object.
class TLoopDevice {
 public:
  explicit TLoopDevice(const fs::path& image) {
    const std::string command = "losetup --find --show --read-only '" + image.string() + "' 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char line[256] = {};
      if (std::fgets(line, sizeof line, pipe)) fDevice = Trim(line);
      ::pclose(pipe);
    }
  }
  ~TLoopDevice() {
    if (!fDevice.empty()) std::system(("losetup -d " + fDevice + " 2>/dev/null").c_str());
  }
  TLoopDevice(const TLoopDevice&) = delete;
  TLoopDevice& operator=(const TLoopDevice&) = delete;
  [[nodiscard]] const std::string& Device() const { return fDevice; }

 private:
  std::string fDevice;
};

TEST_F(SampleRoot, ReadsTheSameFromABlockDevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
  const TLoopDevice loop(SampleVolume().Image);
  if (loop.Device().empty()) GTEST_SKIP() << "no loop device available";

  const std::string deviceRoot = (fFolder.Path() / "device").string();
  platform::MapVolumeImage(deviceRoot, loop.Device());
  const auto fromDevice = ListIndex(ReadIndex(deviceRoot));
  TMftVolumeInformationCache::RemoveMftVolumeInformation(deviceRoot);
  platform::UnmapVolumeImage(deviceRoot);

  EXPECT_EQ(fromDevice, ListIndex(ReadIndex(fRoot)));
  EXPECT_FALSE(fromDevice.empty());
}

}  // namespace
}  // namespace qel
