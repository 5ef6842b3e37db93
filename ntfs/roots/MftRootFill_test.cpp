#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "core/threading/ThreadingTestSupport.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRootWorkItem.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using testing::TTestMftRoot;
using tolvane::testing::SampleVolume;
using tolvane::testing::TFileRecordBuilder;
using tolvane::testing::TNonResidentLayout;
using tolvane::testing::TSyntheticVolume;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Roots of images mapped to paths below a temporary folder, unmapped at the end.
class MftRootFill : public ::testing::Test {
 protected:
  std::string MapImage(const std::filesystem::path& image, const std::string& name) {
    return fVolumes.Map(image, name);
  }
  // Scans and waits for the fill on the root's pool.
  static void Fill(TTestMftRoot<>& root) {
    root.Scan();
    ASSERT_EQ(root.FillCount(), 1);
    if (const auto fill = root.LastFill()) fill->WaitFor();
    ASSERT_TRUE(testing::WaitForFillEnd(root));
  }
  // Starts a fill that pauses itself after its first entry.
  static std::shared_ptr<TMftRootWorkItem> StartPausedFill(TTestMftRoot<>& root) {
    root.PauseAfterFirstEntry = true;
    root.Scan();
    auto fill = root.LastFill();
    if (!fill) return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + 5min;
    while (fill->GetStatus() != TTaskStatus::Paused && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    return fill->GetStatus() == TTaskStatus::Paused ? fill : nullptr;
  }
  static std::map<std::string, testing::TListed> Listed(IBaseMftRoot& root) {
    return testing::ListIndex(*root.GetFolders(), *root.GetFiles());
  }

  testing::TScopedSizeArrayOptions fOptions;
  testing::TMappedVolumes fVolumes;
};

class TFinishCounter : public TInterfacedObject, public virtual IObserver<std::shared_ptr<IHierarchicalRoot>> {
 public:
  void Update(const std::shared_ptr<IHierarchicalRoot>&, TElementOperation operation) override {
    if (operation == TElementOperation::tvoFinished) ++Finished;
  }
  std::atomic<int> Finished{0};
};

TEST_F(MftRootFill, HoldsExactlyWhatNtfslsLists) {
  const testing::TDebugLines lines;
  const auto root = New<TTestMftRoot<>>(MapImage(SampleVolume().Image, "sample"));
  const auto observer = New<TFinishCounter>();
  root->Subscribe(std::static_pointer_cast<IObserver<std::shared_ptr<IHierarchicalRoot>>>(observer));
  Fill(*root);

  EXPECT_EQ(Listed(*root), testing::ListWithNtfslsAsIndex(SampleVolume().Image));
  const auto state = root->GetState();
  EXPECT_TRUE(HasState(state, rsScanned));
  EXPECT_TRUE(HasState(state, rsAccessible));
  EXPECT_EQ(observer->Finished.load(), 1);
  EXPECT_EQ(root->GetProgress(), 100);
  EXPECT_THAT(lines.Messages(), ::testing::Contains("<MFT INDEX start: " + root->GetPath() + ">"));
  EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("<INDEX: Duration: ")));

  // Every name of the file with an attribute list, once each; the cloud
  // placeholder stored as a plain file.
  const auto& sample = SampleVolume();
  int manyLinks = 0;
  for (const auto& entry : root->GetFiles()->GetFiles(sample.ManyLinksFolder)->ToArray())
    if (entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber == sample.ManyLinks) ++manyLinks;
  EXPECT_EQ(manyLinks, sample.ManyLinksCount);
  for (const auto& entry : root->GetFiles()->GetFiles(kRootFolderMftRecordNumber)->ToArray()) {
    if (entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber == sample.CloudPlaceholder) {
      EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.Attributes.Bits() & 0x400400u, 0u);
    }
  }

  // The counts of the complete fill are the next fill's estimates.
  TItemCount stored;
  ASSERT_TRUE(fOptions.Options().GetEstimatedItemCount()->TryGetValue(root->GetPath(), stored));
  EXPECT_EQ(stored.Files, static_cast<std::int64_t>(root->GetFiles()->GetFileCount()));
  EXPECT_EQ(stored.Folders, root->GetFolders()->GetCount());
  EXPECT_EQ(root->GetEstimatedFileCount(), stored.Files);
}

