/*
 * Checks the reading of date terms, operator texts and integers against expected values written
 * out in full. Spans are turned into text with both ends to the millisecond, so a table row shows
 * a term next to the range it must cover. Two tests compare file-time ticks instead, under a fixed
 * Berlin time zone: one for the last instants of a day, one for days of 23 and 25 hours, whose
 * midnights come from GNU date and not from the code under test.
 */
#include "query/TermValues.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "core/dates/DateTestSupport.h"
#include "core/dates/FileTime.h"
#include "core/text/DateTimeConvert.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

std::string DescribeTermDate(TDateTime value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(value, year, month, day, hour, minute, second, ms);
  // Four-digit years give 23 characters and the terminator; %04d keeps the year 100 at the same
  // width, as 0100.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute, second, ms);
  return text;
}

std::string DescribeTermSpan(const TTimespan& span) {
  return DescribeTermDate(span.DateFrom()) + " .. " + DescribeTermDate(span.DateTo());
}

struct TDateTermCase {
  TOperator comparison;
  const char* value;
  const char* span;
};

// The settings are passed per table because they decide what a date is: 1.2.2024 reads with the
// German ones and not with the invariant ones.
void ExpectDateTerms(const TFormatSettings& settings, std::initializer_list<TDateTermCase> cases) {
  for (const TDateTermCase& row : cases)
    EXPECT_EQ(DescribeTermSpan(ReadDateTermSpan(row.value, row.comparison, settings)), row.span)
        << TOperatorHelper::ToSymbol(row.comparison) << row.value;
}

// Short names for the tables; NotEqual has none, as it yields an exception and no span.
constexpr auto kBefore = TOperator::Smaller;
constexpr auto kUpTo = TOperator::SmallerOrEqual;
constexpr auto kOn = TOperator::Equal;
constexpr auto kAfter = TOperator::Larger;
constexpr auto kFrom = TOperator::LargerOrEqual;

// A time of day covers one minute, so "=" 10:30 ends at 10:31:00.000, which is also where ">"
// starts. A range with its second date left out, or with a third one, counts as no date at all.
// For "<=" an unreadable text falls back to the first day of the year 100, for ">=" to one day
// before the latest instant.
TEST(DateTermTest, DotSeparatedDatesCoverWholeDaysAndTimesOfDayAMinute) {
  ExpectDateTerms(tolvane::testing::GermanFormatSettings(),
                  {
                      {kOn, "1.2.2024", "2024-02-01 00:00:00.000 .. 2024-02-01 23:59:59.999"},
                      {kOn, "1.2.2024-3.2.2024", "2024-02-01 00:00:00.000 .. 2024-02-03 23:59:59.999"},
                      {kOn, "1.2.2024 - 3.2.2024", "2024-02-01 00:00:00.000 .. 2024-02-03 23:59:59.999"},
                      {kBefore, "1.2.2024", "0100-01-01 00:00:00.000 .. 2024-01-31 23:59:59.999"},
                      {kUpTo, "1.2.2024", "0100-01-01 00:00:00.000 .. 2024-02-01 23:59:59.999"},
                      {kAfter, "1.2.2024", "2024-02-02 00:00:00.000 .. 9999-12-31 23:59:59.999"},
                      {kFrom, "1.2.2024", "2024-02-01 00:00:00.000 .. 9999-12-31 23:59:59.999"},
                      {kOn, "1.2.2024 10:30", "2024-02-01 10:30:00.000 .. 2024-02-01 10:31:00.000"},
                      {kUpTo, "1.2.2024 10:30", "0100-01-01 00:00:00.000 .. 2024-02-01 10:31:00.000"},
                      {kBefore, "1.2.2024 10:30", "0100-01-01 00:00:00.000 .. 2024-02-01 10:29:59.999"},
                      {kAfter, "1.2.2024 10:30", "2024-02-01 10:31:00.000 .. 9999-12-31 23:59:59.999"},
                      {kAfter, "31.12.2023", "2024-01-01 00:00:00.000 .. 9999-12-31 23:59:59.999"},
                      // Texts that are no dates: the empty date (1899-12-30), or the far ends.
                      {kOn, "soon", "1899-12-30 00:00:00.000 .. 1899-12-30 23:59:59.999"},
                      {kOn, "1.2.2024-", "1899-12-30 00:00:00.000 .. 1899-12-30 23:59:59.999"},
                      {kOn, "1.2.2024-2.2.2024-3.2.2024", "1899-12-30 00:00:00.000 .. 1899-12-30 23:59:59.999"},
                      {kUpTo, "soon", "0100-01-01 00:00:00.000 .. 0100-01-01 23:59:59.999"},
                      {kFrom, "soon", "9999-12-30 23:59:59.999 .. 9999-12-31 23:59:59.999"},
                  });
}

