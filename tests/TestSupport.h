#pragma once
// Helpers that unit tests of several areas share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/FormatSettings.h"

namespace tolvane::testing {

// Makes the given format settings current for the lifetime of the object.
class ScopedFormatSettings {
 public:
  explicit ScopedFormatSettings(const qel::TFormatSettings& settings);
  ~ScopedFormatSettings();
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  qel::TFormatSettings fPrevious;
};

// Settings of a locale that writes 1.234,5 and dates as 31.12.2026.
qel::TFormatSettings GermanFormatSettings();

}  // namespace tolvane::testing
