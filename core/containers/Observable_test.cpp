/*
 * Tests the registry of observers by itself, with an observer that counts its calls and adds up
 * the values it gets. An optional action runs inside Update, which lets a test subscribe,
 * unsubscribe or throw in the middle of a notification. The expected results follow from the
 * registry copying its observers before it calls the first one, so a change to the set shows only
 * from the next notification on. The last test makes the same moves from several threads at once.
 */
#include "core/containers/Observable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using enum TElementOperation;

// An observer that counts its calls and runs an optional action in Update.
class TCountingObserver : public TInterfacedObject,
                          public virtual IObserver<int>,
                          public std::enable_shared_from_this<TCountingObserver> {
 public:
  explicit TCountingObserver(std::function<void(TCountingObserver&)> onUpdate = {})
      : fOnUpdate(std::move(onUpdate)) {}

  void Update(const int& value, TElementOperation) override {
    // Counted before the action runs, so the action can tell from Calls which call it is in, with
    // 1 for the first.
    Calls.fetch_add(1);
    Sum.fetch_add(value);
    if (fOnUpdate) fOnUpdate(*this);
  }

  // Atomic because several notifying threads may be inside Update of the same observer at once.
  std::atomic<int> Calls{0};
  std::atomic<int> Sum{0};

 private:
  std::function<void(TCountingObserver&)> fOnUpdate;
};

TEST(TObservableTest, EachSubscribedObserverHearsEachChangeOnce) {
  const auto observable = New<TObservable<int>>();
  observable->Notify(1, tvoAdd);  // nobody listens
  const auto first = New<TCountingObserver>();
  const auto second = New<TCountingObserver>();
  observable->Subscribe(first);
  // The second subscription of the same pointer adds nothing, so the 5 below is heard once and Sum
  // is 5, not 10.
  observable->Subscribe(first);
  observable->Subscribe(second);
  observable->Notify(5, tvoAdd);
  EXPECT_EQ(first->Calls, 1);
  EXPECT_EQ(first->Sum, 5);
  EXPECT_EQ(second->Calls, 1);
  observable->Unsubscribe(second);
  // Removing an observer that has already left is allowed and changes nothing.
  observable->Unsubscribe(second);
  observable->Notify(5, tvoAdd);
  EXPECT_EQ(first->Calls, 2);
  EXPECT_EQ(second->Calls, 1);
}

TEST(TObservableTest, AnObserverMayUnsubscribeItselfInsideUpdate) {
  const auto observable = New<TObservable<int>>();
  const auto others = std::vector{New<TCountingObserver>(), New<TCountingObserver>()};
  // The registry finds an observer by its shared pointer, so the action needs one that shares
  // ownership with the subscribed pointer; one made from the bare address would start a second
  // ownership.
  const auto leaving = New<TCountingObserver>(
      [&](TCountingObserver& self) { observable->Unsubscribe(self.shared_from_this()); });
  observable->Subscribe(others[0]);
  observable->Subscribe(leaving);
  observable->Subscribe(others[1]);
  observable->Notify(1, tvoAdd);
  observable->Notify(1, tvoAdd);
  EXPECT_EQ(leaving->Calls, 1);
  for (const auto& other : others) EXPECT_EQ(other->Calls, 2);
}

TEST(TObservableTest, AnObserverSubscribedDuringUpdateHearsOnlyLaterChanges) {
  const auto observable = New<TObservable<int>>();
  const auto late = New<TCountingObserver>();
  // The action subscribes the same observer at every call; from the second call on, that changes
  // nothing.
  const auto inviting = New<TCountingObserver>([&](TCountingObserver&) { observable->Subscribe(late); });
  observable->Subscribe(inviting);
  observable->Notify(1, tvoAdd);
  EXPECT_EQ(late->Calls, 0);
  observable->Notify(1, tvoAdd);
  EXPECT_EQ(late->Calls, 1);
}

