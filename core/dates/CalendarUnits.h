#pragma once
// Calendar steps by date-span unit: days, ISO weeks (Monday to Sunday),
// months and years. Both raise EUnknownEnumException for another unit.

#include "core/dates/DateTypes.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

// 23:59:59.999 of the last day of the value's day, week (its Sunday), month or year.
[[nodiscard]] TDateTime EndOfUnit(TDateTime value, TDateValue unit);

// The value moved back by count units (0 leaves it as it is): days and weeks
// by 7 days each, months and years by calendar months (the day kept where the
// month has it). Aligned, the value first moves back to the start of its unit
// (the day's 00:00, its week's Monday, the 1st of its month, 1 January), and
// that step counts as one unit unless it was already there. A step back past
// the start of the day count gives date value 1.
[[nodiscard]] TDateTime ShiftBack(TDateTime value, int count, TDateValue unit, bool aligned);

}  // namespace qel
