/*
 * Pins down the date encoding, the locale parsing and the number parsing of DateTimeConvert. Fixed
 * calendar days anchor the day count, and a round trip over whole years then checks encoding and
 * decoding against each other. The parsing tests run under German, US and year-first settings, and
 * compare with values built by EncodeDate and EncodeTime. Expectations that depend on the current
 * year are worked out from the clock, so they hold in whatever year the tests run.
 */
#include "core/text/DateTimeConvert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "core/Exceptions.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using tolvane::testing::GermanFormatSettings;

// Uses the same UTC clock as the parser, so that both sides agree on the year.
int ThisYear() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day(today).year());
}

// Relies on the default TFormatSettings being the US form; other defaults would change what these
// tests mean.
TFormatSettings UsSettings() {
  TFormatSettings settings;  // mm/dd/yyyy, ".", ","
  return settings;
}

// Compared exactly, since whole days have exact doubles. The days on both sides of 1899-12-30 show
// that the count passes through 0 without a gap.
TEST(EncodeDate, KnownDays) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(1970, 1, 1), 25569.0);
  EXPECT_EQ(EncodeDate(2000, 2, 29), 36585.0);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
}

// 1900 and 2000 separate the century rule from the 400-year rule: only the second has a 29
// February.
TEST(EncodeDate, InvalidDates) {
  TDateTime value = 7;
  EXPECT_FALSE(TryEncodeDate(2026, 2, 29, value));
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, value));
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, value));
  EXPECT_FALSE(TryEncodeDate(2026, 13, 1, value));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, value));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, value));
  EXPECT_FALSE(TryEncodeDate(2026, 4, 31, value));
  EXPECT_THROW((void)EncodeDate(2026, 0, 1), EConvertError);
}

TEST(DecodeDate, RoundTripsEveryDayOfSomeYears) {
  // The years cover the ends of the leap cycles. 31 December of year 4 is the last day of a 4-year
  // cycle, and that of 400, 1600 and 2000 the last of a 400-year cycle, where plain division would
  // give one year too many.
  for (int year : {1, 4, 100, 400, 1600, 1899, 1900, 1999, 2000, 2024, 2026, 9999}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysInAMonth(year, month); ++day) {
        int y, m, d;
        DecodeDate(EncodeDate(year, month, day), y, m, d);
        // Fatal checks, so one wrong day doesn't print thousands of failures.
        ASSERT_EQ(y, year);
        ASSERT_EQ(m, month);
        ASSERT_EQ(d, day);
      }
    }
  }
}

TEST(DecodeDate, NegativeValuesAndTimeOfDay) {
  int y, m, d, h, n, s, ms;
  DecodeDate(-1.25, y, m, d);  // 1899-12-29 06:00
  EXPECT_EQ(y, 1899);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 29);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(n, 0);
  // Lies before 0001-01-01, which is day -693593, so the fields come back as 0.
  DecodeDate(-700000.0, y, m, d);
  EXPECT_EQ(y, 0);
}

TEST(EncodeTime, AndDecodeTime) {
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_THROW((void)EncodeTime(24, 0, 0, 0), EConvertError);
  TDateTime value;
  EXPECT_FALSE(TryEncodeTime(1, 60, 0, 0, value));
  EXPECT_FALSE(TryEncodeTime(1, 0, 0, 1000, value));
  int h, n, s, ms;
  // Next to a day number of 46387 the fraction is only approximate, but far closer than half a
  // millisecond, so rounding returns exactly 999.
  DecodeTime(EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 58, 999), h, n, s, ms);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(n, 59);
  EXPECT_EQ(s, 58);
  EXPECT_EQ(ms, 999);
  DecodeTime(0.99999999999, h, n, s, ms);  // rounds to midnight: kept at the last millisecond
  EXPECT_EQ(h, 23);
  EXPECT_EQ(ms, 999);
}

