/*
 * Turns a predefined interval into its display text and into the span it stands for. Texts that
 * name a month or a year read the date clock on each call, while the relative spans get their
 * dates only when their bounds are first needed. The manual interval differs: its dates are fixed
 * from the clock at the moment the span is made.
 */
#include "core/dates/IntervalDefinition.h"

#include <cmath>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DateNames.h"
#include "core/dates/DateUtils.h"
#include "core/text/Format.h"

namespace qel {
namespace {


// Still carries the time of day, so a caller that needs a whole day has to cut it off.
TDateTime Today() { return TQelFileTime::Now().ToLocal(); }

// Only the fixed words are looked up for translation; the month is added afterwards, so the lookup
// text never changes with the date.
std::string WithMonth(std::string_view text, TDateTime when) {
  return Translate(text) + Format(" (%s)", {LongMonthName(TQelDateTimeHelper::GetMonth(when))});
}

std::string WithYear(std::string_view text, TDateTime when) {
  return Translate(text) + Format(" (%d)", {TQelDateTimeHelper::GetYear(when)});
}

}  // namespace

std::string TIntervalDefinitionHelper::ToString(TIntervalDefinition interval) {
  switch (interval) {
    case TIntervalDefinition::FullRange: return Translate("Whole time span");
    case TIntervalDefinition::ThisDay: return Translate("Today");
    case TIntervalDefinition::Yesterday: return Translate("Yesterday");
    case TIntervalDefinition::ThisWeek:
      return Translate("This week") + Format(" (%s - %s)", {LongDayName(kMonday), Translate("Today")});
    case TIntervalDefinition::LastWeek:
      return Translate("Last week") + Format(" (%s - %s)", {LongDayName(kMonday), LongDayName(kSunday)});
    case TIntervalDefinition::ThisMonth: return WithMonth("This month", Today());
    case TIntervalDefinition::LastMonth: return WithMonth("Last month", IncMonth(Today(), -1));
    case TIntervalDefinition::ThisYear: return WithYear("This year", Today());
    case TIntervalDefinition::LastYear: return WithYear("Last year", IncMonth(Today(), -12));
    // The placeholders stay in the text for the caller to fill.
    case TIntervalDefinition::CustomTimeSince: return Translate("Within the last {0} {1}");
    case TIntervalDefinition::CustomInterval: return Translate("Select manually ...");
  }
  throw EUnknownEnumException::CreateFor(interval);
}

// The numbers are offset and length in units, and false widens the span to whole units: (1, 1,
// dvMonths, false) in March 2026 covers 1 to 28 February.
TTimespan TIntervalDefinitionHelper::ToTimespan(TIntervalDefinition interval) {
  using enum TDateValue;
  switch (interval) {
    case TIntervalDefinition::FullRange: return TTimespan::Unrestricted();
    case TIntervalDefinition::ThisDay: return TTimespan::Create(0, 1, dvDays, false);
    case TIntervalDefinition::Yesterday: return TTimespan::Create(1, 1, dvDays, false);
    case TIntervalDefinition::ThisWeek: return TTimespan::Create(0, 1, dvWeeks, false);
    case TIntervalDefinition::LastWeek: return TTimespan::Create(1, 1, dvWeeks, false);
    case TIntervalDefinition::ThisMonth: return TTimespan::Create(0, 1, dvMonths, false);
    case TIntervalDefinition::LastMonth: return TTimespan::Create(1, 1, dvMonths, false);
    case TIntervalDefinition::ThisYear: return TTimespan::Create(0, 1, dvYears, false);
    case TIntervalDefinition::LastYear: return TTimespan::Create(1, 1, dvYears, false);
    // Exact, so it counts one day back from today: on 18 March it starts on the 17th, where
    // ThisDay starts on the 18th.
    case TIntervalDefinition::CustomTimeSince: return TTimespan::Create(0, 1, dvDays, true);
    case TIntervalDefinition::CustomInterval: {
      const TDateTime today = Today();
      // On 2026-03-18 this runs from 2023-03-18 00:00 to the end of 2026-03-18.
      return TTimespan::Create(std::trunc(IncMonth(today, -36)), TDateUtils::EndOfDay(today));
    }
  }
  throw EUnknownEnumException::CreateFor(interval);
}

}  // namespace qel
