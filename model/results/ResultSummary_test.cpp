/*
 * Checks the counters and the summary text of one result list through the public interface, with a
 * new summary for each scenario. The tests go from an empty summary through wording, negative
 * amounts and refused states to totals at the 64-bit limits and updates from several threads.
 * Expected size texts are mostly built with the same Format call that the summary uses, so the
 * tests pin down where the size stands in the line and not how a size is written.
 */
#include "model/results/ResultSummary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "columns/SizeFormatting.h"
#include "core/Exceptions.h"
#include "model/PresenterIDs.h"
#include "tests/ConcurrentTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using enum TMarkState;

// Shared by the summaries and the expected texts; the two must use the same format or the
// comparisons fail.
constexpr TSizeFormat kSummarySizes = TSizeFormat::Default();

// Zero takes the plural wording, and without a title or size nothing surrounds it.
TEST(ResultSummaryTest, AFreshSummaryCountsNothingAndSaysSo) {
  const TSearchResultSummary summary(presenter_ids::Results);
  for (const auto state : {ms_All, ms_Checked, ms_Selected}) {
    EXPECT_EQ(summary.NumberOfItems(state), 0);
    EXPECT_EQ(summary.SizeOfItems(state), 0);
  }
  EXPECT_EQ(summary.GetSummaryText(TSummaryFormatOptions::Create(ms_All, TFilesFolders::ffFilesAndFolders, false,
                                                                 kSummarySizes, "")),
            "0 objects found");
  EXPECT_EQ(summary.GetSearchID(), presenter_ids::Results);
}

