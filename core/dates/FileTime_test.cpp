/*
 * Checks file times, which count 100-nanosecond ticks from 1601, against local time, UTC, text and
 * differences. The fixture sets the time zone to Europe/Berlin, so the large tick counts are fixed
 * UTC moments while the expected date-times are wall-clock readings one or two hours ahead. Tests
 * that depend on the present moment replace the date clock through a scope object, and those that
 * expect formatted dates set German format settings the same way. The last test stands outside the
 * fixture because it looks at the system clock function itself.
 */
#include "core/dates/FileTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Exceptions.h"
#include "core/dates/DateTestSupport.h"
#include "core/logging/MessageManager.h"
#include "tests/TestMessageHandler.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using testing::TScopedNow;
using testing::TScopedTimeZone;

// A tick is 100 ns, so a second has 10,000,000 of them and a minute 60 times as many.
constexpr std::uint64_t kTicksPerMinute = 600'000'000;
constexpr std::uint64_t kTicksPerHour = 60 * kTicksPerMinute;

// Keeps the debug log "on" (a registered handler) for one scope.
class TScopedDebugLog {
 public:
  TScopedDebugLog() : fHandler(std::make_shared<qel::testing::TTestMessageHandler>()) {
    TMessageManager::Enregister(fHandler);
  }
  ~TScopedDebugLog() { TMessageManager::Deregister(fHandler); }

 private:
  // Kept because the destructor has to hand the same handler to Deregister. A handler left
  // registered would make failed conversions in later tests raise instead of giving zero.
  std::shared_ptr<qel::testing::TTestMessageHandler> fHandler;
};

class TQelFileTimeTest : public ::testing::Test {
 protected:
  TScopedTimeZone fZone{"Europe/Berlin"};
};

// Date-times are fractions of a day in floating point, so the difference is scaled to milliseconds
// and rounded; less than half a millisecond apart counts as equal.
bool SameMillisecond(TDateTime a, TDateTime b) { return std::llround((a - b) * kMSecsPerDay) == 0; }