TEST_F(MftRootFill, EveryFolderIsListedUnderItsParent) {
  const auto root = New<TTestMftRoot<>>(MapImage(SampleVolume().Image, "sample"));
  Fill(*root);
  const auto folders = root->GetFolders()->GetEnumerator();
  for (const auto& folder : *folders) {
    SCOPED_TRACE(folder.Value.MftUniqueHardlinkData.Name);
    std::set<std::int64_t> siblings;
    for (const auto& entry : root->GetSubFolderEntries(folder.Value.MftUniqueHardlinkData.ParentFRN))
      siblings.insert(entry.MftCommonHardlinkData.MftRecordNumber);
    EXPECT_TRUE(siblings.contains(folder.Key));
  }
  std::vector<std::int64_t> top;
  const auto children = root->GetSubFolderDictionary()->GetSubFolders(kRootFolderMftRecordNumber);
  for (const std::int64_t child : *children) top.push_back(child);
  EXPECT_THAT(top, ::testing::Contains(kRootFolderMftRecordNumber));
  EXPECT_THAT(top, ::testing::Contains(SampleVolume().Documents));
}

TEST_F(MftRootFill, PathsOfRecords) {
  const auto& sample = SampleVolume();
  const auto root = New<TTestMftRoot<>>(MapImage(sample.Image, "sample"));
  const std::string expected = root->GetPath() + "Documents/Projects/linked.dat";
  // Before a fill every folder is read from the volume.
  EXPECT_EQ(root->GetPathOfRecord(sample.Projects, "linked.dat"), expected);
  Fill(*root);
  EXPECT_EQ(root->GetPathOfRecord(sample.Projects, "linked.dat"), expected);
  EXPECT_EQ(root->GetPathOfRecord(sample.Documents, ""), root->GetPath() + "Documents/");
}

// A file in two records: its base record with the attribute list and one
// name, an extension record with the second name and the data.
TEST_F(MftRootFill, FilesInSeveralRecordsAreMerged) {
  TSyntheticVolume volume({{16, 32}}, 128, 512, 1024);
  volume.SetRecord(5, TFileRecordBuilder()
                          .StandardInformation(1, 2, 3, 0x10)
                          .FileName(5, u".", tolvane::testing::TNameSpace::Win32, file_attribute::kFileNameIsDirectory)
                          .Build());
  volume.SetRecord(7, TFileRecordBuilder().StandardInformation(4, 5, 6, 0x20).AttributeList().FileName(5, u"first").Build());
  TNonResidentLayout large;
  large.AllocatedSize = 64 * 512;
  large.DataSize = large.InitializedSize = 30000;
  large.Runs = {{60, 64}};
  volume.SetRecord(8, TFileRecordBuilder().BaseRecord(0x0001000000000007ull).FileName(5, u"second").NonResidentData(u"", large).Build());
  volume.SetRecord(9, TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).FileName(5, u"plain").ResidentData(u"", 10).Build());
  const auto image = fVolumes.Folder() / "merged.img";
  volume.Write(image);

  const auto root = New<TTestMftRoot<>>(MapImage(image, "merged"));
  Fill(*root);
  std::multiset<std::string> names;
  for (const auto& entry : root->GetFiles()->GetFiles(kRootFolderMftRecordNumber)->ToArray()) {
    names.insert(entry.MftHardlinkData.MftUniqueHardlinkData.Name);
    if (entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber != 7) continue;
    EXPECT_EQ(entry.MftFileSizeData.Size, 30000);
    EXPECT_EQ(entry.NumberOfHardlinks, 2);
    EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.CreationDate.Date(), 4u);
  }
  EXPECT_EQ(names, (std::multiset<std::string>{"$MFT", "first", "second", "plain"}));
}

