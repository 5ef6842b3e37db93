/*
 * Checks what observers of the thread-safe list hear about its changes: which items and
 * operations, what state the list is in while they run, how batches arrive, and what is left after
 * disposal or leaving. The fixture fills its list with 1, 2, 3 and subscribes its recorder only
 * afterwards, so the recorder's log begins with the test's own change. The table of cases builds a
 * fresh list for each row instead, because a change would otherwise carry over into the next row.
 */
#include "core/containers/ObservableConcurrentList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/containers/ContainersTesting.h"
#include "core/containers/DeletionSafeEnumerator.h"

namespace qel {
namespace {

using testing::TRecordingObserver;
using THeardItems = std::vector<std::pair<int, TElementOperation>>;
constexpr auto kListAdd = TElementOperation::tvoAdd;
constexpr auto kListRemove = TElementOperation::tvoRemove;
constexpr auto kListFinished = TElementOperation::tvoFinished;

class ObservableConcurrentListTest : public ::testing::Test {
 protected:
  ObservableConcurrentListTest() {
    for (const int item : {1, 2, 3}) fList->Add(item);
    fList->Subscribe(fObserver);
  }
  // A test's OnUpdate action may hold references to locals of the test body, which are gone by the
  // time the fixture is destroyed. Emptying it here, before the members are released, keeps a
  // later update from calling into them.
  ~ObservableConcurrentListTest() override { fObserver->OnUpdate = nullptr; }