TEST_F(TQelFileTimeTest, LocalTimeFollowsTheDaylightSavingRuleOfEachDate) {
  // Clocks in Berlin went from 02:00 CET to 03:00 CEST on 2026-03-29 and back
  // from 03:00 CEST to 02:00 CET on 2026-10-25.
  struct Case {
    std::uint64_t Ticks;  // UTC
    TDateTime Local;
  };
  const Case cases[] = {
      {134192178000000000ULL, EncodeDateTime(2026, 3, 29, 1, 30, 0, 0)},    // 00:30Z, +1
      {134192214000000000ULL, EncodeDateTime(2026, 3, 29, 3, 30, 0, 0)},    // 01:30Z, +2
      {134373618000000000ULL, EncodeDateTime(2026, 10, 25, 2, 30, 0, 0)},   // 00:30Z, +2 still
      {134273808002500000ULL, EncodeDateTime(2026, 7, 1, 14, 0, 0, 250)},   // summer, milliseconds kept
      {116444736000000000ULL, EncodeDateTime(1970, 1, 1, 1, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ticks);
    EXPECT_TRUE(SameMillisecond(TQelFileTime(c.Ticks).ToLocal(), c.Local));
    // The way back is compared tick for tick: FromLocal has to land on the whole millisecond
    // although its input is a rounded fraction of a day.
    EXPECT_EQ(TQelFileTime::FromLocal(c.Local).Date(), c.Ticks);
  }
  // 02:30 happens twice in the autumn: the second one (CET) reads the same,
  // and the wall-clock time names the first.
  EXPECT_TRUE(SameMillisecond(TQelFileTime(134373654000000000ULL).ToLocal(), EncodeDateTime(2026, 10, 25, 2, 30, 0, 0)));
  // 02:30 never happens in the spring: it is read as 03:30 CEST.
  EXPECT_EQ(TQelFileTime::FromLocal(EncodeDateTime(2026, 3, 29, 2, 30, 0, 0)).Date(), 134192214000000000ULL);
  // One hour of UTC across the spring change is two hours on the wall clock.
  const TDateTime before = TQelFileTime(134192178000000000ULL).ToLocal();
  // The two readings are 01:30 CET and 03:30 CEST.
  const TDateTime after = TQelFileTime(134192178000000000ULL + kTicksPerHour).ToLocal();
  EXPECT_TRUE(SameMillisecond(after - before, 2.0 / 24));
}

TEST_F(TQelFileTimeTest, NoDateAndTimesOutsideTheCalendarConvertToZero) {
  EXPECT_EQ(TQelFileTime().ToLocal(), 0);
  EXPECT_FALSE(TQelFileTime().IsValid());
  // No date prints as empty text in the user form and in the ISO form, so a 1601 date never stands
  // in for a missing one.
  EXPECT_EQ(TQelFileTime().ToString(true), "");
  EXPECT_EQ(TQelFileTime().ToString(TDateFormat::dfDateTimeISO), "");
  // Before 1601 there is no file time.
  EXPECT_EQ(TQelFileTime::FromLocal(EncodeDate(1600, 12, 31)).Date(), 0u);
  // An absent value and a NaN both become zero ticks, the same result as a date that is out of
  // range.
  EXPECT_EQ(TQelFileTime::FromLocal(std::optional<TDateTime>()).Date(), 0u);
  EXPECT_EQ(TQelFileTime::FromLocal(std::nan("")).Date(), 0u);
  // Beyond the year 9999 there is no date-time.
  EXPECT_EQ(TQelFileTime(~std::uint64_t{0}).ToLocal(), 0);
  // This value is positive even when read as signed, yet it lies about 29,000 years after 1601, so
  // it is the calendar limit that turns it into 0.
  EXPECT_EQ(TQelFileTime(0x7FFFFFFFFFFFFFFFULL).ToUTCDateTime().Raw(), 0);
  EXPECT_EQ(TQelFileTime(0x7FFFFFFFFFFFFFFFULL).ToString(true), "");
}

TEST_F(TQelFileTimeTest, AFailedConversionRaisesWhileTheDebugLogIsOn) {
  const TScopedDebugLog debugLog;
  try {
    (void)TQelFileTime(0x7FFFFFFFFFFFFFFFULL).ToLocal();
    // Reached only when ToLocal returns; without it a missing exception would let the test pass.
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    // The source is quoted as the decimal tick count, here 0x7FFFFFFFFFFFFFFF.
    EXPECT_EQ(error.Message(),
              "EConvertError in TQelFileTime.Implicit(TQelFileTime): TDateTime. pSource = \"9223372036854775807\"");
  }
  // Zero ticks mean no date, not a failed conversion, so they give 0 without raising although the
  // handler is still registered.
  EXPECT_EQ(TQelFileTime().ToLocal(), 0);
}

TEST_F(TQelFileTimeTest, UtcConversionsIgnoreTheTimeZone) {
  const TQelFileTime summer(134273808002500000ULL);
  // In Berlin the same ticks read 14:00:00.250; in UTC the hour has to stay 12.
  EXPECT_TRUE(SameMillisecond(summer.ToUTCDateTime().Raw(), EncodeDateTime(2026, 7, 1, 12, 0, 0, 250)));
  EXPECT_EQ(TQelFileTime::FromUTCDateTime(summer.ToUTCDateTime()), summer);
  EXPECT_EQ(TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(EncodeDate(1500, 1, 1))).Date(), 0u);
  // Before 1899-12-30 the time of day is subtracted from the date.
  const TQelFileTime early = TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(-1.25));
  // -1.25 is day -1 plus a quarter of a day, 1899-12-29 06:00, and not 1.25 days before the zero
  // date. The value is exact in binary, so it can be compared without rounding.
  EXPECT_EQ(early.ToUTCDateTime().Raw(), -1.25);

  // January is outside daylight saving time, so 10:00 local is 09:00 UTC.
  const TUTCDateTime utc = TUTCDateTime::FromLocal(EncodeDateTime(2026, 1, 15, 10, 0, 0, 0));
  EXPECT_TRUE(SameMillisecond(utc.Raw(), EncodeDateTime(2026, 1, 15, 9, 0, 0, 0)));
  EXPECT_TRUE(SameMillisecond(utc.ToLocal(), EncodeDateTime(2026, 1, 15, 10, 0, 0, 0)));
  // Date value 0 stands for no date and must stay 0 both ways; shifting it by the zone offset
  // would turn it into a real moment.
  EXPECT_EQ(TUTCDateTime::FromLocal(0).Raw(), 0);
  EXPECT_EQ(TUTCDateTime().ToLocal(), 0);

  TUTCDateTime replaced = utc;
  // Only the time of day changes, and it is taken as UTC: 09:00 becomes 18:30 on the same date
  // with no zone shift.
  replaced.ReplaceTime(EncodeTime(18, 30, 0, 0));
  EXPECT_TRUE(SameMillisecond(replaced.Raw(), EncodeDateTime(2026, 1, 15, 18, 30, 0, 0)));
  EXPECT_EQ(replaced.ExtractDate(), EncodeDate(2026, 1, 15));
}

