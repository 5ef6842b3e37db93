/*
 * Drives the result list and compares its contents with what two kinds of recording observers
 * heard, one told objects and one told indexes. The fixture supplies numbered items and an object
 * observer, which MakeList subscribes. Tests of hits kept by place create the list themselves and
 * subscribe a TRangeRecorder, so that the hits stay without objects until asked for. The hit
 * sources count what they make, which shows whether an object was made too early.
 */
#include "model/search/SearchResultList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

// Makes a new object on each call, even for the same number. The lists here have no comparison and
// find items by object, so a test that needs an item again keeps it or takes it from Nth.
PHierarchicalObject ResultItem(int pNumber) {
  return New<TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/" + std::to_string(pNumber),
                                    std::weak_ptr<IHierarchicalRoot>());
}

class SearchResultListTest : public ::testing::Test {
 protected:
  SearchResultListTest() {
    for (int number = 1; number <= 10; ++number) fItems.push_back(ResultItem(number));
  }
  // OnUpdate may refer to locals of the test body, which are gone by now, while Dispose still
  // reports the remaining items; so it is taken off first.
  ~SearchResultListTest() override {
    fObserver->OnUpdate = nullptr;
    if (fList) fList->Dispose();
  }

  // A new result list with the first pCount items, observed from now on.
  std::shared_ptr<TSearchResultList> MakeList(int pCount) {
    // The items go in before fObserver subscribes, so it does not hear them. Afterwards the list
    // has an object observer and no longer keeps hits compact.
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

// The second Clear finds no items and so reports nothing, and Sort tells only range observers, of
// which this list has none.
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
    // ToArray needs the shared lock, so a read from another thread can succeed during a report
    // only if DeleteMatching has let the exclusive lock go.
    readableDuringReports.push_back(testing::ReadsFromAnotherThread([&] { return list->ToArray().size(); }));
  };
  list->DeleteMatching([&](const PHierarchicalObject& item) { return item == Nth(2) || item == Nth(5); }, progress);
  // The walk starts at item 10, so 5 is heard before 2. The progress reaches 10 because it steps
  // for each index visited, matching or not.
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
          // The cancel falls inside the third test, on item 8, and the list looks for it only
          // before the next one, so 8 is still removed. With 0 the comparison never holds, as
          // tests is at least 1 here.
          if (++tests == testCase.CancelAfterTests) progress->Cancel();
          return item != Nth(10);
        },
        progress);
    THeardResults expected;
    for (const int number : testCase.Removed) expected.emplace_back(Nth(number), kResultRemove);
    EXPECT_EQ(fObserver->Heard(), expected);
    EXPECT_EQ(list->GetCount(), 10 - static_cast<int>(testCase.Removed.size()));
    EXPECT_EQ(tests, testCase.CancelAfterTests);
    // The next round overwrites fList, so the destructor would dispose only the last of these
    // lists.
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
  // This root is there before the list, so AfterConstruction finds it on its walk; the other joins
  // later and is followed through the collection's report.
  const auto before = roots.Join("/before");
  const auto list = MakeList(1);
  const auto after = roots.Join("/after");
  // Nth(5) is not in the list, which holds only item 1: a change is passed on without looking the
  // item up.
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

  // Dispose reports the item still held; after it the root that stayed in the collection is no
  // longer followed either.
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
    // Made without the fixture's fList, which would hold the list past the block and keep weak
    // from expiring.
    const auto list = TSearchResultList::CreateList();
    list->Add(Nth(1));
    weak = list;
  }
  EXPECT_TRUE(weak.expired());
  // The root copes with the follower of a list that is gone.
  root->Notify(Nth(1), kResultChanged);
}

// Eight threads add 200 items each, so 1600 reports are due. The threads use the same numbers, but
// their objects differ, so Contains looks for that very object.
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


// Makes "/hits/<position>" for each hit and counts what it made.
class TListHitSource final : public ISearchHitSource {
 public:
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    fMade.fetch_add(1);
    return New<TFakeBareResultObject>(THierarchicalObjectType::htFile, "/hits/" + std::to_string(pPosition),
                                      std::weak_ptr<IHierarchicalRoot>());
  }
  [[nodiscard]] int Made() const { return fMade.load(); }

 private:
  mutable std::atomic<int> fMade{0};
};

// Follows a list by index and writes down what it heard.
class TRangeRecorder final : public TInterfacedObject,
                             public virtual IObserver<PHierarchicalObject>,
                             public virtual ISearchResultRangeObserver {
 public:
  // Subscribe takes an IObserver, so the interface is needed even by an observer told indexes. The
  // list calls this one only for tvoChanged; its own additions and removals arrive as ranges.
  void Update(const PHierarchicalObject& /*pValue*/, TElementOperation pOperation) override {
    Heard.push_back("update " + std::to_string(static_cast<int>(pOperation)));
  }
  void RangeAdded(int pFirst, int pCount) override {
    Heard.push_back("added " + std::to_string(pFirst) + "+" + std::to_string(pCount));
  }
  void RangeRemoved(std::span<const int> pFormerIndexes) override {
    std::string text = "removed";
    for (const int index : pFormerIndexes) text += " " + std::to_string(index);
    Heard.push_back(text);
  }
  void RangeReset() override { Heard.push_back("reset"); }

  std::vector<std::string> Heard;
};

