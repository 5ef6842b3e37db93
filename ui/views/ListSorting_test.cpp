/*
 * Drives the sorting pieces through fakes that store what they are given, so that a test decides
 * by hand when a delayed, background or main-thread step happens. Pure decisions (default
 * direction, header clicks, delay, sort start) are checked as tables; the stateful parts are
 * stepped from request to run to result. What is queued to the main thread takes effect once
 * ProcessEventsUntil pumps events, and a test that expects nothing to happen pumps for 50 ms
 * before it looks. The fixtures build on each other: TSortingWorkList puts the fake scheduler, the
 * preparation work item and TListNodeComparer behind the events of one fake tree.
 */
#include "ui/views/ListSorting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "columns/ShellColumnId.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/threading/WorkItem.h"
#include "model/ResultObjectsTesting.h"
#include "model/search/SearchResultList.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using enum TViewType;

TShellColumnId SortingColumn(const TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// A column of a property set that is not the program's own (a shell property).
const TShellColumnId kSortingShellColumn{
    TGUID{0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}}, 8};

TEST(ListSortingColumns, DefaultDirectionAndPreparation) {
  struct TCase {
    TShellColumnId Column;
    TSortDirection Direction;
    bool Prepared;
  };
  // Direction and preparation are independent, and the rows cover all four pairings: Name is
  // ascending and cheap, Size descending and cheap, Owner ascending and slow, ADS descending and
  // slow.
  const TCase cases[] = {
      {SortingColumn(vt_Name), TSortDirection::sdAscending, false},
      {SortingColumn(vt_LastChange), TSortDirection::sdAscending, false},
      {SortingColumn(vt_Size), TSortDirection::sdDescending, false},
      {SortingColumn(vt_Cost), TSortDirection::sdDescending, false},
      {SortingColumn(vt_SizeChangeLastMonth), TSortDirection::sdDescending, false},
      // Slow to compute and sorted largest first.
      {SortingColumn(vt_ADS), TSortDirection::sdDescending, true},
      {SortingColumn(vt_Owner), TSortDirection::sdAscending, true},
      {SortingColumn(vt_SHA256), TSortDirection::sdAscending, true},
      {SortingColumn(vt_ImageIndex), TSortDirection::sdAscending, true},
      {kSortingShellColumn, TSortDirection::sdAscending, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column.DisplayName());
    EXPECT_EQ(GetSortDirection(c.Column), c.Direction);
    EXPECT_EQ(SortColumnNeedsPreparation(c.Column), c.Prepared);
  }
  EXPECT_EQ(SortDirectionFactor(TSortDirection::sdAscending), 1);
  EXPECT_EQ(SortDirectionFactor(TSortDirection::sdDescending), -1);
}

