/*
 * Checks an index root by its answers to paths, attributes, estimates, progress and states,
 * without needing a real NTFS volume. Only the last test calls Scan; the others drive the root
 * directly, adding made-up entries with AddItem or calling PrepareScan. Where a volume would be
 * asked, the test root answers from MftEntryCount and VolumeRecords, so these must be set before
 * the call that reads them. Estimates also depend on counts stored in the program's options under
 * the root's path, which is why tests that set or count them work on scoped options.
 */
#include "ntfs/roots/MftRoot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using testing::MftTestEntry;
using testing::TTestMftRoot;
using ::testing::HasSubstr;

std::string MftRootColumnText(const IHierarchicalRoot& root, TViewType column) {
  return root.GetFormattedString(TViewTypeHelper::ToMetaData(column));
}

// The root's path always ends in one delimiter, added only when missing. The prefix follows the
// scheme or the extension: case does not matter for ".zip", and a folder merely called "zip" stays
// a file path.
TEST(MftRoot, PathPrefixAndDelimiterFollowThePath) {
  struct Case {
    const char* Path;
    const char* RootPath;
    const char* Prefix;
  };
  const Case cases[] = {
      {"/mnt/d", "/mnt/d/", "file:"},
      {"/mnt/d/", "/mnt/d/", "file:"},
      {"/data/Archive.zip", "/data/Archive.zip/", "zip:"},
      {"/data/ARCHIVE.ZIP", "/data/ARCHIVE.ZIP/", "zip:"},
      {"/data/zip", "/data/zip/", "file:"},
      {"https://host/dav", "https://host/dav/", "webdav:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const auto root = New<THierarchicalMftRoot>(c.Path);
    EXPECT_EQ(root->GetPath(), c.RootPath);
    EXPECT_EQ(MftRootColumnText(*root, TViewType::vt_ProtocolPrefix), c.Prefix);
    EXPECT_EQ(MftRootColumnText(*root, TViewType::vt_PathDelimiter), "/");
    // 513 is 0x201, two flags. The comparison is exact, so a new root that starts with any further
    // flag fails here.
    EXPECT_EQ(root->GetState(), 513u);
    EXPECT_EQ(root->GetRootElement()->GetFullPath(), c.RootPath);
  }
  const auto root = New<THierarchicalMftRoot>("/mnt/d");
  // The new path is given without its delimiter to show that Rename completes it as the
  // constructor does.
  root->Rename("/mnt/e");
  EXPECT_EQ(root->GetPath(), "/mnt/e/");
  EXPECT_THROW((void)root->GetObjectForPath("/mnt/e/x", false, {}, nullptr), ENotImplemented);
}

TEST(MftRoot, StoredAttributesOfPlaceholdersAndReparsePoints) {
  struct Case {
    const char* Name;
    std::uint32_t Attributes;
    std::int64_t Size;
    std::uint32_t Stored;
  };
  // Bit 0x400 decides. With 0x400000 beside it, both go whatever the size: 0x400420 becomes 0x20.
  // Without that bit the size counts: 0x620 with 10 bytes loses 0x400 and 0x200 and leaves 0x20,
  // but with 0 bytes it is kept whole. Where 0x400 is not set, as in 0x400020 and 0x220, nothing
  // is removed.
  const Case cases[] = {
      {"cloud placeholder", 0x400420, 0, 0x20},
      {"cloud placeholder with data", 0x400420, 10, 0x20},
      {"reparse point with data", 0x620, 10, 0x20},
      {"reparse point without data", 0x620, 0, 0x620},
      {"recall on access alone", 0x400020, 10, 0x400020},
      {"sparse file", 0x220, 10, 0x220},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto root = New<THierarchicalMftRoot>("/mnt/d");
    root->AddItem(MftTestEntry(40, 5, "item", c.Attributes, c.Size));
    const auto files = root->GetFiles()->GetFiles(5)->ToArray();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].MftHardlinkData.MftCommonHardlinkData.Attributes.Bits(), c.Stored);
    EXPECT_EQ(root->GetTotalObjectsFound(), 1);
  }
}

