/*
 * Exercises the lazily made token of CancellationToken and the slot it is stored in. The tests
 * hold on to earlier tokens and compare pointers to tell a kept token from a replaced one.
 */
#include "core/threading/CancellationToken.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/threading/ThreadingTestSupport.h"

namespace qel {
namespace {

TEST(CancellationTokenTest, CancelAndResetOnAValueNeverUsedMakeNoToken) {
  CancellationToken token;
  token.Cancel();
  token.Reset();
  // HasToken looks without creating; a conversion here would make the very token that should be
  // absent.
  EXPECT_FALSE(token.HasToken());
  // The first use after that gets a token that is not cancelled.
  std::shared_ptr<ICancellationIndicator> indicator = token;
  EXPECT_FALSE(indicator->IsCancellationRequested());
}

TEST(CancellationTokenTest, ResetCancelsTheHeldTokenAndTheNextUseGetsAFreshOne) {
  CancellationToken token;
  std::shared_ptr<ICancellationIndicator> runningItemsIndicator = token;
  std::shared_ptr<ICancellationToken> sameToken = token;
  // Both conversions hand out the same object, seen through two of its interfaces.
  EXPECT_EQ(runningItemsIndicator.get(), static_cast<ICancellationIndicator*>(sameToken.get()));

  token.Reset();
  EXPECT_TRUE(runningItemsIndicator->IsCancellationRequested());
  std::shared_ptr<ICancellationIndicator> nextItemsIndicator = token;
  EXPECT_NE(nextItemsIndicator.get(), runningItemsIndicator.get());
  EXPECT_FALSE(nextItemsIndicator->IsCancellationRequested());
  // The old token stays cancelled for whoever holds it.
  EXPECT_TRUE(runningItemsIndicator->IsCancellationRequested());
}

TEST(CancellationTokenTest, CancelReachesTheHeldTokenAndStaysUntilReset) {
  CancellationToken token;
  std::shared_ptr<ICancellationToken> held = token;
  token.Cancel();
  EXPECT_TRUE(held->IsCancellationRequested());
  // Cancel leaves the token in the slot, so a later conversion yields the same, already cancelled
  // one.
  std::shared_ptr<ICancellationToken> again = token;
  EXPECT_EQ(again, held);
}

TEST(CancellationTokenTest, ThreadsConvertingAtOnceShareOneToken) {
  CancellationToken token;
  testing::TGate start;
  std::vector<std::shared_ptr<ICancellationToken>> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen)
    threads.emplace_back([&] {
      // The threads wait at the gate so that their first calls to Token overlap as far as
      // possible.
      start.Wait();
      slot = token.Token();
    });
  start.Open();
  for (auto& thread : threads) thread.join();
  // A set of eight equal pointers has one element; a second token would make it two.
  EXPECT_EQ(std::set(seen.begin(), seen.end()).size(), 1u);
}

TEST(AtomicInterfaceTest, EnsureInitializedFillsOnlyAnEmptySlot) {
  TAtomicInterface<ICancellationToken> slot;
  int made = 0;
  const auto factory = [&] {
    ++made;
    return TCustomCancellationToken::Construct();
  };
  EXPECT_TRUE(EnsureInterfaceInitialized<ICancellationToken>(slot, factory));
  const auto first = slot.Load();
  EXPECT_FALSE(EnsureInterfaceInitialized<ICancellationToken>(slot, factory));
  // The second call returns before calling the factory because the slot is filled.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(slot.Load(), first);

  ReleaseInterfaceAtomically(slot);
  EXPECT_EQ(slot.Load(), nullptr);
}

}  // namespace
}  // namespace qel
