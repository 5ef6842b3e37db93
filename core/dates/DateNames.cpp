/*
 * Looks up English month and weekday names by a number counted from 1 and passes the entry to
 * Translate, so the tables hold the source texts and the caller gets the translated one.
 */
#include "core/dates/DateNames.h"

#include <array>
#include <string_view>

#include "core/Translate.h"

namespace qel {
namespace {

constexpr std::array<std::string_view, 12> kLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first because day number 1 means Sunday; the short table must keep the same order.
constexpr std::array<std::string_view, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

template <std::size_t N>
std::string TranslatedEntry(const std::array<std::string_view, N>& names, int number) {
  // Checked before the subtraction, so month 0 or 13 gives an empty text and no read outside the
  // table.
  if (number < 1 || number > static_cast<int>(N)) return {};
  return Translate(names[static_cast<std::size_t>(number - 1)]);
}

}  // namespace

std::string LongMonthName(int month) { return TranslatedEntry(kLongMonths, month); }
std::string ShortMonthName(int month) { return TranslatedEntry(kShortMonths, month); }
std::string LongDayName(int day) { return TranslatedEntry(kLongDays, day); }
std::string ShortDayName(int day) { return TranslatedEntry(kShortDays, day); }

}  // namespace qel