TEST(TryStrToDateTime, GermanDates) {
  const TFormatSettings german = GermanFormatSettings();
  TDateTime value = 0;
  ASSERT_TRUE(TryStrToDateTime("31.12.2026", value, german));
  EXPECT_EQ(value, EncodeDate(2026, 12, 31));
  // Single digits, and a text that would be 2 January if the month came first.
  ASSERT_TRUE(TryStrToDateTime("1.2.2026", value, german));
  EXPECT_EQ(value, EncodeDate(2026, 2, 1));
  ASSERT_TRUE(TryStrToDateTime("31.12.2026 23:59:58", value, german));
  EXPECT_DOUBLE_EQ(value, EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 58, 0));
  ASSERT_TRUE(TryStrToDateTime("31.12.2026 08:15", value, german));
  EXPECT_DOUBLE_EQ(value, EncodeDate(2026, 12, 31) + EncodeTime(8, 15, 0, 0));
  // One closing separator is accepted after a full date, with blanks around the whole.
  ASSERT_TRUE(TryStrToDateTime(" 31.12.2026. ", value, german));
  EXPECT_EQ(value, EncodeDate(2026, 12, 31));
}

TEST(TryStrToDateTime, UsOrderAndAmPm) {
  const TFormatSettings us = UsSettings();
  TDateTime value = 0;
  ASSERT_TRUE(TryStrToDateTime("12/31/2026", value, us));
  EXPECT_EQ(value, EncodeDate(2026, 12, 31));
  // 31 is no month, and the parser doesn't swap the numbers to make the date fit.
  EXPECT_FALSE(TryStrToDateTime("31/12/2026", value, us));
  ASSERT_TRUE(TryStrToDateTime("12/31/2026 11:30 PM", value, us));
  EXPECT_DOUBLE_EQ(value, EncodeDate(2026, 12, 31) + EncodeTime(23, 30, 0, 0));
  // Covers lower case and the hour 12, which is 0 before noon.
  ASSERT_TRUE(TryStrToDateTime("12/31/2026 12:05 am", value, us));
  EXPECT_DOUBLE_EQ(value, EncodeDate(2026, 12, 31) + EncodeTime(0, 5, 0, 0));
  ASSERT_TRUE(TryStrToDateTime("12/31/2026 PM 1:00", value, us));
  EXPECT_DOUBLE_EQ(value, EncodeDate(2026, 12, 31) + EncodeTime(13, 0, 0, 0));
  // A marker limits the hour to 12, so 13:00 PM is an error and not 13:00.
  EXPECT_FALSE(TryStrToDateTime("12/31/2026 13:00 PM", value, us));
}

TEST(TryStrToDateTime, YearFirstOrder) {
  const TFormatSettings iso = TFormatSettings::Invariant();  // yyyy-mm-dd
  TDateTime value = 0;
  ASSERT_TRUE(TryStrToDateTime("2026-12-31 10:00:00", value, iso));
  EXPECT_DOUBLE_EQ(value, EncodeDate(2026, 12, 31) + EncodeTime(10, 0, 0, 0));
}

TEST(TryStrToDateTime, TwoDigitYearsInTheCenturyWindow) {
  const TFormatSettings german = GermanFormatSettings();
  const int pivot = ThisYear() - kTwoDigitYearCenturyWindow;
  // The values lie on both sides of the window's edge for many current years. With a pivot of
  // 1976, 75 becomes 2075, 99 becomes 1999 and 0 becomes 2000.
  for (int twoDigits : {0, 26, 49, 50, 75, 99}) {
    int expected = pivot / 100 * 100 + twoDigits;
    if (expected < pivot) expected += 100;
    TDateTime value = 0;
    char text[16];
    std::snprintf(text, sizeof text, "1.1.%02d", twoDigits);
    ASSERT_TRUE(TryStrToDateTime(text, value, german)) << text;
    int y, m, d;
    DecodeDate(value, y, m, d);
    EXPECT_EQ(y, expected) << text;
    // The window itself is checked apart from the formula above: each result lies in the 100 years
    // that start at the pivot.
    EXPECT_GE(y, pivot);
    EXPECT_LT(y, pivot + 100);
  }
}

