#include "model/search/SearchResultList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/containers/ContainersTesting.h"
#include "model/ProgressControl.h"
#include "model/ResultObjectsTesting.h"
#include "model/search/SearchTestRoots.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using testing::TFakeBareResultObject;
using TResultObserver = testing::TRecordingObserver<PHierarchicalObject>;
using THeardResults = std::vector<std::pair<PHierarchicalObject, TElementOperation>>;
constexpr auto kResultAdd = TElementOperation::tvoAdd;
constexpr auto kResultRemove = TElementOperation::tvoRemove;
constexpr auto kResultChanged = TElementOperation::tvoChanged;

PHierarchicalObject ResultItem(int pNumber) {
  return New<TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/" + std::to_string(pNumber),
                                    std::weak_ptr<IHierarchicalRoot>());
}

class SearchResultListTest : public ::testing::Test {
 protected:
  SearchResultListTest() {
    for (int number = 1; number <= 10; ++number) fItems.push_back(ResultItem(number));
  }
  ~SearchResultListTest() override {
    fObserver->OnUpdate = nullptr;
    if (fList) fList->Dispose();
  }

  // A new result list with the first pCount items, observed from now on.
  std::shared_ptr<TSearchResultList> MakeList(int pCount) {
    fList = std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
    for (int index = 0; index < pCount; ++index) fList->Add(fItems[static_cast<std::size_t>(index)]);
    fList->Subscribe(fObserver);
    return fList;
  }
  [[nodiscard]] const PHierarchicalObject& Nth(int pNumber) const { return fItems[static_cast<std::size_t>(pNumber - 1)]; }

  std::vector<PHierarchicalObject> fItems;
  const std::shared_ptr<TResultObserver> fObserver = New<TResultObserver>();
  std::shared_ptr<TSearchResultList> fList;
};

TEST_F(SearchResultListTest, RemovingAnItemTheListDoesNotHoldStillTellsTheObservers) {
  const auto list = MakeList(2);
  const auto stranger = ResultItem(99);
  EXPECT_EQ(list->Remove(stranger), -1);
  EXPECT_EQ(list->Remove(Nth(2)), 1);
  EXPECT_EQ(fObserver->Heard(), (THeardResults{{stranger, kResultRemove}, {Nth(2), kResultRemove}}));
  EXPECT_EQ(list->ToArray(), (std::vector<PHierarchicalObject>{Nth(1)}));
}

TEST_F(SearchResultListTest, ClearingTellsEachItemInListOrderAndAnEmptyListTellsNothing) {
  const auto list = MakeList(3);
  list->Clear();
  EXPECT_EQ(fObserver->Heard(),
            (THeardResults{{Nth(1), kResultRemove}, {Nth(2), kResultRemove}, {Nth(3), kResultRemove}}));
  fObserver->Forget();
  list->Clear();
  list->Sort(nullptr);
  EXPECT_TRUE(fObserver->Heard().empty());
}

TEST_F(SearchResultListTest, DeleteMatchingRemovesFromTheEndInOnePassAndTellsAfterwards) {
  const auto list = MakeList(10);
  const auto progress = New<TDummyProgressControl>();
  std::vector<bool> readableDuringReports;
  fObserver->OnUpdate = [&](const PHierarchicalObject&, TElementOperation) {
    readableDuringReports.push_back(testing::ReadsFromAnotherThread([&] { return list->ToArray().size(); }));
  };
  list->DeleteMatching([&](const PHierarchicalObject& item) { return item == Nth(2) || item == Nth(5); }, progress);
  EXPECT_EQ(fObserver->Heard(), (THeardResults{{Nth(5), kResultRemove}, {Nth(2), kResultRemove}}));
  EXPECT_EQ(readableDuringReports, (std::vector<bool>{true, true}));
  EXPECT_EQ(progress->GetPosition(), 10);
  EXPECT_EQ(list->GetCount(), 8);
  EXPECT_FALSE(list->Contains(Nth(2)));
  EXPECT_TRUE(list->Contains(Nth(3)));
}