TEST_F(MftRootFill, APausedFillAddsNothingUntilResumed) {
  const auto root = New<TTestMftRoot<>>(MapImage(SampleVolume().Image, "sample"));
  const auto fill = StartPausedFill(*root);
  ASSERT_TRUE(fill);
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(root->GetTotalObjectsFound(), 1);
  EXPECT_EQ(root->GetFiles()->GetFileCount() + static_cast<std::uint64_t>(root->GetFolders()->GetCount()), 1u);
  EXPECT_TRUE(HasState(root->GetState(), rsScanning));

  // A second scan while the fill runs changes nothing.
  const auto files = root->GetFiles();
  root->Scan();
  EXPECT_EQ(root->FillCount(), 1);
  EXPECT_EQ(root->GetFiles(), files);
  EXPECT_EQ(root->GetTotalObjectsFound(), 1);

  fill->SetStatus(TTaskStatus::Running);
  fill->WaitFor();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  EXPECT_EQ(Listed(*root), testing::ListWithNtfslsAsIndex(SampleVolume().Image));
}

TEST_F(MftRootFill, ACancelledFillEndsWithoutFinishing) {
  const testing::TDebugLines lines;
  const auto root = New<TTestMftRoot<>>(MapImage(SampleVolume().Image, "sample"));
  const auto observer = New<TFinishCounter>();
  root->Subscribe(std::static_pointer_cast<IObserver<std::shared_ptr<IHierarchicalRoot>>>(observer));
  const auto fill = StartPausedFill(*root);
  ASSERT_TRUE(fill);
  root->Cancel();
  fill->WaitFor();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));

  EXPECT_EQ(fill->GetStatus(), TTaskStatus::Canceled);
  // The entry added before the pause stays; nothing came after it.
  EXPECT_EQ(root->GetTotalObjectsFound(), 1);
  EXPECT_FALSE(HasState(root->GetState(), rsScanned));
  EXPECT_EQ(observer->Finished.load(), 0);
  EXPECT_EQ(fOptions.Options().GetEstimatedItemCount()->GetCount(), 0);
  EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("<INDEX CANCELED: Duration: ")));
}

// A root taken away while it fills (the user unticks a location just added)
// closes what the fill reads: the read that fails then is the cancel's doing,
// and no error reaches the user. A read that fails without a cancel does.
TEST_F(MftRootFill, AReadThatFailsAfterTheCancelIsNoError) {
  class TFailingRoot : public TTestMftRoot<> {
   public:
    using TTestMftRoot<>::TTestMftRoot;
    bool CancelFirst = false;
    void AddItems(TMftEntryBatch&) override {
      if (CancelFirst) Cancel();
      throw EOSError(EACCES, "$mft");
    }
  };
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "not cancelled");
    const testing::TCapturedErrors errors;
    const auto root = New<TFailingRoot>(MapImage(SampleVolume().Image, cancelled ? "cancelled" : "failing"));
    root->CancelFirst = cancelled;
    root->Scan();
    ASSERT_TRUE(testing::WaitForFillEnd(*root));
    const auto fill = root->LastFill();
    if (fill) fill->WaitFor();
    EXPECT_FALSE(HasState(root->GetState(), rsScanned));
    if (cancelled) {
      EXPECT_THAT(errors.Messages(), ::testing::IsEmpty());
      EXPECT_THAT(root->GetErrors(), ::testing::IsEmpty());
    } else {
      EXPECT_TRUE(testing::WaitUntil([&] { return !errors.Messages().empty(); }));
      EXPECT_THAT(errors.Messages(), ::testing::ElementsAre(HasSubstr("$mft")));
    }
  }
}

// A fill cancelled while it still waits for a thread never runs; it ends
// all the same, without finishing.
TEST_F(MftRootFill, AFillCancelledBeforeItRanEnds) {
  fOptions.Options().SetMaximumThreads(1);
  const auto root = New<testing::TBlockedPoolMftRoot<>>(MapImage(SampleVolume().Image, "sample"));
  root->Scan();
  root->Cancel();
  root->Release = true;
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_FALSE(HasState(root->GetState(), rsScanned));
  EXPECT_EQ(root->GetTotalObjectsFound(), 0);
}

