/*
 * Counts how often a run's end callback fires while its shares leave in different ways, first on
 * one thread and then on many at once.
 */
#include "ntfs/search/SearchRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace qel {
namespace {

struct TCountedRun {
  // Declared before Run, whose callback counts into it through the captured this.
  std::atomic<int> Ends{0};
  std::shared_ptr<TSearchRun> Run =
      std::make_shared<TSearchRun>(nullptr, [this](const TSearchRun&) { Ends.fetch_add(1); });
};

// However its shares leave (told, destroyed, moved away), the run ends once,
// with the last of them, and a share taken afterwards ends nothing again.
TEST(SearchRun, EndsOnceWithItsLastShare) {
  TCountedRun counted;
  auto starter = TSearchRun::Join(counted.Run);
  auto moved = TSearchRun::Join(counted.Run);
  {
    auto destroyed = TSearchRun::Join(counted.Run);
  }
  TSearchRun::TShare target = std::move(moved);
  // The first call gives up the share taken over from moved; the second finds none, so the
  // starter's share remains.
  target.Leave();
  target.Leave();
  EXPECT_EQ(counted.Ends.load(), 0) << "the starter still holds it";
  EXPECT_FALSE(counted.Run->Ended());
  starter.Leave();
  EXPECT_EQ(counted.Ends.load(), 1);
  EXPECT_TRUE(counted.Run->Ended());

  TSearchRun::Join(counted.Run).Leave();
  EXPECT_EQ(counted.Ends.load(), 1);
}

TEST(SearchRun, SharesLeavingOnManyThreadsEndTheRunOnce) {
  for (int round = 0; round < 20; ++round) {
    TCountedRun counted;
    auto starter = TSearchRun::Join(counted.Run);
    std::vector<TSearchRun::TShare> shares;
    // Growing the vector moves shares about, which leaves the run's count as it is.
    for (int i = 0; i < 64; ++i) shares.push_back(TSearchRun::Join(counted.Run));
    std::vector<std::thread> threads;
    // The threads refer to elements in place, so the vector must not grow from here on.
    for (auto& share : shares) threads.emplace_back([&share] { share.Leave(); });
    starter.Leave();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counted.Ends.load(), 1) << round;
  }
}

}  // namespace
}  // namespace qel
