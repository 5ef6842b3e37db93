/*
 * Checks that a hit made later from a stored position shows and sorts the same as a result object
 * made straight from the entry. The helpers build a small index root and turn a hit into a list of
 * strings, so two hits can be compared in one step. The tests take a snapshot of the root's files,
 * put a hit source over it, and then change the index, drop the root or sort the hits. The source
 * holds the root weakly, so a test that wants paths and roots must keep its own shared pointer
 * alive. Positions come from walking the snapshot and skipping those that are not live.
 */
#include "ntfs/search/MftHitSources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "model/results/ViewModelProviderSortKeys.h"
#include "model/search/SearchResultSortOrder.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/search/MftFileSystemData.h"

namespace qel {
namespace {

using testing::MftTestEntry;

// Files of the kinds a search finds: plain, sized and dated, compressed with
// several links, with alternate streams, a long and a non-ASCII name, and
// one that the index dropped after it was added.
std::vector<TMftItemData> HitSourceFiles() {
  // The arguments are record number, parent record, name, attributes and size. Parent 20 is the
  // Reports folder that HitSourceRoot adds, and parent 5 is the top of the root, so both nested
  // and top-level paths occur.
  std::vector<TMftItemData> files{
      MftTestEntry(1001, 20, "plain.txt"),
      MftTestEntry(1002, 20, "sized.bin", 0, 123456789),
      MftTestEntry(1003, 5, "linked.doc", file_attribute::kCompressed, 42),
      MftTestEntry(1004, 20, "streams.dat", file_attribute::kAlternateStreams, 7),
      MftTestEntry(1005, 20, std::string(300, 'l') + ".log", 0, 1),
      MftTestEntry(1006, 5, "Ünïcödé 報告書.pdf", file_attribute::kSparseFile, 99),
  };
  // Each file gets its own dates and its own size on disk, so a value taken from the wrong entry
  // or the wrong date column shows up as a difference. The first file gets 4096 bytes on disk, the
  // sixth 6 * 4096 = 24576.
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto& common = files[i].MftHardlinkData.MftCommonHardlinkData;
    common.CreationDate = TQelFileTime(133000000000000000ULL + i);
    common.LastChangeDate = TQelFileTime(133100000000000000ULL + i * 1000);
    common.LastAccessDate = TQelFileTime(133200000000000000ULL + i * 7);
    files[i].MftFileSizeData.SizeOnDisk = 4096 * static_cast<std::int64_t>(i + 1);
  }
  // These two files exercise the allocation rules of a table root: linked.doc has 12288 bytes on
  // disk to share among three links, and streams.dat has 16384 bytes plus 8192 of alternate
  // streams.
  files[2].NumberOfHardlinks = 3;
  files[3].MftFileSizeData.ADSSizeOnDisk = 8192;
  return files;
}

// The folder with record 20 is what gives the files below it a path: an entry stores its parent's
// record number, not the parent's name. The folder does not count among the files of the snapshot,
// as the first test's final count relies on.
std::shared_ptr<THierarchicalMftRoot> HitSourceRoot() {
  auto root = New<THierarchicalMftRoot>("/data");
  root->AddItem(MftTestEntry(20, 5, "Reports", file_attribute::kDirectory));
  for (const auto& file : HitSourceFiles()) root->AddItem(file);
  root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  return root;
}

// What a row shows of a hit, column by column.
std::vector<std::string> ShownValues(const IHierarchicalObject& pHit) {
  // The direct getters come first, then the formatted and the plain value of each column. Both
  // forms are kept because two hits could print alike and still differ in the number behind the
  // text.
  std::vector<std::string> values{pHit.GetObjectName(), pHit.GetFullPath(), std::to_string(pHit.GetSize()),
                                  std::to_string(pHit.GetAllocated()), std::to_string(pHit.IsFolder())};
  for (const TViewType column : {TViewType::vt_Name, TViewType::vt_PathWithoutName, TViewType::vt_Size,
                                 TViewType::vt_Allocated, TViewType::vt_LastChange, TViewType::vt_LastAccess,
                                 TViewType::vt_CreationDate, TViewType::vt_Attributes, TViewType::vt_Extension,
                                 TViewType::vt_Hardlinks, TViewType::vt_ADS}) {
    const auto id = TViewTypeHelper::ToMetaData(column);
    values.push_back(pHit.GetFormattedString(id));
    values.push_back(std::to_string(pHit.GetPlainValue(id)));
  }
  return values;
}

// The reference is a hit created at once from the snapshot's view of an entry, as a search does
// it. The source's hit for the same position must match it in each shown value, in its root and in
// the compact entry.
TEST(MftHitSources, AFileHitMadeFromTheSnapshotShowsWhatAHitMadeDuringTheSearchShows) {
  const auto root = HitSourceRoot();
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  const TMftSnapshotHitSource source(root, snapshot);
  int compared = 0;
  for (std::size_t position = 0; position < snapshot->Count(); ++position) {
    // MakeHit requires a live position, so the others must be skipped before the source is asked.
    if (!snapshot->IsLive(position)) continue;
    const auto madeNow = TMftFileSystemData::Create(root, snapshot->View(position));
    const auto madeLater = source.MakeHit(static_cast<std::uint32_t>(position));
    ASSERT_NE(madeLater, nullptr);
    EXPECT_EQ(ShownValues(*madeLater), ShownValues(*madeNow)) << "position " << position;
    EXPECT_EQ(madeLater->GetRoot(), root);
    const auto entry = source.Entry(static_cast<std::uint32_t>(position));
    ASSERT_TRUE(entry.has_value());
    // The entry names its root by plain address, so it is compared with the raw pointer, while the
    // hit itself hands out a shared one.
    EXPECT_EQ(entry->Root, root.get());
    EXPECT_EQ(entry->Parent, madeNow->GetParentMftRecordNumber());
    EXPECT_EQ(entry->Name, madeNow->GetObjectName());
    ++compared;
  }
  // Without this count the test would also pass if the loop skipped positions it should have
  // compared. All six files of HitSourceFiles must have been seen.
  EXPECT_EQ(compared, static_cast<int>(HitSourceFiles().size()));
}

// The shown values are copied into strings before the index changes, so the two lists share
// nothing with the snapshot and compare what was shown then with what is shown now.
TEST(MftHitSources, TheSnapshotKeepsAHitAsTheSearchSawItAfterTheIndexChanges) {
  const auto root = HitSourceRoot();
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  const TMftSnapshotHitSource source(root, snapshot);
  std::vector<std::vector<std::string>> before;
  for (std::size_t position = 0; position < snapshot->Count(); ++position)
    if (snapshot->IsLive(position)) before.push_back(ShownValues(*source.MakeHit(static_cast<std::uint32_t>(position))));
  // The index changes after the search: a file goes, others come.
  TMftItemData removed;
  // Files are removed by parent record and name: 20 is the Reports folder, not the record number
  // of sized.bin. The assertion stops the test if nothing was removed, as the comparison would
  // then prove less.
  ASSERT_TRUE(root->GetFiles()->Remove(20, "sized.bin", removed));
  // The new files go into the same folder as most of the old ones, so the live index grows far
  // beyond the six files while the snapshot must stay as it was.
  for (int i = 0; i < 5000; ++i) root->AddItem(MftTestEntry(5000 + i, 20, "later" + std::to_string(i)));
  std::vector<std::vector<std::string>> after;
  // Liveness is asked of the snapshot, not of the index, so sized.bin is still among the rows
  // although the index no longer has it.
  for (std::size_t position = 0; position < snapshot->Count(); ++position)
    if (snapshot->IsLive(position)) after.push_back(ShownValues(*source.MakeHit(static_cast<std::uint32_t>(position))));
  EXPECT_EQ(after, before);
}

TEST(MftHitSources, AHitWhoseRootIsGoneKeepsItsNameAndHasNoRoot) {
  auto root = HitSourceRoot();
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  const TMftSnapshotHitSource source(root, snapshot);
  // The test gives up its own reference here, and the source's weak one does not keep the root
  // alive. The snapshot is held separately and stays readable.
  root->Dispose();
  root.reset();
  // The scan has no upper bound, so it relies on the snapshot holding at least one live position,
  // which the files of the fixture provide.
  std::uint32_t first = 0;
  while (!snapshot->IsLive(first)) ++first;
  const auto hit = source.MakeHit(first);
  EXPECT_EQ(hit->GetObjectName(), std::string(snapshot->Name(first)));
  EXPECT_EQ(hit->GetRoot(), nullptr);
  // The name comes from the snapshot, but the path needs the root to resolve the parent record, so
  // it is empty here.
  EXPECT_EQ(hit->GetFullPath(), "");
}

TEST(MftHitSources, AFolderHitShowsTheFolderWithoutSizes) {
  const auto root = HitSourceRoot();
  // A folder entry keeps just the hard-link part of a record: name, parent, dates and attributes.
  // Sizes and the link count are left behind, and FolderRecord fills them in again when a hit is
  // made.
  auto folder = MftTestEntry(30, 20, "Archive 2024", file_attribute::kDirectory).MftHardlinkData;
  folder.MftCommonHardlinkData.LastChangeDate = TQelFileTime(133300000000000000ULL);
  const auto folders = std::make_shared<const TMftFolderHitSource::TFolderEntries>(
      TMftFolderHitSource::TFolderEntries{{30, folder}});
  const TMftFolderHitSource source(root, folders);
  const auto hit = source.MakeHit(0);
  EXPECT_EQ(ShownValues(*hit), ShownValues(*TMftFileSystemData::Create(root, TMftFolderHitSource::FolderRecord(folder))));
  EXPECT_TRUE(hit->IsFolder());
  // The path is resolved through the parent: record 20 is Reports directly below /data. The folder
  // itself was never added to the root, so its own name must come from the entry.
  EXPECT_EQ(hit->GetFullPath(), "/data/Reports/Archive 2024");
  // An unknown size is shown as empty text, not as a zero size.
  EXPECT_EQ(hit->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Size)), "");
  const auto entry = source.Entry(0);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->Root, root.get());
  EXPECT_EQ(entry->Parent, 20);
  EXPECT_EQ(entry->Name, "Archive 2024");
}


