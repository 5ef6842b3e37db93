#include "ui/kit/ListViewCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

TFormatSettings ListViewCompareUsSettings() {
  TFormatSettings settings;  // "/" and ":", month-day-year
  return settings;
}

TFormatSettings ListViewCompareGermanSettings() {
  TFormatSettings settings;
  settings.DecimalSeparator = ',';
  settings.ThousandSeparator = '.';
  settings.DateSeparator = '.';
  settings.ShortDateFormat = "dd.mm.yyyy";
  return settings;
}

TEST(ListViewCompare, DatesNeedTwoSeparatorsOrATrailingOneAndAValueOtherThanZero) {
  const struct {
    const char* text;
    bool german;
    bool isDate;
  } cases[] = {
      {"12/31/2025", false, true},
      {"12/31/2025 13:45", false, true},
      {"13:45", false, true},
      {"31.12.2026.", true, true},
      {"12/30/1899", false, false},  // converts to 0, as a text that does not convert
      {"00:00", false, false},       // midnight of day 0 as well
      {"12/31", false, false},       // one separator, not at the end
      {"2025", false, false},
      {"a/b/c", false, false},
      {"", false, false},
  };
  for (const auto& each : cases) {
    TDateTime value = -1;
    const auto settings = each.german ? ListViewCompareGermanSettings() : ListViewCompareUsSettings();
    EXPECT_EQ(TryParseListDate(each.text, value, settings), each.isDate) << each.text;
    if (!each.isDate) {
      EXPECT_EQ(value, 0) << each.text;
    }
  }
}

TEST(ListViewCompare, SizesCompareInBytesNumbersByValueDatesAsDatesAndTheRestAsText) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"900 Bytes", "1 KB", -1},  // by the numbers alone 900 would follow 1
      {"1 KB", "10 KB", -1},
      {"10 KB", "2 MB", -1},
      {"2 MB", "2048 KB", 0},
      {"1 GB", "999 MB", 1},
      {"9", "10", -1},              // numbers, not texts
      {"15 %", "9 %", 1},           // a unit that is no size keeps its number
      {"1/2/2026", "12/1/2025", 1},  // dates, although "1/2" sorts first as text
      {"12/31/2025 08:00", "12/31/2025 13:45", -1},
      {"apple", "12/31/2025", 1},   // a word against a date: texts
      {"b", "a", 1},
      {"a", "a", 0},
      {"", "a", -1},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(CompareListTexts(each.a, each.b, ListViewCompareUsSettings()), each.expected) << each.a << " | " << each.b;
    EXPECT_EQ(CompareListTexts(each.b, each.a, ListViewCompareUsSettings()), -each.expected) << each.b << " | " << each.a;
  }
  // The locale's separators: "1,5 KB" is one and a half kilobytes in German.
  EXPECT_EQ(CompareListTexts("1,5 KB", "1.600 Bytes", ListViewCompareGermanSettings()), -1);
}

}  // namespace
}  // namespace qel
