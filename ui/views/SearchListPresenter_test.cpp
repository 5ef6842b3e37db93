/*
 * Drives the search-result presenter against a fake tree, a root that records commands and a real
 * result list, then checks rows, check boxes, summary counts and list contents. Results go from
 * the list into a queue of pending updates, and reach the tree when a test calls
 * ProcessPendingUpdates or, in the pacing test, when the event loop runs. Each fixture test gets
 * its own presenter and tree, but the search container comes from Instance() and is shared, so
 * tests that change its state set it back to ssInitializing. The last tests use a real tree widget
 * for the highlights and a small presenter that only follows the search state.
 */
#include "ui/views/SearchListPresenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/logging/ErrorDialog.h"
#include "filters/StringExpression.h"
#include "model/ResultObjectsTesting.h"
#include "model/RootOperations.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/search/SearchContainer.h"
#include "model/search/SearchResultList.h"
#include "model/search/SearchTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/VirtualTreeTesting.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using PObject = std::shared_ptr<IHierarchicalObject>;
using testing::TFakeResultObject;
using enum TMarkState;

// AddFile writes the file's name under this column and the string expressions search the same
// column. If the two differed, "doc" and "report" would find nothing.
const TShellColumnId kSearchListNameColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Name);

// A root that carries out commands itself and records them ("COPY 3"); with
// Fail set it raises instead, so that its items count as failed.
class TSearchListTestRoot final : public TInterfacedObject,
                                  public testing::TStubResultRoot,
                                  public virtual IRootOperations {
 public:
  // Built in two steps because the top folder needs a shared pointer to its root, which exists
  // only once New has returned. A constructor could not pass it on.
  static std::shared_ptr<TSearchListTestRoot> Create(const std::string& path) {
    auto root = New<TSearchListTestRoot>();
    root->fTop = New<TFakeResultObject>(THierarchicalObjectType::htFolder, path,
                                        std::static_pointer_cast<IHierarchicalRoot>(root));
    root->Scan();
    return root;
  }

  // A file whose name and title are its name.
  std::shared_ptr<TFakeResultObject> AddFile(const std::string& name, std::int64_t size = 0) {
    auto file = fTop->AddFile(name, size);
    file->SetText(kSearchListNameColumn, name);
    file->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), name);
    return file;
  }

  // One entry for each ExecuteCommandOnItems call that does not raise, holding the verb and the
  // number of items. ExecuteCommand adds nothing here, so a delete done item by item leaves no
  // entry.
  std::vector<std::string> Runs;
  // Both execute methods test this first, so a refused command raises before anything is recorded.
  bool Fail = false;

  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return fTop; }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return fTop->GetFullPath(); }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::string GetPath() const override { return fTop->GetFullPath(); }

  TShellCommand ShowContextMenu(const THierarchicalObjects&, TPoint, const TCommandMenu&, const TCommandMenuAnchor&,
                                TBeforeCommandEvent) override {
    return {};
  }
  void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) override {
    if (Fail) throw EInvalidOperation("refused");
    Runs.push_back(pCommand.ToCommand() + " " + std::to_string(pItems.size()));
  }
  // The file-operation engine deletes item by item.
  void ExecuteCommand(const PObject&, const TShellCommand&) override {
    if (Fail) throw EInvalidOperation("refused");
  }
  [[nodiscard]] bool SupportsCommand(const TShellCommand&, const PObject&) override { return true; }
  [[nodiscard]] std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects&) override { return nullptr; }
  [[nodiscard]] std::shared_ptr<IDropTarget> GetDropTarget(const PObject&) override { return nullptr; }
  // Validity depends only on the path: a file named "gone" is invalid, one named "here" is valid.
  // The text may stand anywhere in the full path, so a folder with that name would make its files
  // invalid too.
  [[nodiscard]] bool CheckIfValid(const PObject& pItem) override { return pItem->GetFullPath().find("gone") == std::string::npos; }
  [[nodiscard]] std::shared_ptr<IStream> GetStream(const PObject&, bool) override { return nullptr; }

 private:
  std::shared_ptr<TFakeResultObject> fTop;
};

// A file collection: a result that stands for several files.
class TSearchListCollection final : public testing::TFakeResultObjectBase, public virtual IFileCollectionItem {
 public:
  using TFakeResultObjectBase::TFakeResultObjectBase;
  // The collection reports no files, so a test that expects it to stay relies on what kind of item
  // it is and not on its contents.
  [[nodiscard]] THierarchicalObjects GetFileCollectionItems() const override { return {}; }
};

// Records the re-sorts after a search and where they ran, and the starts;
// refuses checks when asked to.
class TSearchListUnderTest final : public TQelBaseSearchListPresenter {
 public:
  using TQelBaseSearchListPresenter::TQelBaseSearchListPresenter;

  // Runs on the thread that changed the search state, before SetState returns, so a test can read
  // the count straight away.
  void SearchStarted() override { ++Starts; }
  // These counters are atomic because search states are also set from a worker thread while the
  // test reads on its own.
  std::atomic<int> Starts{0};
  std::atomic<int> Resorts{0};
  std::atomic<int> ResortsOffMainThread{0};
  // Refuses every check.
  bool RefuseChecks = false;