// With a dash as date separator, two dashes make one date and five a range. In the spaced range
// the third dash is the middle one, and the blanks left beside it are trimmed before each date is
// read. 2024-02 has a single dash, so it keeps the empty date it started with.
TEST(DateTermTest, DashSeparatedDatesCountTheDashes) {
  ExpectDateTerms(TFormatSettings::Invariant(),
                  {
                      {kOn, "2024-02-01", "2024-02-01 00:00:00.000 .. 2024-02-01 23:59:59.999"},
                      {kOn, "2024-02-01-2024-02-03", "2024-02-01 00:00:00.000 .. 2024-02-03 23:59:59.999"},
                      {kOn, "2024-02-01 - 2024-02-03", "2024-02-01 00:00:00.000 .. 2024-02-03 23:59:59.999"},
                      {kOn, "2024-02", "1899-12-30 00:00:00.000 .. 1899-12-30 23:59:59.999"},
                      {kUpTo, "2024-02-01", "0100-01-01 00:00:00.000 .. 2024-02-01 23:59:59.999"},
                      {kOn, "1.2.2024", "1899-12-30 00:00:00.000 .. 1899-12-30 23:59:59.999"},
                  });
}

TEST(DateTermTest, NotEqualHasNoSpan) {
  // The date itself is readable, so the exception is owed to the comparison alone.
  EXPECT_THROW((void)ReadDateTermSpan("1.2.2024", TOperator::NotEqual, tolvane::testing::GermanFormatSettings()),
               EInvalidArgumentValue);
}

