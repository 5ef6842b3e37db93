#include "ui/views/ResultListPresenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/containers/ObservableConcurrentList.h"
#include "model/ResultObjectsTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/search/SearchResultList.h"
#include "tests/ConcurrentTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/PresenterTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// The last part of the item's path.
template <class I>
std::string ResultItemName(const std::shared_ptr<I>& item) {
  const std::string path = Supports<IHierarchicalObject>(item)->GetFullPath();
  return path.substr(path.find_last_of('/') + 1);
}
using enum TElementOperation;
using PObject = std::shared_ptr<IHierarchicalObject>;
using TObservableResultList = TObservableConcurrentList<PObject>;
using testing::TObservedRoot;

// Counts rebuilds and the runs of the batched update that applied anything.
class TResultListUnderTest final : public TQelResultListPresenter<IHierarchicalObject> {
 public:
  using TQelResultListPresenter::TQelResultListPresenter;

  void RebuildView() override {
    ++Rebuilds;
    TQelResultListPresenter::RebuildView();
  }
  void ProcessPendingUpdates() override {
    TQelResultListPresenter::ProcessPendingUpdates();
    ++Flushes;
    if (Flushes == 1) NodesAfterFirstFlush = GetView()->RootNodeCount();
  }

  int Rebuilds = 0;
  int Flushes = 0;
  std::uint32_t NodesAfterFirstFlush = 0;
};

class ResultListPresenterTest : public ::testing::Test {
 protected:
  // A clock that stands still: every batch is applied in one run here (the
  // slices have tests of their own).
  void SetUp() override {
    fPresenter->SetUpdateSliceClock([] { return std::chrono::steady_clock::time_point{}; });
  }
  void TearDown() override {
    fPresenter->Dispose();
    PumpMainThreadQueue();
  }

  // A list of n files of the root.
  std::shared_ptr<IConcurrentList<PObject>> MakeList(int n, const std::string& prefix = "f") {
    auto list = TObservableResultList::CreateList();
    for (int i = 0; i < n; ++i) list->Add(fRoot->Top()->AddFile(prefix + std::to_string(i)));
    return list;
  }
  [[nodiscard]] std::vector<std::string> NodeNames() const {
    std::vector<std::string> names;
    for (auto node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node))
      names.push_back(ResultItemName(node->Data));
    return names;
  }

  testing::TScopedSizeArrayOptions fOptions;
  testing::TFakeVirtualTree fTree;
  testing::TFakeVirtualTree fSecondTree;
  const std::shared_ptr<TObservedRoot> fRoot = TObservedRoot::Create("/data");
  const std::shared_ptr<TResultListUnderTest> fPresenter =
      New<TResultListUnderTest>(&fTree, nullptr, nullptr, presenter_ids::Results);
};

TEST_F(ResultListPresenterTest, AFloodOfResultsFromSeveralThreadsArrivesInOneFlush) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2'500;
  std::vector<std::vector<PObject>> made(kThreads);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kPerThread; ++i)
      made[t].push_back(fRoot->Top()->AddFile("t" + std::to_string(t) + "-" + std::to_string(i)));
  const auto list = TObservableResultList::CreateList();
  fPresenter->SetResultList(list);
  ASSERT_EQ(fPresenter->Rebuilds, 1);

  const auto start = std::chrono::steady_clock::now();
  // Two threads add one item at a time, two in blocks of 256 as searches do.
  testing::RunConcurrently(kThreads, [&](int t) {
    const auto& items = made[t];
    if (t % 2 == 0) {
      for (const auto& item : items) list->Add(item);
      return;
    }
    for (std::size_t first = 0; first < items.size(); first += 256)
      list->AddRange(std::vector<PObject>(items.begin() + static_cast<std::ptrdiff_t>(first),
                                          items.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(items.size(), first + 256))));
  });
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->Flushes >= 1; }, 5s));
  EXPECT_EQ(fPresenter->NodesAfterFirstFlush, static_cast<std::uint32_t>(kThreads * kPerThread));
  testing::ProcessEventsUntil([] { return false; }, 1200ms);
  EXPECT_LE(fPresenter->Flushes, 2);
  EXPECT_EQ(fTree.RootNodeCount(), static_cast<std::uint32_t>(kThreads * kPerThread));
  EXPECT_EQ(fPresenter->Rebuilds, 1);
}

