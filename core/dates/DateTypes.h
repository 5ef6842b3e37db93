#pragma once
// The enumerations of the date utilities.

#include <cstdint>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"

namespace qel {

// Display forms of a date-time (TDateUtils::GetDateFormat gives their patterns).
QEL_ENUM(TDateFormat, dfDate, dfDateTimeShort, dfDateTimeLong, dfDateTimeISO, dfDateTimeISOTZD, dfTimeShort,
         dfTimeLong, dfDateISO);

// Which date of a file a column or filter means.
QEL_ENUM(TDateType, dtLastAccess, dtLastChange, dtCreation, dtLastSave, dtNone);

// The unit of a date span.
QEL_ENUM(TDateValue, dvDays, dvWeeks, dvMonths, dvYears);

// A day of the month for schedules; md_Last stands for the month's last day.
QEL_ENUM(TDayOfMonth, md_None, md_1, md_2, md_3, md_4, md_5, md_6, md_7, md_8, md_9, md_10, md_11, md_12, md_13,
         md_14, md_15, md_16, md_17, md_18, md_19, md_20, md_21, md_22, md_23, md_24, md_25, md_26, md_27, md_28,
         md_29, md_30, md_Last);
using TDaysOfMonth = EnumSet<TDayOfMonth>;

// Day numbers as schedules store them; deliberately without a text table
// (names come translated from DayOfWeekToString).
enum class TDayOfWeek : std::uint8_t {
  None = 0,
  Sunday = 1,
  Monday = 2,
  Tuesday = 3,
  Wednesday = 4,
  Thursday = 5,
  Friday = 6,
  Saturday = 7,
};
QEL_TYPE_NAME(TDayOfWeek)
using TDaysOfWeek = EnumSet<TDayOfWeek>;

// The predefined date intervals that filters and pickers offer.
QEL_ENUM(TIntervalDefinition, FullRange, ThisDay, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear,
         LastYear, CustomTimeSince, CustomInterval);
using TIntervalDefinitions = EnumSet<TIntervalDefinition>;

}  // namespace qel
