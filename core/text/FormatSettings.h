#pragma once
// Locale-dependent formatting facts (separators, date and time patterns) in
// one injectable object, so that tests can run any locale's cases whatever the
// machine's locale is.

#include <string>

namespace qel {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  // Separates the items of a list the user types (masks, values).
  char ListSeparator = ',';
  // Patterns: d/dd day, m/mm month, yy/yyyy year, h/hh hour, n/nn minute, s/ss second.
  std::string ShortDateFormat = "mm/dd/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string ShortTimeFormat = "hh:nn";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";

  // Fixed settings independent of the machine (ISO-like: "yyyy-mm-dd", 24-hour time).
  static TFormatSettings Invariant();
  // The settings of the user's locale (LC_NUMERIC and LC_TIME). The locale
  // has no list separator of its own: it is ";" where the decimal separator
  // is ",", else ",".
  static TFormatSettings FromUserLocale();

  // The settings in force; the user's locale until SetCurrent replaces them.
  static TFormatSettings Current();
  static void SetCurrent(const TFormatSettings& settings);
};

}  // namespace qel
