/*
 * Checks the named record against a plain one, then under load. The first two tests run on one
 * thread and cover the column texts and what an assignment takes over; the last two let eight
 * threads change one record and compare the totals, which come out the same in whatever order the
 * threads run.
 */
#include "model/results/NamedSizeData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/Core.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using testing::SizeArrayColumn;

TEST(NamedSizeDataTest, NameColumnGivesTheNameOtherColumnsTheRecordsTexts) {
  TNamedSizeData entry(".TXT");
  entry.SetSize(3000);
  entry.SetAllocated(4096);
  entry.SetFiles(3);
  TBasicSizeData plain(0);
  plain.SetSize(3000);
  plain.SetAllocated(4096);
  plain.SetFiles(3);

  EXPECT_EQ(entry.GetFormattedString(SizeArrayColumn(TViewType::vt_Name)), ".TXT");
  // Both records hold the same counters, so the test needs no knowledge of how each column is
  // worded or calculated.
  for (const TViewType viewType :
       {TViewType::vt_Size, TViewType::vt_Allocated, TViewType::vt_Files, TViewType::vt_Wasted,
        TViewType::vt_AverageFileSize, TViewType::vt_CompressionRate}) {
    const TShellColumnId column = SizeArrayColumn(viewType);
    EXPECT_EQ(entry.GetFormattedString(column), plain.GetFormattedString(column)) << EnumToString(viewType);
    EXPECT_EQ(entry.GetPlainValue(column), plain.GetPlainValue(column)) << EnumToString(viewType);
  }
}

TEST(NamedSizeDataTest, AssignTakesTheNameOnlyFromANamedRecord) {
  TNamedSizeData source(".Doc");
  source.Reset(7);
  TNamedSizeData entry(".doc");
  entry.Assign(source);
  EXPECT_EQ(entry.GetName(), ".Doc");
  EXPECT_EQ(entry.GetSize(), 7);
  EXPECT_EQ(entry.GetAllocated(), 7);
  EXPECT_EQ(entry.GetFiles(), 7);

  TBasicSizeData unnamed(2);
  // The plain record brings counters of 2 but no name, so the name from the first assignment
  // stays.
  entry.Assign(unnamed);
  EXPECT_EQ(entry.GetName(), ".Doc");
  EXPECT_EQ(entry.GetFiles(), 2);
}

TEST(NamedSizeDataTest, ConcurrentAdditionsAndSubtractionsAreNotLost) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 5000;
  const auto entry = New<TNamedSizeData>("x");
  const TBasicSizeData addend(3);
  TBasicSizeData smallest(0);
  smallest.SetSize(std::numeric_limits<std::int64_t>::min());
  testing::RunConcurrently(kThreads, [&](int thread) {
    for (int round = 0; round < kRounds; ++round) {
      if (thread % 2 == 0)
        entry->Add(addend);
      else
        entry->Sub(TBasicSizeData(1));
      if (round % 50 == 0) (void)entry->GetFormattedString(SizeArrayColumn(TViewType::vt_Size));
    }
  });
  // Four threads add 3 and four subtract 1, 5000 rounds each: kHalf is 20000, and 60000 - 20000
  // leaves 40000. The totals stay far from the limits, so saturation cannot blur a lost update.
  constexpr std::int64_t kHalf = std::int64_t{kThreads} / 2 * kRounds;
  EXPECT_EQ(entry->GetSize(), 3 * kHalf - kHalf);
  EXPECT_EQ(entry->GetFiles(), 3 * kHalf - kHalf);
  // Subtracting the smallest value stops at the largest instead of
  // overflowing a negation.
  entry->Sub(smallest);
  EXPECT_EQ(entry->GetSize(), std::numeric_limits<std::int64_t>::max());
}

// Many threads adding sizes near the largest value: the counter stops there
// instead of wrapping to a negative value.
TEST(NamedSizeDataTest, ConcurrentAdditionsStopAtTheLargestValue) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const auto entry = New<TNamedSizeData>("x");
  // Four quarters come to just below the largest value and the fifth addition reaches the limit,
  // so nearly all of the 800 additions meet a full counter.
  TBasicSizeData quarter(kMost / 4);
  testing::RunConcurrently(8, [&](int) {
    for (int round = 0; round < 100; ++round) entry->Add(quarter);
  });
  EXPECT_EQ(entry->GetSize(), kMost);
  EXPECT_EQ(entry->GetFiles(), kMost);
  EXPECT_EQ(entry->GetPlainValue(SizeArrayColumn(TViewType::vt_CDSize)), kMost);
  // Subtracting -1 means adding 1, which a full counter must also withstand.
  entry->Sub(TBasicSizeData(-1));
  EXPECT_EQ(entry->GetSize(), kMost);
}

}  // namespace
}  // namespace qel