TEST(TryStrToDateTime, TwoNumbersAreDayAndMonthOfThisYear) {
  TDateTime value = 0;
  // 24 December exists in each year, whereas 29 February would pass only in leap years.
  ASSERT_TRUE(TryStrToDateTime("24.12", value, GermanFormatSettings()));
  EXPECT_EQ(value, EncodeDate(ThisYear(), 12, 24));
}

TEST(TryStrToDateTime, TimeAlone) {
  TDateTime value = 0;
  // The date scan stops at the colon, so this takes the fallback to a time with day 0.
  ASSERT_TRUE(TryStrToDateTime("12:30", value, GermanFormatSettings()));
  EXPECT_DOUBLE_EQ(value, EncodeTime(12, 30, 0, 0));
  ASSERT_TRUE(TryStrToTime("12:30:15,250", value, GermanFormatSettings()));
  EXPECT_DOUBLE_EQ(value, EncodeTime(12, 30, 15, 250));
}

TEST(TryStrToDateTime, Rejects) {
  const TFormatSettings german = GermanFormatSettings();
  // The odd start value shows afterwards that no refused text has written to the output.
  TDateTime value = 42;
  EXPECT_FALSE(TryStrToDateTime("", value, german));
  EXPECT_FALSE(TryStrToDateTime("31.13.2026", value, german));
  EXPECT_FALSE(TryStrToDateTime("29.02.2026", value, german));
  EXPECT_FALSE(TryStrToDateTime("31.12.2026 25:00", value, german));
  EXPECT_FALSE(TryStrToDateTime("31.12.2026 x", value, german));
  // The second separator promises a year, so this isn't read as a day and month.
  EXPECT_FALSE(TryStrToDateTime("31.12.", value, german));
  EXPECT_FALSE(TryStrToDateTime("31-12-2026", value, german));
  EXPECT_FALSE(TryStrToDateTime("abc", value, german));
  // Reads as day 1 of month 234, so a number with a thousands separator isn't taken for a date.
  EXPECT_FALSE(TryStrToDateTime("1.234,5", value, german));
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(TryStrToDate("31.12.2026 10:00", value, german));
  // The same date without the time passes, so the refusal above is due to the time.
  EXPECT_TRUE(TryStrToDate("31.12.2026", value, german));
}

TEST(TryStrToFloat, LocaleDecimalSeparator) {
  const TFormatSettings german = GermanFormatSettings();
  double value = 0;
  ASSERT_TRUE(TryStrToFloat("1234,5", value, german));
  EXPECT_DOUBLE_EQ(value, 1234.5);
  ASSERT_TRUE(TryStrToFloat(" -0,25 ", value, german));
  EXPECT_DOUBLE_EQ(value, -0.25);
  ASSERT_TRUE(TryStrToFloat("+1,5E3", value, german));
  EXPECT_DOUBLE_EQ(value, 1500);
  // A digit on either side of the separator is enough, but the separator alone is refused below.
  ASSERT_TRUE(TryStrToFloat(",5", value, german));
  EXPECT_DOUBLE_EQ(value, 0.5);
  ASSERT_TRUE(TryStrToFloat("7,", value, german));
  EXPECT_DOUBLE_EQ(value, 7);
  EXPECT_FALSE(TryStrToFloat("1.5", value, german));
  // The dot isn't skipped as a thousands separator, so the text is refused and not read as 1234.
  EXPECT_FALSE(TryStrToFloat("1.234", value, german));
  EXPECT_FALSE(TryStrToFloat("", value, german));
  EXPECT_FALSE(TryStrToFloat(",", value, german));
  EXPECT_FALSE(TryStrToFloat("1e", value, german));
  EXPECT_FALSE(TryStrToFloat("12abc", value, german));
  // The form is correct but the value exceeds the range of a double.
  EXPECT_FALSE(TryStrToFloat("1e999", value, german));

  ASSERT_TRUE(TryStrToFloat("3.75", value, UsSettings()));
  EXPECT_DOUBLE_EQ(value, 3.75);
  EXPECT_FALSE(TryStrToFloat("3,75", value, UsSettings()));
}

}  // namespace
}  // namespace qel