 protected:
  void Checking(PVirtualNode, TCheckState& pNewState, bool& pAllowed) override {
    // Only a change to csCheckedNormal is refused, so unchecking still works while RefuseChecks is
    // set.
    if (RefuseChecks && pNewState == TCheckState::csCheckedNormal) pAllowed = false;
  }
  void ResortAfterSearch() override {
    // The thread is noted before the inherited re-sort runs, so a call from the wrong thread is
    // counted whatever the re-sort then does.
    if (!IsMainThread()) ++ResortsOffMainThread;
    ++Resorts;
    TQelBaseSearchListPresenter::ResortAfterSearch();
  }
};

// Counts the mark-state notifications.
class TMarkStateCounter final : public TInterfacedObject, public virtual IObserver<TMarkState> {
 public:
  void Update(const TMarkState& pState, TElementOperation pOperation) override {
    // Other mark states and operations are ignored, so selecting rows or adding results does not
    // disturb the count.
    if (pState == ms_Checked && pOperation == TElementOperation::tvoChanged) ++Checks;
  }
  int Checks = 0;
};

class SearchListPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests expect new results to arrive checked unless they switch this off. The presenter takes
    // the option over when it gets a different list, so a test has to change it before
    // ShowNewList.
    fOptions.Options().SetAutoCheckResults(true);
    // A clock that stands still: every batch is applied in one run here (the
    // slices have tests of their own).
    fPresenter->SetUpdateSliceClock([] { return std::chrono::steady_clock::time_point{}; });
  }
  void TearDown() override {
    // Disposed first, so that whatever is still queued for the main thread runs against a
    // presenter that has let go of the tree, and while both still exist.
    fPresenter->Dispose();
    PumpMainThreadQueue();
  }

  // A fresh result list shown by the presenter.
  void ShowNewList() {
    // A new list object each time, because setting the same list again changes nothing. Tests that
    // loop over cases call this to start each round with an empty tree and a summary at 0.
    fList = TSearchResultList::CreateList();
    fPresenter->SetResultList(fList);
  }
  // Results pushed into the list as a search does, and the batch applied.
  void Push(const std::vector<PObject>& pItems) {
    // AddRange only queues the rows; the call after it applies them at once instead of leaving
    // them to the paced updates.
    fList->AddRange(pItems);
    fPresenter->ProcessPendingUpdates();
  }
  PVirtualNode NodeOf(const PObject& pItem) const {
    // Stays null when the mapper does not know the item, which is how tests ask whether a result
    // is still shown. Callers that read the node's fields must first be sure that the result has a
    // row.
    PVirtualNode node = nullptr;
    fPresenter->GetModelViewMapper()->TryGetNode(Supports<IMetaDataFormatter>(pItem), node);
    return node;
  }
  [[nodiscard]] std::int32_t Count(TMarkState pState) const {
    // Asks the presenter for its summary on every call, since a new list replaces the summary
    // object and a kept pointer would go on showing the old counts.
    return fPresenter->GetResultSummary()->NumberOfItems(pState);
  }
  [[nodiscard]] std::int64_t Size(TMarkState pState) const { return fPresenter->GetResultSummary()->SizeOfItems(pState); }

  testing::TScopedSizeArrayOptions fOptions;
  // Declared before fPresenter, which is given its address. Members are destroyed in reverse
  // order, so the tree is still there when the fixture releases the presenter.
  testing::TFakeVirtualTree fTree;
  const std::shared_ptr<TSearchListTestRoot> fRoot = TSearchListTestRoot::Create("/data");
  const std::shared_ptr<TSearchListUnderTest> fPresenter =
      New<TSearchListUnderTest>(&fTree, nullptr, nullptr, presenter_ids::Results);
  PResultList fList;
};

