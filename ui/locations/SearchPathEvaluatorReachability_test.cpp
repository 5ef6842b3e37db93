/*
 * Probes written here count their calls, throw, hang or sleep, which shows that TReachabilityCache
 * asks once per key, turns a failure or a time-out into false and runs no queued call while it
 * waits. The last test asks TAccessibleDrives about the machine it runs on.
 */
#include "ui/locations/SearchPathEvaluatorReachability.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/MainThreadQueue.h"

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(ReachabilityCache, AsksOncePerKey) {
  // Shared and atomic, because the probe runs on a pool thread from copies that may outlive the
  // test's own variables.
  auto calls = std::make_shared<std::atomic<int>>(0);
  TReachabilityCache cache(
      [calls](const std::string& key) {
        ++*calls;
        if (key == "raises") throw std::runtime_error("probe failed");
        return key == "up";
      },
      kReachabilityTimeoutMs);
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(cache.IsReachable("up"));
    EXPECT_FALSE(cache.IsReachable("down"));
    EXPECT_FALSE(cache.IsReachable("raises"));
  }
  // Two rounds over three keys are six questions but three calls; the false of the throwing probe
  // is kept like the others.
  EXPECT_EQ(calls->load(), 3);
}

TEST(ReachabilityCache, HungProbeAnswersFalseInTimeAndStaysFalse) {
  // The probe hangs until released; the answer must not wait for it.
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  TReachabilityCache cache(
      [released](const std::string&) {
        released.wait();
        return true;
      },
      200);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(cache.IsReachable("/mnt/dead"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // The released probe returns true, but only to its future; nothing writes that late result into
  // the cache.
  release->set_value();
  // Remembered for good, also once the probe finished.
  EXPECT_FALSE(cache.IsReachable("/mnt/dead"));
}

TEST(ReachabilityCache, TheMainThreadRunsNoPostedCallWhileItWaits) {
  // A call posted before the question runs only afterwards, from the queue.
  TReachabilityCache cache(
      [](const std::string&) {
        // Leaves time for the posted call to run if the wait served the queue, and stays well
        // below the time-out.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
      },
      kReachabilityTimeoutMs);
  bool ran = false;
  QueueToMainThread([&ran] { ran = true; });
  EXPECT_TRUE(cache.IsReachable("/slow"));
  EXPECT_FALSE(ran) << "a queued call ran in the middle of the question";
  EXPECT_TRUE(testing::ProcessEventsUntil([&ran] { return ran; }));
}

TEST(AccessibleDrives, LocalVolumeAndSpecialFolders) {
  EXPECT_TRUE(TAccessibleDrives::IsDriveAccessible("/"));
  EXPECT_FALSE(TAccessibleDrives::IsDriveAccessible("no path"));
  // No counterpart on this system.
  EXPECT_FALSE(TAccessibleDrives::IsSpecialFolderAccessible(TQelShellFolder::SF_NETHOOD));
}

}  // namespace
}  // namespace qel