TEST(TObservableTest, AnObserversErrorReachesTheNotifier) {
  const auto observable = New<TObservable<int>>();
  observable->Subscribe(
      New<TCountingObserver>([](TCountingObserver&) { throw EInvalidOperation("observer"); }));
  // Notify does not catch what an observer throws. Null is refused at Subscribe, so Notify can
  // call every entry without a check.
  EXPECT_THROW(observable->Notify(1, tvoAdd), EInvalidOperation);
  EXPECT_THROW(observable->Subscribe(nullptr), EArgumentNilException);
}

// A batch is one change: an observer that joins while it is being told
// hears none of it (a view that joined and then read the list would list
// the rest twice), one that leaves meanwhile still hears all of it.
TEST(TObservableTest, ABatchReachesTheObserversOfItsStartWhole) {
  const auto observable = New<TObservable<int>>();
  const auto late = New<TCountingObserver>();
  const auto leaving = New<TCountingObserver>();
  const auto changing = New<TCountingObserver>([&](TCountingObserver& self) {
    // This observer does not override UpdateRange, so the batch reaches it as three updates. Only
    // the first one changes the subscriptions, while two values are still to come. With a new copy
    // of the observers for each value, late would hear 2 and 3.
    if (self.Calls != 1) return;
    observable->Subscribe(late);
    observable->Unsubscribe(leaving);
  });
  observable->Subscribe(changing);
  observable->Subscribe(leaving);
  const std::vector<int> batch{1, 2, 3};
  observable->NotifyRange(batch, tvoAdd);
  EXPECT_EQ(changing->Calls, 3);
  EXPECT_EQ(late->Calls, 0);
  EXPECT_EQ(leaving->Calls, 3);
  EXPECT_EQ(leaving->Sum, 6);
}

TEST(TObservableTest, DisposeReleasesEveryObserver) {
  const auto observable = New<TObservable<int>>();
  auto observer = New<TCountingObserver>();
  const std::weak_ptr<TCountingObserver> watched = observer;
  // Moving the pointer in leaves the registry as the only owner, so the weak pointer expires as
  // soon as Dispose lets go.
  observable->Subscribe(std::move(observer));
  std::shared_ptr<IObservable<int>> asInterface = observable;
  asInterface->Dispose();
  EXPECT_TRUE(watched.expired());
  observable->Notify(1, tvoAdd);
}

// Threads notify while others subscribe and unsubscribe their own observers;
// an observer that stays subscribed throughout hears every change.
TEST(TObservableThreadsTest, NotificationsAndSubscriptionsOverlap) {
  constexpr int kNotifiers = 4;
  constexpr int kSubscribers = 4;
  constexpr int kRounds = 300;
  const auto observable = New<TObservable<int>>();
  const auto steady = New<TCountingObserver>();
  observable->Subscribe(steady);
  // Threads 0 to 3 notify, threads 4 to 7 keep adding and removing observers of their own.
  testing::RunConcurrently(kNotifiers + kSubscribers, [&](int thread) {
    if (thread < kNotifiers) {
      for (int round = 0; round < kRounds; ++round) observable->Notify(1, tvoAdd);
      return;
    }
    for (int round = 0; round < kRounds; ++round) {
      // Notifiers holding a snapshot may call it after it has left.
      const auto once = New<TCountingObserver>(
          [&](TCountingObserver& self) { observable->Unsubscribe(self.shared_from_this()); });
      // This observer may leave through its own Update on a notifier's thread, through the call
      // below, or through both. The order does not matter, since a second removal does nothing.
      observable->Subscribe(once);
      const auto passing = New<TCountingObserver>();
      observable->Subscribe(passing);
      observable->Unsubscribe(passing);
      observable->Unsubscribe(once);
    }
  });
  // 4 notifiers with 300 rounds each make 1200 calls.
  EXPECT_EQ(steady->Calls, kNotifiers * kRounds);
}

}  // namespace
}  // namespace qel
