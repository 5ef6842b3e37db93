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

  // The settings in force on the calling thread: those of a
  // TThreadFormatSettings scope of the thread, else the process-wide ones
  // (the user's locale until SetCurrent replaces them).
  static TFormatSettings Current();
  static void SetCurrent(const TFormatSettings& settings);
};

// Settings for the calling thread alone while the object lives, so that work
// that formats otherwise (an export without thousands grouping) leaves what
// other threads format unchanged. Scopes nest.
class TThreadFormatSettings {
 public:
  explicit TThreadFormatSettings(const TFormatSettings& settings);
  ~TThreadFormatSettings();
  TThreadFormatSettings(const TThreadFormatSettings&) = delete;
  TThreadFormatSettings& operator=(const TThreadFormatSettings&) = delete;

 private:
  const TFormatSettings* fPrevious;
  const TFormatSettings fSettings;
};

}  // namespace qel
