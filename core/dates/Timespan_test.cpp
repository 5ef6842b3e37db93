/*
 * Checks how spans become pairs of file times, which dates they contain, when two are equal and
 * how they read as text. Each test runs in the Berlin zone with German date formats, and most fix
 * the date clock first, because a relative span works out its bounds from the clock on the first
 * request and then keeps them. Moving the clock therefore changes only spans whose bounds are not
 * yet worked out or are updated on purpose.
 */
#include "core/dates/Timespan.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DateTestSupport.h"
#include "core/dates/IntervalDefinition.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using testing::TScopedNow;
using testing::TScopedTimeZone;

TDateTime Day(int year, int month, int day) { return EncodeDate(year, month, day); }
// Spans of whole units end here, one millisecond before the next midnight.
TDateTime LastMoment(int year, int month, int day) { return EncodeDateTime(year, month, day, 23, 59, 59, 999); }
// Spans with offset 0 end here and not at the present moment, so files dated in the future are
// still inside.
const TDateTime kOpenEnd = EncodeDateTime(9999, 12, 31, 23, 59, 59, 999);
// What a start before 1970 is stored as: no lower bound, but "no date" (0) stays out.
const TQelFileTime kOpenStart(25569);

class TTimespanTest : public ::testing::Test {
 protected:
  TQelFileTime Local(TDateTime value) const { return TQelFileTime::FromLocal(value); }

  // Compares exact ticks and prints readable dates on failure. Asking for the bounds also makes
  // the span keep them, which the test of kept bounds relies on.
  void ExpectBounds(const TTimespan& span, TQelFileTime start, TQelFileTime end) const {
    EXPECT_EQ(span.GetTimespanStart().Date(), start.Date()) << span.GetTimespanStart().ToString(true);
    EXPECT_EQ(span.GetTimespanEnd().Date(), end.Date()) << span.GetTimespanEnd().ToString(true);
  }

  TScopedTimeZone fZone{"Europe/Berlin"};
  tolvane::testing::ScopedFormatSettings fGerman{tolvane::testing::GermanFormatSettings()};
};