TEST_F(ResultListPresenterTest, SettingTheSameListAgainDoesNotRebuild) {
  const auto list = MakeList(3);
  fPresenter->SetResultList(list);
  fPresenter->SetResultList(list);
  EXPECT_EQ(fPresenter->Rebuilds, 1);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"f0", "f1", "f2"}));
}

TEST_F(ResultListPresenterTest, AnotherListReplacesTheNodesAndTheOldOneIsLeft) {
  const auto first = MakeList(2, "old");
  const auto second = MakeList(3, "new");
  fPresenter->SetResultList(first);
  fPresenter->SetResultList(second);
  EXPECT_EQ(fPresenter->Rebuilds, 2);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"new0", "new1", "new2"}));
  first->Add(fRoot->Top()->AddFile("late"));
  testing::ProcessEventsUntil([] { return false; }, 700ms);
  EXPECT_EQ(fTree.RootNodeCount(), 3U);
  fPresenter->SetResultList(nullptr);
  EXPECT_EQ(fTree.RootNodeCount(), 0U);
  EXPECT_TRUE(fPresenter->IsEmpty());
}

TEST_F(ResultListPresenterTest, AnItemReportedTwiceGetsOneNode) {
  const auto list = MakeList(0);
  fPresenter->SetResultList(list);
  const auto item = fRoot->Top()->AddFile("twice");
  list->Add(item);
  Supports<IObservable<PObject>>(list)->Notify(item, tvoAdd);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fTree.RootNodeCount() > 0; }, 5s));
  testing::ProcessEventsUntil([] { return false; }, 700ms);
  EXPECT_EQ(fTree.RootNodeCount(), 1U);
}

TEST_F(ResultListPresenterTest, ChangesAreDroppedWhileUpdating) {
  const auto list = MakeList(0);
  fPresenter->SetResultList(list);
  fPresenter->BeginUpdate();
  list->Add(fRoot->Top()->AddFile("ignored"));
  fPresenter->EndUpdate();
  list->Add(fRoot->Top()->AddFile("shown"));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fTree.RootNodeCount() > 0; }, 5s));
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"shown"}));
}

TEST_F(ResultListPresenterTest, AFinishedItemRebuildsOnTheMainThread) {
  const auto list = MakeList(2);
  fPresenter->SetResultList(list);
  std::thread([&] { Supports<IObservable<PObject>>(list)->Notify(list->GetItem(0), tvoFinished); }).join();
  EXPECT_EQ(fPresenter->Rebuilds, 1);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->Rebuilds == 2; }, 5s));
}

TEST_F(ResultListPresenterTest, RefusedWays) {
  const auto item = fRoot->Top()->AddFile("x");
  try {
    fPresenter->ItemAdded(item);
    FAIL() << "no exception";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(), kResultListWithoutList);
  }
  try {
    fPresenter->AddToView(item, nullptr);
    FAIL() << "no exception";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(),
                 "Result list presenters should never add objects to the view using \"AddToView\". Instead, they "
                 "should use set the RootNode count and implement OnInitNode/OnInitChildren.");
  }
}

TEST_F(ResultListPresenterTest, GetAsArrayKeepsTheListOrder) {
  fPresenter->SetResultList(MakeList(4));
  fTree.SetSelected(fTree.NodeAt(1), true);
  fTree.SetSelected(fTree.NodeAt(3), true);
  const auto names = [](const THierarchicalObjects& objects) {
    std::vector<std::string> result;
    for (const auto& object : objects) result.push_back(ResultItemName(object));
    return result;
  };
  EXPECT_EQ(names(fPresenter->GetAsArray(TMarkState::ms_All)), (std::vector<std::string>{"f0", "f1", "f2", "f3"}));
  EXPECT_EQ(names(fPresenter->GetAsArray(TMarkState::ms_Selected)), (std::vector<std::string>{"f1", "f3"}));
}

