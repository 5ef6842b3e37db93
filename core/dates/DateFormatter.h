#pragma once
// Date-time text by pattern. Pattern letters, in either case:
//   d dd          day without / with leading zero
//   ddd dddd      short / long weekday name
//   ddddd dddddd  the settings' short date pattern
//   m mm          month without / with leading zero; minutes right after an
//                 hour code (nothing but non-letters in between)
//   mmm mmmm      short / long month name
//   yy yyyy       two-digit / four-digit year
//   h hh, n nn, s ss   hour, minute, second without / with leading zero
//   z zzz         milliseconds without / with leading zeros
//   t tt          the settings' short / long time pattern
//   c             short date pattern, and long time pattern unless the time is 00:00:00
//   ampm          the settings' AM / PM strings
//   am/pm a/p ap  "am"/"pm" or "a"/"p", in the case the pattern writes them
// Any of the last four after an hour code (before the next one) switches the
// hour to the 12-hour clock. "/" is the date separator, ":" the time
// separator, text in double or single quotes is literal, any other character
// stands for itself.

#include <string>
#include <string_view>

#include "core/text/DateTimeConvert.h"
#include "core/text/FormatSettings.h"

namespace qel {

// True for a value of the years 1 to 9999 (a number, that is).
[[nodiscard]] bool IsDateTimeInRange(TDateTime value) noexcept;

// Raises EConvertError for a value that is no date of the years 1 to 9999
// (not a number included).
[[nodiscard]] std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& settings);

}  // namespace qel