// ToArray makes the objects of hits kept by place, so a check that nothing was made has to come
// before this call.
std::vector<std::string> ListPaths(const IResultList& pList) {
  std::vector<std::string> paths;
  for (const auto& item : pList.ToArray()) paths.push_back(item->GetFullPath());
  return paths;
}

TEST_F(SearchResultListTest, HitsAddedByPlaceGetTheirObjectsOnlyWhenAskedAndKeepThemWhileHeld) {
  fList = std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
  const auto byIndex = New<TRangeRecorder>();
  fList->Subscribe(byIndex);
  ASSERT_TRUE(fList->KeepsHitsCompact());
  const auto source = std::make_shared<TListHitSource>();
  const std::vector<std::uint32_t> first{10, 11, 12};
  const std::vector<std::uint32_t> second{13};
  fList->AddHits(source, first);
  fList->Add(Nth(1));
  fList->AddHits(source, second);
  EXPECT_EQ(source->Made(), 0);
  EXPECT_EQ(fList->GetCount(), 5);
  EXPECT_EQ(byIndex->Heard, (std::vector<std::string>{"added 0+3", "added 3+1", "added 4+1"}));

  const PHierarchicalObject shown = fList->GetItem(1);
  EXPECT_EQ(shown->GetFullPath(), "/hits/11");
  // While shown is held, asking again answers the same object, and IndexOf can trace it back to
  // its place.
  EXPECT_EQ(fList->GetItem(1), shown);
  EXPECT_EQ(fList->IndexOf(shown), 1);
  EXPECT_TRUE(fList->Contains(shown));
  EXPECT_EQ(fList->IndexOf(Nth(1)), 3);
  EXPECT_EQ(fList->IndexOf(ResultItem(11)), -1);
  EXPECT_EQ(ListPaths(*fList), (std::vector<std::string>{"/hits/10", "/hits/11", "/hits/12", "/data/1", "/hits/13"}));

  byIndex->Heard.clear();
  EXPECT_EQ(fList->Remove(shown), 1);
  // After the removal of index 1 the list is /hits/10, /hits/12, /data/1, /hits/13. All but index
  // 1 match, heard from the end as 3 2 0.
  fList->DeleteMatching([](const PHierarchicalObject& item) { return item->GetFullPath() != "/hits/12"; }, nullptr);
  EXPECT_EQ(ListPaths(*fList), (std::vector<std::string>{"/hits/12"}));
  fList->Clear();
  EXPECT_EQ(fList->GetCount(), 0);
  EXPECT_EQ(byIndex->Heard, (std::vector<std::string>{"removed 1", "removed 3 2 0", "reset"}));
}

// The same AddHits behaves in two ways here. With fObserver subscribed it makes two objects and
// stores them, so GetItem makes no more; once the observer has left, the next two hits are kept by
// place and the count stays at 2.
TEST_F(SearchResultListTest, WhileAnObserverWantsObjectsHitsAddedByPlaceAreMadeAndHeardAsObjects) {
  const auto list = MakeList(0);
  ASSERT_FALSE(list->KeepsHitsCompact());
  const auto source = std::make_shared<TListHitSource>();
  const std::vector<std::uint32_t> positions{1, 2};
  list->AddHits(source, positions);
  EXPECT_EQ(source->Made(), 2);
  const auto heard = fObserver->Heard();
  ASSERT_EQ(heard.size(), 2U);
  EXPECT_EQ(heard[0], std::make_pair(list->GetItem(0), kResultAdd));
  EXPECT_EQ(heard[1], std::make_pair(list->GetItem(1), kResultAdd));
  EXPECT_EQ(source->Made(), 2) << "the list keeps the objects it reported";

  list->Unsubscribe(fObserver);
  EXPECT_TRUE(list->KeepsHitsCompact());
  list->AddHits(source, positions);
  EXPECT_EQ(source->Made(), 2);
}

// Positions 3, 1, 2 sort to the old indexes 1, 2, 0, and reversing then gives 3, 2, 1. Each call
// is heard as one reset, however many items moved.
TEST_F(SearchResultListTest, SortingAndReversingHitsKeptByPlaceReorderThemAndTellRangeObserversOnce) {
  fList = std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
  const auto byIndex = New<TRangeRecorder>();
  fList->Subscribe(byIndex);
  const auto source = std::make_shared<TListHitSource>();
  const std::vector<std::uint32_t> positions{3, 1, 2};
  fList->AddHits(source, positions);
  byIndex->Heard.clear();
  fList->Sort([](const PHierarchicalObject& left, const PHierarchicalObject& right) {
    return left->GetFullPath().compare(right->GetFullPath());
  });
  EXPECT_EQ(ListPaths(*fList), (std::vector<std::string>{"/hits/1", "/hits/2", "/hits/3"}));
  fList->Reverse();
  EXPECT_EQ(ListPaths(*fList), (std::vector<std::string>{"/hits/3", "/hits/2", "/hits/1"}));
  EXPECT_EQ(byIndex->Heard, (std::vector<std::string>{"reset", "reset"}));
}