  // CreateList answers the list interface; the cast recovers the class that also takes observers.
  const std::shared_ptr<TObservableConcurrentList<int>> fList =
      std::dynamic_pointer_cast<TObservableConcurrentList<int>>(TObservableConcurrentList<int>::CreateList());
  const std::shared_ptr<TRecordingObserver<int>> fObserver = New<TRecordingObserver<int>>();
};

TEST_F(ObservableConcurrentListTest, EachChangeReachesTheObserversAsTheElementOperationOfItsKind) {
  struct TCase {
    std::string Name;
    std::function<void(IConcurrentList<int>&)> Change;
    THeardItems Heard;
  };
  // Each row starts from 1, 2, 3. Removals report the item and not its index: Delete(0) is heard
  // as 1, DeleteRange(1, 2) as 2 and 3. A change that touches no item is silent. Reverse concerns
  // no single item, so it is heard once, with the value 0 and the finished operation. SetItem is
  // expected to be heard not at all.
  const std::vector<TCase> cases = {
      {"Add", [](auto& list) { list.Add(4); }, {{4, kListAdd}}},
      {"Insert", [](auto& list) { list.Insert(0, 4); }, {{4, kListAdd}}},
      {"InsertRange", [](auto& list) { list.InsertRange(1, {7, 8}); }, {{7, kListAdd}, {8, kListAdd}}},
      {"AddRange of an array", [](auto& list) { list.AddRange(std::vector<int>{7, 8}); },
       {{7, kListAdd}, {8, kListAdd}}},
      {"AddRange of an enumerable",
       [](auto& list) { list.AddRange(New<TDeletionSafeEnumerator<int>>(std::vector<int>{7, 8})); },
       {{7, kListAdd}, {8, kListAdd}}},
      {"AddRange of nothing", [](auto& list) { list.AddRange(std::vector<int>{}); }, {}},
      {"Remove", [](auto& list) { (void)list.Remove(2); }, {{2, kListRemove}}},
      {"Remove absent", [](auto& list) { (void)list.Remove(9); }, {}},
      {"Delete", [](auto& list) { list.Delete(0); }, {{1, kListRemove}}},
      {"DeleteRange", [](auto& list) { list.DeleteRange(1, 2); }, {{2, kListRemove}, {3, kListRemove}}},
      {"Clear", [](auto& list) { list.Clear(); }, {{1, kListRemove}, {2, kListRemove}, {3, kListRemove}}},
      {"Reverse", [](auto& list) { list.Reverse(); }, {{0, kListFinished}}},
      {"SetItem", [](auto& list) { list.SetItem(0, 5); }, {}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const auto list = TObservableConcurrentList<int>::CreateList();
    for (const int item : {1, 2, 3}) list->Add(item);
    const auto observer = New<TRecordingObserver<int>>();
    std::dynamic_pointer_cast<IObservable<int>>(list)->Subscribe(observer);
    testCase.Change(*list);
    EXPECT_EQ(observer->Heard(), testCase.Heard);
  }
}

TEST_F(ObservableConcurrentListTest, ObserversRunAfterTheChangeWithTheLockReleased) {
  std::vector<bool> readable;
  std::vector<int> seenCounts;
  fObserver->OnUpdate = [&](int, TElementOperation) {
    // The read runs on a second thread because a lock still held for the change by the notifying
    // thread would keep that reader out.
    readable.push_back(testing::ReadsFromAnotherThread([this] { return fList->ToArray().size(); }));
    seenCounts.push_back(static_cast<int>(fList->ToArray().size()));
  };
  fList->Add(4);
  fList->Delete(0);
  fList->Clear();
  // Five updates arrive: one for the add, one for the delete and three for Clear, which removes 2,
  // 3 and 4. The list is already empty when the first of those three is reported, hence three
  // counts of 0.
  EXPECT_EQ(readable, std::vector<bool>(5, true));
  // Each observer sees the list as the change left it.
  EXPECT_EQ(seenCounts, (std::vector<int>{4, 3, 0, 0, 0}));
}

TEST_F(ObservableConcurrentListTest, DisposingEmptiesTheListAndThenLetsGoOfTheObservers) {
  fList->Dispose();
  EXPECT_EQ(fObserver->Heard(), (THeardItems{{1, kListRemove}, {2, kListRemove}, {3, kListRemove}}));
  // Without this the three removals would still be in the log. The disposed list goes on taking
  // items, but its registry is empty, so the add is heard by nobody.
  fObserver->Forget();
  fList->Add(7);
  EXPECT_TRUE(fObserver->Heard().empty());
}

// Records each batch it is given as one entry, and single changes apart.
class TBatchObserver : public TInterfacedObject, public virtual IObserver<int> {
 public:
  // A single change is stored as a list of one, so in Heard it looks the same as a batch of one
  // item.
  void Update(const int& value, TElementOperation operation) override { Heard.push_back({{value}, operation}); }
  void UpdateRange(std::span<const int> values, TElementOperation operation) override {
    // The span only refers to the notifier's memory, so the items are copied to outlast the call.
    Heard.push_back({std::vector<int>(values.begin(), values.end()), operation});
  }

  std::vector<std::pair<std::vector<int>, TElementOperation>> Heard;
};

// Range changes reach an observer that takes batches as one batch each,
// while an observer that does not still hears every item in order.
TEST_F(ObservableConcurrentListTest, RangeChangesArriveAsBatchesOrItemByItem) {
  const auto batches = New<TBatchObserver>();
  fList->Subscribe(batches);
  // The list grows to 1 to 5, then 0 to 5, then 0 to 6. DeleteRange(1, 2) takes out 1 and 2, which
  // leaves 0, 3, 4, 5, 6 for Clear.
  fList->AddRange(std::vector<int>{4, 5});
  fList->InsertRange(0, {0});
  fList->Add(6);
  fList->DeleteRange(1, 2);
  fList->Clear();
  using TBatches = std::vector<std::pair<std::vector<int>, TElementOperation>>;
  EXPECT_EQ(batches->Heard, (TBatches{{{4, 5}, kListAdd},
                                      {{0}, kListAdd},
                                      {{6}, kListAdd},
                                      {{1, 2}, kListRemove},
                                      {{0, 3, 4, 5, 6}, kListRemove}}));
  EXPECT_EQ(fObserver->Heard(), (THeardItems{{4, kListAdd},
                                             {5, kListAdd},
                                             {0, kListAdd},
                                             {6, kListAdd},
                                             {1, kListRemove},
                                             {2, kListRemove},
                                             {0, kListRemove},
                                             {3, kListRemove},
                                             {4, kListRemove},
                                             {5, kListRemove},
                                             {6, kListRemove}}));
}

TEST_F(ObservableConcurrentListTest, AnObserverSubscribedTwiceHearsEachChangeOnceAndNothingAfterLeaving) {
  // The fixture has subscribed this observer already. The registry is a set of pointers, so a
  // single Unsubscribe ends both subscriptions.
  fList->Subscribe(fObserver);
  fList->Add(4);
  fList->Unsubscribe(fObserver);
  fList->Add(5);
  EXPECT_EQ(fObserver->Heard(), (THeardItems{{4, kListAdd}}));
}

}  // namespace
}  // namespace qel