// Each mark state gets a different count, so a text that read the wrong slot would show the wrong
// number.
TEST(ResultSummaryTest, TextsFollowMarkStateContextTitleAndSize) {
  // German settings group digits with a point, so 1234 must appear as 1.234. This shows that the
  // count goes through the number formatting while the wording stays the same.
  const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  TSearchResultSummary summary(presenter_ids::Results);
  summary.IncreaseNumberOfItems(ms_All, 20'000);
  summary.IncreaseSizeOfItems(ms_All, 5 * 1'048'576);
  summary.IncreaseNumberOfItems(ms_Checked, 1234);
  summary.IncreaseSizeOfItems(ms_Checked, 2048);
  // The selected items get a count but no size, which is why the last case below expects the size
  // text of 0.
  summary.IncreaseNumberOfItems(ms_Selected, 2);

  struct TCase {
    TMarkState State;
    TFilesFolders Context;
    bool IncludeSize;
    std::string Title;
    std::string Expected;
  };
  const std::vector<TCase> cases{
      {ms_Checked, TFilesFolders::ffFilesOnly, true, "Results",
       "Results: 1.234 files checked (" + Format(kSummarySizes, 2048) + ")"},
      {ms_All, TFilesFolders::ffFoldersOnly, false, "", "20.000 folders found"},
      {ms_All, TFilesFolders::ffFilesAndFolders, true, "",
       "20.000 objects found (" + Format(kSummarySizes, 5 * 1'048'576) + ")"},
      {ms_Selected, TFilesFolders::ffFilesOnly, false, "Search", "Search: 2 files selected"},
      {ms_Selected, TFilesFolders::ffFoldersOnly, false, "", "2 folders selected"},
      {ms_Checked, TFilesFolders::ffFilesAndFolders, false, "", "1.234 objects checked"},
      // A context outside the three leaves only title and size.
      {ms_Selected, static_cast<TFilesFolders>(7), true, "T", "T:  (" + Format(kSummarySizes, 0) + ")"},
  };
  // In the last case the title contributes "T: " and the size part begins with its own space, so
  // two spaces meet where the count text would stand.
  for (const auto& test : cases)
    EXPECT_EQ(summary.GetSummaryText(
                  TSummaryFormatOptions::Create(test.State, test.Context, test.IncludeSize, kSummarySizes, test.Title)),
              test.Expected);
}

// All nine pairs of state and context are listed because each has its own singular string; a slip
// in one would not show in the others.
TEST(ResultSummaryTest, OneOfAKindIsSaidInTheSingular) {
  TSearchResultSummary summary(presenter_ids::Results);
  summary.IncreaseNumberOfItems(ms_All, 1);
  summary.IncreaseNumberOfItems(ms_Checked, 1);
  summary.IncreaseNumberOfItems(ms_Selected, 1);
  struct TCase {
    TMarkState State;
    TFilesFolders Context;
    const char* Expected;
  };
  const TCase cases[] = {
      {ms_All, TFilesFolders::ffFilesOnly, "1 file found"},
      {ms_All, TFilesFolders::ffFoldersOnly, "1 folder found"},
      {ms_All, TFilesFolders::ffFilesAndFolders, "1 object found"},
      {ms_Checked, TFilesFolders::ffFilesOnly, "1 file checked"},
      {ms_Checked, TFilesFolders::ffFoldersOnly, "1 folder checked"},
      {ms_Checked, TFilesFolders::ffFilesAndFolders, "1 object checked"},
      {ms_Selected, TFilesFolders::ffFilesOnly, "1 file selected"},
      {ms_Selected, TFilesFolders::ffFoldersOnly, "1 folder selected"},
      {ms_Selected, TFilesFolders::ffFilesAndFolders, "1 object selected"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(summary.GetSummaryText(TSummaryFormatOptions::Create(test.State, test.Context, false, kSummarySizes, "")),
              test.Expected);
}

// A negative amount is the only way to take something away: 1 - 1 leaves 0 checked items and 100 -
// 40 leaves a selected size of 60. Unsupported states are ignored when adding but throw when read.
TEST(ResultSummaryTest, AmountsAddAndTakeAwayAndOtherStatesAreRefused) {
  TSearchResultSummary summary(presenter_ids::Results);
  summary.IncreaseNumberOfItems(ms_Checked, 1);
  summary.IncreaseNumberOfItems(ms_Checked, -1);
  summary.IncreaseSizeOfItems(ms_Selected, 100);
  summary.IncreaseSizeOfItems(ms_Selected, -40);
  // Ignored, not counted anywhere.
  summary.IncreaseNumberOfItems(ms_UnChecked, 5);
  // The zero totals of ms_All below show that ignored amounts do not end up in the first slot.
  summary.IncreaseSizeOfItems(ms_UnSpecified, 5);
  EXPECT_EQ(summary.NumberOfItems(ms_Checked), 0);
  EXPECT_EQ(summary.SizeOfItems(ms_Selected), 60);
  EXPECT_EQ(summary.NumberOfItems(ms_All), 0);
  EXPECT_EQ(summary.SizeOfItems(ms_All), 0);

  // The message is compared as well as the type, because it tells which getter refused the state.
  try {
    (void)summary.NumberOfItems(ms_UnChecked);
    FAIL() << "no exception";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_STREQ(error.what(), "TSearchResultSummary.NumberOfItems not implemented for this mark state.");
  }
  // The size is not asked for here, yet the message names SizeOfItems: GetSummaryText reads the
  // size first in every case. Swapping its two reads would break this expectation.
  try {
    (void)summary.GetSummaryText(
        TSummaryFormatOptions::Create(ms_UnSelected, TFilesFolders::ffFilesOnly, false, kSummarySizes, ""));
    FAIL() << "no exception";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_STREQ(error.what(), "TSearchResultSummary.SizeOfItems not implemented for this mark state.");
  }
}

// Covers both ends of the 64-bit range and the sum that just fits.
TEST(ResultSummaryTest, SizeTotalsStopAtTheLimitsInsteadOfWrapping) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // In the third case kMax - 5 plus 5 reaches the limit without overflowing, so it guards against
  // stopping too early. In the last case -kMax alone still fits, being one above kMin, and only
  // the second amount overflows.
  const struct {
    const char* name;
    std::vector<std::int64_t> amounts;
    std::int64_t total;
  } cases[] = {
      {"two files of the largest size", {kMax, kMax}, kMax},
      {"one byte past the limit", {kMax - 1, 2}, kMax},
      {"exactly at the limit", {kMax - 5, 5}, kMax},
      {"taken away past the lower limit", {-kMax, -kMax}, kMin},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // A new summary for each case, as totals left over from the case before would change the sums.
    TSearchResultSummary summary(presenter_ids::Results);
    for (const std::int64_t amount : testCase.amounts) summary.IncreaseSizeOfItems(ms_All, amount);
    EXPECT_EQ(summary.SizeOfItems(ms_All), testCase.total);
  }

  // The stopped total must also pass through the text, while the count of 2 is unaffected by it.
  TSearchResultSummary summary(presenter_ids::Results);
  summary.IncreaseNumberOfItems(ms_All, 2);
  summary.IncreaseSizeOfItems(ms_All, kMax);
  summary.IncreaseSizeOfItems(ms_All, kMax);
  EXPECT_EQ(summary.GetSummaryText(
                TSummaryFormatOptions::Create(ms_All, TFilesFolders::ffFilesOnly, true, kSummarySizes, "")),
            "2 files found (" + Format(kSummarySizes, kMax) + ")");
}

// Mixes additions, subtractions and reads on shared counters, then compares exact totals once the
// threads are done.
TEST(ResultSummaryTest, ConcurrentUpdatesFromSeveralThreadsAreAllCounted) {
  TSearchResultSummary summary(presenter_ids::Results);
  constexpr int kThreads = 8;
  constexpr int kRounds = 20'000;
  // Each thread adds and takes away: only lost updates leave a remainder.
  testing::RunConcurrently(kThreads, [&](const int index) {
    for (int round = 0; round < kRounds; ++round) {
      summary.IncreaseNumberOfItems(ms_All, 1);
      // The large step takes the total to 8 * 20,000 * 1,000,000,000 = 160,000,000,000,000, far
      // beyond 32 bits but well below the 64-bit limit, so no stop at the limit can hide a lost
      // update.
      summary.IncreaseSizeOfItems(ms_All, 1'000'000'000);
      // Four of the eight threads have an even index and add while the other four subtract, so the
      // sum is 0. An odd number of threads would break this.
      summary.IncreaseNumberOfItems(ms_Checked, index % 2 == 0 ? 1 : -1);
      summary.IncreaseSizeOfItems(ms_Selected, 3);
      (void)summary.NumberOfItems(ms_All);
    }
  });
  EXPECT_EQ(summary.NumberOfItems(ms_All), kThreads * kRounds);
  // The product starts from a 64-bit value because it would overflow int.
  EXPECT_EQ(summary.SizeOfItems(ms_All), std::int64_t{kThreads} * kRounds * 1'000'000'000);
  EXPECT_EQ(summary.NumberOfItems(ms_Checked), 0);
  EXPECT_EQ(summary.SizeOfItems(ms_Selected), std::int64_t{kThreads} * kRounds * 3);
}

}  // namespace
}  // namespace qel