// The values a sort reads, column by column.
constexpr TViewType kHitSourceSortColumns[] = {TViewType::vt_Size,       TViewType::vt_Allocated,
                                               TViewType::vt_LastChange, TViewType::vt_LastAccess,
                                               TViewType::vt_CreationDate, TViewType::vt_Attributes};

// A source may answer a column from the entry or return no value, which leaves the question to the
// hit. An answer must equal the hit's own, or a sort by entries would order rows differently from
// a sort by objects.
TEST(MftHitSources, WhatTheSourcesTellASortIsWhatTheirHitsAnswer) {
  auto root = HitSourceRoot();
  // An access before the last change (the hit shows the change), alternate
  // streams of a size the index does not know, links the index did not count.
  auto early = MftTestEntry(1101, 20, "early access.txt", 0, 10);
  early.MftHardlinkData.MftCommonHardlinkData.LastChangeDate = TQelFileTime(133500000000000000ULL);
  early.MftHardlinkData.MftCommonHardlinkData.LastAccessDate = TQelFileTime(133400000000000000ULL);
  auto streams = MftTestEntry(1102, 20, "streams unknown.dat", file_attribute::kAlternateStreams, 10);
  streams.MftFileSizeData.ADSSizeOnDisk = TMftFileSizeData::kUnknownSize;
  auto links = MftTestEntry(1103, 20, "links unknown.bin", 0, 10);
  links.NumberOfHardlinks = 0;
  for (const auto& entry : {early, streams, links}) root->AddItem(entry);
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  const TMftSnapshotHitSource source(root, snapshot);

  // Collects the name and column of each question a source left open, so that the test can state
  // exactly which ones may be.
  std::set<std::pair<std::string, TViewType>> untold;
  // Makes the hit as the reference and holds the source's direct answers against it. Name and
  // folder state must be answered for each position tried here; the sort columns may be left open,
  // but are then recorded in untold.
  const auto compare = [&](const ISearchHitSource& pSource, const std::uint32_t pPosition) {
    const auto hit = pSource.MakeHit(pPosition);
    const std::string name = hit->GetObjectName();
    EXPECT_EQ(pSource.Name(pPosition), std::optional<std::string_view>(name));
    EXPECT_EQ(pSource.IsFolder(pPosition), std::optional<bool>(hit->IsFolder())) << name;
    for (const TViewType column : kHitSourceSortColumns) {
      if (const auto value = pSource.PlainValue(pPosition, column))
        EXPECT_EQ(*value, hit->GetPlainValue(TViewTypeHelper::ToMetaData(column)))
            << name << " " << EnumToString(column);
      else
        untold.emplace(name, column);
    }
    // A column that needs the path or the file system is left to the hit.
    EXPECT_EQ(pSource.PlainValue(pPosition, TViewType::vt_PathLength), std::nullopt);
  };
  // The positions are gathered once and used again after the root is gone, so both passes compare
  // the same entries.
  std::vector<std::uint32_t> live;
  for (std::size_t position = 0; position < snapshot->Count(); ++position)
    if (snapshot->IsLive(position)) live.push_back(static_cast<std::uint32_t>(position));
  for (const std::uint32_t position : live) compare(source, position);
  // Only what the hit asks the file system for is left to it.
  EXPECT_EQ(untold, (std::set<std::pair<std::string, TViewType>>{{"streams unknown.dat", TViewType::vt_Allocated},
                                                                  {"links unknown.bin", TViewType::vt_Allocated}}));

  auto folder = MftTestEntry(30, 20, "Archive 2024", file_attribute::kDirectory).MftHardlinkData;
  folder.MftCommonHardlinkData.LastChangeDate = TQelFileTime(133300000000000000ULL);
  const TMftFolderHitSource folders(
      root, std::make_shared<const TMftFolderHitSource::TFolderEntries>(TMftFolderHitSource::TFolderEntries{{30, folder}}));
  // The set is shared by all calls of compare and has to be emptied before each new check.
  untold.clear();
  compare(folders, 0);
  EXPECT_TRUE(untold.empty());

  // Without its root a hit keeps the allocation as stored: no streams added,
  // no share among links.
  root->Dispose();
  // With the root gone the two allocations left open above can be told as well, since the stored
  // number is now the whole answer. The set must therefore stay empty for the same positions.
  root.reset();
  untold.clear();
  for (const std::uint32_t position : live) compare(source, position);
  EXPECT_TRUE(untold.empty());
}

