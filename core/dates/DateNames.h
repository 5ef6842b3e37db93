#pragma once
// The translated names of months and weekdays.

#include <string>

namespace qel {

// Month 1 (January) to 12; empty for another number.
[[nodiscard]] std::string LongMonthName(int month);
[[nodiscard]] std::string ShortMonthName(int month);
// Day 1 (Sunday) to 7 (Saturday); empty for another number.
[[nodiscard]] std::string LongDayName(int day);
[[nodiscard]] std::string ShortDayName(int day);

}  // namespace qel
