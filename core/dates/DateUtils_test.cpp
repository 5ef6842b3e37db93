/*
 * Checks the date texts, pattern conversions and calendar steps of TDateUtils against fixed
 * values, and the free functions IncMonth and DayOfWeek with them. The fixture sets a Berlin time
 * zone and German format settings, because offsets, separators and patterns in the expected texts
 * depend on both. Single tests put another zone or other settings on top within a narrower scope.
 * Tables of cases carry the format and duration checks, while the error checks catch the exception
 * to compare its message or its inner error.
 */
#include "core/dates/DateUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Exceptions.h"
#include "core/dates/DateTestSupport.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using testing::TScopedTimeZone;
using tolvane::testing::GermanFormatSettings;
using tolvane::testing::ScopedFormatSettings;

// GoogleTest builds a new fixture for each test, so the zone and the settings are set up before a
// test body runs and destroyed after it.
class TDateUtilsTest : public ::testing::Test {
 protected:
  TScopedTimeZone fZone{"Europe/Berlin"};
  ScopedFormatSettings fGerman{GermanFormatSettings()};
};

// The limit is exclusive: the first instant of 1970 still counts as no date, and one second later
// is shown. The pattern with minutes then reads 00:00, as it has no place for the second.
TEST_F(TDateUtilsTest, NothingUpToTheStartOf1970IsShown) {
  const TDateTime epoch = EncodeDate(1970, 1, 1);
  EXPECT_EQ(TDateUtils::DateTimeToString(0, true), "");
  EXPECT_EQ(TDateUtils::DateTimeToString(-5.5, false), "");
  EXPECT_EQ(TDateUtils::DateTimeToString(epoch, true), "");
  EXPECT_EQ(TDateUtils::DateTimeToString(epoch, TDateFormat::dfDateTimeISO), "");
  EXPECT_EQ(TDateUtils::DateTimeToString(epoch + EncodeTime(0, 0, 1, 0), true), "01.01.1970 00:00");
  EXPECT_EQ(TDateUtils::DateTimeToString(epoch + EncodeTime(0, 0, 1, 0), false), "01.01.1970");
}

