#include "ui/views/ResultListPresenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "columns/ShellColumns.h"
#include "core/containers/ObservableConcurrentList.h"
#include "model/results/AssocSizeArrayTesting.h"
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

}  // namespace
}  // namespace qel