// Checks the rule without a tree. In the rows where a new column is clicked the current direction
// differs from the expected one, so a rule that merely kept the old direction would fail them.
TEST(ListSortingHeader, ClickRule) {
  struct TCase {
    const char* Name;
    int Column;
    TVTMouseButton Button;
    bool OnCheckbox;
    int SortColumn;
    TSortDirection Current;
    TShellColumnId ClickedId;
    std::optional<THeaderClickSort> Expected;
  };
  const auto asc = TSortDirection::sdAscending;
  const auto desc = TSortDirection::sdDescending;
  const TCase cases[] = {
      {"new size column sorts largest first", 2, TVTMouseButton::mbLeft, false, 0, asc, SortingColumn(vt_Size),
       THeaderClickSort{2, desc}},
      {"size column again toggles", 2, TVTMouseButton::mbLeft, false, 2, desc, SortingColumn(vt_Size),
       THeaderClickSort{2, asc}},
      {"and back", 2, TVTMouseButton::mbLeft, false, 2, asc, SortingColumn(vt_Size), THeaderClickSort{2, desc}},
      {"new name column ascending", 0, TVTMouseButton::mbLeft, false, 2, desc, SortingColumn(vt_Name),
       THeaderClickSort{0, asc}},
      {"first sort of an unsorted list", 0, TVTMouseButton::mbLeft, false, -1, desc, SortingColumn(vt_Name),
       THeaderClickSort{0, asc}},
      {"right button", 2, TVTMouseButton::mbRight, false, 0, asc, SortingColumn(vt_Size), std::nullopt},
      {"check box", 0, TVTMouseButton::mbLeft, true, 2, asc, SortingColumn(vt_Name), std::nullopt},
      {"no column", -1, TVTMouseButton::mbLeft, false, 2, asc, SortingColumn(vt_Name), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeaderHitInfo hit;
    hit.Column = c.Column;
    hit.Button = c.Button;
    // Set in each row, even the one with column -1, so that row is refused for its negative column
    // alone. The check box row carries both positions, so the check box has to win over the
    // column.
    hit.HitPosition.Include(THeaderHitPosition::hhiOnColumn);
    if (c.OnCheckbox) hit.HitPosition.Include(THeaderHitPosition::hhiOnCheckbox);
    EXPECT_EQ(HeaderClickSort(hit, c.SortColumn, c.Current, c.ClickedId), c.Expected);
  }
}

TEST(ListSortingHeader, ClickOnTheTree) {
  testing::TFakeVirtualTree tree;
  tree.SetColumns({"Name", "Size"});
  int sorts = 0;
  tree.Events().OnStartOperation = [&](TVTOperationKind pKind) {
    if (pKind == TVTOperationKind::okSortTree) ++sorts;
  };
  // The nodes compare as equal because the test counts sort starts and reads the header; the order
  // of the rows plays no part.
  tree.Events().OnCompareNodes = [](PVirtualNode, PVirtualNode, int, int& pResult) { pResult = 0; };
  tree.AddChild(nullptr);
  tree.AddChild(nullptr);
  THeaderHitInfo hit;
  // Button and position keep their defaults, which have to amount to a left click off the check
  // box for the first two calls to return true.
  hit.Column = 1;
  EXPECT_TRUE(ApplyHeaderClick(tree, hit, SortingColumn(vt_Size), false));
  EXPECT_EQ(tree.Header().SortColumn(), 1);
  EXPECT_EQ(tree.Header().SortDirection(), TSortDirection::sdDescending);
  EXPECT_EQ(sorts, 1);
  // The second click on the same column toggles descending to ascending. With pAutoSort true the
  // header still changes, but ApplyHeaderClick must not start a sort itself, so the count stays at
  // 1.
  EXPECT_TRUE(ApplyHeaderClick(tree, hit, SortingColumn(vt_Size), true));
  EXPECT_EQ(tree.Header().SortDirection(), TSortDirection::sdAscending);
  EXPECT_EQ(sorts, 1) << "the tree sorts by itself";
  hit.Button = TVTMouseButton::mbRight;
  EXPECT_FALSE(ApplyHeaderClick(tree, hit, SortingColumn(vt_Size), false));
  EXPECT_EQ(tree.Header().SortDirection(), TSortDirection::sdAscending);
  EXPECT_EQ(sorts, 1);
}

TEST(ListSortingResort, DelayGrowsWithTheList) {
  // Both limits are probed with the last count that belongs below and the first one above. With <
  // in place of <=, 50'000 would give 1000 and 200'000 would give 2000.
  const std::pair<std::uint32_t, int> cases[] = {
      {0, 500}, {50'000, 500}, {50'001, 1000}, {200'000, 1000}, {200'001, 2000}, {5'000'000, 2000}};
  for (const auto& [count, delay] : cases) EXPECT_EQ(ResortDelay(count), delay) << count;
}

// A queued item that the test never runs through a pool.
class TSortingIdleItem final : public TBasicWorkItem {
 public:
  // The item is there for its status: after a cancel the tests read TTaskStatus::Canceled from it.
  void DoWork() override {}
};

// A scheduler that keeps what it is given; the test runs the procedures.
struct TSortingFakeScheduler {
  struct TQueued {
    std::function<void()> Procedure;
    int Delay = 0;
    std::shared_ptr<IWorkItem> Item;
  };
  // Guards Queued while several threads ask for a re-sort at once. Tests that index Queued
  // directly do so on their own thread, with no other thread using the scheduler.
  std::mutex Lock;
  std::vector<TQueued> Queued;

  TResortScheduler Make() {
    TResortScheduler scheduler;
    // The lambda holds a plain this, so the fake has to outlive each TDelayedResort made with its
    // scheduler. The tests get this by declaring the scheduler first.
    scheduler.Make = [this](std::function<void()> pProcedure, const int pDelay) {
      std::shared_ptr<IWorkItem> item = New<TSortingIdleItem>();
      const std::lock_guard lock(Lock);
      Queued.push_back({std::move(pProcedure), pDelay, item});
      return item;
    };
    // Make has already recorded the item, so nothing is left to do here. Count() is therefore the
    // number of re-sorts built so far, whether or not they ran or were cancelled.
    scheduler.Queue = [](const std::shared_ptr<IWorkItem>&) {};
    return scheduler;
  }
  std::size_t Count() {
    const std::lock_guard lock(Lock);
    return Queued.size();
  }
  void RunLast() { Queued.back().Procedure(); }
};

struct TSortingList {
  std::uint32_t Count = 10;
  bool Editing = false;
  int Sorts = 0;
  bool Fail = false;

  // The hooks are filled by position: TopLevelCount, IsEditing, Sort. They read the fields through
  // this when called, so a test may change Count, Editing or Fail after the re-sort was made or
  // queued; the list must outlive any procedure that still calls them.
  TResortHooks Hooks() {
    return TResortHooks{[this] { return Count; }, [this] { return Editing; },
                        [this] {
                          // Counted before the throw, so a sort that fails still shows as started.
                          ++Sorts;
                          if (Fail) throw std::runtime_error("sort failed");
                        }};
  }
};

TEST(ListSortingResort, BurstQueuesOneResortThatSortsOnce) {
  TSortingFakeScheduler scheduler;
  TSortingList list;
  // Any count above 50'000 and up to 200'000 gives 1000 ms. The fixture's default of 10 would give
  // 500, so the delay checked below shows that the count came from the hook.
  list.Count = 60'000;
  TDelayedResort resort(list.Hooks(), scheduler.Make());
  EXPECT_EQ(resort.State(), TResortState::rsIdle);
  resort.ReSort();
  resort.ReSort();
  resort.ReSort();
  ASSERT_EQ(scheduler.Count(), 1u);
  EXPECT_EQ(scheduler.Queued[0].Delay, 1000);
  EXPECT_EQ(resort.State(), TResortState::rsWaiting);
  EXPECT_TRUE(resort.IsWaiting());

  scheduler.RunLast();
  EXPECT_EQ(list.Sorts, 1);
  EXPECT_EQ(resort.State(), TResortState::rsIdle);

  // A later request queues a new one.
  resort.ReSort();
  EXPECT_EQ(scheduler.Count(), 2u);
}

// While the sort runs, the re-sort is no longer waiting but still queued, so
// the tree's sort start lets that sort pass.
TEST(ListSortingResort, StateWhileSorting) {
  TSortingFakeScheduler scheduler;
  TResortState seen = TResortState::rsIdle;
  // The Sort hook has to ask the very object it is passed to, which does not exist yet when the
  // hook is written. The pointer is set before ReSort, and the hook runs no earlier than RunLast.
  TDelayedResort* resort = nullptr;
  TDelayedResort object(TResortHooks{[] { return 1u; }, [] { return false; }, [&] { seen = resort->State(); }},
                        scheduler.Make());
  resort = &object;
  object.ReSort();
  scheduler.RunLast();
  // Read from inside the hook, the one place where this state can be seen: before the procedure
  // runs the state is rsWaiting, and afterwards it is rsIdle again.
  EXPECT_EQ(seen, TResortState::rsSorting);
  EXPECT_EQ(object.State(), TResortState::rsIdle);
}

TEST(ListSortingResort, TwoThreadsQueueOne) {
  TSortingFakeScheduler scheduler;
  TSortingList list;
  TDelayedResort resort(list.Hooks(), scheduler.Make());
  // Holds the threads back until all four exist, so that their requests overlap instead of the
  // first thread finishing before the last one starts.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 4; ++thread)
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int request = 0; request < 200; ++request) resort.ReSort();
    });
  go.store(true);
  for (auto& thread : threads) thread.join();
  // 800 requests, one item. No procedure runs meanwhile, so the state never leaves rsWaiting and a
  // second item could only come from two threads both finding it idle.
  EXPECT_EQ(scheduler.Count(), 1u);
}

