/*
 * Supplies the separators and the date and time patterns used for formatting, from fixed values or
 * the user's locale. A lookup goes first to the calling thread's innermost scope, then to one
 * process-wide value, filled from the locale on first need unless it was set before. The mutex
 * guards that shared value; the scope pointer is per thread and needs no lock.
 */
#include "core/text/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <mutex>
#include <optional>

namespace qel {
namespace {

// Turns a strftime pattern ("%d.%m.%Y", "%H:%M:%S") into the program's form.
std::string FromStrftime(const std::string& pattern) {
  std::string result;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A "%" at the very end is copied as it stands, which keeps the ++i below inside the pattern.
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      result += pattern[i];
      continue;
    }
    switch (pattern[++i]) {
      case 'd': case 'e': result += "dd"; break;
      case 'm': result += "mm"; break;
      case 'y': result += "yy"; break;
      case 'Y': result += "yyyy"; break;
      case 'H': case 'I': result += "hh"; break;
      case 'M': result += "nn"; break;
      case 'S': result += "ss"; break;
      case 'p': result += "ampm"; break;
      case 'D': result += "mm/dd/yy"; break;
      case 'T': result += "hh:nn:ss"; break;
      case 'R': result += "hh:nn"; break;
      case 'F': result += "yyyy-mm-dd"; break;
      case '%': result += '%'; break;
      default: break;  // era, week and other parts the program does not show
    }
  }
  return result;
}

// Letters and spaces are passed over: "dd.mm.yyyy" gives '.', and a pattern without any mark gives
// the fallback.
char FirstSeparator(const std::string& pattern, char fallback) {
  for (char c : pattern)
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ') return c;
  return fallback;
}

std::mutex gFormatSettingsLock;
std::optional<TFormatSettings> gCurrent;

}  // namespace

TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings settings;
  settings.DateSeparator = '-';
  settings.ShortDateFormat = "yyyy-mm-dd";
  return settings;
}

TFormatSettings TFormatSettings::FromUserLocale() {
  TFormatSettings settings = Invariant();
  const locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return settings;
  // Copied into strings before freelocale, since what nl_langinfo_l returns may not outlive the
  // locale.
  const std::string radix = nl_langinfo_l(RADIXCHAR, locale);
  const std::string thousands = nl_langinfo_l(THOUSEP, locale);
  const std::string dateFormat = FromStrftime(nl_langinfo_l(D_FMT, locale));
  const std::string timeFormat = FromStrftime(nl_langinfo_l(T_FMT, locale));
  freelocale(locale);
  // The field holds one char, so a mark of several bytes is not taken and '.' stays.
  if (radix.size() == 1) settings.DecimalSeparator = radix[0];
  // Locales without a thousands separator ("C") still accept the other mark.
  settings.ThousandSeparator =
      thousands.size() == 1 ? thousands[0] : (settings.DecimalSeparator == ',' ? '.' : ',');
  settings.ListSeparator = settings.DecimalSeparator == ',' ? ';' : ',';
  if (!dateFormat.empty()) {
    settings.ShortDateFormat = dateFormat;
    settings.DateSeparator = FirstSeparator(dateFormat, settings.DateSeparator);
  }
  if (!timeFormat.empty()) {
    settings.LongTimeFormat = timeFormat;
    settings.TimeSeparator = FirstSeparator(timeFormat, settings.TimeSeparator);
  }
  return settings;
}

namespace {
thread_local const TFormatSettings* tThreadSettings = nullptr;
}  // namespace

// The thread points at this object's own copy, so the caller's settings may go away first. Scopes
// must end on the thread that opened them, innermost first, because each one puts back the pointer
// it found.
TThreadFormatSettings::TThreadFormatSettings(const TFormatSettings& settings)
    : fPrevious(tThreadSettings), fSettings(settings) {
  tThreadSettings = &fSettings;
}

TThreadFormatSettings::~TThreadFormatSettings() { tThreadSettings = fPrevious; }

TFormatSettings TFormatSettings::Current() {
  if (tThreadSettings != nullptr) return *tThreadSettings;
  std::lock_guard lock(gFormatSettingsLock);
  if (!gCurrent) gCurrent = FromUserLocale();
  // The copy is made while the lock is still held, so a concurrent SetCurrent cannot change it
  // halfway.
  return *gCurrent;
}

void TFormatSettings::SetCurrent(const TFormatSettings& settings) {
  std::lock_guard lock(gFormatSettingsLock);
  gCurrent = settings;
}

}  // namespace qel