TEST_F(ResultListPresenterTest, TheSortingViewModelSortsAsTheHeaderShows) {
  const auto list = MakeList(2);
  const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(list, "Results");
  const auto presenter = New<TResultListUnderTest>(&fSecondTree, nullptr, viewModel, presenter_ids::Results);
  struct TCase {
    int SortColumn;
    TSortDirection Direction;
    TShellColumnId Expected;
    std::int8_t ExpectedDirection;
  };
  const std::vector<TCase> cases{
      {-1, TSortDirection::sdDescending, TShellColumns::Invalid(), 1},
      {0, TSortDirection::sdAscending, presenter->GetColumnId(0), 1},
      {1, TSortDirection::sdDescending, presenter->GetColumnId(1), -1},
  };
  for (const auto& c : cases) {
    fSecondTree.Header().SetSort(c.SortColumn, c.Direction);
    const auto sorting = presenter->GetSortingViewModel();
    ASSERT_EQ(sorting, viewModel);
    EXPECT_EQ(sorting->GetSortColumn(), c.Expected) << c.SortColumn;
    EXPECT_EQ(sorting->GetSortDirection(), c.ExpectedDirection) << c.SortColumn;
  }
  EXPECT_NE(presenter->GetColumnId(1), TShellColumns::Invalid());
  presenter->Dispose();
}

TEST_F(ResultListPresenterTest, DisposeLeavesTheList) {
  const auto list = MakeList(1);
  fPresenter->SetResultList(list);
  fPresenter->Dispose();
  EXPECT_EQ(fPresenter->GetResultList(), nullptr);
  EXPECT_EQ(fTree.RootNodeCount(), 0U);
  list->Add(fRoot->Top()->AddFile("late"));
  PumpMainThreadQueue(100ms);
  EXPECT_EQ(fTree.RootNodeCount(), 0U);
}

// Makes "/hits/<position>" with the size position * 10, and counts what it made.
class TViewHitSource final : public ISearchHitSource {
 public:
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    fMade.fetch_add(1);
    auto hit = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/hits/h" + std::to_string(pPosition),
                                          std::weak_ptr<IHierarchicalRoot>());
    hit->SetPlain(TViewType::vt_Size, static_cast<std::int64_t>(pPosition) * 10);
    for (const TViewType column : {TViewType::vt_Name, TViewType::vt_Title})
      hit->SetText(TViewTypeHelper::ToMetaData(column), "h" + std::to_string(pPosition));
    return hit;
  }
  [[nodiscard]] int Made() const { return fMade.load(); }

 private:
  mutable std::atomic<int> fMade{0};
};

// The same hits, whose names and kinds a sort reads without their objects.
class TNamedViewHitSource final : public ISearchHitSource {
 public:
  TNamedViewHitSource() {
    for (int position = 0; position < 10; ++position) fNames.push_back("h" + std::to_string(position));
  }
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override { return fHits.MakeHit(pPosition); }
  [[nodiscard]] std::optional<std::string_view> Name(std::uint32_t pPosition) const override {
    return std::string_view(fNames.at(pPosition));
  }
  [[nodiscard]] std::optional<bool> IsFolder(std::uint32_t) const override { return false; }
  [[nodiscard]] int Made() const { return fHits.Made(); }

 private:
  TViewHitSource fHits;
  std::vector<std::string> fNames;
};