TEST(ListSortingResort, CancelReturnsToIdleAndTheStaleProcedureDoesNothing) {
  TSortingFakeScheduler scheduler;
  TSortingList list;
  TDelayedResort resort(list.Hooks(), scheduler.Make());
  resort.ReSort();
  resort.Cancel();
  EXPECT_EQ(resort.State(), TResortState::rsIdle);
  EXPECT_FALSE(resort.IsWaiting());
  EXPECT_EQ(scheduler.Queued[0].Item->GetStatus(), TTaskStatus::Canceled);
  // Run by hand although its item is cancelled, as if it had already been due when Cancel came.
  // Cancelling the item is not enough; the procedure itself has to notice that its request is
  // over.
  scheduler.Queued[0].Procedure();
  EXPECT_EQ(list.Sorts, 0);

  // A new request after a cancel is queued and its stale predecessor still
  // does nothing.
  resort.ReSort();
  ASSERT_EQ(scheduler.Count(), 2u);
  // The state is rsWaiting again, but for the second request. A procedure that looked at the state
  // alone would sort here and use up that request, so it must recognise its own one.
  scheduler.Queued[0].Procedure();
  EXPECT_EQ(list.Sorts, 0);
  EXPECT_EQ(resort.State(), TResortState::rsWaiting);
  scheduler.Queued[1].Procedure();
  EXPECT_EQ(list.Sorts, 1);
}

TEST(ListSortingResort, DueDuringAnEditTriesAgainAfterTheEdit) {
  TSortingFakeScheduler scheduler;
  TSortingList list;
  TDelayedResort resort(list.Hooks(), scheduler.Make());
  resort.ReSort();
  // Set after the request was queued: the editor is asked when the procedure comes due, not when
  // ReSort is called.
  list.Editing = true;
  scheduler.RunLast();
  EXPECT_EQ(list.Sorts, 0);
  // Still waiting, with a fresh procedure queued.
  ASSERT_EQ(scheduler.Count(), 2u);
  EXPECT_EQ(resort.State(), TResortState::rsWaiting);
  // Due a second time during the same edit. Each such run queues one more procedure, so the count
  // goes 1, 2, 3, and the third one sorts after the edit has ended.
  scheduler.RunLast();
  ASSERT_EQ(scheduler.Count(), 3u);
  list.Editing = false;
  scheduler.RunLast();
  EXPECT_EQ(list.Sorts, 1);
  EXPECT_EQ(resort.State(), TResortState::rsIdle);
  resort.ReSort();
  EXPECT_EQ(scheduler.Count(), 4u);
}

TEST(ListSortingResort, FailedSortLeavesTheListAbleToSort) {
  TSortingFakeScheduler scheduler;
  TSortingList list;
  list.Fail = true;
  TDelayedResort resort(list.Hooks(), scheduler.Make());
  resort.ReSort();
  // The exception passes through to whoever runs the procedure, yet the state must return to idle
  // on the way out. If it stayed at rsSorting, later requests would find a re-sort pending and the
  // list would never sort again.
  EXPECT_THROW(scheduler.RunLast(), std::runtime_error);
  EXPECT_EQ(resort.State(), TResortState::rsIdle);
  resort.ReSort();
  EXPECT_EQ(scheduler.Count(), 2u);
}

TEST(ListSortingResort, ProcedureAfterTheOwnerIsGoneDoesNothing) {
  TSortingFakeScheduler scheduler;
  TSortingList list;
  {
    // The scheduler and the list live outside this block, so the stored procedure can still be run
    // once the re-sort is destroyed. It must then find out that its owner is gone without touching
    // it.
    TDelayedResort resort(list.Hooks(), scheduler.Make());
    resort.ReSort();
  }
  EXPECT_EQ(scheduler.Queued[0].Item->GetStatus(), TTaskStatus::Canceled);
  scheduler.RunLast();
  EXPECT_EQ(list.Sorts, 0);
}

TEST(ListSortingResort, DefaultSchedulerSortsOnTheMainThreadAfterTheDelay) {
  std::atomic<int> sorts{0};
  std::atomic<bool> onMainThread{false};
  TDelayedResort resort(TResortHooks{[] { return 1u; }, [] { return false; },
                                     [&] {
                                       // Stored before the counter goes up: the wait below ends on
                                       // the counter, and the flag has to be valid by then.
                                       onMainThread = IsMainThread();
                                       ++sorts;
                                     }},
                        TResortScheduler::Default(nullptr));
  resort.ReSort();
  // The 20 seconds are an upper limit for a slow machine; one node means a delay of 500 ms, and
  // the wait ends as soon as the sort has run.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return sorts.load() == 1; }, std::chrono::seconds(20)));
  EXPECT_TRUE(onMainThread.load());
  // A wait of its own, because the state goes back to idle after the Sort hook has returned, which
  // is later than the moment the counter reaches 1.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return resort.State() == TResortState::rsIdle; },
                                          std::chrono::seconds(20)));
}

