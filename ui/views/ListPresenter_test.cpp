/*
 * Drives the base list presenter over a fake tree and checks how queued item changes turn into
 * rows, and what they do to the selection, the preview and the message of an empty list. A derived
 * presenter notes its handler calls together with the tree's update depth. A test either applies
 * the queue itself or lets the main thread's events do it, then compares these notes with the rows
 * in the tree. Work that is delayed or runs on workers is waited for by processing events, with a
 * time limit. The fixture's presenter is disposed while its tree still exists.
 */
#include "ui/views/ListPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Translate.h"
#include "core/threading/WorkerPool.h"
#include "model/PresenterManager.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/PresenterTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// The last part of the item's path.
template <class I>
std::string ListItemName(const std::shared_ptr<I>& item) {
  // "/data/a" gives "a". A path without a slash comes back whole, because npos + 1 wraps round to
  // 0.
  const std::string path = Supports<IHierarchicalObject>(item)->GetFullPath();
  return path.substr(path.find_last_of('/') + 1);
}
using enum TElementOperation;
using TItem = std::shared_ptr<IMetaDataFormatter>;
using testing::TFakeResultObject;
using testing::TObservedRoot;

// Shows the items it is given; records the handlers in the order they ran
// and the tree's update depth at that moment.
class TListUnderTest final : public TQelBaseListPresenter<IHierarchicalObject> {
 public:
  using TQelBaseListPresenter::TQelBaseListPresenter;
  using TQelBaseListPresenter::GetUpdateQueue;

  // Adds the rows directly and not through ItemAdded, so a list prepared this way leaves nothing
  // in Steps.
  void RebuildView() override {
    for (const auto& item : Items) AddToView(item, nullptr);
  }
  // Records how many rows each run added.
  void ProcessPendingUpdates() override {
    // Signed on purpose: a run that removes more rows than it adds gives a negative number, such
    // as 0 - 1 = -1, where the unsigned count would wrap to a huge one.
    const auto before = static_cast<std::int64_t>(GetView()->RootNodeCount());
    TQelBaseListPresenter::ProcessPendingUpdates();
    RowsPerRun.push_back(static_cast<std::int64_t>(GetView()->RootNodeCount()) - before);
  }
  void ItemAdded(const TItem& pItem) override {
    // Noted before the throw, so a refused item still counts as a step. The test of the failing
    // item waits for a number of steps that includes it.
    Record("add", pItem);
    if (pItem == Failing) throw std::runtime_error("refused");
    AddToView(pItem, nullptr);
  }
  void ItemsRemoved(const std::vector<TItem>& pItems) override {
    // The removed items arrive together in one call but are noted one by one, so Steps and Depths
    // keep one entry per item.
    for (const auto& item : pItems) Record("remove", item);
    TQelBaseListPresenter::ItemsRemoved(pItems);
  }
  void ItemFinished(const TItem& pItem) override {
    Record("finished", pItem);
    TQelBaseListPresenter::ItemFinished(pItem);
  }
  void ItemChanged(const TItem& pItem) override {
    Record("changed", pItem);
    if (pItem == Failing) throw std::runtime_error("refused");
    TQelBaseListPresenter::ItemChanged(pItem);
  }

  std::vector<TItem> Items;
  std::vector<std::int64_t> RowsPerRun;
  // Compared by pointer. It is null unless a test sets it, and then no real item is refused.
  TItem Failing;
  std::vector<std::string> Steps;
  std::vector<int> Depths;

 private:
  void Record(const char* step, const TItem& item) {
    Steps.push_back(std::string(step) + " " + Supports<IHierarchicalObject>(item)->GetFullPath());
    // The depth at the moment of the call: 1 means that one update bracket is open, 0 that the
    // handler ran outside of one.
    Depths.push_back(GetView()->UpdateCount());
  }
};

// A preview presenter that records what it was asked to show.
class TPreviewRecorder final : public TInterfacedObject, public virtual IPresenter<IHierarchicalObject> {
 public:
  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel) override {
    // Null is kept as well, since "show nothing" is one of the answers the tests look for.
    Shown.push_back(pToDisplay);
  }
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}

  std::vector<std::shared_ptr<IHierarchicalObject>> Shown;
};

