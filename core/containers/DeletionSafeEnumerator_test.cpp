/*
 * Checks that the enumerator walks its own copy of a source and starts over once a walk has ended.
 * The sources are vectors, a list, a map and other enumerators, along with empty and null ones.
 * Several tests walk one enumerator twice, which works because the MoveNext that answers false
 * also puts the position back before the first item.
 */
#include "core/containers/DeletionSafeEnumerator.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/containers/DictionaryInterfaces.h"

namespace qel {
namespace {

// Starts after the current position, not necessarily at the first item; the closing false resets
// the enumerator for the next walk.
template <class T>
std::vector<T> Walk(IEnumerator<T>& enumerator) {
  std::vector<T> items;
  while (enumerator.MoveNext()) items.push_back(enumerator.GetCurrent());
  return items;
}

TEST(TDeletionSafeEnumeratorTest, WalkEndsWithFalseAndThenStartsOver) {
  const auto enumerator = New<TDeletionSafeEnumerator<std::string>>(std::vector<std::string>{"a", "b", "c"});
  EXPECT_EQ(enumerator->GetCurrent(), "");  // before the first MoveNext
  EXPECT_EQ(Walk(*enumerator), (std::vector<std::string>{"a", "b", "c"}));
  // The fourth MoveNext raised the index to 3, found no item there and set it back to -1.
  EXPECT_EQ(enumerator->GetCurrent(), "");
  ASSERT_TRUE(enumerator->MoveNext());
  EXPECT_EQ(enumerator->GetCurrent(), "a");
}

TEST(TDeletionSafeEnumeratorTest, CurrentBeforeFirstMoveNextIsTheDefaultValue) {
  EXPECT_EQ(New<TDeletionSafeEnumerator<int>>(std::vector<int>{7})->GetCurrent(), 0);
  const auto item = std::make_shared<int>(7);
  EXPECT_EQ(New<TDeletionSafeEnumerator<std::shared_ptr<int>>>(std::vector{item})->GetCurrent(), nullptr);
}

TEST(TDeletionSafeEnumeratorTest, CopiesEverySourceInItsOrder) {
  const std::list<int> list{3, 1, 2};
  EXPECT_EQ(Walk(*New<TDeletionSafeEnumerator<int>>(list)), (std::vector<int>{3, 1, 2}));

  const std::map<std::string, int> map{{"a", 1}, {"b", 2}};
  using TEntry = TPair<std::string, int>;
  // The map's pairs become TPair through its explicit constructor, which emplace_back may call.
  EXPECT_EQ(Walk(*New<TDeletionSafeEnumerator<TEntry>>(map)), (std::vector<TEntry>{{"a", 1}, {"b", 2}}));

  const auto source = New<TDeletionSafeEnumerator<int>>(std::vector<int>{4, 5});
  // Copying walks the shared source to its end and so resets it; otherwise the next two copies
  // would come out empty.
  EXPECT_EQ(Walk(*New<TDeletionSafeEnumerator<int>>(std::shared_ptr<IEnumerable<int>>(source))),
            (std::vector<int>{4, 5}));
  EXPECT_EQ(Walk(*New<TDeletionSafeEnumerator<int>>(std::shared_ptr<IEnumerator<int>>(source))),
            (std::vector<int>{4, 5}));
  EXPECT_EQ(Walk(*New<TDeletionSafeEnumerator<int>>(source)), (std::vector<int>{4, 5}));
}

TEST(TDeletionSafeEnumeratorTest, EmptySourcesGiveEmptyEnumerators) {
  EXPECT_FALSE(New<TDeletionSafeEnumerator<int>>(std::vector<int>{})->MoveNext());
  // A null source skips the copying, so the list stays empty and the first MoveNext answers false.
  EXPECT_FALSE(New<TDeletionSafeEnumerator<int>>(std::shared_ptr<IEnumerable<int>>())->MoveNext());
  EXPECT_FALSE(New<TDeletionSafeEnumerator<int>>(std::shared_ptr<IEnumerator<int>>())->MoveNext());
}

TEST(TDeletionSafeEnumeratorTest, CopyKeepsItemsAndIgnoresLaterChangesOfTheSource) {
  std::vector<std::shared_ptr<int>> source{std::make_shared<int>(1), std::make_shared<int>(2)};
  // A weak pointer doesn't keep the item alive: once the source is cleared, only the enumerator's
  // copy can.
  const std::weak_ptr<int> first = source.front();
  const auto enumerator = New<TDeletionSafeEnumerator<std::shared_ptr<int>>>(source);
  source.clear();
  source.push_back(std::make_shared<int>(3));
  ASSERT_FALSE(first.expired());
  std::vector<int> values;
  for (const auto& item : *enumerator) values.push_back(*item);
  EXPECT_EQ(values, (std::vector<int>{1, 2}));
}

TEST(TDeletionSafeEnumeratorTest, RangeForWalksTheWholeCopyEveryTime) {
  const auto enumerator = New<TDeletionSafeEnumerator<int>>(std::vector<int>{1, 2, 3});
  for (int round = 0; round < 2; ++round) {
    std::vector<int> seen;
    for (int item : *enumerator) seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  }
}

TEST(TDeletionSafeEnumeratorTest, GetEnumeratorIsTheSameEnumeratorWithoutReset) {
  const auto enumerator = New<TDeletionSafeEnumerator<int>>(std::vector<int>{1, 2});
  ASSERT_TRUE(enumerator->MoveNext());
  // Since begin() also goes through GetEnumerator, a range-for started midway goes on after the
  // current item.
  const auto same = enumerator->GetEnumerator();
  EXPECT_EQ(same.get(), static_cast<IEnumerator<int>*>(enumerator.get()));
  EXPECT_EQ(same->GetCurrent(), 1);
}

TEST(TDeletionSafeEnumeratorTest, SortOrdersTheCopyWithoutMovingThePosition) {
  const auto enumerator = New<TDeletionSafeEnumerator<int>>(std::vector<int>{3, 1, 2});
  enumerator->Sort(nullptr);
  EXPECT_EQ(Walk(*enumerator), (std::vector<int>{1, 2, 3}));

  ASSERT_TRUE(enumerator->MoveNext());
  // A negative result puts left first, so larger items lead and 1, 2, 3 becomes 3, 2, 1. The index
  // stays 0, so the current item turns from 1 into 3 and the walk goes on with 2 and 1.
  enumerator->Sort([](const int& left, const int& right) { return right - left; });
  EXPECT_EQ(enumerator->GetCurrent(), 3);
  EXPECT_EQ(Walk(*enumerator), (std::vector<int>{2, 1}));
}

TEST(TDeletionSafeEnumeratorTest, CreateEnumerableCopiesAndNeedsASource) {
  const auto source = New<TDeletionSafeEnumerator<int>>(std::vector<int>{1, 2});
  EXPECT_EQ(TDeletionSafeEnumerator<int>::CreateEnumerable(source), (std::vector<int>{1, 2}));
  // Unlike the constructor, which takes a null source as empty, this function raises.
  EXPECT_THROW(TDeletionSafeEnumerator<int>::CreateEnumerable(nullptr), EArgumentNilException);
}

}  // namespace
}  // namespace qel