TEST(ListSortingStart, Decision) {
  const auto owner = SortingColumn(vt_Owner);
  const auto name = SortingColumn(vt_Name);
  struct TCase {
    const char* Name;
    TSortStartInput Input;
    TSortStartDecision Expected;
  };
  // The last two arguments spell out the state of the re-sort: false/false is idle, true/true is
  // waiting, true/false is sorting. With the last pair the tree's sort was started by the re-sort
  // itself and may go ahead.
  auto input = [](int sortColumn, TShellColumnId id, bool queued, bool waiting) {
    TSortStartInput value;
    value.SortColumn = sortColumn;
    value.SortColumnId = id;
    value.ResortQueued = queued;
    value.ResortWaiting = waiting;
    return value;
  };
  auto withPreparation = [](TSortStartInput value, TShellColumnId column, TTaskStatus status) {
    value.HasPreparation = true;
    value.PreparationColumn = column;
    value.PreparationStatus = status;
    return value;
  };
  auto noDelay = [](TSortStartInput value) {
    value.NoSortDelay = true;
    return value;
  };
  TSortStartDecision resort;
  resort.QueueResort = true;
  resort.CancelTreeSort = true;
  // Just the cancel: something that will bring the sort about later is already under way, either a
  // waiting re-sort or a preparation that asks for one when it ends.
  TSortStartDecision waitOn;
  waitOn.CancelTreeSort = true;
  TSortStartDecision runs;
  runs.ShowSortProgress = true;
  TSortStartDecision prepare;
  prepare.StartPreparation = true;
  prepare.QueueResort = true;
  prepare.CancelTreeSort = true;
  // No re-sort is queued here, since the preparation requests one when its values are complete.
  // The same decision is expected without the delay and for the re-sort's own sort by a slow
  // column.
  TSortStartDecision prepareNoDelay;
  prepareNoDelay.StartPreparation = true;
  prepareNoDelay.CancelTreeSort = true;
  // CancelTreeSort stays false, so the sort goes ahead on the finished values, and the preparation
  // is forgotten. No sort display is asked for in this case.
  TSortStartDecision completed;
  completed.ClearPreparation = true;
  // The old preparation is dropped first, then the new column is treated like any sort the tree
  // starts. Name is cheap and just gets the re-sort; MD5 also gets a preparation of its own, which
  // is the variant below.
  TSortStartDecision otherColumn;
  otherColumn.CancelPreparation = true;
  otherColumn.ClearPreparation = true;
  otherColumn.QueueResort = true;
  otherColumn.CancelTreeSort = true;
  TSortStartDecision otherColumnPrepare = otherColumn;
  otherColumnPrepare.StartPreparation = true;
  TSortStartDecision cancelledThenRuns;
  cancelledThenRuns.ClearPreparation = true;
  cancelledThenRuns.ShowSortProgress = true;

  const TCase cases[] = {
      {"a sort the tree starts is replaced by the re-sort", input(0, name, false, false), resort},
      {"while one waits, no second one", input(0, name, true, true), waitOn},
      {"the re-sort's own sort runs", input(0, name, true, false), runs},
      {"no sort column: runs", input(-1, TShellColumnId(), false, false), runs},
      {"without delay: runs", noDelay(input(0, name, false, false)), runs},
      {"slow column: prepare first", input(0, owner, false, false), prepare},
      {"slow column without delay", noDelay(input(0, owner, false, false)), prepareNoDelay},
      {"slow column, re-sort's own sort", input(0, owner, true, false), prepareNoDelay},
      {"preparation running: wait for it", withPreparation(input(0, owner, true, false), owner, TTaskStatus::Running),
       waitOn},
      {"preparation paused: wait for it", withPreparation(input(0, owner, true, false), owner, TTaskStatus::Paused),
       waitOn},
      {"preparation done: the sort runs", withPreparation(input(0, owner, true, false), owner, TTaskStatus::Completed),
       completed},
      {"preparation for another column is cancelled",
       withPreparation(input(1, name, false, false), owner, TTaskStatus::Running), otherColumn},
      {"and a new one starts for a slow column",
       withPreparation(input(1, SortingColumn(vt_MD5), false, false), owner, TTaskStatus::Running),
       otherColumnPrepare},
      {"a cancelled preparation is forgotten",
       withPreparation(noDelay(input(0, name, false, false)), name, TTaskStatus::Canceled), cancelledThenRuns},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSortStartDecision decision = DecideSortStart(c.Input);
    // Compared flag by flag instead of with ==, so that a failure names the flag that differs.
    EXPECT_EQ(decision.CancelPreparation, c.Expected.CancelPreparation);
    EXPECT_EQ(decision.ClearPreparation, c.Expected.ClearPreparation);
    EXPECT_EQ(decision.StartPreparation, c.Expected.StartPreparation);
    EXPECT_EQ(decision.QueueResort, c.Expected.QueueResort);
    EXPECT_EQ(decision.CancelTreeSort, c.Expected.CancelTreeSort);
    EXPECT_EQ(decision.ShowSortProgress, c.Expected.ShowSortProgress);
  }
}

// A result object that counts the questions for one column; it may cancel a
// progress display when asked.
class TSortingCountingObject final : public testing::TFakeResultObjectBase {
 public:
  TSortingCountingObject(std::string pPath, TShellColumnId pColumn)
      : TFakeResultObjectBase(THierarchicalObjectType::htFile, std::move(pPath), {}), fColumn(pColumn) {}

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override {
    // Questions for other columns go to the base class uncounted. The count goes up before the
    // cancel, so the object that cancels is itself included in Asked.
    if (pColumn == fColumn) {
      ++Asked;
      if (CancelOnAsk) CancelOnAsk->Cancel();
    }
    return TFakeResultObjectBase::GetFormattedString(pColumn);
  }

