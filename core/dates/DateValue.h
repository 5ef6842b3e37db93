#pragma once
// Words and conversions of the date-span units.

#include <string>

#include "core/dates/DateTypes.h"

namespace qel {

// A number of units, as a span or an age is shown ("2 weeks").
struct TDateValueAmount {
  int Count = 0;
  TDateValue Unit = TDateValue::dvDays;
  friend bool operator==(const TDateValueAmount&, const TDateValueAmount&) = default;
};

struct TDateValueHelper {
  // "days", "weeks", "months", "years", translated / as written. Both raise
  // EUnknownEnumException for a value outside TDateValue.
  [[nodiscard]] static std::string ToString(TDateValue value);
  [[nodiscard]] static std::string ToInvariantString(TDateValue value);

  // The unit that reads best for a number of days, months counted as 30.4
  // days: 14 gives 2 weeks, 61 gives 2 months, 365 gives 1 year, 400 gives
  // 13 months.
  [[nodiscard]] static TDateValueAmount FromDays(int days);
};

}  // namespace qel