TEST_F(TDateUtilsTest, EachDisplayFormatHasItsPatternAndText) {
  // The 250 ms appear only in the pattern with ".s", as ".250"; the other patterns cut them off
  // and do not round.
  const TDateTime summer = EncodeDateTime(2026, 7, 1, 14, 5, 9, 250);
  // Same zone as the summer value but outside daylight saving, so the offset must come from the
  // date formatted: +01:00 here, +02:00 in July.
  const TDateTime winter = EncodeDateTime(2026, 1, 15, 8, 0, 0, 0);
  struct Case {
    TDateFormat Format;
    const char* Pattern;
    TDateTime Value;
    const char* Text;
  };
  // In the ISO patterns "MM" is the month and "mm" after "hh" the minute. July at 14:05 tells them
  // apart: "yyyy-MM-dd" gives 07 and "hh:mm:ss" gives 05.
  const Case cases[] = {
      {TDateFormat::dfDate, "dd.MM.yyyy", summer, "01.07.2026"},
      {TDateFormat::dfDateTimeShort, "dd.MM.yyyy hh:nn", summer, "01.07.2026 14:05"},
      {TDateFormat::dfDateTimeLong, "dd.MM.yyyy hh:nn:ss", summer, "01.07.2026 14:05:09"},
      {TDateFormat::dfDateTimeISO, "yyyy-MM-dd\"T\"hh:mm:ss", summer, "2026-07-01T14:05:09"},
      {TDateFormat::dfDateTimeISOTZD, "yyyy-MM-dd\"T\"hh:mm:ss.sTZD", summer, "2026-07-01T14:05:09.250+02:00"},
      {TDateFormat::dfDateTimeISOTZD, "yyyy-MM-dd\"T\"hh:mm:ss.sTZD", winter, "2026-01-15T08:00:00.000+01:00"},
      {TDateFormat::dfTimeShort, "hh:nn", summer, "14:05"},
      {TDateFormat::dfTimeLong, "hh:nn:ss", summer, "14:05:09"},
      {TDateFormat::dfDateISO, "yyyy-MM-dd", summer, "2026-07-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToString(c.Format));
    EXPECT_EQ(TDateUtils::GetDateFormat(c.Format), c.Pattern);
    EXPECT_EQ(TDateUtils::DateTimeToString(c.Value, c.Format), c.Text);
  }
  {
    // A zone without an offset is written as "Z", not as "+00:00". The inner scope ends the
    // override before the next check.
    const TScopedTimeZone utc("UTC");
    EXPECT_EQ(TDateUtils::DateTimeToString(summer, TDateFormat::dfDateTimeISOTZD), "2026-07-01T14:05:09.250Z");
  }
  // 8 matches none of the formats in the table. FAIL leaves the test if the call returns, so a
  // missing exception cannot pass unnoticed.
  try {
    (void)TDateUtils::GetDateFormat(static_cast<TDateFormat>(8));
    FAIL() << "no error";
  } catch (const EUnknownEnumException& error) {
    EXPECT_EQ(error.Message(), "Unexpected flag found for enum type TDateFormat: 8");
  }
}

TEST_F(TDateUtilsTest, LocalePatternsAreAdaptedToTheFormatter) {
  TFormatSettings settings = TFormatSettings::Invariant();
  settings.ShortDateFormat = "mm/dd/yyyy";
  settings.DateSeparator = '.';
  settings.ShortTimeFormat = "h:nn tt";
  // An empty long time pattern falls back to "hh:nn:ss", as expected below.
  settings.LongTimeFormat = "";
  const ScopedFormatSettings scoped(settings);
  EXPECT_EQ(TDateUtils::GetShortDateFormat(), "MM.dd.yyyy");
  EXPECT_EQ(TDateUtils::GetDateFormat(TDateFormat::dfTimeShort), "h:nn AMPM");
  EXPECT_EQ(TDateUtils::GetDateFormat(TDateFormat::dfTimeLong), "hh:nn:ss");
  // The short form joins the adapted date and time patterns with a blank. The month comes first
  // here, and 14:05 turns into 2:05 PM because of the AMPM mark.
  EXPECT_EQ(TDateUtils::DateTimeToString(EncodeDateTime(2026, 7, 1, 14, 5, 0, 0), TDateFormat::dfDateTimeShort),
            "07.01.2026 2:05 PM");

  // The ISO settings must not pick up the separator "." and the month-first order that are in
  // force at this point.
  const TFormatSettings iso = TDateUtils::GetISOFormatSettings();
  EXPECT_EQ(iso.DateSeparator, '-');
  EXPECT_EQ(iso.TimeSeparator, ':');
  EXPECT_EQ(iso.ShortDateFormat, "yyyy-MM-dd");
  EXPECT_EQ(iso.LongTimeFormat, "hh:mm:ss");
}

// Minutes are "mm" in the ISO notation and "nn" in the native one, months "MM" and "mm". The date
// separator of the current settings is exchanged with "/", so the expected texts hold for "."
// only.
TEST_F(TDateUtilsTest, PatternsConvertBetweenTheTwoNotations) {
  // German settings: "." separates dates.
  EXPECT_EQ(TDateUtils::IsoFormatToNative("dd.MM.yyyy HH:mm"), "dd/mm/yyyy HH:nn");
  EXPECT_EQ(TDateUtils::IsoFormatToNative("h:mm tt"), "h:nn am/pm");
  EXPECT_EQ(TDateUtils::IsoFormatToNative("h:mm t"), "h:nn ap");
  // Without a day-half mark the native "hh" means the 24-hour clock and becomes "HH". With
  // "am/pm", as in the next case, the hour stays a small "h".
  EXPECT_EQ(TDateUtils::NativeFormatToIso("dd/mm/yyyy hh:nn"), "dd.MM.yyyy HH:mm");
  // The two "m" uses are told apart by position: after "h:" it is the minute and stays "mm", in
  // the date part it is the month and becomes "M".
  EXPECT_EQ(TDateUtils::NativeFormatToIso("d/m/yy h:mm am/pm"), "d.M.yy h:mm tt");
  // Literal text changes from double to single quotes, so the apostrophe inside it has to be
  // doubled: "'s" becomes '''s'.
  EXPECT_EQ(TDateUtils::NativeFormatToIso("yyyy\"'s\" mmmm"), "yyyy'''s' MMMM");
}

TEST_F(TDateUtilsTest, AValueThatCannotBeFormattedIsAnInvalidArgumentUnlessCaught) {
  // Both values have no calendar date: one is not a number, and 3,000,000 days after 1899-12-30
  // lies beyond the year 9999. With the last argument true the error turns into an empty text.
  for (const double value : {std::nan(""), 3e6}) {
    EXPECT_EQ(TDateUtils::DateTimeToString(value, true, true), "");
    EXPECT_EQ(TDateUtils::DateTimeToString(value, TDateFormat::dfDateTimeISOTZD, true), "");
    try {
      (void)TDateUtils::DateTimeToString(value, TDateFormat::dfDate);
      FAIL() << "no error";
    } catch (const EInvalidArgumentValue& error) {
      EXPECT_NE(error.Message().find("pDateTime"), std::string::npos) << error.Message();
      // The conversion error stays attached as the inner exception, so the cause is not lost
      // behind the argument error.
      EXPECT_THROW(std::rethrow_exception(error.InnerException()), EConvertError);
    }
  }
}

TEST_F(TDateUtilsTest, CalendarHelpersKeepTheTimeOfDay) {
  const TDateTime time = EncodeTime(13, 45, 0, 0);
  // 2024 is a leap year and 2026 is not, so the same call has to give the 29th and the 28th.
  EXPECT_EQ(TDateUtils::GetLastDayOfMonth(EncodeDate(2024, 2, 10) + time), EncodeDate(2024, 2, 29) + time);
  EXPECT_EQ(TDateUtils::GetLastDayOfMonth(EncodeDate(2026, 2, 10) + time), EncodeDate(2026, 2, 28) + time);
  EXPECT_EQ(TDateUtils::GetFirstDayOfNextMonth(EncodeDate(2026, 12, 31) + time), EncodeDate(2027, 1, 1) + time);
  // 2026-04-01 is a Wednesday.
  EXPECT_EQ(TDateUtils::GetFirstWeekDayOfNextMonth(EncodeDate(2026, 3, 18), TDayOfWeek::None), EncodeDate(2026, 4, 1));
  // The search starts on the 1st itself: Wednesday gives April 1, Monday the 6th, and Tuesday the
  // 7th, which is the latest day a first weekday can fall on.
  EXPECT_EQ(TDateUtils::GetFirstWeekDayOfNextMonth(EncodeDate(2026, 3, 18), TDayOfWeek::Wednesday),
            EncodeDate(2026, 4, 1));
  EXPECT_EQ(TDateUtils::GetFirstWeekDayOfNextMonth(EncodeDate(2026, 3, 18), TDayOfWeek::Monday),
            EncodeDate(2026, 4, 6));
  EXPECT_EQ(TDateUtils::GetFirstWeekDayOfNextMonth(EncodeDate(2026, 3, 18), TDayOfWeek::Tuesday),
            EncodeDate(2026, 4, 7));

  const TDateTime day = EncodeDate(2026, 3, 18);
  // The end of the day is 23:59:59.000. For the last moment tested, 23:59:59.999, the result
  // therefore lies before the input.
  for (const TDateTime moment : {day, day + EncodeTime(0, 0, 0, 1), day + EncodeTime(23, 59, 59, 999)})
    EXPECT_EQ(TDateUtils::EndOfDay(moment), EncodeDateTime(2026, 3, 18, 23, 59, 59, 0));
  // A full hour moves on to the next one: 10:00 gives 11:00, as 10:59:59.999 does. Day 46099 is
  // 2026-03-18. The comparison allows for rounding, since 11/24 has no exact binary form.
  EXPECT_DOUBLE_EQ(TDateUtils::NextFullHour(day + EncodeTime(10, 0, 0, 0)), (46099.0 * 24 + 11) / 24);
  EXPECT_DOUBLE_EQ(TDateUtils::NextFullHour(day + EncodeTime(10, 59, 59, 999)), (46099.0 * 24 + 11) / 24);

  // The third argument is a tolerance in days: 0.4 apart counts as equal, 0.6 apart does not. The
  // sign tells whether the first date is earlier (-1) or later (1).
  EXPECT_EQ(TDateUtils::Compare(day, day + 0.4, 0.5), 0);
  EXPECT_EQ(TDateUtils::Compare(day, day + 0.6, 0.5), -1);
  EXPECT_EQ(TDateUtils::Compare(day + 0.6, day, 0.5), 1);
  EXPECT_TRUE(TDateUtils::Equal(day, day, 0));
  // 0.75 is exact in binary, so the split into date and time can be compared without a tolerance.
  EXPECT_EQ(TDateUtils::ExtractDate(day + 0.75), day);
  EXPECT_EQ(TDateUtils::ExtractTime(day + 0.75), 0.75);
}

TEST_F(TDateUtilsTest, DurationsListTheirNonZeroParts) {
  struct Case {
    std::int64_t Seconds;
    const char* Text;
  };
  // Zero and negative durations give no text. Parts that are zero are left out, even between
  // others: 172860 s is 2 days and 1 minute, with no hours named. 93784 is 86400 + 2 * 3600 + 3 *
  // 60 + 4. A count of one takes the singular.
  const Case cases[] = {
      {0, ""},
      {-5, ""},
      {1, "1 second"},
      {3600, "1 hour"},
      {7261, "2 hours, 1 minute, 1 second"},
      {93784, "1 day, 2 hours, 3 minutes, 4 seconds"},
      {2 * 86400 + 60, "2 days, 1 minute"},
  };
  for (const auto& c : cases) EXPECT_EQ(TDateUtils::SecondsToTimeString(c.Seconds), c.Text) << c.Seconds;
}

TEST_F(TDateUtilsTest, DayNamesAndDayNumbers) {
  EXPECT_EQ(TDateUtils::DayOfWeekToString(TDayOfWeek::None), "");
  EXPECT_EQ(TDateUtils::DayOfWeekToString(TDayOfWeek::Sunday), "Sunday");
  EXPECT_EQ(TDateUtils::DayOfWeekToString(TDayOfWeek::Saturday), "Saturday");
  try {
    (void)TDateUtils::DayOfWeekToString(static_cast<TDayOfWeek>(9));
    FAIL() << "no error";
  } catch (const EUnknownEnumException& error) {
    EXPECT_EQ(error.Message(), "Unexpected flag found for enum type TDayOfWeek: 9");
  }
  // The names come out from Sunday to Saturday, whatever the order in the call.
  EXPECT_EQ(TDateUtils::DaysOfWeekToString({TDayOfWeek::Saturday, TDayOfWeek::Monday, TDayOfWeek::Sunday}, ", "),
            "Sunday, Monday, Saturday");
  EXPECT_EQ(TDateUtils::DaysOfWeekToString({}, ", "), "");

  EXPECT_EQ(TDateUtils::DayOfMonthToString(TDayOfMonth::md_None), "");
  EXPECT_EQ(TDateUtils::DayOfMonthToString(TDayOfMonth::md_1), "1");
  EXPECT_EQ(TDateUtils::DayOfMonthToString(TDayOfMonth::md_30), "30");
  EXPECT_EQ(TDateUtils::DayOfMonthToString(TDayOfMonth::md_Last), "Last");
  // "Last" is listed after the numbered days, although it is given first.
  EXPECT_EQ(TDateUtils::DaysOfMonthToString({TDayOfMonth::md_Last, TDayOfMonth::md_15, TDayOfMonth::md_2}, "; "),
            "2; 15; Last");
}

// The fixture's German settings are in force here and must not reach the number. A whole day is
// written without a fraction.
TEST_F(TDateUtilsTest, SqlLiteralsUseAPointWhateverTheLocale) {
  EXPECT_EQ(TDateUtils::ToSQLString(46099.75), "46099.75");
  EXPECT_EQ(TDateUtils::ToSQLString(46099), "46099");
  // The second argument shifts the value by days: 46099.25 - 2 = 46097.25. SQL Server counts its
  // datetime days from 1900-01-01, two days after 1899-12-30.
  EXPECT_EQ(TDateUtils::ToMSSQLString(46099.25, -2), "46097.25");
}

// The parts are joined with "-" and "_" because Windows allows no colon in file names.
TEST_F(TDateUtilsTest, FileNamePrefixesUseTheTwentyFourHourClock) {
  const TDateTime value = EncodeDateTime(2024, 5, 1, 13, 45, 10, 0);
  EXPECT_EQ(TDateUtils::GetPrefixByDate(value), "2024-05-01");
  EXPECT_EQ(TDateUtils::GetPrefixByTime(value), "13-45-10");
  EXPECT_EQ(TDateUtils::GetPrefixByDateTime(value), "2024-05-01_13-45-10");
}

// Runs without the fixture, since neither a time zone nor format settings enter these
// calculations.
TEST(CalendarArithmeticTest, MonthStepsClampTheDayAndWeekdaysCountFromSunday) {
  const TDateTime time = EncodeTime(6, 30, 0, 0);
  EXPECT_EQ(IncMonth(EncodeDate(2026, 3, 31) + time, -1), EncodeDate(2026, 2, 28) + time);
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
  // Steps may cross several year ends: 12 months back from January 2026 is January 2025, and one
  // more is December 2024.
  EXPECT_EQ(IncMonth(EncodeDate(2026, 1, 15), -13), EncodeDate(2024, 12, 15));
  EXPECT_EQ(IncMonth(EncodeDate(2026, 11, 30), 3), EncodeDate(2027, 2, 28));
  // A month before January of year 1 has no date and raises an error instead of being clamped.
  EXPECT_THROW((void)IncMonth(EncodeDate(1, 1, 1), -1), EConvertError);
  // Before day 0 the fraction still counts forward within its day: -1.25 is day -1 at 06:00. After
  // the step the date is positive, so the same time is added as +0.25.
  EXPECT_EQ(IncMonth(-1.25, 1), EncodeDate(1900, 1, 29) + 0.25);  // from 1899-12-29 06:00

  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30, a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 18)), 4);  // a Wednesday
  // The day is cut towards zero: -1.5 belongs to day -1, a Friday. Rounding down would give day -2
  // and Thursday.
  EXPECT_EQ(DayOfWeek(-1.5), 6);
  // 0 is outside the weekday numbers 1 to 7 and stands for no day.
  EXPECT_EQ(DayOfWeek(std::nan("")), 0);
}

}  // namespace
}  // namespace qel