  // Mutable and atomic because it changes in a const method that the preparation calls on a worker
  // thread.
  mutable std::atomic<int> Asked{0};
  std::shared_ptr<IQelProgressControl> CancelOnAsk;

 private:
  const TShellColumnId fColumn;
};

struct TSortingPreparation {
  TShellColumnId Column = SortingColumn(vt_Owner);
  std::vector<std::shared_ptr<TSortingCountingObject>> Objects;
  std::shared_ptr<TDummyProgressControl> Progress = New<TDummyProgressControl>();
  std::atomic<int> Resorts{0};

  explicit TSortingPreparation(int pCount) {
    for (int index = 0; index < pCount; ++index)
      Objects.push_back(New<TSortingCountingObject>("/data/file" + std::to_string(index), Column));
  }
  // Both lambdas hold this, so the fixture must outlive the item and a re-sort it has queued to
  // the main thread. The item list is built when the work asks for it, not here.
  std::shared_ptr<TListSortPreparationWorkItem> Make() {
    return New<TListSortPreparationWorkItem>(
        [this] { return std::vector<std::shared_ptr<IMetaDataFormatter>>(Objects.begin(), Objects.end()); }, Column,
        [this] { ++Resorts; }, Progress);
  }
  int Asked() const {
    int asked = 0;
    for (const auto& object : Objects) asked += object->Asked.load();
    return asked;
  }
};

TEST(ListSortingPreparation, ComputesEveryValueThenAsksForOneResort) {
  TSortingPreparation preparation(5);
  const auto item = preparation.Make();
  // The work gets a thread of its own, as in the pool. The re-sort it asks for is queued to the
  // main thread, so Resorts cannot change before the events are pumped at the end of the test.
  std::thread worker([&] { item->DoWork(); });
  worker.join();
  EXPECT_EQ(preparation.Asked(), 5);
  EXPECT_EQ(preparation.Progress->GetMax(), 5);
  EXPECT_EQ(preparation.Progress->GetPosition(), 5);
  EXPECT_EQ(preparation.Progress->GetCaption(), "Calculating data to sort by Owner");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return preparation.Resorts.load() == 1; }, std::chrono::seconds(20)));
}

TEST(ListSortingPreparation, CancelStopsWithoutResort) {
  TSortingPreparation preparation(5);
  // The second object cancels the display while it is being asked. Objects 0 and 1 are therefore
  // counted, and the work has to see the cancel before object 2, which gives 2 questions out of 5.
  preparation.Objects[1]->CancelOnAsk = preparation.Progress;
  const auto item = preparation.Make();
  std::thread worker([&] { item->DoWork(); });
  worker.join();
  EXPECT_EQ(preparation.Asked(), 2);
  // Cancelling the display shows up as the status of the work item, because the display is its
  // cancellation token.
  EXPECT_EQ(item->GetStatus(), TTaskStatus::Canceled);
  // Gives a re-sort that was queued by mistake the time to run; without pumping, the count would
  // be 0 in any case.
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(preparation.Resorts.load(), 0);
}

TEST(ListSortingPreparation, WaitsWhilePausedAndEndsWhenCancelledMeanwhile) {
  TSortingPreparation preparation(3);
  const auto item = preparation.Make();
  // Paused before the work begins, so it has to hold before it asks for the first value.
  item->SetStatus(TTaskStatus::Paused);
  std::thread worker([&] { item->DoWork(); });
  while (preparation.Progress->GetCaption().empty()) std::this_thread::yield();
  // The loop above ended because the caption was set, so the work is under way when Terminate
  // comes. It has to leave the pause without computing anything, otherwise join would not return
  // or Asked would not be 0.
  item->Terminate();
  worker.join();
  EXPECT_EQ(preparation.Asked(), 0);
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(preparation.Resorts.load(), 0);
}

TEST(ListSortingPreparation, WithoutAnItemListNothingHappens) {
  std::atomic<int> resorts{0};
  const auto progress = New<TDummyProgressControl>();
  // The null items source makes DoWork return before it sets up the display, which is why the
  // caption is still empty at the end.
  const auto item = New<TListSortPreparationWorkItem>(nullptr, SortingColumn(vt_Owner), [&] { ++resorts; }, progress);
  item->DoWork();
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(resorts.load(), 0);
  EXPECT_TRUE(progress->GetCaption().empty());
}

// A view model that records its sort column and answers comparisons by the
// items' full paths.
class TSortingViewModel final : public TBaseViewModelProvider<IHierarchicalObject> {
 public:
  TSortingViewModel() : TBaseViewModelProvider<IHierarchicalObject>("list") {}

  // Counts and then passes on to the base class, so that GetSortColumn and GetSortDirection report
  // what the comparer really set.
  void SetSortColumn(const TShellColumnId& pColumn, std::int8_t pDirection) override {
    ++SortColumnSet;
    TBaseViewModelProvider<IHierarchicalObject>::SetSortColumn(pColumn, pDirection);
  }
  [[nodiscard]] int CompareItems(const TViewModelItem& pItem1, const TViewModelItem& pItem2,
                                 const std::shared_ptr<IHierarchicalObject>&) const override {
    ++Compared;
    // Ignores the sort direction on purpose: "/a" comes before "/b" even though the comparer below
    // is made for a descending sort. The negative result expected there shows that the comparer
    // hands the view model's answer on without turning it round.
    return pItem1->GetFormattedString(SortingColumn(vt_FullPath))
        .compare(pItem2->GetFormattedString(SortingColumn(vt_FullPath)));
  }
  [[nodiscard]] std::shared_ptr<IViewModelProvider<IHierarchicalObject>> Clone() const override {
    return New<TSortingViewModel>();
  }

