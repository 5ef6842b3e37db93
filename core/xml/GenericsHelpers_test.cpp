#include "core/xml/GenericsHelpers.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace qel {
namespace {

class IFirst : public virtual IInterface {};
class ISecond : public virtual IInterface {};
class TBoth : public TInterfacedObject, public virtual IFirst, public virtual ISecond {
 public:
  explicit TBoth(int value) : fValue(value) {}
  friend bool operator==(const TBoth& left, const TBoth& right) { return left.fValue == right.fValue; }

 private:
  int fValue;
};

TEST(GenericsHelpersTest, IsSameObjectComparesIdentityNotValue) {
  const auto object = New<TBoth>(1);
  const auto twin = New<TBoth>(1);
  ASSERT_TRUE(*object == *twin);
  const std::shared_ptr<IFirst> first = object;
  const std::shared_ptr<ISecond> second = object;
  ASSERT_NE(static_cast<const void*>(first.get()), static_cast<const void*>(second.get()));
  EXPECT_TRUE(TGenerics::IsSameObject(first, second));
  EXPECT_FALSE(TGenerics::IsSameObject(first, std::shared_ptr<ISecond>(twin)));
  EXPECT_TRUE(TGenerics::IsSameObject(std::shared_ptr<IFirst>(), std::shared_ptr<ISecond>()));
  EXPECT_FALSE(TGenerics::IsSameObject(first, std::shared_ptr<ISecond>()));
  EXPECT_FALSE(TGenerics::IsSameObject(std::shared_ptr<IFirst>(), second));
}

TEST(GenericsHelpersTest, ListChangeToObserverChange) {
  using enum TCollectionChangedAction;
  using enum TElementOperation;
  const std::vector<std::tuple<TCollectionChangedAction, TElementOperation>> cases = {
      {caAdded, tvoAdd},         {caRemoved, tvoRemove},    {caExtracted, tvoRemove}, {caReplaced, tvoChanged},
      {caChanged, tvoChanged},   {caReseted, tvoFinished},  {caMoved, tvoInvalid},
      {static_cast<TCollectionChangedAction>(99), tvoInvalid}};
  for (const auto& [kind, expected] : cases)
    EXPECT_EQ(ListChangeToObserverChange(kind), expected) << static_cast<int>(kind);
  static_assert(ListChangeToObserverChange(caAdded) == tvoAdd);
}

class TFixedIndicator : public TInterfacedObject, public virtual ICancellationIndicator {
 public:
  explicit TFixedIndicator(bool cancelled) : fCancelled(cancelled) {}
  [[nodiscard]] bool IsCancellationRequested() const override { return fCancelled; }

 private:
  const bool fCancelled;
};

TEST(GenericsHelpersTest, WrappedCancellationIndicatorAnswersForTheInnerOne) {
  const std::vector<std::tuple<std::shared_ptr<ICancellationIndicator>, bool>> cases = {
      {nullptr, true}, {New<TFixedIndicator>(false), false}, {New<TFixedIndicator>(true), true}};
  for (const auto& [inner, expected] : cases) {
    const auto wrapper = New<TWrappedCancellationIndicatorWithRef>(inner, nullptr);
    EXPECT_EQ(wrapper->IsCancellationRequested(), expected);
  }
}

TEST(GenericsHelpersTest, WrappedCancellationIndicatorKeepsItsReferencesAlive) {
  auto keepAlive = New<TBoth>(0);
  auto inner = New<TFixedIndicator>(false);
  const std::weak_ptr<TBoth> keepAliveSeen = keepAlive;
  const std::weak_ptr<TFixedIndicator> innerSeen = inner;
  std::shared_ptr<ICancellationIndicator> wrapper =
      New<TWrappedCancellationIndicatorWithRef>(std::move(inner), std::move(keepAlive));
  EXPECT_FALSE(keepAliveSeen.expired());
  EXPECT_FALSE(innerSeen.expired());
  wrapper.reset();
  EXPECT_TRUE(keepAliveSeen.expired());
  EXPECT_TRUE(innerSeen.expired());
}

class TCountingEnumerator : public TEnumeratorIntf<int> {
 public:
  explicit TCountingEnumerator(int count) : fCount(count) {}
  [[nodiscard]] int GetCurrent() const override { return fCurrent; }
  bool MoveNext() override {
    if (fCurrent >= fCount) return false;
    ++fCurrent;
    return true;
  }

 private:
  const int fCount;
  int fCurrent = 0;
};

TEST(GenericsHelpersTest, EnumeratorIntfIsItsOwnEnumeratorAndCounted) {
  std::shared_ptr<IEnumerator<int>> enumerator = New<TCountingEnumerator>(3);
  EXPECT_EQ(enumerator->GetEnumerator(), enumerator);
  EXPECT_EQ(Supports<ICancellationIndicator>(enumerator), nullptr);
  std::vector<int> items;
  for (const int item : *enumerator) items.push_back(item);
  EXPECT_EQ(items, (std::vector<int>{1, 2, 3}));
  const std::weak_ptr<IEnumerator<int>> seen = enumerator;
  enumerator.reset();
  EXPECT_TRUE(seen.expired());
}

}  // namespace
}  // namespace qel
