/*
 * Checks the list's results together with the reports its change handler receives. The fixture
 * records each report as an item and action pair, and Fill discards those of the set-up, so a test
 * compares only what its own calls caused. Further tests cover handlers that throw or change
 * lists, custom comparison, release of items and snapshots. The threaded tests encode the writing
 * thread in each number, which lets them check contents and report totals without knowing the
 * interleaving.
 */
#include "core/containers/ConcurrentList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using TReport = std::pair<int, TCollectionChangedAction>;
constexpr auto caAdded = TCollectionChangedAction::caAdded;
constexpr auto caRemoved = TCollectionChangedAction::caRemoved;
constexpr auto caReseted = TCollectionChangedAction::caReseted;

// A list of ints whose handler records every report.
class TConcurrentListTest : public ::testing::Test {
 protected:
  void Fill(std::vector<int> items) {
    for (int item : items) fList->Add(item);
    fReports.clear();
  }
  [[nodiscard]] std::vector<int> Items() const { return fList->ToArray(); }

  // Declared before fList, so it exists before the handler can run and is destroyed only after the
  // list is.
  std::vector<TReport> fReports;
  std::shared_ptr<TConcurrentList<int>> fList = New<TConcurrentList<int>>(
      [this](const int& item, TCollectionChangedAction action) { fReports.emplace_back(item, action); });
};