  int SortColumnSet = 0;
  mutable int Compared = 0;
};

TEST(ListSortingCompare, ViewModelOrTextsInNaturalOrder) {
  const std::weak_ptr<IHierarchicalRoot> noRoot;
  const auto a = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/a", noRoot);
  const auto b = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/b", noRoot);
  TVirtualNode nodeA{a, 0};
  TVirtualNode nodeB{b, 1};
  TVirtualNode empty1;
  TVirtualNode empty2;
  const auto cellText = [&](PVirtualNode pNode, int) {
    if (pNode == &empty1) return std::string("file10");
    if (pNode == &empty2) return std::string("file9");
    return std::string("x");
  };

  const auto viewModel = New<TSortingViewModel>();
  // The comparer keeps a plain pointer to the view model, which must therefore outlive it.
  const TListNodeComparer comparer(viewModel.get(), nullptr, SortingColumn(vt_Size), TSortDirection::sdDescending,
                                   cellText);
  EXPECT_EQ(viewModel->SortColumnSet, 1);
  EXPECT_EQ(viewModel->GetSortColumn(), SortingColumn(vt_Size));
  EXPECT_EQ(viewModel->GetSortDirection(), -1);
  EXPECT_LT(comparer.Compare(&nodeA, &nodeB, 0), 0);
  EXPECT_GT(comparer.Compare(&nodeB, &nodeA, 0), 0);
  // A negative column is answered with 0 before the view model is asked, so the number of
  // comparisons checked below is 2 and not 3.
  EXPECT_EQ(comparer.Compare(&nodeB, &nodeA, -1), 0);
  // Told once per sort, not per comparison.
  EXPECT_EQ(viewModel->SortColumnSet, 1);
  EXPECT_EQ(viewModel->Compared, 2);
  // Nodes without items fall back to the cell texts, digits as numbers.
  EXPECT_GT(comparer.Compare(&empty1, &empty2, 0), 0);

  const TListNodeComparer withoutViewModel(nullptr, nullptr, SortingColumn(vt_Name), TSortDirection::sdAscending,
                                           cellText);
  // Natural order reads 10 and 9 as numbers, so file10 comes after file9. Compared character by
  // character, '1' would come before '9' and the result would be the opposite.
  EXPECT_GT(withoutViewModel.Compare(&empty1, &empty2, 1), 0);
  EXPECT_LT(withoutViewModel.Compare(&empty2, &empty1, 1), 0);
  // Both nodes hold items, but without a view model the cell texts decide, and both texts are "x".
  EXPECT_EQ(withoutViewModel.Compare(&nodeA, &nodeB, 1), 0);
}

// A list of result objects with a name and an owner, sorted through the sort
// work as the presenter wires it.
struct TSortingWorkList {
  testing::TFakeVirtualTree Tree;
  TSortingFakeScheduler Scheduler;
  std::vector<std::shared_ptr<TListSortPreparationWorkItem>> Preparations;
  std::vector<std::shared_ptr<TDummyProgressControl>> Displays;
  std::unique_ptr<TListSortWork> Work;

  TSortingWorkList() {
    Tree.SetColumns({"Name", "Owner"});
    // Chosen so that the possible orders differ: natural order by name is file2, file9, file10,
    // plain text order would be file10, file2, file9, and the order by owner is file2, file10,
    // file9.
    const std::pair<const char*, const char*> rows[] = {{"file10", "bob"}, {"file9", "carol"}, {"file2", "alice"}};
    for (const auto& [name, owner] : rows) {
      auto object = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, std::string("/d/") + name,
                                                        std::weak_ptr<IHierarchicalRoot>());
      object->SetText(SortingColumn(vt_Name), name);
      object->SetText(SortingColumn(vt_Owner), owner);
      Tree.AddChild(object);
    }
    TListSortWork::TParts parts;
    parts.ColumnIdOf = [](int pColumn) { return SortingColumn(pColumn == 0 ? vt_Name : vt_Owner); };
    parts.Items = [this] {
      std::vector<std::shared_ptr<IMetaDataFormatter>> items;
      for (PVirtualNode node = Tree.GetFirst(); node; node = Tree.GetNext(node)) items.push_back(node->Data);
      return items;
    };
    parts.Scheduler = Scheduler.Make();
    // Makes and records the item but does not queue it. The values are computed when a test calls
    // DoWork, so a re-sort can come due before, during or after the preparation.
    parts.StartPreparation = [this](auto pItems, const TShellColumnId& pColumn, std::function<void()> pResort) {
      auto item = New<TListSortPreparationWorkItem>(std::move(pItems), pColumn, std::move(pResort),
                                                    New<TDummyProgressControl>());
      Preparations.push_back(item);
      return item;
    };
    // Parts.Sort is left empty, so a due re-sort calls the tree's SortTree. That raises okSortTree
    // again and comes back through StartOperation, this time with the re-sort in its sorting
    // state, which is what lets it pass.
    Work = std::make_unique<TListSortWork>(Tree, nullptr, std::move(parts));
    Tree.Events().OnStartOperation = [this](TVTOperationKind pKind) { Work->StartOperation(pKind); };
    Tree.Events().OnEndOperation = [this](TVTOperationKind pKind) { Work->EndOperation(pKind); };
    Tree.Events().OnCompareNodes = [](PVirtualNode pNode1, PVirtualNode pNode2, int pColumn, int& pResult) {
      const TListNodeComparer comparer(nullptr, nullptr, TShellColumnId(), TSortDirection::sdAscending,
                                       [](PVirtualNode pNode, int pCellColumn) {
                                         return pNode->Data->GetFormattedString(
                                             SortingColumn(pCellColumn == 0 ? vt_Name : vt_Owner));
                                       });
      pResult = comparer.Compare(pNode1, pNode2, pColumn);
    };
    // Replaces the factory that progress displays come from, so that the display of a running sort
    // lands in Displays. The lambda holds this, so it must be taken out again before the fixture
    // goes.
    SetProgressControlFactory([this](TProgressDialogOptions pOptions, const TProgressDialogStrings& pStrings) {
      Displays.push_back(New<TDummyProgressControl>(pOptions, pStrings));
      return Displays.back();
    });
  }
  ~TSortingWorkList() {
    // Work holds a reference to the tree and its scheduler points into this object, so it goes
    // first, while both are still alive.
    Work.reset();
    SetProgressControlFactory(nullptr);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (PVirtualNode node = Tree.GetFirst(); node; node = Tree.GetNext(node))
      names.push_back(node->Data->GetFormattedString(SortingColumn(vt_Name)));
    return names;
  }
};

