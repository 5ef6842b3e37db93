/*
 * Runs format strings and their arguments through Format and FormatWholeNumber and compares the
 * text or the exception. Settings are put in force explicitly before separators matter, so the
 * expected strings do not depend on the machine's locale.
 */
#include "core/text/Format.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

TEST(Format, FillsSpecifiersLikeTheProgramsFormat) {
  struct Case {
    const char* format;
    TFormatArgs args;
    const char* expected;
  };
  // An unindexed specifier goes on behind the last indexed one: in "%1:s-%0:s-%s" the index 0
  // makes the last "%s" take argument 1, hence "b-a-b". In "%*d" the 4 is used up as the width and
  // 7 is the value.
  const Case cases[] = {
      {"%s has %d items", {"list", 3}, "list has 3 items"},
      {"%1:s-%0:s-%s", {"a", "b"}, "b-a-b"},
      {"[%5s][%-5s]", {"ab", "cd"}, "[   ab][cd   ]"},
      {"%.3d|%x|%.4x", {7, 255, 10}, "007|FF|000A"},
      {"%.2f|%n", {3.14159, 1234567.5}, "3.14|1,234,567.50"},
      {"%.2s", {"abcdef"}, "ab"},
      {"100%%", {}, "100%"},
      {"%*d", {4, 7}, "   7"},
      {"%d", {-42}, "-42"},
      {"%u", {18446744073709551615ull}, "18446744073709551615"},
  };
  tolvane::testing::ScopedFormatSettings invariant(TFormatSettings::Invariant());
  for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

TEST(Format, UsesTheCurrentDecimalAndThousandSeparators) {
  tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  EXPECT_EQ(Format("%.1f %n", {2.5, 1234.5}), "2,5 1.234,50");
}

TEST(Format, WholeNumbersGroupAsPrintfDigitsWould) {
  // Whole numbers take a path of their own without printf; rounding of the
  // others and the limits of a double's exact integers stay printf's.
  struct Case {
    double value;
    const char* expected;
  };
  // Ties go to the even digit, so 2.5 gives "2" and 3.5 gives "4". -999.6 needs a separator only
  // after rounding, and -0.0 must lose its sign.
  const Case cases[] = {{0, "0"},           {-0.0, "0"},          {999, "999"},       {1000, "1.000"},
                        {-1234567, "-1.234.567"}, {2.5, "2"},     {3.5, "4"},         {-999.6, "-1.000"},
                        {9007199254740991.0, "9.007.199.254.740.991"}, {1e20, "100.000.000.000.000.000.000"}};
  tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  for (const auto& c : cases) EXPECT_EQ(Format("%.0n", {c.value}), c.expected) << c.value;
  // Written as a subtraction because 9223372036854775808 does not fit a long long literal; its
  // magnitude has no positive int64 either.
  EXPECT_EQ(FormatWholeNumber(-9223372036854775807LL - 1), "-9.223.372.036.854.775.808");
  EXPECT_EQ(FormatWholeNumber(12), "12");
  TFormatSettings ungrouped = TFormatSettings::Invariant();
  // '\0' stands for no grouping, and must not end up as a character in the result.
  ungrouped.ThousandSeparator = '\0';
  tolvane::testing::ScopedFormatSettings none(ungrouped);
  EXPECT_EQ(FormatWholeNumber(1234567), "1234567");
}

TEST(Format, RaisesForSpecifiersThatDoNotFitTheirArgument) {
  // With one text argument, "%d" has the wrong type, "%s %s" runs out, "%q" is unknown, and "%"
  // and "%5" end before their letter.
  for (const auto* format : {"%d", "%s %s", "%", "%q", "%5"})
    EXPECT_THROW(Format(format, {"text"}), EConvertError) << format;
}

}  // namespace
}  // namespace qel
