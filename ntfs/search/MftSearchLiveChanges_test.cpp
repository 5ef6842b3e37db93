/*
 * Checks on real temporary folders that the result list keeps up with changes of the index: while
 * a search runs, after it has finished, and when a follower is stopped right after being told of a
 * change. The first two tests fill a root, switch its change watch on, start a search and only
 * then touch the disk; the third calls the follower directly. All three use the one list behind
 * TBaseSearchWorkItem::ResultList(), so each clears it before its first hit, and they must not run
 * at the same time in one process. Changes on disk arrive through other threads, so their effects
 * are polled for with WaitUntil.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <thread>
#include <chrono>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/threading/ThreadingTestSupport.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "ntfs/search/LiveSearchResults.h"
#include "ntfs/search/MftFileSystemData.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/NameSearchTesting.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchWorkItems.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// Makes the inherited Add callable from the tests, so that a root prepared by hand (filled, with
// chosen state bits) can be put into the registry before the engine looks for one.
class TLiveSearchRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

// Hits arrive in whatever order the threads deliver them, so the names are sorted before they are
// compared. Duplicates are kept: a file listed twice makes the comparison fail.
std::vector<std::string> LiveSearchHits() {
  std::vector<std::string> names;
  for (const auto& hit : TBaseSearchWorkItem::ResultList()->ToArray()) names.push_back(hit->GetObjectName());
  std::sort(names.begin(), names.end());
  return names;
}

// A search that follows a root receives the records that live changes add:
// a file and a folder made on disk while the search runs become hits.
TEST(MftSearchLiveChanges, ARunningSearchReceivesRecordsOfNewFiles) {
  const testing::TScopedSizeArrayOptions options;
  const testing::TScopedFileSystemEnumerators enumerators;
  const tolvane::testing::TTemporaryFolder folder;
  fs::create_directories(folder.Path() / "docs");
  std::ofstream(folder.Path() / "docs" / "old report.txt") << "x";
  std::ofstream(folder.Path() / "other.txt") << "x";

  const auto roots = New<TLiveSearchRoots>();
  const auto root = New<TVirtualMftRoot>(folder.Path().string());
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  // Held as being filled, so that the search keeps following the root.
  root->SetState(root->GetState() | RootStateBit(rsScanning) | RootStateBit(rsAutomaticUpdates));
  // The watch need not be in place when SetState returns. A file made before it is set could go
  // unreported, and the test would then wait in vain.
  ASSERT_TRUE(testing::WaitUntil([&] { return root->IsChangeWatchSet(); }));
  roots->Add(root);

  TBaseSearchWorkItem::ResultList()->Clear();
  const auto search = New<TMftSearch>(roots);
  search->StartSearch(testing::NameContainsRequest("report", root->GetPath()));
  // Of "docs", "old report.txt" and "other.txt" only the second contains "report", hence one hit.
  // Waiting for it puts the disk changes after the search has begun to deliver.
  ASSERT_TRUE(testing::WaitUntil([] { return TBaseSearchWorkItem::ResultList()->GetCount() == 1; }));

  std::ofstream(folder.Path() / "docs" / "new report.txt") << "x";
  fs::create_directory(folder.Path() / "reports");
  // In the sorted order of LiveSearchHits. The folder "reports" counts as well, because the
  // request tests names and not the kind of entry.
  const std::vector<std::string> expected{"new report.txt", "old report.txt", "reports"};
  // An EXPECT, not an ASSERT: after a timeout the next line still runs and prints both lists, and
  // the cleanup below is still reached.
  EXPECT_TRUE(testing::WaitUntil([&] { return LiveSearchHits() == expected; }));
  EXPECT_EQ(LiveSearchHits(), expected);

  // The scanning bit was set by hand after the real fill had ended, so it is taken off by hand
  // too.
  root->SetState(root->GetState() & ~RootStateBit(rsScanning));
  search->DiscardSearch();
  roots->Dispose();
  root->Dispose();
}

// After the fill the work items have ended; a finished search's open list
// still follows what the live root's changes do to the index.
TEST(MftSearchLiveChanges, AFinishedSearchOverAFilledRootFollowsLaterChanges) {
  const testing::TScopedSizeArrayOptions options;
  const testing::TScopedFileSystemEnumerators enumerators;
  const tolvane::testing::TTemporaryFolder folder;
  const fs::path top = folder.Path();
  fs::create_directories(top / "docs");
  std::ofstream(top / "docs" / "old report.txt") << "x";
  std::ofstream(top / "docs" / "draft report.txt") << "x";
  std::ofstream(top / "other.txt") << "x";

  const auto roots = New<TLiveSearchRoots>();
  const auto root = New<TVirtualMftRoot>(top.string());
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  // Unlike in the test above, the scanning bit is left alone: the root counts as filled, which the
  // check of rsScanned below confirms, and the search can finish.
  root->SetState(root->GetState() | RootStateBit(rsAutomaticUpdates));
  ASSERT_TRUE(testing::WaitUntil([&] { return root->IsChangeWatchSet(); }));
  ASSERT_TRUE(HasState(root->GetState(), rsScanned));
  roots->Add(root);

  TBaseSearchWorkItem::ResultList()->Clear();
  const auto search = New<TMftSearch>(roots);
  search->StartSearch(testing::NameContainsRequest("report", root->GetPath()));
  // The finished state is the point from which changes of the root reach the list through the
  // engine itself, so no step may run earlier. It also means that the first hits are complete and
  // can be compared without polling.
  ASSERT_TRUE(testing::WaitUntil([&] { return search->GetState() == TSearchState::ssFinished; }));
  ASSERT_EQ(LiveSearchHits(), (std::vector<std::string>{"draft report.txt", "old report.txt"}));

  // Hits is the whole list expected after Change, not the difference to the step before.
  struct TStep {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Hits;
  };
  // The steps share one folder and build on each other, so their order matters. For example, "new
  // report.txt" from the first step is still in "docs" when the last step deletes that folder,
  // which leaves "other report.txt" and "reports".
  const TStep steps[] = {
      {"a matching file created", [&] { std::ofstream(top / "docs" / "new report.txt") << "x"; },
       {"draft report.txt", "new report.txt", "old report.txt"}},
      {"a file that does not match created", [&] { std::ofstream(top / "docs" / "notes.txt") << "x"; },
       {"draft report.txt", "new report.txt", "old report.txt"}},
      {"a matching file deleted", [&] { fs::remove(top / "docs" / "old report.txt"); },
       {"draft report.txt", "new report.txt"}},
      {"a file renamed to a matching name", [&] { fs::rename(top / "other.txt", top / "other report.txt"); },
       {"draft report.txt", "new report.txt", "other report.txt"}},
      {"a hit renamed to a name that does not match",
       [&] { fs::rename(top / "docs" / "draft report.txt", top / "docs" / "draft.txt"); },
       {"new report.txt", "other report.txt"}},
      {"a matching file written to", [&] { std::ofstream(top / "docs" / "new report.txt") << "longer"; },
       {"new report.txt", "other report.txt"}},
      {"a matching folder created", [&] { fs::create_directory(top / "reports"); },
       {"new report.txt", "other report.txt", "reports"}},
      {"a folder deleted with its hits", [&] { fs::remove_all(top / "docs"); }, {"other report.txt", "reports"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    EXPECT_TRUE(testing::WaitUntil([&] { return LiveSearchHits() == step.Hits; }));
    EXPECT_EQ(LiveSearchHits(), step.Hits);
  }
  // Taken down from user to used: the search first, then the registry, then the root, which the
  // test holds by its own pointer.
  search->DiscardSearch();
  roots->Dispose();
  root->Dispose();
}

// A rename reaches the list as the old name's removal and the new name's
// addition. Told just before the search is stopped (Escape while the list
// shows the renamed row), both are applied: the row keeps its new name
// instead of vanishing, or staying under its old one.
TEST(MftSearchLiveChanges, ChangesToldBeforeAStopAreAppliedWhole) {
  const testing::TScopedSizeArrayOptions options;
  const testing::TScopedFileSystemEnumerators enumerators;
  const tolvane::testing::TTemporaryFolder folder;
  std::ofstream(folder.Path() / "a report.txt") << "x";
  const auto root = New<TVirtualMftRoot>(folder.Path().string());
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  TMftItemData old;
  // The file lies directly in the scanned folder, so its entry is among the children of the root
  // folder's record.
  for (const auto& entry : root->GetFiles()->GetFiles(kRootFolderMftRecordNumber)->ToArray())
    if (entry.MftHardlinkData.MftUniqueHardlinkData.Name == "a report.txt") old = entry;
  // Stops the test when the loop found no entry and the item is still as it was default-made.
  ASSERT_EQ(old.MftHardlinkData.MftUniqueHardlinkData.Name, "a report.txt");
  // Same record as the old entry, only the name differs. Nothing is renamed on disk: the follower
  // is told of both halves by hand, which lets the test choose the moment of the stop.
  TMftItemData renamed = old;
  renamed.MftHardlinkData.MftUniqueHardlinkData.Name = "b report.txt";

  // The outcome depends on how the follower's batches fall between the calls, so the timing is
  // varied: even rounds make both calls back to back, odd ones pause for as many milliseconds as
  // their number, from 1 to 19.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TBaseSearchWorkItem::ResultList()->Clear();
    // No search runs here, so the row that the removal has to find is put in by hand.
    TBaseSearchWorkItem::ResultList()->Add(TMftFileSystemData::Create(root, old));
    const auto live = New<TLiveSearchResults>(root, testing::NameContainsRequest("report", root->GetPath()));
    live->Start();
    live->Activate();
    live->Update(&old, TElementOperation::tvoRemove);
    // Now and then the first batch has taken the removal alone.
    if (round % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(round));
    live->Update(&renamed, TElementOperation::tvoAdd);
    live->Stop();
    // Compared without polling: by the time Stop returns, both changes must have been applied.
    EXPECT_EQ(LiveSearchHits(), std::vector<std::string>{"b report.txt"});
  }
  TBaseSearchWorkItem::ResultList()->Clear();
  root->Dispose();
}

}  // namespace
}  // namespace qel