TEST_F(SearchResultListTest, DeleteMatchingStopsTestingOnceTheProgressReportsACancel) {
  struct TCase {
    std::string Name;
    int CancelAfterTests;  // 0: cancelled from the start
    std::vector<int> Removed;
  };
  const std::vector<TCase> cases = {
      {"cancelled from the start", 0, {}},
      // Items 10, 9 and 8 are tested; of them 9 and 8 match.
      {"cancelled after three tests", 3, {9, 8}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    fObserver->Forget();
    const auto list = MakeList(10);
    const auto progress = New<TDummyProgressControl>();
    int tests = 0;
    if (testCase.CancelAfterTests == 0) progress->Cancel();
    list->DeleteMatching(
        [&](const PHierarchicalObject& item) {
          if (++tests == testCase.CancelAfterTests) progress->Cancel();
          return item != Nth(10);
        },
        progress);
    THeardResults expected;
    for (const int number : testCase.Removed) expected.emplace_back(Nth(number), kResultRemove);
    EXPECT_EQ(fObserver->Heard(), expected);
    EXPECT_EQ(list->GetCount(), 10 - static_cast<int>(testCase.Removed.size()));
    EXPECT_EQ(tests, testCase.CancelAfterTests);
    list->Dispose();
  }
}

TEST_F(SearchResultListTest, DeleteMatchingWithoutProgressMakesItsOwnAndRemovesEveryMatch) {
  const auto list = MakeList(4);
  list->DeleteMatching([](const PHierarchicalObject&) { return true; }, nullptr);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(fObserver->Heard().size(), 4U);
  EXPECT_EQ(fObserver->Heard().front().first, Nth(4));
}

TEST_F(SearchResultListTest, ChangesReportedByTheContainersRootsReachTheObserversWhileTheRootsBelongToIt) {
  testing::TScopedContainerRoots<> roots;
  const auto before = roots.Join("/before");
  const auto list = MakeList(1);
  const auto after = roots.Join("/after");
  const auto changed = Nth(5);

  before->Notify(changed, kResultChanged);
  after->Notify(changed, kResultChanged);
  // Roots report added and removed objects too, but results enter and leave
  // only through the list.
  after->Notify(changed, kResultAdd);
  after->Notify(changed, kResultRemove);
  EXPECT_EQ(fObserver->Heard(), (THeardResults{{changed, kResultChanged}, {changed, kResultChanged}}));
  EXPECT_EQ(list->GetCount(), 1);

  fObserver->Forget();
  roots.Leave(after);
  after->Notify(changed, kResultChanged);
  EXPECT_TRUE(fObserver->Heard().empty());

  list->Dispose();
  EXPECT_EQ(fObserver->Heard(), (THeardResults{{Nth(1), kResultRemove}}));
  fObserver->Forget();
  before->Notify(changed, kResultChanged);
  EXPECT_TRUE(fObserver->Heard().empty());
}

TEST_F(SearchResultListTest, AListThatFollowsRootsIsFreedWhenNobodyHoldsIt) {
  testing::TScopedContainerRoots<> roots;
  const auto root = roots.Join("/held");
  std::weak_ptr<IResultList> weak;
  {
    const auto list = TSearchResultList::CreateList();
    list->Add(Nth(1));
    weak = list;
  }
  EXPECT_TRUE(weak.expired());
  // The root copes with the follower of a list that is gone.
  root->Notify(Nth(1), kResultChanged);
}

TEST_F(SearchResultListTest, ItemsAddedFromManyThreadsAreEachHeardOnce) {
  const auto list = MakeList(0);
  constexpr int kAddingThreads = 8;
  constexpr int kAddsPerThread = 200;
  testing::RunConcurrently(kAddingThreads, [&](int) {
    for (int index = 0; index < kAddsPerThread; ++index) list->Add(ResultItem(index));
  });
  const auto heard = fObserver->Heard();
  EXPECT_EQ(list->GetCount(), kAddingThreads * kAddsPerThread);
  ASSERT_EQ(heard.size(), static_cast<std::size_t>(kAddingThreads * kAddsPerThread));
  for (const auto& [item, operation] : heard) {
    EXPECT_EQ(operation, kResultAdd);
    EXPECT_TRUE(list->Contains(item));
  }
}

}  // namespace
}  // namespace qel