TEST_F(TQelFileTimeTest, HalvesAndComparisonsUseTheUnsignedValue) {
  // The low half comes first: 1 * 2^32 + 0xFFFFFFFF is 0x1FFFFFFFF. A low half with its top bit
  // set would spoil the high half if it were sign-extended while being joined.
  const TQelFileTime value(FILETIME{0xFFFFFFFFu, 1u});
  EXPECT_EQ(value.Date(), 0x1FFFFFFFFULL);
  EXPECT_EQ(value.dwLowDateTime(), 0xFFFFFFFFu);
  EXPECT_EQ(value.dwHighDateTime(), 1u);
  EXPECT_EQ(static_cast<std::uint64_t>(TQelFileTime::FromInt64(-1)), ~std::uint64_t{0});
  // As a signed number -1 would sort below the other value; unsigned it is the largest tick count.
  EXPECT_LT(value, TQelFileTime::FromInt64(-1));
  EXPECT_EQ(TQelFileTime(value.ToFILETIME()), value);

  const TQelFileTime base(1000);
  // The second argument is a tolerance in ticks. A difference of 5 is below 10 and counts as
  // equal, while a difference of exactly 10 does not.
  EXPECT_EQ(TQelFileTime(1005).Compare(base, 10), 0);
  EXPECT_EQ(base.Compare(TQelFileTime(1005), 10), 0);
  EXPECT_EQ(TQelFileTime(1010).Compare(base, 10), 1);
  EXPECT_EQ(base.Compare(TQelFileTime(1010), 10), -1);
  // Equal values must compare as 0 even with a tolerance of 0, where no difference can be below
  // it.
  EXPECT_EQ(base.Compare(base, 0), 0);
}