class TAllVisible final : public IPresenterView {
 public:
  [[nodiscard]] bool IsPresenterVisible(const TPresenterID&) const override { return true; }
};

class ListPresenterTest : public ::testing::Test {
 protected:
  // Some tests have disposed the presenter already, so this depends on a second Dispose doing
  // nothing. Posted calls are run afterwards, while the tree is still there.
  void TearDown() override {
    fPresenter->Dispose();
    PumpMainThreadQueue();
  }

  std::shared_ptr<TListUnderTest> MakePresenter(std::shared_ptr<IPresenterManager<IHierarchicalObject>> manager = {}) {
    return New<TListUnderTest>(&fTree, std::move(manager), nullptr, presenter_ids::Results);
  }
  // Nodes for the files a, b, c, d.
  std::vector<TItem> ShowFiles() {
    // Appends to Items and adds them all to the view, so a test that calls this repeatedly has to
    // clear Items and reset the mapper first.
    for (const auto* name : {"a", "b", "c", "d"}) fPresenter->Items.push_back(fRoot->Top()->AddFile(name));
    fPresenter->RebuildView();
    return fPresenter->Items;
  }
  [[nodiscard]] PVirtualNode NodeOf(const TItem& item) const {
    // Stays null when the mapper knows no node for the item, which tests use to show that an item
    // has no row.
    PVirtualNode node = nullptr;
    fPresenter->GetModelViewMapper()->TryGetNode(item, node);
    return node;
  }
  [[nodiscard]] std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (const auto node : fTree.GetSelectedNodes()) names.push_back(ListItemName(node->Data));
    return names;
  }

  testing::TScopedSizeArrayOptions fOptions;
  TAllVisible fAllVisible;
  testing::TFakeVirtualTree fTree;
  const std::shared_ptr<TObservedRoot> fRoot = TObservedRoot::Create("/data");
  // Declared last because MakePresenter hands out the address of fTree, and the presenter takes
  // its columns from the options that fOptions sets up.
  std::shared_ptr<TListUnderTest> fPresenter = MakePresenter();
};