TEST_F(TTimespanTest, PredefinedIntervalsOnAWednesday) {
  // The Monday of this week is 16 March.
  const TScopedNow now = TScopedNow::AtLocal(EncodeDateTime(2026, 3, 18, 10, 0, 0, 0));
  struct Case {
    TIntervalDefinition Interval;
    TDateTime Start;
    TDateTime End;
  };
  // CustomTimeSince is exact and reaches back to the 17th, while ThisDay starts on the 18th.
  // CustomInterval ends without milliseconds because its end comes from EndOfDay and not from the
  // end of a unit.
  const Case cases[] = {
      {TIntervalDefinition::ThisDay, Day(2026, 3, 18), kOpenEnd},
      {TIntervalDefinition::Yesterday, Day(2026, 3, 17), LastMoment(2026, 3, 17)},
      {TIntervalDefinition::ThisWeek, Day(2026, 3, 16), kOpenEnd},
      {TIntervalDefinition::LastWeek, Day(2026, 3, 9), LastMoment(2026, 3, 15)},
      {TIntervalDefinition::ThisMonth, Day(2026, 3, 1), kOpenEnd},
      {TIntervalDefinition::LastMonth, Day(2026, 2, 1), LastMoment(2026, 2, 28)},
      {TIntervalDefinition::ThisYear, Day(2026, 1, 1), kOpenEnd},
      {TIntervalDefinition::LastYear, Day(2025, 1, 1), LastMoment(2025, 12, 31)},
      {TIntervalDefinition::CustomTimeSince, Day(2026, 3, 17), kOpenEnd},
      {TIntervalDefinition::CustomInterval, Day(2023, 3, 18), EncodeDateTime(2026, 3, 18, 23, 59, 59, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToString(c.Interval));
    ExpectBounds(TIntervalDefinitionHelper::ToTimespan(c.Interval), Local(c.Start), Local(c.End));
  }
  // The start is date value 0, which lies before 1970 and is stored as the open start, so a tick
  // count and not a local date is expected here.
  ExpectBounds(TIntervalDefinitionHelper::ToTimespan(TIntervalDefinition::FullRange), kOpenStart, Local(kOpenEnd));
}

TEST_F(TTimespanTest, WeeksStartOnMondayAndMonthsEndOnTheirLastDay) {
  struct Case {
    TDateTime Now;
    TIntervalDefinition Interval;
    TDateTime Start;
    TDateTime End;
  };
  // The first minute of Monday and the late evening of Sunday belong to the same week. A month
  // back from 31 March has no 31st to land on and has to end on 28 February, or on the 29th in the
  // leap year 2024. From 5 January the last month lies in the year before.
  const Case cases[] = {
      {EncodeDateTime(2026, 3, 16, 0, 0, 0, 0), TIntervalDefinition::ThisWeek, Day(2026, 3, 16), kOpenEnd},
      {EncodeDateTime(2026, 3, 22, 23, 0, 0, 0), TIntervalDefinition::ThisWeek, Day(2026, 3, 16), kOpenEnd},
      {EncodeDateTime(2026, 3, 16, 8, 0, 0, 0), TIntervalDefinition::LastWeek, Day(2026, 3, 9),
       LastMoment(2026, 3, 15)},
      {EncodeDateTime(2026, 3, 31, 12, 0, 0, 0), TIntervalDefinition::LastMonth, Day(2026, 2, 1),
       LastMoment(2026, 2, 28)},
      {EncodeDateTime(2024, 3, 31, 12, 0, 0, 0), TIntervalDefinition::LastMonth, Day(2024, 2, 1),
       LastMoment(2024, 2, 29)},
      {EncodeDateTime(2026, 1, 5, 12, 0, 0, 0), TIntervalDefinition::LastMonth, Day(2025, 12, 1),
       LastMoment(2025, 12, 31)},
      // The week of New Year runs across both years.
      {EncodeDateTime(2026, 1, 1, 12, 0, 0, 0), TIntervalDefinition::ThisWeek, Day(2025, 12, 29), kOpenEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToString(c.Interval) + " on " + std::to_string(c.Now));
    // Lives for one round of the loop, and the span is made inside that round, so each case works
    // out its bounds from its own clock.
    const TScopedNow now = TScopedNow::AtLocal(c.Now);
    ExpectBounds(TIntervalDefinitionHelper::ToTimespan(c.Interval), Local(c.Start), Local(c.End));
  }
}

TEST_F(TTimespanTest, RelativeSpansCountUnitsBackExactlyOrByWholeUnits) {
  const TScopedNow now = TScopedNow::AtLocal(EncodeDateTime(2026, 3, 18, 10, 0, 0, 0));
  struct Case {
    int Offset, Length;
    TDateValue Unit;
    bool Exact;
    TQelFileTime Start, End;
  };
  // Exact spans count back from the day itself: two weeks before 18 March is 4 March, and offset 1
  // with length 1 in months runs from 18 January to the end of 18 February. Whole units include
  // the current or last one: three days are the 16th, 17th and 18th, and two months ending with
  // February start on 1 January.
  const Case cases[] = {
      {0, 2, TDateValue::dvWeeks, true, Local(Day(2026, 3, 4)), Local(kOpenEnd)},
      {0, 3, TDateValue::dvDays, false, Local(Day(2026, 3, 16)), Local(kOpenEnd)},
      {1, 2, TDateValue::dvMonths, false, Local(Day(2026, 1, 1)), Local(LastMoment(2026, 2, 28))},
      {1, 1, TDateValue::dvMonths, true, Local(Day(2026, 1, 18)), Local(LastMoment(2026, 2, 18))},
      {2, 1, TDateValue::dvDays, true, Local(Day(2026, 3, 15)), Local(LastMoment(2026, 3, 16))},
      {0, 1, TDateValue::dvYears, true, Local(Day(2025, 3, 18)), Local(kOpenEnd)},
      // Back beyond the start of the day count, or no length: no lower bound.
      {0, 200, TDateValue::dvYears, false, kOpenStart, Local(kOpenEnd)},
      {0, 0, TDateValue::dvDays, false, kOpenStart, Local(kOpenEnd)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Offset << " " << c.Length << " " << EnumToString(c.Unit) << " " << c.Exact);
    ExpectBounds(TTimespan::Create(c.Offset, c.Length, c.Unit, c.Exact), c.Start, c.End);
  }
  // Create only stores the unit. An unknown one is noticed when the bounds are worked out, so the
  // test has to ask for a bound.
  EXPECT_THROW((void)TTimespan::Create(0, 1, static_cast<TDateValue>(7), false).GetTimespanStart(),
               EUnknownEnumException);
}

TEST_F(TTimespanTest, BoundsAreKeptUntilUpdatedAndAnAbsoluteCopyKeepsThemForGood) {
  TScopedNow now = TScopedNow::AtLocal(EncodeDateTime(2026, 3, 18, 10, 0, 0, 0));
  TTimespan lastWeek = TIntervalDefinitionHelper::ToTimespan(TIntervalDefinition::LastWeek);
  const TTimespan untouched = lastWeek;  // bounds not worked out yet
  ExpectBounds(lastWeek, Local(Day(2026, 3, 9)), Local(LastMoment(2026, 3, 15)));
  // This copy takes the worked-out bounds along, so moving the clock must not change it.
  const TTimespan worked = lastWeek;

  // One week later, "last week" means 16 to 22 March.
  now.Set(TQelFileTime::FromLocal(EncodeDateTime(2026, 3, 25, 10, 0, 0, 0)));
  ExpectBounds(lastWeek, Local(Day(2026, 3, 9)), Local(LastMoment(2026, 3, 15)));
  ExpectBounds(worked, Local(Day(2026, 3, 9)), Local(LastMoment(2026, 3, 15)));
  // Copied before any bounds existed, so it works them out only now, from the moved clock.
  ExpectBounds(untouched, Local(Day(2026, 3, 16)), Local(LastMoment(2026, 3, 22)));
  lastWeek.UpdateTimespanValues();
  ExpectBounds(lastWeek, Local(Day(2026, 3, 16)), Local(LastMoment(2026, 3, 22)));

  // Writes the bounds into the dates of the span as well, so the update under the June clock below
  // reads those dates and arrives at the same bounds.
  lastWeek.MakeAbsolute();
  EXPECT_FALSE(lastWeek.IsRelative());
  now.Set(TQelFileTime::FromLocal(EncodeDateTime(2026, 6, 1, 10, 0, 0, 0)));
  lastWeek.UpdateTimespanValues();
  ExpectBounds(lastWeek, Local(Day(2026, 3, 16)), Local(LastMoment(2026, 3, 22)));
  EXPECT_TRUE(lastWeek.Equals(TTimespan::Create(Day(2026, 3, 16), LastMoment(2026, 3, 22))));
  // One is absolute and the other still relative, and spans of different kinds are never equal.
  EXPECT_FALSE(lastWeek.Equals(worked));
}

TEST_F(TTimespanTest, ContainsBothBoundsAndNothingOutside) {
  const TTimespan span = TTimespan::Create(Day(2026, 3, 9), LastMoment(2026, 3, 15));
  EXPECT_TRUE(span.IsValid());
  EXPECT_TRUE(span.ContainsDate(Local(Day(2026, 3, 9))));
  EXPECT_TRUE(span.ContainsDate(Local(LastMoment(2026, 3, 15))));
  // One tick before midnight is still 8 March.
  EXPECT_FALSE(span.ContainsDate(TQelFileTime(Local(Day(2026, 3, 9)).Date() - 1)));
  // The end's millisecond is held to its last tick; the next tick is the next day.
  EXPECT_TRUE(span.ContainsDate(TQelFileTime(Local(LastMoment(2026, 3, 15)).Date() + 9'999)));
  EXPECT_FALSE(span.ContainsDate(TQelFileTime(Local(LastMoment(2026, 3, 15)).Date() + 10'000)));
  EXPECT_FALSE(span.ContainsDate(Local(Day(2026, 3, 16))));
  const TTimespan minute =
      TTimespan::Create(EncodeDateTime(2026, 3, 9, 10, 30, 0, 0), EncodeDateTime(2026, 3, 9, 10, 31, 0, 0));
  // The widening covers one millisecond only, not the minute or the day: 10:31:00.000 is held to
  // its last tick, and 10:31:00.001 is outside.
  EXPECT_TRUE(minute.ContainsDate(TQelFileTime(Local(EncodeDateTime(2026, 3, 9, 10, 31, 0, 0)).Date() + 9'999)));
  EXPECT_FALSE(minute.ContainsDate(Local(EncodeDateTime(2026, 3, 9, 10, 31, 0, 1))));
  // Create accepts dates in the wrong order; only IsValid tells that the start is after the end.
  EXPECT_FALSE(TTimespan::Create(Day(2026, 3, 15), Day(2026, 3, 9)).IsValid());

  const TTimespan all = TTimespan::Unrestricted();
  // A file without a date has 0 ticks, which is below the open start of 25569.
  EXPECT_FALSE(all.ContainsDate(TQelFileTime()));
  // The open start is about 2.6 ms after the beginning of 1601, so the next day is well inside.
  EXPECT_TRUE(all.ContainsDate(Local(Day(1601, 1, 2))));
  EXPECT_TRUE(all.ContainsDate(Local(LastMoment(9999, 12, 31))));
  // A start in 1965 is stored as the open one too, so the span has no lower bound at 1965,
  // although DateFrom keeps the date.
  EXPECT_EQ(TTimespan::Create(Day(1965, 1, 1), Day(1966, 1, 1)).GetTimespanStart(), kOpenStart);
}

TEST_F(TTimespanTest, EqualityComparesTheDefinitionNotTheBounds) {
  const TTimespan relative = TTimespan::Create(0, 2, TDateValue::dvWeeks, false);
  EXPECT_TRUE(relative.Equals(TTimespan::Create(0, 2, TDateValue::dvWeeks, false)));
  EXPECT_FALSE(relative.Equals(TTimespan::Create(0, 2, TDateValue::dvWeeks, true)));
  EXPECT_FALSE(relative.Equals(TTimespan::Create(1, 2, TDateValue::dvWeeks, false)));
  EXPECT_FALSE(relative.Equals(TTimespan::Create(0, 2, TDateValue::dvDays, false)));
  // Two arguments choose the absolute overload, so the kinds differ and the other fields are not
  // looked at.
  EXPECT_FALSE(relative.Equals(TTimespan::Create(0, 0)));
  // An unrestricted span is an ordinary absolute one and equals any other with the same two dates.
  EXPECT_TRUE(TTimespan::Unrestricted().Equals(TTimespan::Create(0, kOpenEnd)));
  EXPECT_FALSE(TTimespan::Unrestricted().Equals(TTimespan::Create(0, LastMoment(9999, 12, 30))));
}

TEST_F(TTimespanTest, TextsShowAgesOrDatesAndTheStoredFormKeepsTheUnitUntranslated) {
  const TScopedNow now = TScopedNow::AtLocal(EncodeDateTime(2026, 3, 18, 10, 0, 0, 0));
  const TTimespan lastWeek = TIntervalDefinitionHelper::ToTimespan(TIntervalDefinition::LastWeek);
  // The start is more than nine days old and shows only its date; the end is 58 hours old and
  // keeps its time.
  EXPECT_EQ(lastWeek.ToString(), "Between \"09.03.2026\" and \"15.03.2026 23:59\"");
  EXPECT_EQ(lastWeek.ToSerializableString(), "Between \"09.03.2026 00:00\" and \"15.03.2026 23:59\"");
  // The open start prints as empty text, because it stands for no lower bound and not for a date
  // in 1601.
  EXPECT_EQ(TTimespan::Unrestricted().ToSerializableString(), "Between \"\" and \"31.12.9999 23:59\"");

  const TTimespan twoWeeks = TTimespan::Create(0, 2, TDateValue::dvWeeks, false);
  EXPECT_EQ(twoWeeks.ToString(), "Within the last 2 weeks");
  // Changes the one word "weeks", so the difference between the two forms can only come from the
  // unit.
  SetTranslator([](std::string_view text) { return text == "weeks" ? std::string("Wochen") : std::string(text); });
  EXPECT_EQ(twoWeeks.ToString(), "Within the last 2 Wochen");
  EXPECT_EQ(twoWeeks.ToSerializableString(), "Within the last 2 weeks");
  // The translator is shared by the whole program, so it is taken out again before the singular
  // texts are compared and later tests run.
  SetTranslator({});

  // One of a unit is said in the singular; the stored form stays as it was.
  const std::pair<TDateValue, const char*> singular[] = {{TDateValue::dvDays, "Within the last 1 day"},
                                                         {TDateValue::dvWeeks, "Within the last 1 week"},
                                                         {TDateValue::dvMonths, "Within the last 1 month"},
                                                         {TDateValue::dvYears, "Within the last 1 year"}};
  for (const auto& [unit, text] : singular) EXPECT_EQ(TTimespan::Create(0, 1, unit, false).ToString(), text);
  EXPECT_EQ(TTimespan::Create(0, 1, TDateValue::dvWeeks, false).ToSerializableString(), "Within the last 1 weeks");
}

TEST_F(TTimespanTest, AnUnexpectedSpanIsReportedByItsTypeName) {
  // A span is no enumeration, so the message has the type's name and a fixed sentence where the
  // number would be.
  EXPECT_EQ(EUnknownEnumException::CreateFor(TTimespan::Unrestricted()).Message(),
            "Unexpected flag found for enum type TTimespan: Supplied value was not an enum!");
}

}  // namespace
}  // namespace qel
