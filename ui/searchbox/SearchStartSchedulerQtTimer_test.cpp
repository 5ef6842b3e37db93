#include "ui/searchbox/SearchStartSchedulerQtTimer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

TEST(SearchStartQtTimer, ABurstOnTheEventLoopStartsOnce) {
  TSearchStartQtTimer timer;
  int starts = 0;
  TSearchStartHooks hooks;
  hooks.BuildAndStartSearch = [&] { ++starts; };
  TSearchStartScheduler scheduler(timer, hooks);
  timer.Connect(scheduler);
  for (int i = 0; i < 3; ++i) scheduler.StartSearch(20, false);
  EXPECT_TRUE(timer.IsArmed());
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return starts > 0; }, 5s));
  EXPECT_FALSE(timer.IsArmed());
  // Nothing further is pending.
  EXPECT_FALSE(testing::ProcessEventsUntil([&] { return starts > 1; }, 200ms));
  EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace qel