TEST_F(ListPresenterTest, ABatchIsAppliedInOneBracketAddRemoveFinishedChanged) {
  const auto a = fRoot->Top()->AddFile("a");
  const auto b = fRoot->Top()->AddFile("b");
  fPresenter->Items = {b};
  fPresenter->RebuildView();
  // Queued in the opposite order.
  const auto queue = fPresenter->GetUpdateQueue();
  // Five entries go in, four handlers run: the order comes from the kind of change, not from the
  // time it was queued, and tvoInvalid leads to no call.
  queue->Enqueue(tvoChanged, a);
  queue->Enqueue(tvoFinished, a);
  queue->Enqueue(tvoRemove, b);
  queue->Enqueue(tvoAdd, a);
  queue->Enqueue(tvoInvalid, b);
  fPresenter->ProcessPendingUpdates();

  EXPECT_EQ(fPresenter->Steps, (std::vector<std::string>{"add /data/a", "remove /data/b", "finished /data/a",
                                                         "changed /data/a"}));
  // All four handlers see the depth 1, so they share the run's bracket and open none of their own
  // around the call. The count of 0 below shows that it was closed.
  EXPECT_EQ(fPresenter->Depths, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(fTree.UpdateCount(), 0);
  ASSERT_EQ(fTree.RootNodeCount(), 1U);
  EXPECT_EQ(fTree.GetFirst()->Data, a);
  // The changed item's row is repainted.
  EXPECT_EQ(fTree.InvalidatedNodes(), std::vector<PVirtualNode>{fTree.GetFirst()});
}

// A clock that advances 1 ms per reading turns the slice of main-thread
// time into a count of rows: a run adds at most a slice of rows, and the rest follows
// in runs queued behind the window's other events.
TEST_F(ListPresenterTest, ALargeBatchIsAppliedInSlicesOfMainThreadTime) {
  auto clock = std::chrono::steady_clock::time_point{};
  fPresenter->SetUpdateSliceClock([&] { return clock += 1ms; });
  std::vector<TItem> items;
  for (int i = 0; i < 100; ++i) items.push_back(fRoot->Top()->AddFile("f" + std::to_string(i)));
  const auto queue = fPresenter->GetUpdateQueue();
  for (const auto& item : items) queue->Enqueue(tvoAdd, item);
  fPresenter->ProcessPendingUpdates();

  // The presenter's limit divided by the clock's step gives the largest number of rows for one
  // run, since at least one reading is needed per row.
  const auto slice = static_cast<std::uint32_t>(kListUpdateSlice / 1ms);
  EXPECT_GT(fTree.RootNodeCount(), 0U);
  EXPECT_LE(fTree.RootNodeCount(), slice);
  EXPECT_EQ(fTree.UpdateCount(), 0) << "the bracket closes with the slice";
  // What didn't fit is kept, not lost: rows shown and additions waiting always make 100 here.
  EXPECT_EQ(fPresenter->CarriedAdditions(), 100U - fTree.RootNodeCount());
  // What counts or copies the rows (the end of a search) waits for them all.
  std::vector<std::uint32_t> rowsWhenApplied;
  fPresenter->WhenUpdatesApplied([&] { rowsWhenApplied.push_back(fTree.RootNodeCount()); });
  EXPECT_TRUE(rowsWhenApplied.empty());

  // Changes that arrive meanwhile: a waiting item is removed (it never
  // shows), a new one joins after the waiting ones.
  const auto late = fRoot->Top()->AddFile("late");
  // The item at index 50 has no row yet as long as a slice holds at most 50 rows, so its removal
  // has to take it out of the waiting additions.
  queue->Enqueue(tvoRemove, items[50]);
  queue->Enqueue(tvoAdd, late);
  // The limit of 100 rounds ends the loop even if the additions never run out; the check below
  // then fails and the test doesn't hang.
  for (int pump = 0; pump < 100 && fPresenter->CarriedAdditions() > 0; ++pump) PumpMainThreadQueue();
  EXPECT_EQ(fPresenter->CarriedAdditions(), 0U);
  std::vector<TItem> expected = items;
  expected.erase(expected.begin() + 50);
  expected.push_back(late);
  std::vector<TItem> rows;
  for (PVirtualNode node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node)) rows.push_back(node->Data);
  EXPECT_EQ(rows, expected);
  EXPECT_LE(*std::max_element(fPresenter->RowsPerRun.begin(), fPresenter->RowsPerRun.end()), std::int64_t{slice});
  // The division rounds down: with slices of 8 rows, 100 / 8 asks for at least 12 runs.
  EXPECT_GE(fPresenter->RowsPerRun.size(), 100 / slice);
  EXPECT_EQ(NodeOf(items[50]), nullptr);
  // The callback ran exactly once, with 100 rows in the tree: the 100 files, less the removed one,
  // plus the late one.
  EXPECT_EQ(rowsWhenApplied, std::vector<std::uint32_t>{100U});
  // With nothing waiting it runs at once.
  fPresenter->WhenUpdatesApplied([&] { rowsWhenApplied.push_back(0); });
  EXPECT_EQ(rowsWhenApplied.size(), 2U);
}

TEST_F(ListPresenterTest, AFailingItemDoesNotCostTheRestOfTheBatch) {
  const auto a = fRoot->Top()->AddFile("a");
  const auto bad = fRoot->Top()->AddFile("bad");
  const auto c = fRoot->Top()->AddFile("c");
  fPresenter->Failing = bad;
  for (const auto& item : {a, bad, c}) fPresenter->Update(item, tvoAdd);
  fPresenter->Update(bad, tvoChanged);
  fPresenter->Update(a, tvoChanged);
  // Three additions and two changes, with the refused ones included. Waiting for the steps and not
  // for rows is needed because "bad" never gets a row.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->Steps.size() == 5; }, 5s));
  EXPECT_EQ(fTree.RootNodeCount(), 2U);
  EXPECT_NE(NodeOf(a), nullptr);
  EXPECT_NE(NodeOf(c), nullptr);
  // Adds cut into time slices may come after the change: only that it came counts.
  EXPECT_NE(std::find(fPresenter->Steps.begin(), fPresenter->Steps.end(), "changed /data/a"), fPresenter->Steps.end());
  // The bracket is closed although two handlers threw; left open, it would keep the tree from
  // updating.
  EXPECT_EQ(fTree.UpdateCount(), 0);
}