TEST_F(TConcurrentListTest, EveryWayOfAddingReportsEachItemInOrder) {
  EXPECT_EQ(fList->Add(1), 0);
  EXPECT_EQ(fList->Add(2), 1);
  fList->Insert(0, 0);
  // Position 3 equals the count at this point, so the range is appended. The next call inserts 3
  // and 4 at the same position and pushes 5 and 6 back, while the reports keep the order of the
  // calls.
  fList->InsertRange(3, {5, 6});
  fList->InsertRange(3, {3, 4});
  fList->AddRange(New<TDeletionSafeEnumerator<int>>(std::vector<int>{7, 8}));
  EXPECT_EQ(Items(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(fList->GetCount(), 9);
  EXPECT_EQ(fReports, (std::vector<TReport>{{1, caAdded},
                                            {2, caAdded},
                                            {0, caAdded},
                                            {5, caAdded},
                                            {6, caAdded},
                                            {3, caAdded},
                                            {4, caAdded},
                                            {7, caAdded},
                                            {8, caAdded}}));
}

TEST_F(TConcurrentListTest, AddRangeOfItselfAppendsAndReportsWhatItAppended) {
  Fill({1, 2});
  // The source is the list being extended, so its items have to be fixed before the append;
  // reading them live would keep meeting the new ones. Two items go in and two are reported.
  fList->AddRange(fList);
  EXPECT_EQ(Items(), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(fReports, (std::vector<TReport>{{1, caAdded}, {2, caAdded}}));
  EXPECT_THROW(fList->AddRange(nullptr), EArgumentNilException);
}

TEST_F(TConcurrentListTest, RemoveTakesTheFirstEqualItemAndReportsOnlyARemoval) {
  Fill({1, 2, 1});
  // Remove answers the position the item had, or -1 without a report when there is none. The
  // second 1 stays.
  EXPECT_EQ(fList->Remove(1), 0);
  EXPECT_EQ(fList->Remove(9), -1);
  EXPECT_EQ(Items(), (std::vector<int>{2, 1}));
  EXPECT_EQ(fReports, (std::vector<TReport>{{1, caRemoved}}));
}

TEST_F(TConcurrentListTest, DeleteReportsTheRemovedItem) {
  Fill({1, 2, 3});
  fList->Delete(1);
  EXPECT_EQ(Items(), (std::vector<int>{1, 3}));
  EXPECT_EQ(fReports, (std::vector<TReport>{{2, caRemoved}}));
}

TEST_F(TConcurrentListTest, DeleteRangeRemovesTheSmallerOfCountAndListSizeOrNothing) {
  struct TCase {
    int index;
    int count;
    std::vector<int> remaining;
    std::vector<int> reported;
    bool raises;
  };
  // The number to remove is the smaller of count and list size. If it is zero nothing happens,
  // whatever the index; otherwise the index and the whole stretch must lie inside the list. For
  // (2, 3) that is 3 items from position 2, which would need position 4 of a list ending at 3, so
  // nothing is removed.
  const TCase cases[] = {
      {0, 10, {}, {1, 2, 3, 4}, false},  // count beyond the end: all
      {1, 2, {1, 4}, {2, 3}, false},     // inside the list
      {2, 3, {1, 2, 3, 4}, {}, true},    // would reach past the end: nothing
      {3, 4, {1, 2, 3, 4}, {}, true},    // min(4, Count) = 4 items from position 3
      {1, 0, {1, 2, 3, 4}, {}, false},   // no item to remove
      {9, 0, {1, 2, 3, 4}, {}, false},   // no item to remove, so no position check
      {-1, 2, {1, 2, 3, 4}, {}, true},   // before the start
      {4, 1, {1, 2, 3, 4}, {}, true},    // at the end
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message() << "DeleteRange(" << test.index << ", " << test.count << ")");
    // The list still holds what the previous case left. The removals reported by this Clear are
    // discarded by Fill.
    fList->Clear();
    Fill({1, 2, 3, 4});
    if (test.raises)
      EXPECT_THROW(fList->DeleteRange(test.index, test.count), EArgumentOutOfRangeException);
    else
      fList->DeleteRange(test.index, test.count);
    EXPECT_EQ(Items(), test.remaining);
    EXPECT_EQ(fList->GetCount(), static_cast<int>(test.remaining.size()));
    std::vector<TReport> expected;
    for (int item : test.reported) expected.emplace_back(item, caRemoved);
    EXPECT_EQ(fReports, expected);
  }
}

TEST_F(TConcurrentListTest, ClearReportsEveryItemFirstToLast) {
  // Clearing an empty list reports nothing at all.
  fList->Clear();
  EXPECT_TRUE(fReports.empty());
  Fill({1, 2, 3});
  fList->Clear();
  EXPECT_EQ(fList->GetCount(), 0);
  EXPECT_EQ(fReports, (std::vector<TReport>{{1, caRemoved}, {2, caRemoved}, {3, caRemoved}}));
}

TEST_F(TConcurrentListTest, PositionsOutsideTheListRaiseAndChangeNothing) {
  Fill({1, 2, 3, 4});
  // Insert and InsertRange accept positions 0 to 4 in this list of four, the other operations 0 to
  // 3, so each bad position lies just outside its own range.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"GetItem(-1)", [&] { (void)fList->GetItem(-1); }},
      {"GetItem(4)", [&] { (void)fList->GetItem(4); }},
      {"SetItem(4)", [&] { fList->SetItem(4, 9); }},
      {"Delete(4)", [&] { fList->Delete(4); }},
      {"Delete(-1)", [&] { fList->Delete(-1); }},
      {"Insert(5)", [&] { fList->Insert(5, 9); }},
      {"Insert(-1)", [&] { fList->Insert(-1, 9); }},
      {"InsertRange(5)", [&] { fList->InsertRange(5, {9}); }},
  };
  for (const auto& [name, operation] : operations) {
    // Adds the operation's name to a failure message, as the loop body is the same for each of
    // them.
    SCOPED_TRACE(name);
    EXPECT_THROW(operation(), EArgumentOutOfRangeException);
    EXPECT_EQ(Items(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(fReports.empty());
  }
  // Insert may append; the list stays usable after the errors.
  fList->Insert(4, 5);
  EXPECT_EQ(fList->Last(), 5);
}

TEST_F(TConcurrentListTest, IndexErrorsNameThePositionAndTheValidRange) {
  Fill({1, 2, 3, 4});
  const auto messageOf = [](const std::function<void()>& operation) {
    try {
      operation();
    } catch (const EArgumentOutOfRangeException& error) {
      return error.Message();
    }
    // Reached when nothing was raised, so a missing exception shows up as a text mismatch.
    return std::string("no error");
  };
  EXPECT_EQ(messageOf([&] { (void)fList->GetItem(7); }),
            "List index out of bounds (7).  TConcurrentList<int> range is 0..3");
  // The message names the last position the range would need, 2 + 3 - 1 = 4, and not the starting
  // index.
  EXPECT_EQ(messageOf([&] { fList->DeleteRange(2, 3); }),
            "List index out of bounds (4).  TConcurrentList<int> range is 0..3");
  fList->Clear();
  // On an empty list First asks for position 0 and Last for count - 1 = -1, and the printed range
  // becomes 0..-1.
  EXPECT_EQ(messageOf([&] { (void)fList->First(); }),
            "List index out of bounds (0).  TConcurrentList<int> range is 0..-1");
  EXPECT_EQ(messageOf([&] { (void)fList->Last(); }),
            "List index out of bounds (-1).  TConcurrentList<int> range is 0..-1");
}

TEST_F(TConcurrentListTest, SetItemAndSortAreSilentReverseReportsOneReset) {
  Fill({2, 3, 1});
  fList->SetItem(0, 4);
  // A null comparison selects the list's default order. The list was 4, 3, 1 after SetItem.
  fList->Sort(nullptr);
  EXPECT_EQ(Items(), (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(fReports.empty());
  fList->Reverse();
  EXPECT_EQ(Items(), (std::vector<int>{4, 3, 1}));
  // The reset is a single report whose item is 0, which is not in the list; a handler should look
  // at the action and not at the item.
  EXPECT_EQ(fReports, (std::vector<TReport>{{0, caReseted}}));
}

TEST_F(TConcurrentListTest, QueriesFindTheFirstAndLastEqualItem) {
  Fill({5, 6, 5, 7});
  EXPECT_EQ(fList->IndexOf(5), 0);
  EXPECT_EQ(fList->LastIndexOf(5), 2);
  EXPECT_EQ(fList->IndexOf(8), -1);
  EXPECT_EQ(fList->LastIndexOf(8), -1);
  EXPECT_TRUE(fList->Contains(7));
  EXPECT_FALSE(fList->Contains(8));
  EXPECT_EQ(fList->First(), 5);
  EXPECT_EQ(fList->Last(), 7);
  EXPECT_EQ(fList->GetItem(1), 6);
}

TEST_F(TConcurrentListTest, DisposeEmptiesTheListSilentlyAndForGood) {
  Fill({1, 2, 3});
  fList->Dispose();
  EXPECT_EQ(fList->GetCount(), 0);
  // The list still takes items after Dispose, but the handler is gone for good, so neither this
  // Add nor the Clear is reported.
  fList->Add(4);
  fList->Clear();
  EXPECT_TRUE(fReports.empty());
}

TEST(TConcurrentListHandlerTest, AHandlerErrorComesAfterTheChangeAndSkipsTheOtherReports) {
  int calls = 0;
  const auto list = New<TConcurrentList<int>>([&calls](const int&, TCollectionChangedAction) {
    ++calls;
    throw EInvalidOperation("handler");
  });
  // All three items are in the list before the first report. The handler throws on that one, so
  // the reports for 2 and 3 are never made, yet the insertion stands.
  EXPECT_THROW(list->InsertRange(0, {1, 2, 3}), EInvalidOperation);
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_THROW(list->Clear(), EInvalidOperation);
  EXPECT_EQ(list->GetCount(), 0);
  // One call came from InsertRange and one from Clear, each ending at its first report.
  EXPECT_EQ(calls, 2);
}

TEST(TConcurrentListHandlerTest, AHandlerMayChangeTheListItReportsFor) {
  const auto list = New<TConcurrentList<int>>(nullptr);
  const auto reentrant = New<TConcurrentList<int>>([&list](const int& item, TCollectionChangedAction action) {
    if (action == TCollectionChangedAction::caAdded) list->Add(item);
  });
  list->Add(0);  // keeps the other list alive in the capture
  reentrant->Add(1);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{0, 1}));

  std::shared_ptr<TConcurrentList<int>> self;
  // self is still empty when the lambda is created, so it is captured by reference; a copy would
  // stay null. Adding 1 makes the handler add 2, then 3, where the limit stops the recursion. This
  // works only if the handler runs without the list's lock held.
  self = New<TConcurrentList<int>>([&self](const int& item, TCollectionChangedAction action) {
    if (action == TCollectionChangedAction::caAdded && item < 3) self->Add(item + 1);
  });
  self->Add(1);
  EXPECT_EQ(self->ToArray(), (std::vector<int>{1, 2, 3}));
}

TEST(TConcurrentListCreationTest, ComparisonGivesEqualityAndDefaultOrder) {
  // Equal when equal in amount; ordered by amount.
  const auto byAmount = [](const int& left, const int& right) { return std::abs(left) - std::abs(right); };
  const auto list = TConcurrentList<int>::CreateList(byAmount, 16);
  list->InsertRange(0, {-3, 1, -2});
  // The comparison returns 0 for 3 and -3, so the search finds -3 at position 0. In the same way
  // Remove(2) takes out -2 at position 2.
  EXPECT_EQ(list->IndexOf(3), 0);
  EXPECT_EQ(list->Remove(2), 2);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{-3, 1}));
  // Null falls back on the comparison given at creation: amounts 1 and 3 give 1, -3, where plain
  // integer order would give -3, 1.
  Supports<ISortable<int>>(list)->Sort(nullptr);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{1, -3}));
}