// A search's result list, followed by index: the rows name list indexes and
// get their objects only while something needs them.
class ResultListByIndexTest : public ResultListPresenterTest {
 protected:
  void AddHits(std::uint32_t pFirst, std::uint32_t pCount) {
    std::vector<std::uint32_t> positions(pCount);
    for (std::uint32_t i = 0; i < pCount; ++i) positions[i] = pFirst + i;
    fList->AddHits(fSource, positions);
  }
  // Waits until the tree shows pRows rows and every change is applied.
  void WaitForRows(std::uint32_t pRows) {
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fTree.RootNodeCount() == pRows; }, 5s))
        << fTree.RootNodeCount() << " rows";
    PumpMainThreadQueue(20ms);
  }
  [[nodiscard]] std::set<std::string> SelectedNames() const {
    std::set<std::string> names;
    for (const PVirtualNode node : fTree.GetSelectedNodes()) names.insert(ResultItemName(node->Data));
    return names;
  }
  [[nodiscard]] PVirtualNode RowOf(const std::string& pName) const {
    for (auto node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node))
      if (ResultItemName(node->Data) == pName) return node;
    return nullptr;
  }

  const std::shared_ptr<TSearchResultList> fList =
      std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
  const std::shared_ptr<TViewHitSource> fSource = std::make_shared<TViewHitSource>();
};

TEST_F(ResultListByIndexTest, RowsShowTheListInOrderWithTheSameTextsAndHoldNoObjectsWhenIdle) {
  AddHits(0, 4);
  fPresenter->SetResultList(fList);
  EXPECT_TRUE(fPresenter->FollowsListByIndex());
  EXPECT_TRUE(fList->KeepsHitsCompact()) << "the presenter must not ask the list for objects";
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h0", "h1", "h2", "h3"}));
  AddHits(4, 3);
  WaitForRows(7);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h0", "h1", "h2", "h3", "h4", "h5", "h6"}));

  // The same cells as a list that holds the objects themselves shows.
  const auto objects = TObservableResultList::CreateList();
  for (int i = 0; i < fList->GetCount(); ++i) objects->Add(fList->GetItem(i));
  const auto byObject = New<TResultListUnderTest>(&fSecondTree, nullptr, nullptr, presenter_ids::Results);
  byObject->SetResultList(objects);
  EXPECT_FALSE(byObject->FollowsListByIndex());
  ASSERT_GT(fTree.Header().ColumnCount(), 1);
  bool someText = false;
  for (std::uint32_t row = 0; row < 7; ++row)
    for (int column = 0; column < fTree.Header().ColumnCount(); ++column) {
      const std::string text = fTree.Text(fTree.NodeAt(row), column);
      someText = someText || !text.empty();
      EXPECT_EQ(text, fSecondTree.Text(fSecondTree.NodeAt(row), column)) << row << "/" << column;
    }
  EXPECT_TRUE(someText);
  byObject->Dispose();

  // Rows nothing needs let their objects go; only the focused one keeps its.
  fTree.SetFocusedNode(fTree.NodeAt(2));
  fTree.ReleaseUnusedData(0);
  EXPECT_EQ(fTree.NodesWithData(), 1U);
  EXPECT_EQ(fPresenter->GetModelViewMapper()->Contains(fTree.FocusedNode()->Data), true);
}

TEST_F(ResultListByIndexTest, SelectionAndFocusStayWithTheirRowsThroughLiveChangesAndASort) {
  AddHits(0, 6);
  fPresenter->SetResultList(fList);
  fTree.SetSelected(RowOf("h1"), true);
  fTree.SetSelected(RowOf("h4"), true);
  fTree.SetFocusedNode(RowOf("h4"));
  fTree.ReleaseUnusedData(0);

  // Hits come and go while the rows are selected.
  AddHits(6, 2);
  fList->Delete(0);
  fList->DeleteMatching([](const PObject& pItem) { return pItem->GetFullPath() == "/hits/h2"; }, nullptr);
  WaitForRows(6);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h1", "h3", "h4", "h5", "h6", "h7"}));
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"h1", "h4"}));
  EXPECT_EQ(ResultItemName(fTree.FocusedNode()->Data), "h4");

  // A finished sort puts its order in place at once; rows keep their marks.
  std::vector<PVirtualNode> reversed;
  for (auto node = fTree.GetLast(); node != nullptr; node = fTree.GetPrevious(node)) reversed.push_back(node);
  fTree.ApplyRowOrder(reversed);
  fTree.ReleaseUnusedData(0);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h7", "h6", "h5", "h4", "h3", "h1"}));
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"h1", "h4"}));

  // After the sort, removals by index still find their rows (the list keeps
  // its own order: h1 h3 h4 h5 h6 h7), and additions come at the end.
  fList->DeleteRange(3, 2);  // h5, h6
  AddHits(8, 1);
  WaitForRows(5);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h7", "h4", "h3", "h1", "h8"}));
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"h1", "h4"}));
  EXPECT_EQ(ResultItemName(fTree.FocusedNode()->Data), "h4");
  // Every row still names its list index.
  for (auto node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node))
    EXPECT_EQ(fList->GetItem(static_cast<int>(node->Key)), Supports<IHierarchicalObject>(node->Data));
}