TEST_F(SearchListPresenterTest, NewResultsArriveCheckedOnlyWithAutomaticChecks) {
  for (const bool autoCheck : {true, false}) {
    SCOPED_TRACE(autoCheck);
    fOptions.Options().SetAutoCheckResults(autoCheck);
    ShowNewList();
    // The sizes add up to 10 + 0 + 5 = 15. The empty file still counts as a result, so the count
    // is 3 although only two files add to the size.
    const std::vector<PObject> items{fRoot->AddFile("a", 10), fRoot->AddFile("b", 0), fRoot->AddFile("c", 5)};
    Push(items);
    // Still 3 in the second round, because the new list has replaced the rows of the first.
    ASSERT_EQ(fTree.RootNodeCount(), 3U);
    for (const auto& item : items) {
      EXPECT_EQ(NodeOf(item)->CheckType, TCheckType::ctCheckBox);
      EXPECT_EQ(NodeOf(item)->CheckState, autoCheck ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
    }
    EXPECT_EQ(Count(ms_All), 3);
    EXPECT_EQ(Size(ms_All), 15);
    EXPECT_EQ(Count(ms_Checked), autoCheck ? 3 : 0);
    EXPECT_EQ(Size(ms_Checked), autoCheck ? 15 : 0);
    EXPECT_EQ(fPresenter->GetCheckedCount(), autoCheck ? 3 : 0);
    EXPECT_TRUE(fTree.ShowMasterCheckbox());
  }
}

TEST_F(SearchListPresenterTest, ARefusedCheckLeavesANewResultUncheckedAndUncounted) {
  fPresenter->RefuseChecks = true;
  ShowNewList();
  const auto item = fRoot->AddFile("a", 3);
  Push({item});
  EXPECT_EQ(NodeOf(item)->CheckState, TCheckState::csUncheckedNormal);
  EXPECT_EQ(Count(ms_Checked), 0);
  // The second way to a checked box: the tree changes it after the row exists. Checking is asked
  // here as well, so the checked count stays at 0 while the result still counts once in ms_All.
  fTree.SetChecked(NodeOf(item), true);
  EXPECT_EQ(Count(ms_Checked), 0);
  EXPECT_EQ(Count(ms_All), 1);
}

TEST_F(SearchListPresenterTest, ANewListStartsAFreshSummaryThatCountsWhatTheListAlreadyHolds) {
  ShowNewList();
  Push({fRoot->AddFile("a", 7), fRoot->AddFile("b", 3)});
  fTree.SetSelected(fTree.GetFirst(), true);
  // Holding the old summary keeps it alive, so the comparison below cannot be misled by a new
  // summary placed at the same address.
  const auto old = fPresenter->GetResultSummary();

  const auto filled = TSearchResultList::CreateList();
  // Added before the presenter knows the list. The counts below are read without
  // ProcessPendingUpdates, so SetResultList itself has to make the rows and count them.
  filled->Add(fRoot->AddFile("c", 4));
  fList = filled;
  fPresenter->SetResultList(filled);
  EXPECT_NE(fPresenter->GetResultSummary(), old);
  EXPECT_EQ(Count(ms_All), 1);
  EXPECT_EQ(Size(ms_All), 4);
  // The new result is checked automatically, but the selection made in the old list is not carried
  // over.
  EXPECT_EQ(Count(ms_Checked), 1);
  EXPECT_EQ(Count(ms_Selected), 0);
  // The same list again keeps the summary.
  const auto current = fPresenter->GetResultSummary();
  fPresenter->SetResultList(filled);
  EXPECT_EQ(fPresenter->GetResultSummary(), current);
}

TEST_F(SearchListPresenterTest, UncheckingLowersTheCheckedCountAndSizeAndTellsTheObservers) {
  ShowNewList();
  const auto big = fRoot->AddFile("big", 10);
  const auto empty = fRoot->AddFile("empty", 0);
  // Both arrive checked, so the summary starts with 2 checked results of 10 bytes. Unchecking
  // "big" leaves 1 and 0 bytes, unchecking "empty" leaves 0 and 0.
  Push({big, empty});
  const auto counter = New<TMarkStateCounter>();
  // Subscribed after the rows were made, so the counter sees only the changes made below.
  fPresenter->MarkStateObservers().Subscribe(counter);

  fTree.SetChecked(NodeOf(big), false);
  EXPECT_EQ(Count(ms_Checked), 1);
  EXPECT_EQ(Size(ms_Checked), 0);
  // A result of size 0 changes only the count.
  fTree.SetChecked(NodeOf(empty), false);
  EXPECT_EQ(Count(ms_Checked), 0);
  EXPECT_EQ(Size(ms_Checked), 0);
  EXPECT_EQ(counter->Checks, 2);

  // Inside a tree update the observers hear nothing; the summary follows.
  fTree.BeginUpdate();
  fTree.SetChecked(NodeOf(big), true);
  fTree.EndUpdate();
  EXPECT_EQ(counter->Checks, 2);
  EXPECT_EQ(Count(ms_Checked), 1);
  EXPECT_EQ(Size(ms_Checked), 10);
  EXPECT_TRUE(fPresenter->Checked(Supports<IMetaDataFormatter>(big)));
  fPresenter->MarkStateObservers().Unsubscribe(counter);
}

TEST_F(SearchListPresenterTest, RemovingAResultTakesItOutOfTheCountsItWasIn) {
  ShowNewList();
  const auto checked = fRoot->AddFile("checked", 8);
  const auto unchecked = fRoot->AddFile("unchecked", 2);
  Push({checked, unchecked, fRoot->AddFile("stays", 1)});
  // Leaves 2 checked results with 8 + 1 = 9 bytes out of 3 results with 11. Removing "checked"
  // takes 8 from both sizes, while removing "unchecked" takes 2 from ms_All only, which leaves 1
  // result of 1 byte in each.
  fTree.SetChecked(NodeOf(unchecked), false);
  fTree.SetSelected(NodeOf(checked), true);
  ASSERT_EQ(Count(ms_Selected), 1);

  fList->Remove(checked);
  fList->Remove(unchecked);
  // A removal reported for a result the list never showed changes nothing.
  fList->Remove(fRoot->AddFile("never shown", 100));
  fPresenter->ProcessPendingUpdates();

  EXPECT_EQ(fTree.RootNodeCount(), 1U);
  EXPECT_EQ(Count(ms_All), 1);
  EXPECT_EQ(Size(ms_All), 1);
  EXPECT_EQ(Count(ms_Checked), 1);
  EXPECT_EQ(Size(ms_Checked), 1);
  // The selection moved to the result that stays.
  EXPECT_EQ(Count(ms_Selected), 1);
  EXPECT_EQ(Size(ms_Selected), 1);
}

TEST_F(SearchListPresenterTest, ClearingTheListEmptiesTreeMapAndSummaryAndTheNextResultsCountAfresh) {
  // A few rows (removed item by item), and enough for the list's clear to
  // empty the tree in one step.
  for (const int rows : {3, 1500}) {
    SCOPED_TRACE(rows);
    ShowNewList();
    std::vector<PObject> items;
    for (int i = 0; i < rows; ++i) items.push_back(fRoot->AddFile("f" + std::to_string(i), 2));
    Push(items);
    // One row unchecked, one selected and focused, so that each count, the selection and the focus
    // hold something for the clear to reset.
    fTree.SetChecked(NodeOf(items[1]), false);
    fTree.SetSelected(NodeOf(items[0]), true);
    fTree.SetFocusedNode(NodeOf(items[0]));
    ASSERT_EQ(Count(ms_Selected), 1);

    fList->Clear();
    fPresenter->ProcessPendingUpdates();
    EXPECT_EQ(fTree.RootNodeCount(), 0U);
    EXPECT_EQ(fTree.SelectedCount(), 0U);
    EXPECT_EQ(fTree.FocusedNode(), nullptr);
    EXPECT_EQ(fPresenter->GetCheckedCount(), 0);
    for (const TMarkState state : {ms_All, ms_Checked, ms_Selected}) {
      EXPECT_EQ(Count(state), 0) << static_cast<int>(state);
      EXPECT_EQ(Size(state), 0) << static_cast<int>(state);
    }
    // The mapper must forget the removed results as well, or a lookup would still return a node
    // that has gone from the tree.
    EXPECT_FALSE(fPresenter->GetModelViewMapper()->Contains(Supports<IMetaDataFormatter>(items[0])));

    // Results of the next search get their nodes and count from 0.
    const auto next = fRoot->AddFile("next", 4);
    Push({next});
    ASSERT_EQ(fTree.RootNodeCount(), 1U);
    // Being the first node shows that no old row stayed in front of it.
    EXPECT_EQ(NodeOf(next), fTree.GetFirst());
    EXPECT_EQ(Count(ms_All), 1);
    EXPECT_EQ(Size(ms_All), 4);
    EXPECT_EQ(Count(ms_Checked), 1);
    EXPECT_EQ(Count(ms_Selected), 0);
    // Removing it alone is an ordinary removal that keeps the counts right.
    fList->Remove(next);
    fPresenter->ProcessPendingUpdates();
    EXPECT_EQ(fTree.RootNodeCount(), 0U);
    EXPECT_EQ(Count(ms_All), 0);
    EXPECT_EQ(Count(ms_Checked), 0);
  }
}

TEST_F(SearchListPresenterTest, AClearFollowedByNewResultsInOneBatchShowsOnlyTheNewResults) {
  // Below and above the size from which a clear empties the tree in one step.
  for (const int rows : {3, 1500}) {
    SCOPED_TRACE(rows);
    ShowNewList();
    std::vector<PObject> old;
    for (int i = 0; i < rows; ++i) old.push_back(fRoot->AddFile("old" + std::to_string(i), 1));
    // The braces build a vector from the iterator range, which is every old result but the last.
    Push({old.begin(), old.end() - 1});
    // The last old result is still queued when the list is cleared.
    fList->Add(old.back());
    fList->Clear();
    const auto first = fRoot->AddFile("new1", 5);
    const auto second = fRoot->AddFile("new2", 6);
    // Queued behind the clear and applied in the same batch, so the order of the queue matters:
    // what came before the clear must go, what came after it must stay. The second new result
    // comes in a batch of its own.
    fList->Add(first);
    fPresenter->ProcessPendingUpdates();
    fList->Add(second);
    fPresenter->ProcessPendingUpdates();

    ASSERT_EQ(fTree.RootNodeCount(), 2U);
    EXPECT_EQ(NodeOf(first), fTree.GetFirst());
    EXPECT_EQ(NodeOf(second), fTree.GetLast());
    // Its add was still waiting when the clear came, so it must not turn up afterwards. The sizes
    // 5 + 6 = 11 confirm that only the new results are counted.
    EXPECT_EQ(NodeOf(old.back()), nullptr);
    EXPECT_EQ(Count(ms_All), 2);
    EXPECT_EQ(Size(ms_All), 11);
    EXPECT_EQ(Count(ms_Checked), 2);
  }
}

TEST_F(SearchListPresenterTest, TheFirstBatchAfterASearchStartOrAClearIsAppliedAtOnceLaterOnesKeepThePacing) {
  const auto container = TSearchContainer::Instance();
  ShowNewList();
  const auto rows = [&] { return fTree.RootNodeCount(); };
  // Waits for the rows; how long it took.
  const auto waitForRows = [&](std::uint32_t pRows) {
    const auto start = std::chrono::steady_clock::now();
    // Only the event loop runs here, never ProcessPendingUpdates, so the measured time is that of
    // the presenter's own pacing.
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return rows() == pRows; }, 5s)) << pRows;
    return std::chrono::steady_clock::now() - start;
  };
  // A batch within the interval of the last one waits (the interval is
  // 500 ms; a little of it is enough to see the wait).
  const auto expectPaced = [&](std::uint32_t pRowsBefore) {
    // The condition is never true, so this processes events for the full 150 ms and the row count
    // must not have moved.
    testing::ProcessEventsUntil([] { return false; }, 150ms);
    EXPECT_EQ(rows(), pRowsBefore);
  };

  // Quiet list: the first batch goes at once, the next one waits.
  fList->Add(fRoot->AddFile("a"));
  // The limit lies below the 500 ms interval, so a first batch that waited its turn would fail.
  EXPECT_LT(waitForRows(1), 400ms);
  fList->Add(fRoot->AddFile("b"));
  expectPaced(1);
  // A search starts: what waits is applied at once, the batch after it waits.
  container->SetState(TSearchState::ssSearching);
  // "b" has waited about 150 ms, so its interval has some 350 ms left. Appearing within 250 ms
  // shows that the start of the search applied it, not the interval running out.
  EXPECT_LT(waitForRows(2), 250ms);
  fList->Add(fRoot->AddFile("c"));
  expectPaced(2);
  // Lets "c" arrive before the clear is queued, so that the clear is a batch of its own.
  waitForRows(3);

  // A clear applied in its turn: the first result after it goes at once.
  fList->Clear();
  // The clear has to be applied before "d" is added, otherwise both would share one batch and the
  // wait after a clear would not be tested.
  waitForRows(0);
  fList->Add(fRoot->AddFile("d"));
  EXPECT_LT(waitForRows(1), 250ms);
  fList->Add(fRoot->AddFile("e"));
  expectPaced(1);
  waitForRows(2);
  container->SetState(TSearchState::ssInitializing);
}