// Passes everything to the source it wraps and counts the hits made.
class TCountingHitSource final : public ISearchHitSource {
 public:
  explicit TCountingHitSource(std::shared_ptr<const ISearchHitSource> pSource) : fSource(std::move(pSource)) {}
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    // The counter is mutable because MakeHit is const, and atomic so that calls from several
    // threads are counted correctly. The other methods forward without counting, so reading
    // entries leaves the number unchanged.
    fMade.fetch_add(1);
    return fSource->MakeHit(pPosition);
  }
  [[nodiscard]] std::optional<TSearchHitEntry> Entry(std::uint32_t pPosition) const override {
    return fSource->Entry(pPosition);
  }
  [[nodiscard]] std::optional<std::string_view> Name(std::uint32_t pPosition) const override {
    return fSource->Name(pPosition);
  }
  [[nodiscard]] std::optional<bool> IsFolder(std::uint32_t pPosition) const override {
    return fSource->IsFolder(pPosition);
  }
  [[nodiscard]] std::optional<std::int64_t> PlainValue(std::uint32_t pPosition, TViewType pColumn) const override {
    return fSource->PlainValue(pPosition, pColumn);
  }
  [[nodiscard]] int Made() const { return fMade.load(); }

 private:
  const std::shared_ptr<const ISearchHitSource> fSource;
  mutable std::atomic<int> fMade{0};
};