// A sort whose order comes from the rows' list indexes alone puts its order
// in place at once, makes no object and keeps the selection; one that
// cannot order them leaves the rows to the sort through their objects.
TEST_F(ResultListByIndexTest, ASortFromListIndexesNeedsNoObjectsAndKeepsTheSelection) {
  AddHits(0, 5);
  fPresenter->SetResultList(fList);
  fTree.SetSelected(RowOf("h3"), true);
  fTree.ReleaseUnusedData(0);
  fPresenter->SetBackgroundSortRunner([](std::function<void()> pWork) { pWork(); });
  bool canOrder = true;
  std::vector<std::uint32_t> heardKeys;
  fPresenter->SetRowKeyOrder([&](const TShellColumnId&, TSortDirection, bool, const std::vector<std::uint32_t>& pKeys) {
    heardKeys = pKeys;
    std::vector<std::uint32_t> rows;
    if (!canOrder) return rows;
    // Highest list index first.
    for (std::uint32_t row = 0; row < pKeys.size(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) { return pKeys[a] > pKeys[b]; });
    return rows;
  });
  fTree.Header().SetSort(0, TSortDirection::sdAscending);
  const int madeBefore = fSource->Made();
  ASSERT_TRUE(fPresenter->SortInBackground());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !fPresenter->BackgroundSortRunning(); }, 5s));
  EXPECT_EQ(heardKeys, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(fSource->Made(), madeBefore) << "the order came from the indexes alone";
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h4", "h3", "h2", "h1", "h0"}));
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"h3"}));

  // The key order gives up: the rows are sorted through their objects.
  canOrder = false;
  fTree.Header().SetSort(0, TSortDirection::sdAscending);
  ASSERT_TRUE(fPresenter->SortInBackground());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !fPresenter->BackgroundSortRunning(); }, 5s));
  PumpMainThreadQueue(20ms);
  EXPECT_EQ(heardKeys, (std::vector<std::uint32_t>{4, 3, 2, 1, 0}));
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"h3"}));
}

// Without an order from the indexes alone, the rows' objects for a header
// sort are asked of the list where the sort runs, not made for every row
// on the main thread.
TEST_F(ResultListByIndexTest, AHeaderSortAsksTheListForTheObjectsWhereItRuns) {
  const std::vector<std::uint32_t> positions{3, 1, 4, 0, 2};
  fList->AddHits(fSource, positions);
  fPresenter->SetResultList(fList);
  fTree.SetSelected(RowOf("h4"), true);
  fTree.ReleaseUnusedData(0);
  fPresenter->SetBackgroundSortRunner([](std::function<void()> pWork) { std::thread(std::move(pWork)).join(); });
  const int nameColumn = 0;
  ASSERT_EQ(fPresenter->GetColumnId(nameColumn), TViewTypeHelper::ToMetaData(TViewType::vt_Name));
  fTree.Header().SetSort(nameColumn, TSortDirection::sdAscending);
  ASSERT_TRUE(fPresenter->SortInBackground());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !fPresenter->BackgroundSortRunning(); }, 5s));
  EXPECT_EQ(fTree.NodesWithData(), 1U) << "only the selected row holds its object";
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h0", "h1", "h2", "h3", "h4"}));
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"h4"}));
}

