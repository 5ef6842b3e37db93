/*
 * Checks name matching and the splitting of typed mask text. The splitting tests run once per list
 * separator, since SplitMaskText rewrites separators to the current one and must give the same
 * masks under either.
 */
#include "core/text/PatternMatching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/FormatSettings.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using Masks = std::vector<std::string>;

TEST(MatchesFileSpec, NamesAgainstMaskTexts) {
  EXPECT_TRUE(MatchesFileSpec("README", "*."));
  EXPECT_FALSE(MatchesFileSpec("README.md", "*."));
  EXPECT_TRUE(MatchesFileSpec("a.txt", "*.doc;*.txt"));
  EXPECT_TRUE(MatchesFileSpec("/home/x/A.TXT", "*.doc;*.txt"));
  EXPECT_FALSE(MatchesFileSpec("a.txt", "*.doc;*.pdf"));
}

// The same texts under English (",") and German (";") list separators.
class SplitMaskTextTest : public ::testing::TestWithParam<bool> {
 protected:
  SplitMaskTextTest()
      : fSettings(GetParam() ? tolvane::testing::GermanFormatSettings() : TFormatSettings::Invariant()) {}

 private:
  // A member, so that it lives from before the test body until after it.
  tolvane::testing::ScopedFormatSettings fSettings;
};

TEST_P(SplitMaskTextTest, SeparatorsSpacesAndEmptyParts) {
  // The comma makes the space a leading blank of the second mask, not a separator.
  EXPECT_EQ(SplitMaskText("*.jpg, *.png"), (Masks{"*.jpg", "*.png"}));
  EXPECT_EQ(SplitMaskText("*.jpg *.png"), (Masks{"*.jpg", "*.png"}));
  EXPECT_EQ(SplitMaskText("*.jpg;;*.png"), (Masks{"*.jpg", "*.png"}));
  EXPECT_EQ(SplitMaskText("*.jpg\t*.png;*.gif,*.bmp"), (Masks{"*.jpg", "*.png", "*.gif", "*.bmp"}));
  // With a separator, spaces belong to the masks (all but the leading ones).
  EXPECT_EQ(SplitMaskText("my file.doc; other *.txt "), (Masks{"my file.doc", "other *.txt"}));
  EXPECT_EQ(SplitMaskText("*.jpg ;*.png"), (Masks{"*.jpg ", "*.png"}));
  // Trimming leaves just the appended separator, so no mask comes out.
  EXPECT_EQ(SplitMaskText("  "), Masks{});
  EXPECT_EQ(SplitMaskText(""), Masks{});
}

TEST_P(SplitMaskTextTest, AVeryLongTextLosesItsTail) {
  // Once *.a is taken, the rest is cut to 9999 of the 10009 x characters. That drops the next
  // separator and *.b, so the remainder is taken whole as the last mask.
  const std::string second(kMaxPatternTextRest + 10, 'x');
  const Masks masks = SplitMaskText("*.a;" + second + ";*.b");
  ASSERT_EQ(masks.size(), 2u);
  EXPECT_EQ(masks[0], "*.a");
  EXPECT_EQ(masks[1], second.substr(0, kMaxPatternTextRest));
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, SplitMaskTextTest, ::testing::Bool());

TEST(FormatSettings, ListSeparatorFollowsTheDecimalSeparator) {
  EXPECT_EQ(TFormatSettings::Invariant().ListSeparator, ',');
  EXPECT_EQ(tolvane::testing::GermanFormatSettings().ListSeparator, ';');
  // The user's locale differs between machines, so the test checks how the two separators relate,
  // not their values.
  const TFormatSettings user = TFormatSettings::FromUserLocale();
  EXPECT_EQ(user.ListSeparator, user.DecimalSeparator == ',' ? ';' : ',');
}

}  // namespace
}  // namespace qel