// Sorts a list of compact hits by several columns in both directions and compares the result with
// the order obtained from real objects, while the counting sources show that the sort itself made
// none.
TEST(MftHitSources, HitsOfASearchSortByTheirEntriesAsTheirObjectsWouldWithoutMakingThem) {
  const auto root = HitSourceRoot();
  // Equal names in two folders, names apart only in case or in their
  // numbers, non-ASCII names, equal sizes and dates.
  const char* const names[] = {"report 10.txt", "Report 9.txt", "report 9.TXT", "b\xC3\xA4r.txt", "Bar.txt",
                               "zz", "a", "plain.txt"};
  std::int64_t record = 2000;
  for (const std::int64_t parent : {20, 5}) {
    for (const char* name : names) {
      // The remainders give few distinct values, so many rows tie in each column. Record 2003, for
      // example, gets size 2000, 12288 bytes on disk, a last change 3 ticks above the base and a
      // creation date 1 tick below it.
      auto entry = MftTestEntry(record, parent, name, 0, (record % 3) * 1000);
      entry.MftFileSizeData.SizeOnDisk = (record % 4) * 4096;
      entry.MftHardlinkData.MftCommonHardlinkData.LastChangeDate = TQelFileTime(133000000000000000ULL + record % 5);
      entry.MftHardlinkData.MftCommonHardlinkData.CreationDate = TQelFileTime(133000000000000000ULL - record % 2);
      root->AddItem(entry);
      ++record;
    }
  }
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  const auto files = std::make_shared<TCountingHitSource>(std::make_shared<TMftSnapshotHitSource>(root, snapshot));
  auto folderEntry = [](std::int64_t pRecord, const char* pName) {
    return TPair<std::int64_t, TMftHardlinkData>{pRecord, MftTestEntry(pRecord, 5, pName, file_attribute::kDirectory)
                                                              .MftHardlinkData};
  };
  const auto folders = std::make_shared<TCountingHitSource>(std::make_shared<TMftFolderHitSource>(
      root, std::make_shared<const TMftFolderHitSource::TFolderEntries>(
                TMftFolderHitSource::TFolderEntries{folderEntry(40, "Report 9"), folderEntry(41, "archive")})));

  const auto list = std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
  std::vector<std::uint32_t> positions;
  for (std::size_t position = 0; position < snapshot->Count(); ++position)
    if (snapshot->IsLive(position)) positions.push_back(static_cast<std::uint32_t>(position));
  // Files are added before folders, so the list draws on two sources and the sort has to compare
  // hits across them.
  list->AddHits(files, positions);
  const std::vector<std::uint32_t> folderPositions{0, 1};
  list->AddHits(folders, folderPositions);
  // The checks below mean something only while the list holds positions instead of objects, so the
  // test stops here if it does not.
  ASSERT_TRUE(list->KeepsHitsCompact());

  for (const TViewType column : {TViewType::vt_Name, TViewType::vt_Size, TViewType::vt_Allocated,
                                 TViewType::vt_LastChange, TViewType::vt_LastAccess, TViewType::vt_CreationDate}) {
    for (const bool descending : {false, true}) {
      SCOPED_TRACE(EnumToString(column) + (descending ? " descending" : " ascending"));
      const TShellColumnId id = TViewTypeHelper::ToMetaData(column);
      // The baseline is taken anew in each round, so objects made for the expected order of an
      // earlier round are not charged to this sort.
      const int madeBefore = files->Made() + folders->Made();
      const auto order = SortResultListOrder(
          *list, id, descending ? TSortDirection::sdDescending : TSortDirection::sdAscending, false);
      // This check must stay ahead of the ToArray call below, which asks for the objects.
      EXPECT_EQ(files->Made() + folders->Made(), madeBefore) << "objects made while sorting";
      // The order the rows' objects give.
      std::vector<std::shared_ptr<IMetaDataFormatter>> items;
      for (const auto& object : list->ToArray()) items.push_back(object);
      const auto expected = TViewModelSortKeys::Make(id, descending ? -1 : 1, false, items)->StableOrder(descending);
      // Both sides are complete row orders, so rows with equal values must also come out in the
      // same sequence, not just the distinct ones.
      EXPECT_EQ(order, std::vector<std::uint32_t>(expected.begin(), expected.end()));
    }
  }
  list->Dispose();
}

}  // namespace
}  // namespace qel