// A table that cannot be read is an error of the root, not an empty index
// that passes for the volume's.
TEST_F(MftRootFill, AnUnreadableTableIsAnErrorNotAnEmptyIndex) {
  const auto image = fVolumes.Folder() / "unreadable.img";
  testing::UnreadableTableVolume().Write(image);
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const testing::TDebugLines lines;
    const auto root = New<TTestMftRoot<>>(MapImage(image, "unreadable" + std::to_string(threads)));
    const auto observer = New<TFinishCounter>();
    root->Subscribe(std::static_pointer_cast<IObserver<std::shared_ptr<IHierarchicalRoot>>>(observer));
    root->FillSettings = TMftRootWorkItem::TFillSettings{threads, 1 << 20};
    Fill(*root);

    EXPECT_FALSE(HasState(root->GetState(), rsScanned));
    EXPECT_EQ(observer->Finished.load(), 0);
    const auto errors = root->GetErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->GetFullPath(), root->GetPath());
    EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("<INDEX FAILED: Duration: ")));
    EXPECT_EQ(fOptions.Options().GetEstimatedItemCount()->GetCount(), 0);
  }
}

// An image cut short inside the records in use, and a table of which only
// the record of $MFT can be read, fail the fill as an unreadable table does:
// neither is indexed as a smaller volume.
TEST_F(MftRootFill, ATableLackingRecordsIsAnErrorNotASmallerIndex) {
  const auto cut = fVolumes.Folder() / "cut.img";
  testing::FragmentedVolume().Write(cut);
  // Inside the table's second extent (512-byte clusters from 300 on).
  std::filesystem::resize_file(cut, 300 * 512 + 1024);
  const auto onlyMft = fVolumes.Folder() / "only-mft.img";
  tolvane::testing::TSyntheticVolume({{16, 8}}, 64, 512, 1024).Write(onlyMft);
  for (const auto& image : {cut, onlyMft}) {
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(image.filename().string() + ", " + std::to_string(threads) + " threads");
      const testing::TDebugLines lines;
      const auto root =
          New<TTestMftRoot<>>(MapImage(image, image.stem().string() + std::to_string(threads)));
      root->FillSettings = TMftRootWorkItem::TFillSettings{threads, 1 << 20};
      Fill(*root);

      EXPECT_FALSE(HasState(root->GetState(), rsScanned));
      EXPECT_EQ(root->GetErrors().size(), 1u);
      EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("<INDEX FAILED: Duration: ")));
    }
  }
}

// A record that the bitmap of $MFT marks in use but that holds no file
// record is lost: the fill goes on and says how many such records it skipped.
TEST_F(MftRootFill, RecordsInUseThatAreNoFileRecordsAreCountedAsTorn) {
  tolvane::testing::TSyntheticVolume volume({{16, 16}}, 64, 512, 1024);
  volume.SetRecord(5, testing::FileRecord(5, u".", file_attribute::kFileNameIsDirectory));
  volume.SetRecord(1, testing::FileRecord(5, u"kept"));
  auto baad = testing::FileRecord(5, u"lost");
  std::memcpy(baad.data(), "BAAD", 4);
  volume.SetRecord(2, baad);
  volume.MarkInUse(2);
  volume.MarkInUse(3);
  const auto image = fVolumes.Folder() / "baad.img";
  volume.Write(image);
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const testing::TDebugLines lines;
    const auto root = New<TTestMftRoot<>>(MapImage(image, "baad" + std::to_string(threads)));
    root->FillSettings = TMftRootWorkItem::TFillSettings{threads, 1024};
    Fill(*root);

    EXPECT_TRUE(HasState(root->GetState(), rsScanned));
    EXPECT_TRUE(root->GetErrors().empty());
    EXPECT_THAT(lines.Messages(), ::testing::Contains(HasSubstr("2 torn or damaged file records skipped")));
  }
}

// Terminating ends the fill, and a refresh fills the root again.
TEST_F(MftRootFill, ATerminatedFillEndsAndARefreshFillsAgain) {
  const auto root = New<TTestMftRoot<>>(MapImage(SampleVolume().Image, "sample"));
  ASSERT_TRUE(StartPausedFill(*root));
  root->Terminate();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_FALSE(HasState(root->GetState(), rsScanned));
  EXPECT_TRUE(HasState(root->GetState(), rsTerminated));

  root->Refresh(true);
  ASSERT_EQ(root->FillCount(), 2);
  if (const auto fill = root->LastFill()) fill->WaitFor();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  EXPECT_EQ(Listed(*root), testing::ListWithNtfslsAsIndex(SampleVolume().Image));
}

}  // namespace
}  // namespace qel
