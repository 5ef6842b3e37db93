#include "platform/CpuUsage.h"

#include <gtest/gtest.h>

namespace qel::platform {
namespace {

TEST(CpuUsageTest, ParsesTheSummaryLineOfProcStat) {
  // user nice system idle iowait irq softirq steal guest guest_nice
  const auto times = ParseProcStat(
      "cpu  100 20 30 800 50 5 5 10 40 0\n"
      "cpu0 50 10 15 400 25 2 3 5 20 0\n");
  ASSERT_TRUE(times.has_value());
  EXPECT_EQ(times->Idle, 850u);
  EXPECT_EQ(times->Total, 1020u);  // guest time is part of user time already
}

TEST(CpuUsageTest, ParsesOldKernelsWithFewerFieldsAndRejectsOtherText) {
  const auto old = ParseProcStat("cpu  10 0 10 80\n");
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ(old->Idle, 80u);
  EXPECT_EQ(old->Total, 100u);

  EXPECT_FALSE(ParseProcStat("").has_value());
  EXPECT_FALSE(ParseProcStat("cpu0 1 2 3 4\n").has_value());
  EXPECT_FALSE(ParseProcStat("cpu  1 2 x\n").has_value());
}

TEST(CpuUsageTest, UsageIsTheBusyShareBetweenTwoReadings) {
  struct Case {
    CpuTimes earlier, later;
    int usage;
  };
  const Case cases[] = {
      {{0, 0}, {750, 1000}, 25},      // the first reading compares with zeros
      {{100, 200}, {100, 300}, 100},  // all busy
      {{100, 200}, {200, 300}, 0},    // all idle
      {{100, 200}, {133, 300}, 67},   // rounded
      {{100, 200}, {100, 200}, 100},  // no time passed
  };
  for (const auto& [earlier, later, usage] : cases)
    EXPECT_EQ(CpuUsageBetween(earlier, later), usage) << later.Idle << "/" << later.Total;
}

TEST(CpuUsageTest, TheSystemTimesCanBeReadAndOnlyGrow) {
  const auto first = ReadSystemCpuTimes();
  ASSERT_TRUE(first.has_value());
  EXPECT_GT(first->Total, 0u);
  EXPECT_LE(first->Idle, first->Total);
  const auto second = ReadSystemCpuTimes();
  ASSERT_TRUE(second.has_value());
  EXPECT_GE(second->Total, first->Total);
  const int usage = CpuUsageBetween(*first, *second);
  EXPECT_GE(usage, 0);
  EXPECT_LE(usage, 100);
}

}  // namespace
}  // namespace qel::platform