// The last instants of a day belong to it, at the full resolution of file
// times: "<=" and "=" the day take them, ">" the day and "<" the day do not,
// "<" the next day does.
TEST(DateTermTest, TheLastInstantsOfADayBelongToIt) {
  // Fixes the zone, so that the local times below do not depend on the machine's own.
  const testing::TScopedTimeZone zone("Europe/Berlin");
  const TFormatSettings german = tolvane::testing::GermanFormatSettings();
  // A tick is 100 nanoseconds, 10,000 to the millisecond: 5,000 past 23:59:59.999 is half a
  // millisecond on, 9,999 the last tick before midnight.
  const TQelFileTime lastMillisecond = TQelFileTime::FromLocal(EncodeDateTime(2024, 2, 1, 23, 59, 59, 999));
  const TQelFileTime instants[] = {
      TQelFileTime::FromLocal(EncodeDateTime(2024, 2, 1, 23, 59, 59, 500)),
      TQelFileTime(lastMillisecond.Date() + 5'000),  // 23:59:59.9995
      TQelFileTime(lastMillisecond.Date() + 9'999),  // the last tick of the day
  };
  const struct {
    TOperator comparison;
    const char* value;
    bool contains;
  } rows[] = {
      {kUpTo, "1.2.2024", true}, {kOn, "1.2.2024", true},     {kOn, "1.2.2024-1.2.2024", true},
      {kAfter, "1.2.2024", false}, {kBefore, "1.2.2024", false}, {kBefore, "2.2.2024", true},
      {kFrom, "2.2.2024", false},  {kOn, "2.2.2024", false},
  };
  // The expected answer depends on the row only, as the three instants lie in the same day.
  for (const TQelFileTime instant : instants)
    for (const auto& row : rows)
      EXPECT_EQ(ReadDateTermSpan(row.value, row.comparison, german).ContainsDate(instant), row.contains)
          << TOperatorHelper::ToSymbol(row.comparison) << row.value << " at tick " << instant.Date();

  // The next day's first tick is the next day's.
  const TQelFileTime midnight(lastMillisecond.Date() + 10'000);
  EXPECT_FALSE(ReadDateTermSpan("1.2.2024", kUpTo, german).ContainsDate(midnight));
  EXPECT_TRUE(ReadDateTermSpan("1.2.2024", kAfter, german).ContainsDate(midnight));
  EXPECT_TRUE(ReadDateTermSpan("2.2.2024", kOn, german).ContainsDate(midnight));
}

// Seconds since 1970 of a local time in Berlin, as GNU date reads it.
std::int64_t BerlinSecondsByGnuDate(const char* localTime) {
  // TZ is set for this one command, so the answer does not depend on the zone the test runs in.
  const std::string command = std::string("TZ=Europe/Berlin date -d '") + localTime + "' +%s";
  // The deleter closes the pipe on each return path.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) return -1;
  std::array<char, 64> output{};
  if (std::fgets(output.data(), output.size(), pipe.get()) == nullptr) return -1;
  return std::stoll(output.data());
}

std::uint64_t FileTicksOfUnixSeconds(std::int64_t seconds) {
  // The sum is made while still signed, then scaled to 10,000,000 ticks a second: second 0 gives
  // 116,444,736,000,000,000.
  return static_cast<std::uint64_t>(seconds + 11'644'473'600) * 10'000'000;
}

TEST(DateTermTest, DaysAcrossDaylightSavingChangesKeepTheirLocalMidnights) {
  const testing::TScopedTimeZone zone("Europe/Berlin");
  const TFormatSettings german = tolvane::testing::GermanFormatSettings();
  const struct {
    const char* value;
    const char* start;
    const char* nextDay;
    std::int64_t hours;
  } rows[] = {
      {"31.3.2024", "2024-03-31 00:00:00", "2024-04-01 00:00:00", 23},
      {"27.10.2024", "2024-10-27 00:00:00", "2024-10-28 00:00:00", 25},
  };
  for (const auto& row : rows) {
    const std::int64_t start = BerlinSecondsByGnuDate(row.start);
    const std::int64_t nextDay = BerlinSecondsByGnuDate(row.nextDay);
    // The helper answers -1 when the command cannot be started or prints nothing; the comparisons
    // below would then have no reference.
    ASSERT_GT(start, 0) << "GNU date is needed";
    // Checks the reference first: 23 * 3600 = 82,800 seconds in March, 25 * 3600 = 90,000 in
    // October. A span of a fixed 24 hours would miss the next midnight by an hour.
    ASSERT_EQ(nextDay - start, row.hours * 3600) << row.value;
    const TTimespan span = ReadDateTermSpan(row.value, kOn, german);
    EXPECT_EQ(span.GetTimespanStart().Date(), FileTicksOfUnixSeconds(start)) << row.value;
    // The last millisecond before the next local midnight.
    EXPECT_EQ(span.GetTimespanEnd().Date(), FileTicksOfUnixSeconds(nextDay) - 10'000) << row.value;
  }
}

// Rows that must not read expect Equal, the value preset in the loop, which shows that a failed
// call leaves its output alone.
TEST(TermComparisonTest, OnlyTheSixComparisonsRead) {
  const struct {
    const char* text;
    bool reads;
    TOperator comparison;
  } rows[] = {
      {"<", true, TOperator::Smaller},   {"<=", true, TOperator::SmallerOrEqual}, {"=", true, TOperator::Equal},
      {">", true, TOperator::Larger},    {">=", true, TOperator::LargerOrEqual},  {"!=", true, TOperator::NotEqual},
      {"~", false, TOperator::Equal},    {"!~", false, TOperator::Equal},         {"", false, TOperator::Equal},
      {"=<", false, TOperator::Equal},
  };
  for (const auto& row : rows) {
    TOperator comparison = TOperator::Equal;
    EXPECT_EQ(TryReadTermComparison(row.text, comparison), row.reads) << row.text;
    EXPECT_EQ(comparison, row.comparison) << row.text;
  }
}

// The two long numbers are the largest signed 64-bit value and one more. Blanks are accepted in
// front but not behind, and 0x10 fails because decimal reading stops at the x.
TEST(TermComparisonTest, PlainIntegers) {
  EXPECT_EQ(TryReadTermInteger("5"), 5);
  EXPECT_EQ(TryReadTermInteger("  -12"), -12);
  EXPECT_EQ(TryReadTermInteger("+7"), 7);
  EXPECT_EQ(TryReadTermInteger("9223372036854775807"), INT64_MAX);
  for (const char* text : {"", " ", "5 ", "5MB", "9223372036854775808", "0x10", "abc"})
    EXPECT_FALSE(TryReadTermInteger(text).has_value()) << text;
}

}  // namespace
}  // namespace qel