TEST_F(ListPresenterTest, RemovedSelectedNodesHandTheSelectionOn) {
  struct TCase {
    std::vector<std::string> Selected, Removed, Expected;
  };
  // The selection goes to the next row that stays, and if there is none below, to the nearest one
  // above: without c and d it moves from d to b. A selected row that stays keeps it, and an
  // emptied list has none.
  const std::vector<TCase> cases{
      {{"b"}, {"b"}, {"c"}},
      {{"d"}, {"d"}, {"c"}},
      {{"c"}, {"b"}, {"c"}},
      {{"b", "c"}, {"b", "c"}, {"d"}},
      {{"d"}, {"c", "d"}, {"b"}},
      {{"a"}, {"a", "b", "c", "d"}, {}},
  };
  for (const auto& c : cases) {
    fPresenter->Items.clear();
    // Drops the nodes of the previous case, so each case starts with four new rows and nothing
    // selected.
    fPresenter->GetModelViewMapper()->Reset();
    const auto items = ShowFiles();
    std::vector<TItem> removed;
    for (const auto& item : items) {
      const std::string name = ListItemName(item);
      if (std::find(c.Selected.begin(), c.Selected.end(), name) != c.Selected.end())
        fTree.SetSelected(NodeOf(item), true);
      if (std::find(c.Removed.begin(), c.Removed.end(), name) != c.Removed.end()) removed.push_back(item);
    }
    // Called directly, without the queue, so the result is there at once.
    fPresenter->ItemsRemoved(removed);
    EXPECT_EQ(SelectedNames(), c.Expected) << ::testing::PrintToString(c.Removed);
    EXPECT_EQ(fTree.RootNodeCount(), 4U - c.Removed.size());
    // A node that took the selection over is focused when nothing else is.
    if (c.Expected != c.Selected && !c.Expected.empty()) {
      // Two cases are left out: the one where c stays selected and so took nothing over, and the
      // one that empties the list.
      EXPECT_NE(fTree.FocusedNode(), nullptr);
    }
  }
}

TEST_F(ListPresenterTest, AChangeForAnItemWithoutNodeIsIgnored) {
  ShowFiles();
  // A file of the same root that never got a row, as when a change arrives for an item this list
  // doesn't show.
  const auto stranger = fRoot->Top()->AddFile("stranger");
  EXPECT_NO_THROW(fPresenter->ItemsRemoved({stranger}));
  EXPECT_NO_THROW(fPresenter->ItemChanged(stranger));
  EXPECT_EQ(fTree.RootNodeCount(), 4U);
}

TEST_F(ListPresenterTest, UpdateLevelsOnTheTree) {
  fPresenter->Update(fRoot->Top(), TUpdateLevel::ualFull);
  PumpMainThreadQueue();
  const int columns = fTree.Header().ColumnCount();
  ASSERT_GT(columns, 0);

  // The columns are cleared by hand so that the two levels can be told apart: a repaint leaves
  // them missing, changed options bring them back.
  fTree.Header().ClearColumns();
  const int repaints = fTree.InvalidateCount();
  fPresenter->Update(fRoot->Top(), TUpdateLevel::ualRepaint);
  PumpMainThreadQueue();
  EXPECT_EQ(fTree.Header().ColumnCount(), 0);
  EXPECT_EQ(fTree.InvalidateCount(), repaints);

  fOptions.Options().SetLineHeight(30);
  fOptions.Options().SetShowGridLines(!fTree.ShowGridLines());
  // Worked out before the update, because the tree's own value is about to change.
  const bool gridLines = !fTree.ShowGridLines();
  fPresenter->Update(fRoot->Top(), TUpdateLevel::ualConfigChanged);
  PumpMainThreadQueue();
  EXPECT_EQ(fTree.Header().ColumnCount(), columns);
  // The option is meant for 96 pixels per inch and is scaled to the screen: 30 stays 30 at 96 and
  // becomes 45 at 144.
  EXPECT_EQ(fTree.DefaultNodeHeight(), 30 * fTree.Header().PixelsPerInch() / 96);
  EXPECT_EQ(fTree.ShowGridLines(), gridLines);
}

