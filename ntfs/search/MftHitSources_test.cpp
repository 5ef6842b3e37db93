#include "ntfs/search/MftHitSources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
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
  std::vector<TMftItemData> files{
      MftTestEntry(1001, 20, "plain.txt"),
      MftTestEntry(1002, 20, "sized.bin", 0, 123456789),
      MftTestEntry(1003, 5, "linked.doc", file_attribute::kCompressed, 42),
      MftTestEntry(1004, 20, "streams.dat", file_attribute::kAlternateStreams, 7),
      MftTestEntry(1005, 20, std::string(300, 'l') + ".log", 0, 1),
      MftTestEntry(1006, 5, "Ünïcödé 報告書.pdf", file_attribute::kSparseFile, 99),
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto& common = files[i].MftHardlinkData.MftCommonHardlinkData;
    common.CreationDate = TQelFileTime(133000000000000000ULL + i);
    common.LastChangeDate = TQelFileTime(133100000000000000ULL + i * 1000);
    common.LastAccessDate = TQelFileTime(133200000000000000ULL + i * 7);
    files[i].MftFileSizeData.SizeOnDisk = 4096 * static_cast<std::int64_t>(i + 1);
  }
  files[2].NumberOfHardlinks = 3;
  files[3].MftFileSizeData.ADSSizeOnDisk = 8192;
  return files;
}

std::shared_ptr<THierarchicalMftRoot> HitSourceRoot() {
  auto root = New<THierarchicalMftRoot>("/data");
  root->AddItem(MftTestEntry(20, 5, "Reports", file_attribute::kDirectory));
  for (const auto& file : HitSourceFiles()) root->AddItem(file);
  root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  return root;
}

// What a row shows of a hit, column by column.
std::vector<std::string> ShownValues(const IHierarchicalObject& pHit) {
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

TEST(MftHitSources, AFileHitMadeFromTheSnapshotShowsWhatAHitMadeDuringTheSearchShows) {
  const auto root = HitSourceRoot();
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  const TMftSnapshotHitSource source(root, snapshot);
  int compared = 0;
  for (std::size_t position = 0; position < snapshot->Count(); ++position) {
    if (!snapshot->IsLive(position)) continue;
    const auto madeNow = TMftFileSystemData::Create(root, snapshot->View(position));
    const auto madeLater = source.MakeHit(static_cast<std::uint32_t>(position));
    ASSERT_NE(madeLater, nullptr);
    EXPECT_EQ(ShownValues(*madeLater), ShownValues(*madeNow)) << "position " << position;
    EXPECT_EQ(madeLater->GetRoot(), root);
    const auto entry = source.Entry(static_cast<std::uint32_t>(position));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->Root, root.get());
    EXPECT_EQ(entry->Parent, madeNow->GetParentMftRecordNumber());
    EXPECT_EQ(entry->Name, madeNow->GetObjectName());
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(HitSourceFiles().size()));
}

TEST(MftHitSources, TheSnapshotKeepsAHitAsTheSearchSawItAfterTheIndexChanges) {
  const auto root = HitSourceRoot();
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  const TMftSnapshotHitSource source(root, snapshot);
  std::vector<std::vector<std::string>> before;
  for (std::size_t position = 0; position < snapshot->Count(); ++position)
    if (snapshot->IsLive(position)) before.push_back(ShownValues(*source.MakeHit(static_cast<std::uint32_t>(position))));
  // The index changes after the search: a file goes, others come.
  TMftItemData removed;
  ASSERT_TRUE(root->GetFiles()->Remove(20, "sized.bin", removed));
  for (int i = 0; i < 5000; ++i) root->AddItem(MftTestEntry(5000 + i, 20, "later" + std::to_string(i)));
  std::vector<std::vector<std::string>> after;
  for (std::size_t position = 0; position < snapshot->Count(); ++position)
    if (snapshot->IsLive(position)) after.push_back(ShownValues(*source.MakeHit(static_cast<std::uint32_t>(position))));
  EXPECT_EQ(after, before);
}

TEST(MftHitSources, AHitWhoseRootIsGoneKeepsItsNameAndHasNoRoot) {
  auto root = HitSourceRoot();
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  const TMftSnapshotHitSource source(root, snapshot);
  root->Dispose();
  root.reset();
  std::uint32_t first = 0;
  while (!snapshot->IsLive(first)) ++first;
  const auto hit = source.MakeHit(first);
  EXPECT_EQ(hit->GetObjectName(), std::string(snapshot->Name(first)));
  EXPECT_EQ(hit->GetRoot(), nullptr);
  EXPECT_EQ(hit->GetFullPath(), "");
}

TEST(MftHitSources, AFolderHitShowsTheFolderWithoutSizes) {
  const auto root = HitSourceRoot();
  auto folder = MftTestEntry(30, 20, "Archive 2024", file_attribute::kDirectory).MftHardlinkData;
  folder.MftCommonHardlinkData.LastChangeDate = TQelFileTime(133300000000000000ULL);
  const auto folders = std::make_shared<const TMftFolderHitSource::TFolderEntries>(
      TMftFolderHitSource::TFolderEntries{{30, folder}});
  const TMftFolderHitSource source(root, folders);
  const auto hit = source.MakeHit(0);
  EXPECT_EQ(ShownValues(*hit), ShownValues(*TMftFileSystemData::Create(root, TMftFolderHitSource::FolderRecord(folder))));
  EXPECT_TRUE(hit->IsFolder());
  EXPECT_EQ(hit->GetFullPath(), "/data/Reports/Archive 2024");
  EXPECT_EQ(hit->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Size)), "");
  const auto entry = source.Entry(0);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->Root, root.get());
  EXPECT_EQ(entry->Parent, 20);
  EXPECT_EQ(entry->Name, "Archive 2024");
}

}  // namespace
}  // namespace qel