TEST(TConcurrentListCreationTest, InterfaceItemsAreTheSameOnlyWhenTheSameObject) {
  const auto list = TConcurrentList<std::shared_ptr<std::string>>::CreateList();
  const auto first = std::make_shared<std::string>("x");
  list->Add(first);
  // Two shared pointers are equal when they point to the same object, so an equal string in
  // another object is not found.
  EXPECT_EQ(list->IndexOf(std::make_shared<std::string>("x")), -1);
  EXPECT_EQ(list->IndexOf(first), 0);
}

TEST(TConcurrentListCreationTest, DestructionReleasesEveryItemWithoutReporting) {
  int reports = 0;
  auto item = std::make_shared<int>(1);
  const std::weak_ptr<int> watched = item;
  {
    const auto list = New<TConcurrentList<std::shared_ptr<int>>>(
        [&reports](const std::shared_ptr<int>&, TCollectionChangedAction) { ++reports; });
    list->Add(std::move(item));
    // Forgets the report of the Add, so that a later count above zero could only come from the
    // destruction.
    reports = 0;
  }
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(reports, 0);
}

class TListWithoutFactory : public TBaseConcurrentList<int> {
 public:
  TListWithoutFactory() {}

 protected:
  void Notify(const int&, TCollectionChangedAction) override {}
};