// A search's hits whose source tells their names are ordered by name from
// the source, by default, without an object for any row.
TEST_F(ResultListByIndexTest, AHeaderSortOfHitsWhoseSourceTellsTheirNamesMakesNoObjects) {
  const auto named = std::make_shared<TNamedViewHitSource>();
  fList->AddHits(named, std::vector<std::uint32_t>{3, 1, 4, 0, 2});
  fPresenter->SetResultList(fList);
  fTree.SetSelected(RowOf("h4"), true);
  fTree.ReleaseUnusedData(0);
  fPresenter->SetBackgroundSortRunner([](std::function<void()> pWork) { std::thread(std::move(pWork)).join(); });
  fTree.Header().SetSort(0, TSortDirection::sdDescending);
  const int madeBefore = named->Made();
  ASSERT_TRUE(fPresenter->SortInBackground());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !fPresenter->BackgroundSortRunning(); }, 5s));
  PumpMainThreadQueue(20ms);
  EXPECT_EQ(named->Made(), madeBefore);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h4", "h3", "h2", "h1", "h0"}));
  EXPECT_EQ(SelectedNames(), (std::set<std::string>{"h4"}));
}

TEST_F(ResultListByIndexTest, RemovedRowsGetTheirObjectsForTheirLastEventsAndAClearEmptiesAtOnce) {
  AddHits(0, 5);
  fPresenter->SetResultList(fList);
  fTree.ReleaseUnusedData(0);
  std::vector<std::string> freed;
  auto& onFree = fTree.Events().OnFreeNode;
  const auto chained = onFree;
  onFree = [&freed, chained](PVirtualNode pNode) {
    freed.push_back(pNode->Data ? ResultItemName(pNode->Data) : "(none)");
    if (chained) chained(pNode);
  };
  fList->DeleteRange(1, 2);
  WaitForRows(3);
  onFree = chained;
  EXPECT_EQ(freed, (std::vector<std::string>{"h1", "h2"}));
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h0", "h3", "h4"}));

  fList->Clear();
  AddHits(20, 2);
  WaitForRows(2);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h20", "h21"}));
}

// A search start empties the rows and restarts the pacing before the
// list's clear reaches the presenter, and the window rebuilds the rows after
// the clear; the run that applies the clear, or that comes after the
// rebuild, must not hold the new search's first hits for the rest of its
// interval (they waited up to 500 ms, or until the search ended).
TEST_F(ResultListByIndexTest, TheFirstHitsAfterAClearOrARebuildAreAppliedAtOnceLaterOnesKeepThePacing) {
  fPresenter->SetResultList(fList);
  const auto quiet = [](std::chrono::milliseconds pTime) { testing::ProcessEventsUntil([] { return false; }, pTime); };
  // Waits for the rows; how long it took.
  const auto waitForRows = [&](std::uint32_t pRows) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fTree.RootNodeCount() == pRows; }, 5s)) << pRows;
    return std::chrono::steady_clock::now() - start;
  };
  quiet(600ms);
  // Hits and the clear that makes them moot reach the presenter together:
  // its run applies the clear to rows that are gone already.
  AddHits(0, 3);
  fList->Clear();
  quiet(50ms);
  ASSERT_EQ(fTree.RootNodeCount(), 0U);
  AddHits(10, 2);
  EXPECT_LT(waitForRows(2), 250ms);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h10", "h11"}));
  // The batch after them waits (the interval is 500 ms; a little is enough).
  AddHits(20, 1);
  quiet(150ms);
  EXPECT_EQ(fTree.RootNodeCount(), 2U);
  waitForRows(3);

  // The window rebuilds the rows after the list's clear: the clear's report,
  // which the rebuild drops, still brings a run.
  quiet(600ms);
  fList->Clear();
  fPresenter->RebuildView();
  quiet(50ms);
  ASSERT_EQ(fTree.RootNodeCount(), 0U);
  AddHits(30, 2);
  EXPECT_LT(waitForRows(2), 250ms);
  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"h30", "h31"}));
  AddHits(40, 1);
  quiet(150ms);
  EXPECT_EQ(fTree.RootNodeCount(), 2U);
  waitForRows(3);
}

}  // namespace
}  // namespace qel