TEST_F(TQelFileTimeTest, DifferencesTruncateExceptHoursWhichRoundHalvesToEven) {
  const TQelFileTime start(134000000000000000ULL);
  const auto later = [&](std::uint64_t ticks) { return TQelFileTime(start.Date() + ticks); };
  EXPECT_EQ(later(19'999).MilliSecondsBetween(start), 1);
  // 59,999,999 ticks are 5.99 seconds and give 5. The earlier time asks here, and the result is
  // still positive.
  EXPECT_EQ(start.SecondsBetween(later(59'999'999)), 5);
  EXPECT_EQ(later(kTicksPerMinute * 2 - 1).MinutesBetween(start), 1);
  struct Case {
    std::uint64_t Ticks;
    std::int64_t Hours;
  };
  // 0.5 hours go to 0, 1.5 to 2 and 2.5 also to 2, the even neighbour each time. 100 minutes are
  // 1.67 hours and give 2, and a single tick above the half is enough to round up to 1.
  for (const Case c : {Case{kTicksPerHour / 2, 0}, Case{kTicksPerHour * 3 / 2, 2}, Case{kTicksPerHour * 5 / 2, 2},
                       Case{100 * kTicksPerMinute, 2}, Case{kTicksPerHour / 2 + 1, 1}})
    EXPECT_EQ(start.HoursBetween(later(c.Ticks)), c.Hours) << c.Ticks;
}

TEST_F(TQelFileTimeTest, HumanReadableAgeIsMeasuredEitherWayFromNow) {
  const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  const TScopedNow now = TScopedNow::AtLocal(EncodeDateTime(2026, 3, 18, 10, 0, 0, 0));
  // Read from the replaced clock, which stands still, so the ages below are exact.
  const TQelFileTime current = TQelFileTime::Now();
  const auto ago = [&](std::uint64_t ticks) { return TQelFileTime(current.Date() - ticks); };
  const auto ahead = [&](std::uint64_t ticks) { return TQelFileTime(current.Date() + ticks); };
  struct Case {
    TQelFileTime Time;
    // Ages below this many seconds give empty text: 5 seconds are blank with 10 and "Just now"
    // with 0.
    std::int64_t LeaveBlank;
    const char* Text;
  };
  // 99 minutes are still shown as minutes, while 100 go to hours and round to 2. A time ahead
  // reads like one equally far back. 30 hours before 10:00 on the 18th is 04:00 on the 17th, shown
  // with its time; at 72 hours only the date is left.
  const Case cases[] = {
      {ago(5 * 10'000'000ULL), 10, ""},
      {ago(5 * 10'000'000ULL), 0, "Just now"},
      {ago(59 * 10'000'000ULL), 0, "Just now"},
      {ago(60 * 10'000'000ULL), 0, "1 minutes ago"},
      {ago(99 * kTicksPerMinute), 0, "99 minutes ago"},
      {ago(100 * kTicksPerMinute), 0, "2 hours ago"},
      {ahead(100 * kTicksPerMinute), 0, "2 hours ago"},
      {ago(23 * kTicksPerHour), 0, "23 hours ago"},
      {ago(30 * kTicksPerHour), 0, "17.03.2026 04:00"},
      {ago(72 * kTicksPerHour), 0, "15.03.2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Time.ToHumanReadable(c.LeaveBlank), c.Text) << c.Time.Date();
}

TEST_F(TQelFileTimeTest, IsoTextHonoursItsOffsetAndLocalTextFollowsTheZone) {
  struct Case {
    const char* Text;
    std::uint64_t Ticks;
  };
  // The first three texts name one moment: 03:30 less two hours and 21:30 plus four hours are both
  // 01:30 UTC on the 29th. Digits after the point are a decimal fraction, so .25 is 250 ms, and
  // .2509 is cut to 250 ms, not rounded to 251.
  const Case cases[] = {
      {"2026-03-29T01:30:00Z", 134192214000000000ULL},
      {"2026-03-29T03:30:00+02:00", 134192214000000000ULL},
      {"2026-03-28T21:30:00-04:00", 134192214000000000ULL},
      {"2026-07-01T14:00:00.25+02:00", 134273808002500000ULL},
      {"2026-07-01T14:00:00.2509", 134273808002500000ULL},  // no zone: local time
      // The second 02:30 of 2026-10-25 (CET), which local time alone cannot name.
      {"2026-10-25T02:30:00+01:00", 134373654000000000ULL},
  };
  for (const auto& c : cases) {
    TQelFileTime time;
    time.AssignFromISO(c.Text);
    EXPECT_EQ(time.Date(), c.Ticks) << c.Text;
  }
  // Refused are a missing time, a blank in place of the T, a day that does not exist, a one-digit
  // offset and text after the zone. Unlike FromString, which gives zero, this raises.
  for (const char* bad : {"", "2026-07-01", "2026-07-01 14:00:00", "2026-02-30T10:00:00Z", "2026-07-01T14:00:00+2",
                          "2026-07-01T14:00:00Zjunk"}) {
    TQelFileTime time;
    EXPECT_THROW(time.AssignFromISO(bad), EConvertError) << bad;
  }
}

TEST_F(TQelFileTimeTest, TextInTheUserFormIsLocalTimeAndUnreadableTextIsNoDate) {
  const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  // 14:00 in July is CEST, so the ticks stand for 12:00 UTC.
  EXPECT_EQ(TQelFileTime::FromString("01.07.2026 14:00").Date(), 134273808000000000ULL);
  EXPECT_EQ(TQelFileTime::FromString("not a date").Date(), 0u);
  EXPECT_EQ(TQelFileTime(134273808000000000ULL).ToString(true), "01.07.2026 14:00");
  EXPECT_EQ(TQelFileTime(134273808000000000ULL).ToString(false), "01.07.2026");
}

TEST_F(TQelFileTimeTest, NowComesFromTheDateClock) {
  const TScopedNow now(TQelFileTime(134273808002500000ULL));
  EXPECT_EQ(TQelFileTime::Now().Date(), 134273808002500000ULL);
  // The UTC date-time reads the same replaced clock, down to the milliseconds.
  EXPECT_TRUE(SameMillisecond(TUTCDateTime::Now().Raw(), EncodeDateTime(2026, 7, 1, 12, 0, 0, 250)));
}

TEST(DateClockTest, TheSystemClockCountsFromThe1601EpochInMilliseconds) {
  const std::uint64_t ticks = SystemFileTimeTicks();
  // 10,000 ticks make one millisecond, so a clock that counts whole milliseconds leaves no
  // remainder.
  EXPECT_EQ(ticks % 10'000, 0u);
  EXPECT_GT(ticks, 134000000000000000ULL);  // after 2025
  EXPECT_EQ(SetFileTimeClock(nullptr), &SystemFileTimeTicks);
}

}  // namespace
}  // namespace qel