TEST(TConcurrentListCreationTest, TheBaseRefusesConstructionWithoutComparisonAndCapacity) {
  try {
    New<TListWithoutFactory>();
    // Runs only if the constructor returned, which would mean that the base had accepted the
    // missing arguments.
    FAIL() << "constructed";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_EQ(error.Message(),
              "TBaseConcurrentList<T>.Create is not supported. Please use factory method CreateList.");
  }
}

TEST(TConcurrentListSnapshotTest, AnEnumerationBegunBeforeAClearYieldsEveryItem) {
  const auto list = TConcurrentList<int>::CreateList();
  list->InsertRange(0, {1, 2, 3});
  const auto enumerator = list->GetEnumerator();
  // The enumerator already holds its own three items, so neither this Clear nor the 4 added
  // afterwards shows up in it.
  list->Clear();
  list->Add(4);
  std::vector<int> seen;
  for (int item : *enumerator) seen.push_back(item);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

// Writers append their own rising numbers while readers take snapshots: every
// snapshot must show each writer's items as a gap-free prefix in order.
TEST(TConcurrentListThreadsTest, SnapshotsAreConsistentWhileWritersAppend) {
  constexpr int kWriters = 6;
  constexpr int kReaders = 2;
  constexpr int kItemsPerWriter = 400;
  std::atomic<int> reports{0};
  const auto list = New<TConcurrentList<int>>([&reports](const int&, TCollectionChangedAction action) {
    if (action == TCollectionChangedAction::caAdded) reports.fetch_add(1);
  });
  std::atomic<int> writersDone{0};
  testing::RunConcurrently(kWriters + kReaders, [&](int thread) {
    if (thread < kWriters) {
      for (int i = 0; i < kItemsPerWriter; ++i) {
        // Even numbers go to the end and odd ones to the front, so positions in the list do not
        // follow the numbers. With 400 items per writer, a step of 100000 keeps the writers'
        // numbers apart.
        if (i % 2 == 0)
          list->Add(thread * 100000 + i);
        else
          list->InsertRange(0, {thread * 100000 + i});
      }
      writersDone.fetch_add(1);
      return;
    }
    // Readers keep checking until the last writer is done; thread 6 copies with ToArray, thread 7
    // enumerates.
    while (writersDone.load() < kWriters) {
      std::vector<int> snapshot;
      if (thread % 2 == 0)
        snapshot = list->ToArray();
      else
        for (int item : *list) snapshot.push_back(item);
      std::vector<std::set<int>> perWriter(kWriters);
      // Division recovers the writer and the remainder its running number: 300007 is number 7 of
      // writer 3. The set puts the numbers in order.
      for (int item : snapshot) perWriter[static_cast<std::size_t>(item / 100000)].insert(item % 100000);
      for (const auto& seen : perWriter) {
        if (seen.empty()) continue;
        // Numbers start at 0, so without a gap the largest equals the size minus one. If 1 were
        // missing from 0, 1, 2, the largest would be 2 but the size minus one only 1.
        ASSERT_EQ(*seen.rbegin(), static_cast<int>(seen.size()) - 1) << "a writer's item is missing";
      }
    }
  });
  // 6 * 400 = 2400 items, each reported as added exactly once.
  EXPECT_EQ(list->GetCount(), kWriters * kItemsPerWriter);
  EXPECT_EQ(reports.load(), kWriters * kItemsPerWriter);
}

// Each thread adds its own items and removes them again, while others query
// and delete from the front; in the end every added item was reported removed.
TEST(TConcurrentListThreadsTest, AddsAndRemovesBalanceOut) {
  constexpr int kThreads = 8;
  constexpr int kItemsPerThread = 300;
  std::atomic<int> added{0};
  std::atomic<int> removed{0};
  const auto list = New<TConcurrentList<int>>([&](const int&, TCollectionChangedAction action) {
    (action == TCollectionChangedAction::caAdded ? added : removed).fetch_add(1);
  });
  testing::RunConcurrently(kThreads, [&](int thread) {
    for (int i = 0; i < kItemsPerThread; ++i) {
      // Unique over all threads, since i stays below 1000, so Remove cannot take another thread's
      // item.
      const int item = thread * 1000 + i;
      list->Add(item);
      if (thread == 0 && i % 10 == 0) {
        // The item at the front may belong to any thread, and it may be the only one left, in
        // which case First raises because the list is empty.
        try {
          list->DeleteRange(0, 1);  // may race with the others' removals
          (void)list->First();
        } catch (const EArgumentOutOfRangeException&) {
        }
      }
      (void)list->Contains(item);
      (void)list->LastIndexOf(item);
      // Thread 0 may have deleted this item already. Remove then finds nothing and reports
      // nothing, so each item is still counted as removed once.
      list->Remove(item);
    }
  });
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_TRUE(list->ToArray().empty());
  EXPECT_EQ(added.load(), kThreads * kItemsPerThread);
  EXPECT_EQ(removed.load(), added.load());
}

}  // namespace
}  // namespace qel