TEST(ListSortWork, TheTreesSortIsReplacedByOneDelayedSort) {
  TSortingWorkList list;
  list.Tree.Header().SetSort(0, TSortDirection::sdAscending);
  // The first call queues the re-sort and cancels itself; the second finds one waiting and only
  // cancels itself. Neither moves a row.
  list.Tree.SortTree();
  list.Tree.SortTree();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"file10", "file9", "file2"}));
  ASSERT_EQ(list.Scheduler.Count(), 1u);
  EXPECT_TRUE(list.Displays.empty()) << "no display for a sort that does not run";
  list.Scheduler.RunLast();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"file2", "file9", "file10"}));
  ASSERT_EQ(list.Displays.size(), 1u);
  EXPECT_EQ(list.Displays[0]->Options(), 0x1021u);
  EXPECT_EQ(list.Displays[0]->Strings().UpperLine, "List is being sorted...");
  EXPECT_EQ(list.Work->SortProgress(), nullptr) << "closed when the sort ended";
  EXPECT_EQ(list.Work->Resort().State(), TResortState::rsIdle);
}

TEST(ListSortWork, SlowColumnSortsOnceItsValuesAreReady) {
  TSortingWorkList list;
  list.Tree.Header().SetSort(1, TSortDirection::sdAscending);
  list.Tree.SortTree();
  ASSERT_EQ(list.Preparations.size(), 1u);
  EXPECT_EQ(list.Preparations[0]->SortType(), SortingColumn(vt_Owner));
  // The re-sort that comes due while the values are computed waits for them.
  list.Scheduler.RunLast();
  // The due re-sort ran into the unfinished preparation and its sort was cancelled, so that
  // request is used up. The next sort depends on the one the preparation asks for when it ends.
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"file10", "file9", "file2"}));
  EXPECT_EQ(list.Preparations.size(), 1u);

  std::thread worker([&] { list.Preparations[0]->DoWork(); });
  worker.join();
  // DoWork was called directly instead of by the pool, so the test sets the final status itself.
  // It has to be done before the events are pumped, because the sort passes only if the
  // preparation counts as completed.
  list.Preparations[0]->SetStatus(TTaskStatus::Completed);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.Scheduler.Count() == 2; }, std::chrono::seconds(20)));
  list.Scheduler.RunLast();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"file2", "file10", "file9"}));
  EXPECT_EQ(list.Work->Preparation(), nullptr);
}

TEST(ListSortWork, AnotherColumnCancelsThePreparation) {
  TSortingWorkList list;
  list.Tree.Header().SetSort(1, TSortDirection::sdAscending);
  list.Tree.SortTree();
  ASSERT_EQ(list.Preparations.size(), 1u);
  list.Tree.Header().SetSort(0, TSortDirection::sdAscending);
  // The re-sort queued for the first sort is still waiting and serves this one too. It sorts by
  // the column the header holds when it comes due, so the rows end up ordered by name.
  list.Tree.SortTree();
  EXPECT_EQ(list.Preparations[0]->GetStatus(), TTaskStatus::Canceled);
  EXPECT_EQ(list.Work->Preparation(), nullptr);
  list.Scheduler.RunLast();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"file2", "file9", "file10"}));

  list.Tree.Header().SetSort(1, TSortDirection::sdAscending);
  list.Tree.SortTree();
  ASSERT_EQ(list.Preparations.size(), 2u);
  list.Work->CancelSortWork();
  EXPECT_EQ(list.Preparations[1]->GetStatus(), TTaskStatus::Canceled);
  EXPECT_EQ(list.Work->Resort().State(), TResortState::rsIdle);
}

TEST(ListSortWork, ResortDueDuringAnEditSortsAfterIt) {
  TSortingWorkList list;
  list.Tree.Header().SetSort(0, TSortDirection::sdAscending);
  list.Tree.SortTree();
  ASSERT_TRUE(list.Tree.EditNode(list.Tree.GetFirst(), 0));
  list.Scheduler.RunLast();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"file10", "file9", "file2"}));
  // Sorts the tree starts meanwhile wait for the same re-sort.
  list.Tree.SortTree();
  // The procedure that came due during the edit queued the second item. The tree's sort found that
  // one waiting and added none.
  EXPECT_EQ(list.Scheduler.Count(), 2u);
  list.Tree.CancelEdit();
  list.Scheduler.RunLast();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"file2", "file9", "file10"}));
  EXPECT_EQ(list.Work->Resort().State(), TResortState::rsIdle);
}


// --- sorting a result list's hits ----------------------------------------------