TEST_F(ListPresenterTest, ColumnSetsAreMadeOncePerPresenterId) {
  const auto& stored = fOptions.Options().GetListPresenterColumns()->Items();
  const auto found = stored.find(presenter_ids::Results);
  ASSERT_NE(found, stored.end());
  // Compares pointers, so the presenter must use the stored set itself and not a copy. The second
  // presenter with the same id shares it.
  EXPECT_EQ(fPresenter->GetColumns(), found->second);
  EXPECT_EQ(fPresenter->GetColumnId(0), TViewTypeHelper::ToMetaData(TViewType::vt_Name));

  testing::TFakeVirtualTree secondTree;
  const auto second = New<TListUnderTest>(&secondTree, nullptr, nullptr, presenter_ids::Results);
  EXPECT_EQ(second->GetColumns(), found->second);
  EXPECT_EQ(secondTree.Header().ColumnCount(), fTree.Header().ColumnCount());
  second->Dispose();
}

TEST_F(ListPresenterTest, TheNameColumnShowsTheTitle) {
  const auto file = fRoot->Top()->AddFile("report.docx");
  // A title that differs from the file name shows which of the two texts the column takes.
  file->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), "Quarterly report");
  fPresenter->Items = {file};
  fPresenter->RebuildView();
  // As the tree asks for it.
  std::string text;
  fTree.Events().OnGetText(fTree.GetFirst(), 0, TVTExportType::etNone, text);
  EXPECT_EQ(text, "Quarterly report");
  EXPECT_THROW(fPresenter->GetNodeText(nullptr, 0, TSizeFormat{}, text), EArgumentNilException);
}

TEST_F(ListPresenterTest, EmptyListMessages) {
  const auto folder = [&](const std::string& name) { return fRoot->Top()->AddFolder(name); };
  const auto empty = folder("empty");
  const auto failed = folder("failed");
  failed->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Error), "Access denied");
  const auto link = folder("link");
  // Both links get the same attributes; only the target text given to the first one decides
  // between the two link messages.
  link->Attributes = TAttributes::FromBits(0x410);
  link->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_LinkTarget), "/elsewhere");
  const auto brokenLink = folder("broken");
  brokenLink->Attributes = TAttributes::FromBits(0x410);
  const auto scanning = folder("scanning");
  scanning->FolderStates.Include(TFolderState::fsScanning);
  const auto filled = folder("filled");
  filled->SetPlain(TViewType::vt_Files, 3);
  const auto updating = folder("updating");
  updating->SetPlain(TViewType::vt_Folders, 1);
  updating->FolderStates.Include(TFolderState::fsUpdatePending);
  const auto removing = folder("removing");
  removing->FolderStates.Include(TFolderState::fsRemoving);
  const auto file = fRoot->Top()->AddFile("file");
  // No scanning state is set on this root's folder, yet the scanning message is expected for it,
  // so the message can't depend on FolderStates alone.
  const auto pendingRoot = testing::TFakeResultRoot::Create("/pending");

  struct TCase {
    std::shared_ptr<IHierarchicalObject> Shown;
    std::string Message;
    bool Result;
  };
  // An empty folder is reported only when nothing else explains it: an error text, a link or a
  // running scan comes first, although those folders hold no counts either. Counted files give no
  // message at all.
  const std::vector<TCase> cases{
      {nullptr, "No folder is selected", false},
      {file, "No folder is selected", false},
      {pendingRoot->Top(), "This folder is currently being scanned. Please wait.", false},
      {empty, "This folder is empty", false},
      {failed, "Access denied", false},
      {link,
       "This folder is a symbolic link. For links to external targets, you can enable the option to follow these "
       "links in the Options dialog.\r\nLink target: /elsewhere",
       true},
      {brokenLink, "This folder is a symbolic link, whose target can not be resolved.", true},
      {scanning, "This folder is currently being scanned. Please wait.", false},
      {filled, "", true},
      {updating, "This folder is currently being updated. Results may be incomplete. Please wait.", true},
  };
  for (const auto& c : cases) {
    fPresenter->Update(c.Shown, TUpdateLevel::ualRepaint);
    EXPECT_EQ(fPresenter->UpdateEmptyListMessage(), c.Result) << c.Message;
    EXPECT_EQ(fTree.EmptyListMessage(), c.Message);
  }
  // A removed folder is not shown at all.
  fPresenter->Update(removing, TUpdateLevel::ualRepaint);
  EXPECT_FALSE(fPresenter->UpdateEmptyListMessage());
  EXPECT_EQ(fTree.EmptyListMessage(), "No folder is selected");
}