TEST_F(SearchResultListTest, InsertingReplacingAndDeletingAmongHitsKeptByPlaceKeepTheOrderAndTellIndexes) {
  fList = std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
  const auto byIndex = New<TRangeRecorder>();
  fList->Subscribe(byIndex);
  const auto source = std::make_shared<TListHitSource>();
  const std::vector<std::uint32_t> positions{0, 1, 2, 3};
  fList->AddHits(source, positions);
  byIndex->Heard.clear();
  // Among /hits/0 to /hits/3 the insert puts /data/1 at index 1; the two items put in front move
  // it to index 3, where SetItem replaces it by /data/4.
  fList->Insert(1, Nth(1));
  fList->InsertRange(0, {Nth(2), Nth(3)});
  fList->SetItem(3, Nth(4));
  EXPECT_EQ(ListPaths(*fList),
            (std::vector<std::string>{"/data/2", "/data/3", "/hits/0", "/data/4", "/hits/1", "/hits/2", "/hits/3"}));
  // Index 4 is /hits/1; indexes 1 and 2 are then /data/3 and /hits/0. SetItem leaves no line in
  // Heard, as replacing is not reported.
  fList->Delete(4);
  fList->DeleteRange(1, 2);
  EXPECT_EQ(ListPaths(*fList), (std::vector<std::string>{"/data/2", "/data/4", "/hits/2", "/hits/3"}));
  EXPECT_EQ(fList->First()->GetFullPath(), "/data/2");
  EXPECT_EQ(fList->Last()->GetFullPath(), "/hits/3");
  EXPECT_EQ(byIndex->Heard, (std::vector<std::string>{"added 1+1", "added 0+2", "removed 4", "removed 2 1"}));
  EXPECT_THROW((void)fList->GetItem(4), std::exception);
}

// Tells each hit's entry: the position's number as its name under parent 7.
class TEntryHitSource final : public ISearchHitSource {
 public:
  // Names exist for positions 0 to 9; Entry indexes them unchecked, so a test must stay in that
  // range.
  TEntryHitSource() {
    for (int position = 0; position < 10; ++position) fNames.push_back(std::to_string(position));
  }
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    fMade.fetch_add(1);
    // Position 2 becomes /data/102, which keeps the paths apart from those of the fixture's items
    // 1 to 10.
    return ResultItem(100 + static_cast<int>(pPosition));
  }
  [[nodiscard]] std::optional<TSearchHitEntry> Entry(std::uint32_t pPosition) const override {
    return TSearchHitEntry{nullptr, 7, fNames[pPosition]};
  }
  [[nodiscard]] int Made() const { return fMade.load(); }

 private:
  std::vector<std::string> fNames;
  mutable std::atomic<int> fMade{0};
};

TEST_F(SearchResultListTest, DeletingByEntryTestsHitsKeptByPlaceWithoutMakingTheirObjects) {
  fList = std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
  const auto byIndex = New<TRangeRecorder>();
  fList->Subscribe(byIndex);
  const auto source = std::make_shared<TEntryHitSource>();
  const std::vector<std::uint32_t> positions{1, 2, 3};
  fList->AddHits(source, positions);
  fList->Add(Nth(1));
  fList->Add(Nth(2));
  byIndex->Heard.clear();
  // The two conditions split the work: entries named 1 and 3 match at indexes 0 and 2, and of the
  // stored objects Nth(2) matches at index 4. Heard from the end, that is 4 2 0, with no object
  // made.
  fList->DeleteMatchingEntries([&](const PHierarchicalObject& item) { return item == Nth(2); },
                               [](const TSearchHitEntry& entry) { return entry.Parent == 7 && entry.Name != "2"; });
  EXPECT_EQ(source->Made(), 0);
  EXPECT_EQ(ListPaths(*fList), (std::vector<std::string>{"/data/102", "/data/1"}));
  EXPECT_EQ(byIndex->Heard, (std::vector<std::string>{"removed 4 2 0"}));

  // An observer that wants objects hears the removed hits as objects.
  fList->Subscribe(fObserver);
  // Left are the hit at position 2 and Nth(1). The entry condition picks the hit, whose object is
  // now made for fObserver; Nth(1) has no entry, goes to the object condition and stays.
  fList->DeleteMatchingEntries([](const PHierarchicalObject&) { return false; },
                               [](const TSearchHitEntry&) { return true; });
  const auto heard = fObserver->Heard();
  ASSERT_EQ(heard.size(), 1U);
  EXPECT_EQ(heard[0].first->GetFullPath(), "/data/102");
  EXPECT_EQ(heard[0].second, kResultRemove);
}

}  // namespace
}  // namespace qel
