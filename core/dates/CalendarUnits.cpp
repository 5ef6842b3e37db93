/*
 * Does calendar arithmetic on date values whose whole part counts days and whose fraction is the
 * time of day. EndOfUnit goes forward to the last millisecond of a unit. ShiftBack goes backward,
 * first to the start of the unit if asked, then by the steps that remain.
 */
#include "core/dates/CalendarUnits.h"

#include <cmath>

#include "core/Exceptions.h"
#include "core/dates/DateUtils.h"

namespace qel {
namespace {


// The start of the value's unit; the time of day stays except for days.
TDateTime StartOfUnit(TDateTime value, TDateValue unit) {
  int year, month, day;
  switch (unit) {
    case TDateValue::dvDays:
      return std::trunc(value);
    case TDateValue::dvWeeks:
      // Days since Monday, 0 to 6: a Wednesday goes back 2. Adding 7 keeps the remainder from
      // turning negative.
      return value - (DayOfWeek(value) - kMonday + 7) % 7;
    case TDateValue::dvMonths:
      DecodeDate(value, year, month, day);
      return ComposeDateTime(EncodeDate(year, month, 1), TimeOfDay(value));
    case TDateValue::dvYears:
      DecodeDate(value, year, month, day);
      return ComposeDateTime(EncodeDate(year, 1, 1), TimeOfDay(value));
  }
  throw EUnknownEnumException::CreateFor(unit);
}

// The days that count units span at most, for the test against the start of the day count.
double DaysOf(int count, TDateValue unit) {
  switch (unit) {
    case TDateValue::dvDays: return count;
    case TDateValue::dvWeeks: return 7.0 * count;
    case TDateValue::dvMonths: return 30.4 * count;
    case TDateValue::dvYears: return 365.24 * count;
  }
  throw EUnknownEnumException::CreateFor(unit);
}

}  // namespace

TDateTime EndOfUnit(TDateTime value, TDateValue unit) {
  const TDateTime lastMoment = EncodeTime(23, 59, 59, 999);
  int year, month, day;
  switch (unit) {
    case TDateValue::dvDays:
      return ComposeDateTime(std::trunc(value), lastMoment);
    case TDateValue::dvWeeks:
      // Days until Sunday: 6 from a Monday, 0 on a Sunday.
      return ComposeDateTime(std::trunc(value) + (kSunday - DayOfWeek(value) + 7) % 7, lastMoment);
    case TDateValue::dvMonths:
      return ComposeDateTime(std::trunc(TDateUtils::GetLastDayOfMonth(value)), lastMoment);
    case TDateValue::dvYears:
      DecodeDate(value, year, month, day);
      return ComposeDateTime(EncodeDate(year, 12, 31), lastMoment);
  }
  throw EUnknownEnumException::CreateFor(unit);
}

TDateTime ShiftBack(TDateTime value, int count, TDateValue unit, bool aligned) {
  if (count == 0) return value;
  int remaining = count;
  if (aligned) {
    const TDateTime start = StartOfUnit(value, unit);
    if (start != value) {
      // Three aligned months back from 15 May go to 1 May and then two months on to 1 March; from
      // 1 May 00:00 all three steps remain and lead to 1 February.
      value = start;
      --remaining;
    }
  }
  // Tested before the shift: value 50 moved back 2 months is below 2 * 30.4 = 60.8 and gives 1.
  // When the alignment used up the only step, there is nothing to test.
  if (remaining > 0 && value < DaysOf(remaining, unit)) return 1;
  switch (unit) {
    case TDateValue::dvDays: return value - remaining;
    case TDateValue::dvWeeks: return value - 7.0 * remaining;
    case TDateValue::dvMonths: return IncMonth(value, -remaining);
    case TDateValue::dvYears: return IncMonth(value, -12 * remaining);
  }
  throw EUnknownEnumException::CreateFor(unit);
}

}  // namespace qel