TEST_F(ListPresenterTest, ThePreviewFollowsTheLastSelectionAfterADelay) {
  const auto manager = New<TPresenterManager<IHierarchicalObject>>(&fAllVisible);
  const auto preview = New<TPreviewRecorder>();
  manager->RegisterPresenter(presenter_ids::Preview, preview, true);
  // The fixture's presenter was made without a manager. It has to let go of the tree before the
  // new one takes the same tree over; TearDown then disposes the new one.
  fPresenter->Dispose();
  fPresenter = MakePresenter(manager);
  const auto items = ShowFiles();

  const auto start = std::chrono::steady_clock::now();
  // Four selections follow each other without events in between. Each one replaces the preview
  // that is still waiting, so only d is shown in the end.
  for (const auto& item : items) {
    fTree.ClearSelection();
    fTree.SetSelected(NodeOf(item), true);
  }
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !preview->Shown.empty(); }, 5s));
  // The 50 ms less leave room for timers that fire a little early.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kListPreviewDelay - 50));
  // Keeps processing events after the first preview, so that one for a, b or c that wasn't dropped
  // would still arrive and break the count.
  testing::ProcessEventsUntil([] { return false; }, 700ms);
  ASSERT_EQ(preview->Shown.size(), 1U);
  EXPECT_EQ(preview->Shown.front(), items.back());
  EXPECT_GE(fPresenter->GetSelectionAge(), 4);

  fTree.ClearSelection();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return preview->Shown.size() == 2; }, 5s));
  EXPECT_EQ(preview->Shown.back(), nullptr);
  manager->Dispose();
}

TEST_F(ListPresenterTest, ADelayedPreviewUpdateShowsNothingForAnElementOnItsWayOut) {
  const auto preview = New<TPreviewRecorder>();
  const auto removing = fRoot->Top()->AddFolder("removing");
  removing->FolderStates.Include(TFolderState::fsRemoving);
  const auto kept = fRoot->Top()->AddFile("kept");
  // CreateNoAdd only makes the work item. The test queues all three itself, and this one is
  // disposed before that.
  const auto disposed = TUpdatePresenterDelayed<IHierarchicalObject>::CreateNoAdd(preview, kept, 0, false);
  disposed->Dispose();
  for (const auto& item : {std::shared_ptr<IWorkItem>(disposed),
                           std::shared_ptr<IWorkItem>(
                               TUpdatePresenterDelayed<IHierarchicalObject>::CreateNoAdd(preview, removing, 0, false)),
                           std::shared_ptr<IWorkItem>(
                               TUpdatePresenterDelayed<IHierarchicalObject>::CreateNoAdd(preview, kept, 0, false))})
    TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return preview->Shown.size() == 2; }, 5s));
  // A little longer than needed for two results, so that a third one from the disposed item would
  // be noticed.
  testing::ProcessEventsUntil([] { return false; }, 200ms);
  // The disposed one never ran; the other two in either order.
  ASSERT_EQ(preview->Shown.size(), 2U);
  EXPECT_TRUE(std::count(preview->Shown.begin(), preview->Shown.end(), nullptr) == 1);
  EXPECT_TRUE(std::count(preview->Shown.begin(), preview->Shown.end(), kept) == 1);
}

TEST_F(ListPresenterTest, DisposeLetsGoOfTheTree) {
  ShowFiles();
  fPresenter->Dispose();
  EXPECT_EQ(fTree.RootNodeCount(), 0U);
  // The tree may outlive the presenter, and a handler left behind would call into an object that
  // is gone.
  EXPECT_FALSE(fTree.Events().OnGetText);
  EXPECT_FALSE(fTree.Events().OnFreeNode);
  EXPECT_EQ(fPresenter->GetView(), nullptr);
  EXPECT_NO_THROW(fPresenter->Dispose());
  const auto withoutTree = New<TListUnderTest>(nullptr, nullptr, nullptr, presenter_ids::Results);
  EXPECT_NO_THROW(withoutTree->Dispose());
}

}  // namespace
}  // namespace qel
