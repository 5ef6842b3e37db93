#include "core/containers/ObservableConcurrentList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/containers/ContainersTesting.h"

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
  ~ObservableConcurrentListTest() override { fObserver->OnUpdate = nullptr; }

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
  const std::vector<TCase> cases = {
      {"Add", [](auto& list) { list.Add(4); }, {{4, kListAdd}}},
      {"Insert", [](auto& list) { list.Insert(0, 4); }, {{4, kListAdd}}},
      {"InsertRange", [](auto& list) { list.InsertRange(1, {7, 8}); }, {{7, kListAdd}, {8, kListAdd}}},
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
    readable.push_back(testing::ReadsFromAnotherThread([this] { return fList->ToArray().size(); }));
    seenCounts.push_back(static_cast<int>(fList->ToArray().size()));
  };
  fList->Add(4);
  fList->Delete(0);
  fList->Clear();
  EXPECT_EQ(readable, std::vector<bool>(5, true));
  // Each observer sees the list as the change left it.
  EXPECT_EQ(seenCounts, (std::vector<int>{4, 3, 0, 0, 0}));
}

TEST_F(ObservableConcurrentListTest, DisposingEmptiesTheListAndThenLetsGoOfTheObservers) {
  fList->Dispose();
  EXPECT_EQ(fObserver->Heard(), (THeardItems{{1, kListRemove}, {2, kListRemove}, {3, kListRemove}}));
  fObserver->Forget();
  fList->Add(7);
  EXPECT_TRUE(fObserver->Heard().empty());
}

TEST_F(ObservableConcurrentListTest, AnObserverSubscribedTwiceHearsEachChangeOnceAndNothingAfterLeaving) {
  fList->Subscribe(fObserver);
  fList->Add(4);
  fList->Unsubscribe(fObserver);
  fList->Add(5);
  EXPECT_EQ(fObserver->Heard(), (THeardItems{{4, kListAdd}}));
}

}  // namespace
}  // namespace qel
