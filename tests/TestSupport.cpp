/*
 * Replaces the current format settings for a scope and builds German ones on top of the invariant
 * set, so fields not assigned here keep their invariant values.
 */
#include "tests/TestSupport.h"

namespace tolvane::testing {

ScopedFormatSettings::ScopedFormatSettings(const qel::TFormatSettings& settings)
    : fPrevious(qel::TFormatSettings::Current()) {
  qel::TFormatSettings::SetCurrent(settings);
}

// Nested objects must end in reverse order, or an older copy comes back last.
ScopedFormatSettings::~ScopedFormatSettings() { qel::TFormatSettings::SetCurrent(fPrevious); }

qel::TFormatSettings GermanFormatSettings() {
  qel::TFormatSettings settings = qel::TFormatSettings::Invariant();
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = '.';
  settings.DateSeparator = '.';
  settings.TimeSeparator = ':';
  settings.ListSeparator = ';';
  settings.ShortDateFormat = "dd.mm.yyyy";
  settings.LongTimeFormat = "hh:nn:ss";
  settings.ShortTimeFormat = "hh:nn";
  return settings;
}

}  // namespace tolvane::testing