// The file dictionary gets room for a third more folders than expected.
TEST(MftRoot, EstimatesForANewFill) {
  testing::TScopedSizeArrayOptions options;
  struct Case {
    const char* Name;
    std::int64_t RecordsInUse;
    std::optional<TItemCount> Stored;
    std::int32_t Files;
    std::int32_t Folders;
    int Capacity;
  };
  // Without usable stored counts, nine tenths of the records are taken as files and one tenth as
  // folders: 1,000,000 gives 900,000 and 100,000, and room for 100,000 * 4 / 3 = 133,333, rounded
  // down. Stored counts win over the record count, so 40 folders give 53. A stored 0 makes the
  // pair unusable, and 1,000 records give 900 and 100 again.
  const Case cases[] = {
      {"a million records", 1'000'000, std::nullopt, 900'000, 100'000, 133'333},
      {"records not known", -1, std::nullopt, 0, 0, 0},
      {"counts of the last fill", 1'000'000, TItemCount{500, 40}, 500, 40, 53},
      {"a stored count of 0", 1'000, TItemCount{500, 0}, 900, 100, 133},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto root = New<TTestMftRoot<>>("/mnt/estimates");
    // Every case uses the same path, so a count left by the case before would be taken as this
    // one's.
    options.Options().GetEstimatedItemCount()->Clear();
    if (c.Stored) options.Options().GetEstimatedItemCount()->AddOrSetValue(root->GetPath(), *c.Stored);
    root->MftEntryCount = c.RecordsInUse;
    root->PrepareScan();
    EXPECT_EQ(root->GetEstimatedFileCount(), c.Files);
    EXPECT_EQ(root->GetEstimatedFolderCount(), c.Folders);
    EXPECT_EQ(root->FileDictionaryCapacity(), c.Capacity);
  }
}

TEST(MftRoot, ProgressAgainstTheEstimates) {
  const auto root = New<TTestMftRoot<>>("/mnt/progress");
  root->MftEntryCount = -1;
  root->PrepareScan();
  // With no estimate there is nothing to divide by, and -1 stands for unknown progress.
  EXPECT_EQ(root->GetProgress(), -1);

  const auto fresh = New<TTestMftRoot<>>("/mnt/progress");
  fresh->MftEntryCount = 1000;
  fresh->PrepareScan();
  for (int i = 0; i < 250; ++i) fresh->AddItem(MftTestEntry(100 + i, 5, "f" + std::to_string(i)));
  // The 250 entries are measured against files and folders together, 900 + 100, although all of
  // them are files.
  EXPECT_EQ(fresh->GetProgress(), 25);
  // Halves go to the even percentage: 5 of 1000 is 0.5 percent.
  const auto halves = New<TTestMftRoot<>>("/mnt/progress");
  halves->MftEntryCount = 1000;
  halves->PrepareScan();
  for (int i = 0; i < 5; ++i) halves->AddItem(MftTestEntry(100 + i, 5, "f" + std::to_string(i)));
  // Rounding halves up would give 1 here.
  EXPECT_EQ(halves->GetProgress(), 0);
}

// Paths are built from the folders the index holds and, above them, from the
// volume's records; a chain that never reaches the root ends.
TEST(MftRoot, PathOfRecord) {
  const auto root = New<TTestMftRoot<>>("/mnt/paths");
  // An empty map already replaces the volume: a record not in it counts as unreadable, where an
  // unset one would send the root to the real volume.
  root->VolumeRecords.emplace();
  auto& volume = *root->VolumeRecords;
  constexpr std::uint32_t kFolder = file_attribute::kDirectory;
  root->AddItem(MftTestEntry(20, 5, "Documents", kFolder));
  root->AddItem(MftTestEntry(21, 20, "Projects", kFolder));
  // Not in the index: read from the volume.
  volume[30] = MftTestEntry(30, 5, "Outside", kFolder);
  root->AddItem(MftTestEntry(31, 30, "Inside", kFolder));
  // Each other's parent, a folder its own parent, and a parent nobody knows.
  root->AddItem(MftTestEntry(40, 41, "Ping", kFolder));
  // 40 leads to 41 and 41 back to 40, so a walk up without a limit would never end.
  root->AddItem(MftTestEntry(41, 40, "Pong", kFolder));
  volume[50] = MftTestEntry(50, 50, "Self", kFolder);
  root->AddItem(MftTestEntry(51, 52, "Orphan", kFolder));
  // A chain of distinct folders longer than any path may be.
  constexpr std::int64_t kDeepFirst = 1000;
  // The loop includes deepLast, so the chain has kMaxPathDepth + 11 folders. It does reach record
  // 5, so only the depth limit can stop this walk.
  const std::int64_t deepLast = kDeepFirst + TBaseMftRoot::kMaxPathDepth + 10;
  for (std::int64_t record = kDeepFirst; record <= deepLast; ++record)
    root->AddItem(MftTestEntry(record, record == kDeepFirst ? 5 : record - 1, "d", kFolder));

  struct Case {
    std::int64_t Record;
    const char* Name;
    std::string Path;
  };
  const std::string calculating = "calculating...";
  // Record is the folder that holds Name, and an empty Name asks for the folder's own path,
  // delimiter included. Both 5 and -1 stand for the root. For 31 the walk takes "Inside" from the
  // index, "Outside" from the volume's records, then stops at 5. Chains that cannot be resolved
  // give the placeholder text, never a partial path.
  const Case cases[] = {
      {5, "top.txt", "/mnt/paths/top.txt"},
      {5, "", "/mnt/paths/"},
      {-1, "x", "/mnt/paths/x"},
      {21, "report.txt", "/mnt/paths/Documents/Projects/report.txt"},
      {20, "", "/mnt/paths/Documents/"},
      {31, "a.txt", "/mnt/paths/Outside/Inside/a.txt"},
      {40, "a.txt", calculating},
      {50, "a.txt", calculating},
      {51, "a.txt", calculating},
      {deepLast, "a.txt", calculating},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Record);
    EXPECT_EQ(root->GetPathOfRecord(c.Record, c.Name), c.Path);
  }
}

TEST(MftRoot, AnUnreachableRootFinishesCancelled) {
  testing::TScopedSizeArrayOptions options;
  // Must exist before Scan, since it keeps only lines written during its life.
  const testing::TDebugLines lines;
  tolvane::testing::TTemporaryFolder folder;
  const auto root = New<TTestMftRoot<>>((folder.Path() / "missing").string());
  bool finished = false;
  struct TFinishObserver : TInterfacedObject, IObserver<std::shared_ptr<IHierarchicalRoot>> {
    explicit TFinishObserver(bool& told) : Told(told) {}
    void Update(const std::shared_ptr<IHierarchicalRoot>&, TElementOperation) override { Told = true; }
    bool& Told;
  };
  root->Subscribe(std::static_pointer_cast<IObserver<std::shared_ptr<IHierarchicalRoot>>>(
      New<TFinishObserver>(finished)));
  root->Scan();
  // Stops the test on a timeout, as the checks below mean nothing while the root is still
  // scanning.
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  const auto state = root->GetState();
  EXPECT_FALSE(HasState(state, rsScanned));
  EXPECT_FALSE(HasState(state, rsAccessible));
  EXPECT_FALSE(HasState(state, rsScanPending));
  // The root gives up before it makes a work item, so the end comes from the root itself and not
  // from a fill's end handler.
  EXPECT_EQ(root->FillCount(), 0);
  EXPECT_FALSE(finished);
  // Counts stored for a cancelled scan would become the estimates of the next one.
  EXPECT_EQ(options.Options().GetEstimatedItemCount()->GetCount(), 0);
  // Why, and no duration: no fill ran (an unset time stamp once gave centuries).
  EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("Index root is not reachable")));
  EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("<INDEX CANCELED: Duration: 0 ms. ")));
  EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("Path: \"" + root->GetPath() + "\". Version: ")));
}

}  // namespace
}  // namespace qel