// Hits kept by their place in a source that keeps their names, as a search
// keeps them; it counts the objects it makes.
class TSortingNamesSource final : public ISearchHitSource {
 public:
  explicit TSortingNamesSource(std::vector<std::string> pNames) : fNames(std::move(pNames)) {}
  // Counts the objects made, so a test can show that sorting by name read the names from the
  // source and made no object for a hit.
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    ++fMade;
    auto object = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/h/" + fNames[pPosition],
                                                      std::weak_ptr<IHierarchicalRoot>());
    object->SetText(SortingColumn(vt_Name), fNames[pPosition]);
    return object;
  }
  // The view points into fNames, which never changes, so it stays valid as long as the source
  // lives.
  [[nodiscard]] std::optional<std::string_view> Name(std::uint32_t pPosition) const override {
    return std::string_view(fNames[pPosition]);
  }
  [[nodiscard]] std::optional<bool> IsFolder(std::uint32_t /*pPosition*/) const override { return false; }
  [[nodiscard]] int Made() const { return fMade.load(); }

 private:
  const std::vector<std::string> fNames;
  mutable std::atomic<int> fMade{0};
};

struct TSortingHitList {
  testing::TFakeVirtualTree Tree;
  std::shared_ptr<TSortingNamesSource> Source =
      std::make_shared<TSortingNamesSource>(std::vector<std::string>{"file10", "File9", "b\xC3\xA4r", "alpha", "file9"});
  std::shared_ptr<TSearchResultList> List =
      std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
  std::vector<std::function<void()>> Works;
  TListBackgroundSort Sort{Tree, [this](std::function<void()> pWork) { Works.push_back(std::move(pWork)); }};
  std::vector<std::vector<std::uint32_t>> Applied;
  // What the view answers when it is handed an order; false means that the order no longer fits
  // its rows.
  bool Fits = true;

  TSortingHitList() {
    const std::vector<std::uint32_t> positions{0, 1, 2, 3, 4};
    List->AddHits(Source, positions);
    Sort.FollowList(List, [this](const std::vector<std::uint32_t>& pOrder) {
      Applied.push_back(pOrder);
      return Fits;
    });
  }
  ~TSortingHitList() { List->Dispose(); }

  // Runs the works handed to the runner so far.
  void RunWorkers() {
    // Taken out before running, because a work may hand a new one to the runner. That one stays in
    // Works for the next call, and the vector being looped over does not change under the loop.
    auto works = std::move(Works);
    Works.clear();
    for (auto& work : works) work();
  }
  // Then the main thread's part.
  static void RunMainThread() {
    static_cast<void>(testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(50)));
  }
  void RunWorks() {
    RunWorkers();
    RunMainThread();
  }
};

TEST(ListBackgroundSort, AListsHitsAreSortedByTheirNamesAndTheOrderHandedOver) {
  TSortingHitList hits;
  std::vector<bool> addedMeanwhile;
  hits.Sort.Start(SortingColumn(vt_Name), TSortDirection::sdAscending, false,
                  [&](bool pAdded) { addedMeanwhile.push_back(pAdded); });
  EXPECT_TRUE(hits.Sort.IsRunning());
  hits.RunWorkers();
  // A hit that comes after the order was made follows it.
  const std::vector<std::uint32_t> more{0};
  // Adds file10 a second time as list index 5, after the order was made from five hits but before
  // the main thread puts it in. The order handed over must still have five entries, and the sorted
  // callback must report the addition.
  hits.List->AddHits(hits.Source, more);
  hits.RunMainThread();
  ASSERT_EQ(hits.Applied.size(), 1U);
  // alpha, bär, File9 / file9 in list order, file10.
  EXPECT_EQ(hits.Applied.front(), (std::vector<std::uint32_t>{3, 2, 1, 4, 0}));
  EXPECT_EQ(addedMeanwhile, std::vector<bool>{true});
  EXPECT_FALSE(hits.Sort.IsRunning());
  // The order came from the names kept in the source; not one hit was turned into an object.
  EXPECT_EQ(hits.Source->Made(), 0);

  // This sort sees six hits. Descending, both file10 come first as 0 and 5, then File9 and file9
  // as 1 and 4, then 2 and 3. Reversing the ascending order would give 5 before 0 and 4 before 1.
  hits.Sort.Start(SortingColumn(vt_Name), TSortDirection::sdDescending, false);
  hits.RunWorks();
  ASSERT_EQ(hits.Applied.size(), 2U);
  // Equal names keep their list order in either direction.
  EXPECT_EQ(hits.Applied.back(), (std::vector<std::uint32_t>{0, 5, 1, 4, 2, 3}));
}

TEST(ListBackgroundSort, ACancelledListSortHandsNothingOverAndAnOrderThatNoLongerFitsIsMadeAgain) {
  TSortingHitList hits;
  hits.Sort.Start(SortingColumn(vt_Name), TSortDirection::sdAscending, false);
  hits.Sort.Cancel();
  // The work was handed to the runner before the cancel and still runs here; its result must be
  // dropped.
  hits.RunWorks();
  EXPECT_TRUE(hits.Applied.empty());

  // A newer sort drops the older one's result.
  hits.Sort.Start(SortingColumn(vt_Name), TSortDirection::sdAscending, false);
  // Both works are now in the runner and both will run, but the newer one's order alone may reach
  // the view.
  hits.Sort.Start(SortingColumn(vt_Name), TSortDirection::sdDescending, false);
  hits.Fits = false;
  hits.RunWorks();
  ASSERT_EQ(hits.Applied.size(), 1U);
  EXPECT_EQ(hits.Applied.front().front(), 0U) << "descending: file10 first";
  // The view said the order does not fit: the sort starts again.
  EXPECT_TRUE(hits.Sort.IsRunning());
  // The two earlier works were taken out when they ran, so this one is the restart, handed to the
  // runner after the view refused the order.
  ASSERT_EQ(hits.Works.size(), 1U);
  hits.Fits = true;
  hits.RunWorks();
  EXPECT_EQ(hits.Applied.size(), 2U);
  EXPECT_FALSE(hits.Sort.IsRunning());
}

}  // namespace
}  // namespace qel