TEST_F(SearchListPresenterTest, CopyAndCutRefuseMoreThanTenThousandSelectedResults) {
  struct TCase {
    TShellAction Action;
    int Selected;
    bool Runs;
  };
  // The limit itself is allowed and one more is not: 10,000 copies run, 10,001 do not. The open
  // command with 10,001 shows that only copy and cut are limited.
  const std::vector<TCase> cases{{TShellAction::saCopy, 10'001, false},
                                 {TShellAction::saCut, 10'001, false},
                                 {TShellAction::saCopy, 10'000, true},
                                 {TShellAction::saOpen, 10'001, true}};
  std::vector<PObject> items;
  for (int i = 0; i < 10'001; ++i) items.push_back(fRoot->AddFile("f" + std::to_string(i)));
  ShowNewList();
  Push(items);
  std::vector<std::string> dialogs;
  // The handler writes into a local vector, so it has to be taken off again before the test
  // returns.
  SetErrorDialogHandler([&](const std::exception& pError, std::string_view, bool) { dialogs.emplace_back(pError.what()); });
  for (const TCase& test : cases) {
    SCOPED_TRACE(GetShellActionVerb(test.Action) + " " + std::to_string(test.Selected));
    dialogs.clear();
    // Selecting all at the start of each case undoes the deselection of the case before. Dropping
    // one row then turns 10,001 into 10,000.
    fTree.SelectAll();
    if (test.Selected < 10'001) fTree.SetSelected(fTree.GetFirst(), false);
    ASSERT_EQ(fTree.SelectedCount(), static_cast<std::uint32_t>(test.Selected));
    fRoot->Runs.clear();
    EXPECT_EQ(fPresenter->InvokeCommandOnSelected(TShellCommand(test.Action, "/target")), test.Runs);
    EXPECT_EQ(fRoot->Runs, test.Runs ? std::vector<std::string>{GetShellActionVerb(test.Action) + " " +
                                                                 std::to_string(test.Selected)}
                                     : std::vector<std::string>{});
    // A refusal says why nothing was copied.
    ASSERT_EQ(dialogs.size(), test.Runs ? 0U : 1U);
    if (!test.Runs) EXPECT_NE(dialogs.front().find("10000"), std::string::npos) << dialogs.front();
  }
  SetErrorDialogHandler({});
}

TEST_F(SearchListPresenterTest, NothingRunsInReadOnlyModeOrWithoutASelection) {
  ShowNewList();
  Push({fRoot->AddFile("a")});
  // Checked before anything is selected. The later calls keep one selection and change only the
  // read-only mode, so each refusal has a single cause.
  EXPECT_FALSE(fPresenter->InvokeCommandOnSelected(TShellAction::saOpen));
  fTree.SelectAll();
  fOptions.Options().SetReadOnlyMode(true);
  EXPECT_FALSE(fPresenter->InvokeCommandOnSelected(TShellAction::saOpen));
  EXPECT_TRUE(fRoot->Runs.empty());
  fOptions.Options().SetReadOnlyMode(false);
  EXPECT_TRUE(fPresenter->InvokeCommandOnSelected(TShellAction::saOpen));
  EXPECT_EQ(fRoot->Runs.size(), 1U);
}

TEST_F(SearchListPresenterTest, AfterADeleteOnlyTheResultsWithoutErrorsLeave) {
  // Fail belongs to the root and not to the file, so a second root lets one selected result fail
  // while the other succeeds in the same delete.
  const auto failing = TSearchListTestRoot::Create("/locked");
  failing->Fail = true;
  ShowNewList();
  const auto deleted = fRoot->AddFile("deleted");
  const auto refused = failing->AddFile("refused");
  const auto unselected = fRoot->AddFile("unselected");
  Push({deleted, refused, unselected});
  fTree.SetSelected(NodeOf(deleted), true);
  fTree.SetSelected(NodeOf(refused), true);

  // True means that the command was started, not that every item was deleted: one of the two fails
  // later, in the background.
  EXPECT_TRUE(fPresenter->InvokeCommandOnSelected(TShellAction::saDelete));
  // The engine deletes in the background; the list hears the end on this thread.
  EXPECT_TRUE(testing::ProcessEventsUntil(
      [&] {
        // The finished delete takes the result out of the list, but its row goes only with the
        // pending updates, so they are applied on each pass of the wait.
        fPresenter->ProcessPendingUpdates();
        return NodeOf(deleted) == nullptr;
      },
      std::chrono::seconds(10)));
  EXPECT_EQ(NodeOf(deleted), nullptr);
  EXPECT_NE(NodeOf(refused), nullptr);
  EXPECT_NE(NodeOf(unselected), nullptr);
  EXPECT_EQ(fList->GetCount(), 2);
  EXPECT_EQ(Count(ms_All), 2);
}

// Only what the delete reports as done leaves the list: a refused or failed
// item, or a result selected meanwhile, stays.
TEST_F(SearchListPresenterTest, AFinishedDeleteRemovesOnlyTheItemsItDeleted) {
  ShowNewList();
  const auto deleted = fRoot->AddFile("deleted");
  const auto failed = fRoot->AddFile("failed");
  const auto selectedSince = fRoot->AddFile("selected since");
  Push({deleted, failed, selectedSince});
  // All three are selected, yet "selected since" is not among the affected items passed below. It
  // must stay, so the reported items decide and not the selection at that moment. "failed" is in
  // both lists, and the error keeps it.
  fTree.SelectAll();
  TFileOperationOptions erase;
  erase.OperationType = TFileOperationType::DeleteOperation;
  fPresenter->CommandOnSelectedFinished(erase, {deleted, failed}, {failed}, false);
  fPresenter->ProcessPendingUpdates();
  EXPECT_EQ(NodeOf(deleted), nullptr);
  EXPECT_NE(NodeOf(failed), nullptr);
  EXPECT_NE(NodeOf(selectedSince), nullptr);
  EXPECT_EQ(fList->GetCount(), 2);
}

TEST_F(SearchListPresenterTest, OnlyAFinishedDeleteRemovesResultsAndAWorkerHandsItToTheMainThread) {
  ShowNewList();
  const auto item = fRoot->AddFile("a");
  Push({item});
  fTree.SelectAll();
  TFileOperationOptions copy;
  copy.OperationType = TFileOperationType::CopyOperation;
  TFileOperationOptions erase;
  erase.OperationType = TFileOperationType::DeleteNoUndoOperation;
  // A finished copy and a cancelled delete, each naming the selected item: neither may remove it.
  fPresenter->CommandOnSelectedFinished(copy, {item}, {}, false);
  fPresenter->CommandOnSelectedFinished(erase, {item}, {}, true);
  fPresenter->ProcessPendingUpdates();
  EXPECT_EQ(fTree.RootNodeCount(), 1U);

  std::thread([&] { fPresenter->CommandOnSelectedFinished(erase, {item}, {}, false); }).join();
  // The worker has ended but the main thread has not yet run its queue, so a count of 1 shows that
  // the worker did not touch the list itself.
  EXPECT_EQ(fList->GetCount(), 1);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fList->GetCount() == 0; }, 5s));
  fPresenter->ProcessPendingUpdates();
  EXPECT_EQ(fTree.RootNodeCount(), 0U);
}

TEST_F(SearchListPresenterTest, RemoveMatchingItemsKeepsFileCollectionsAndOtherMarkStates) {
  ShowNewList();
  const auto removed = fRoot->AddFile("removed");
  const auto unchecked = fRoot->AddFile("unchecked");
  Push({removed, unchecked});
  // A file collection shown in the list is never removed.
  const PObject group = New<TSearchListCollection>(THierarchicalObjectType::htFileCollection, "/data/group",
                                                   std::static_pointer_cast<IHierarchicalRoot>(fRoot));
  Push({group});
  fTree.SetChecked(NodeOf(unchecked), false);

  // The condition accepts everything, so only the mark state and the kind of item decide what
  // stays.
  fPresenter->RemoveMatchingItems([](const PObject&) { return true; }, ms_Checked, nullptr);
  fPresenter->ProcessPendingUpdates();
  EXPECT_EQ(NodeOf(removed), nullptr);
  EXPECT_NE(NodeOf(unchecked), nullptr);
  EXPECT_NE(NodeOf(group), nullptr);
}

TEST_F(SearchListPresenterTest, LockAllMatchingUnchecksAndLocksTheMatchesOnce) {
  ShowNewList();
  const auto doc1 = fRoot->AddFile("doc1", 4);
  const auto other = fRoot->AddFile("other", 2);
  // The expression looks for "doc" anywhere in the name, so "mydoc" matches although it does not
  // begin with it.
  const auto doc2 = fRoot->AddFile("mydoc", 1);
  Push({doc1, other, doc2});
  const TExpressionPtr docs =
      New<TStringExpression>(TStringExpressionParameters::Create("doc", TStringOperator::Contains, kSearchListNameColumn));

  // Of 3 checked results with 4 + 2 + 1 = 7 bytes, the two matches lose their checks, which leaves
  // 1 result of 2 bytes.
  EXPECT_EQ(fPresenter->LockAllMatching(docs, ms_All, true), 2);
  for (const auto& item : {doc1, doc2}) {
    EXPECT_EQ(NodeOf(item)->CheckState, TCheckState::csUncheckedDisabled);
    // A locked check box ignores SetChecked, so the state read next must be unchanged.
    fPresenter->SetChecked(Supports<IMetaDataFormatter>(item), true);
    EXPECT_EQ(NodeOf(item)->CheckState, TCheckState::csUncheckedDisabled);
  }
  EXPECT_EQ(NodeOf(other)->CheckState, TCheckState::csCheckedNormal);
  // Both matches are already unchecked and disabled, so no state changes and the result is 0.
  EXPECT_EQ(fPresenter->LockAllMatching(docs, ms_All, true), 0);
  EXPECT_EQ(Count(ms_Checked), 1);
  EXPECT_EQ(Size(ms_Checked), 2);

  // Unlocking leaves them unchecked, and the summary as it was.
  EXPECT_EQ(fPresenter->LockAllMatching(docs, ms_All, false), 2);
  // Enabling the boxes changes two states, which is why 2 is returned, but it does not bring the
  // earlier checks back.
  EXPECT_EQ(NodeOf(doc1)->CheckState, TCheckState::csUncheckedNormal);
  EXPECT_EQ(Count(ms_Checked), 1);
  EXPECT_EQ(Size(ms_Checked), 2);
}

TEST_F(SearchListPresenterTest, InsideATreeUpdateNothingIsRemovedOrLocked) {
  ShowNewList();
  const auto item = fRoot->AddFile("doc");
  Push({item});
  const TExpressionPtr docs =
      New<TStringExpression>(TStringExpressionParameters::Create("doc", TStringOperator::Contains, kSearchListNameColumn));
  fTree.BeginUpdate();
  fPresenter->RemoveMatchingItems([](const PObject&) { return true; }, ms_All, nullptr);
  EXPECT_EQ(fPresenter->LockAllMatching(docs, ms_All, true), 0);
  fTree.EndUpdate();
  // Applied after the tree update has ended, to show that the requests made inside it were dropped
  // and not merely put off.
  fPresenter->ProcessPendingUpdates();
  EXPECT_EQ(fList->GetCount(), 1);
  EXPECT_EQ(NodeOf(item)->CheckState, TCheckState::csCheckedNormal);
}

TEST_F(SearchListPresenterTest, ASearchEndingOnAWorkerReSortsOnTheMainThreadOnlyWithASortColumn) {
  const auto container = TSearchContainer::Instance();
  ShowNewList();
  Push({fRoot->AddFile("b"), fRoot->AddFile("a")});
  ASSERT_GT(fTree.Header().ColumnCount(), 0);
  // Column 0 asks for a re-sort, and -1 means that the header has no sort column, so the end of
  // the search must not cause one.
  for (const int sortColumn : {0, -1}) {
    SCOPED_TRACE(sortColumn);
    fPresenter->Resorts = 0;
    fTree.FakeHeader().SetSort(sortColumn, TSortDirection::sdAscending);
    // Starts is not reset between rounds, so each round compares with the value it begins with.
    const int starts = fPresenter->Starts;
    container->SetState(TSearchState::ssSearching);
    EXPECT_EQ(fPresenter->Starts, starts + 1);
    std::thread([&] { container->SetState(TSearchState::ssFinished); }).join();
    // The worker has finished, but the re-sort is only queued: it cannot run until this thread
    // processes events.
    EXPECT_EQ(fPresenter->Resorts, 0);
    // Without a sort column the condition never holds, so the full 300 ms pass to give an unwanted
    // re-sort time to appear. With one, 5 s is only an upper limit.
    testing::ProcessEventsUntil([&] { return fPresenter->Resorts > 0; }, sortColumn < 0 ? 300ms : 5s);
    EXPECT_EQ(fPresenter->Resorts, sortColumn < 0 ? 0 : 1);
    EXPECT_EQ(fPresenter->ResortsOffMainThread, 0);
  }
  container->SetState(TSearchState::ssInitializing);
}

TEST_F(SearchListPresenterTest, ADisposedPresenterNoLongerFollowsTheSearch) {
  const auto container = TSearchContainer::Instance();
  ShowNewList();
  // With a sort column set, a presenter that still followed the search would re-sort, so the 0
  // below means something.
  fTree.FakeHeader().SetSort(0, TSortDirection::sdAscending);
  // TearDown disposes the presenter again, so Dispose has to bear a second call.
  fPresenter->Dispose();
  container->SetState(TSearchState::ssSearching);
  container->SetState(TSearchState::ssStopped);
  PumpMainThreadQueue();
  EXPECT_EQ(fPresenter->Starts, 0);
  EXPECT_EQ(fPresenter->Resorts, 0);
  // The tree outlives the presenter's work on it, so no handler that leads back to the presenter
  // may remain.
  EXPECT_FALSE(static_cast<bool>(fTree.Events().OnChecked));
  container->SetState(TSearchState::ssInitializing);
}

TEST_F(SearchListPresenterTest, AnItemIsInvalidOnlyWhenItsRootSaysSo) {
  EXPECT_FALSE(TQelBaseSearchListPresenter::IsInValidObject(fRoot->AddFile("here")));
  EXPECT_TRUE(TQelBaseSearchListPresenter::IsInValidObject(fRoot->AddFile("gone")));
  // Without an item there is no root to ask, and the answer is false, not invalid.
  EXPECT_FALSE(TQelBaseSearchListPresenter::IsInValidObject(nullptr));
}

// --- on screen ---

using TSearchListExpressions = TConcurrentDictionary<TGUID, TExpressionPtr, TPresenterIDHash>;

// The pixels of the image that are clearly yellow (the highlight boxes).
int SearchListYellowPixels(const QImage& pImage, const QRect& pArea) {
  int count = 0;
  // The right and bottom edges of a QRect are its last pixels, hence <= in both loops.
  for (int y = pArea.top(); y <= pArea.bottom(); ++y)
    for (int x = pArea.left(); x <= pArea.right(); ++x) {
      const QColor color = pImage.pixelColor(x, y);
      // Bright red and green with little blue: (255, 255, 0) counts, while white fails on blue and
      // black text fails on red.
      if (color.red() > 200 && color.green() > 200 && color.blue() < 170) ++count;
    }
  return count;
}

TEST(SearchListPresenterScreenTest, TheCellsShowTheSearchTermsHighlighted) {
  testing::TScopedSizeArrayOptions options;
  options.Options().SetAutoCheckResults(true);
  const auto root = TSearchListTestRoot::Create("/data");
  const auto search = New<testing::TTestSearch>();
  search->Expressions = New<TSearchListExpressions>();
  // The expression, the registered search and the presenter all use the id presenter_ids::Results,
  // which ties these search terms to this list.
  search->Expressions->Add(presenter_ids::Results, New<TStringExpression>(TStringExpressionParameters::Create(
                                                       "report", TStringOperator::Contains, kSearchListNameColumn)));
  const auto container = TSearchContainer::Instance();
  container->RegisterSearch(search, {presenter_ids::Results});

  TVirtualStringTreeEx tree;
  tree.resize(520, 160);
  const auto presenter = New<TQelBaseSearchListPresenter>(&tree, nullptr, nullptr, presenter_ids::Results);
  const auto list = TSearchResultList::CreateList();
  list->AddRange({root->AddFile("annual report.pdf", 2048), root->AddFile("notes.txt", 10),
                  root->AddFile("report-2026.odt", 4096)});
  presenter->SetResultList(list);
  tree.show();
  testing::ProcessEventsUntil([] { return false; }, 100ms);
  // Only the first column is measured, so yellow in the other cells cannot add to the count.
  const QRect nameColumn(0, 0, tree.header()->sectionSize(0), tree.viewport()->height());

  const QImage highlighted = tree.viewport()->grab().toImage();
  testing::SaveScreenshot(tree, "search_list_highlights");
  EXPECT_GT(SearchListYellowPixels(highlighted, nameColumn), 0);

  // The same area is counted again with highlights off. Falling to 0 shows that the yellow came
  // from the highlights and not from the theme or the icons.
  presenter->SetHighlightingMode(THighlight::hlNone);
  testing::ProcessEventsUntil([] { return false; }, 100ms);
  EXPECT_EQ(SearchListYellowPixels(tree.viewport()->grab().toImage(), nameColumn), 0);

  // Disposed while the tree still exists, since the presenter works with its address. The search
  // is then unregistered because the container is shared with other tests.
  presenter->Dispose();
  container->UnregisterSearches({presenter_ids::Results});
  PumpMainThreadQueue();
}

// --- the small base ---

class TSearchFollowingPresenter final : public TQelBaseSearchPresenter {
 public:
  using TQelBaseSearchPresenter::TQelBaseSearchPresenter;
  void Update(const PObject&, TUpdateLevel) override {}
  void SearchStarted() override { States.push_back(TSearchState::ssSearching); }
  // Records ssFinished for every kind of end, so the list tells starts from ends but not how a
  // search ended.
  void SearchEnded() override { States.push_back(TSearchState::ssFinished); }
  std::vector<TSearchState> States;
};

TEST(SearchPresenterTest, FollowsStartsAndEveryKindOfEndUntilDisposed) {
  const auto container = TSearchContainer::Instance();
  const auto presenter = New<TSearchFollowingPresenter>(nullptr);
  using enum TSearchState;
  // Seven states give six entries: ssStopped, ssDiscarded and ssFinished each end a running
  // search, while ssInitializing after ssDiscarded adds nothing, because that search has already
  // ended.
  for (const auto state : {ssSearching, ssStopped, ssSearching, ssDiscarded, ssInitializing, ssSearching, ssFinished})
    container->SetState(state);
  EXPECT_EQ(presenter->States,
            (std::vector<TSearchState>{ssSearching, ssFinished, ssSearching, ssFinished, ssSearching, ssFinished}));
  presenter->Dispose();
  // A start and an end after Dispose, neither of which may be recorded. The last state also leaves
  // the shared container as other tests expect it.
  container->SetState(ssSearching);
  container->SetState(ssInitializing);
  EXPECT_EQ(presenter->States.size(), 6U);
}

}  // namespace
}  // namespace qel
