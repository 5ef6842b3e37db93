/*
 * Runs FormatDateTime over a table of patterns, values and expected texts, then checks where the
 * calendar ends. The table uses German settings, so the locale-dependent codes give dots and a
 * 24-hour clock. The limit test uses the invariant settings with values just outside and just
 * inside the years 1 to 9999.
 */
#include "core/dates/DateFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Exceptions.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

TEST(FormatDateTimeTest, PatternLettersInEitherCase) {
  const TFormatSettings german = tolvane::testing::GermanFormatSettings();
  // Wednesday, 2026-03-04 07:08:09.045 and 19:05 the same day.
  const TDateTime morning = EncodeDateTime(2026, 3, 4, 7, 8, 9, 45);
  const TDateTime evening = EncodeDateTime(2026, 3, 4, 19, 5, 0, 0);
  struct Case {
    const char* Pattern;
    TDateTime Value;
    const char* Text;
  };
  // The rows with -1.25 show how a negative value is read: the whole part -1 is the day before
  // 1899-12-30, and the fraction .25 still counts forward from midnight, giving 06:00.
  const Case cases[] = {
      {"yyyy-MM-dd", morning, "2026-03-04"},
      {"d/m/yy", morning, "4.3.26"},
      {"dd.mm.yyyy hh:mm:ss", morning, "04.03.2026 07:08:09"},  // mm after hh is minutes
      {"hh:nn:ss.zzz", morning, "07:08:09.045"},
      {"h:n:s.z", morning, "7:8:9.45"},
      {"YYYY-MM-DD\"T\"HH:MM:SS", morning, "2026-03-04T07:08:09"},
      {"yyyy-MM-dd\"T\"hh:mm:ss", morning, "2026-03-04T07:08:09"},
      {"'at' hh:nn", morning, "at 07:08"},
      {"ddd dddd mmm mmmm", morning, "Wed Wednesday Mar March"},
      {"ddddd", morning, "04.03.2026"},
      {"t", evening, "19:05"},
      {"tt", evening, "19:05:00"},
      {"c", morning, "04.03.2026 07:08:09"},
      {"c", EncodeDate(2026, 3, 4), "04.03.2026"},
      {"hh:nn ampm", evening, "07:05 PM"},
      {"h:nn am/pm", evening, "7:05 pm"},
      {"h:nn AM/PM", morning, "7:08 AM"},
      {"h a/p", EncodeDateTime(2026, 3, 4, 0, 30, 0, 0), "12 a"},
      {"h ap", EncodeDateTime(2026, 3, 4, 12, 30, 0, 0), "12 p"},
      {"hh \"h\" nn", evening, "19 h 05"},  // no marker: 24-hour clock
      {"yyyy-MM-dd_hh-nn-ss", evening, "2026-03-04_19-05-00"},
      {"dd.mm.yyyy", -1.25, "29.12.1899"},
      {"hh:nn", -1.25, "06:00"},
      {"dd.mm.yyyy", EncodeDate(9999, 12, 31), "31.12.9999"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Pattern, c.Value, german), c.Text) << c.Pattern;
}

TEST(FormatDateTimeTest, ValuesOutsideTheCalendarRaise) {
  const TFormatSettings settings = TFormatSettings::Invariant();
  // 2958466 is the day after 9999-12-31 and -693594 the day before 0001-01-01, so each limit is
  // missed by one day.
  for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(), 2958466.0, -693594.0, 1e300})
    EXPECT_THROW((void)FormatDateTime("yyyy", value, settings), EConvertError) << value;
  // Day -693593 is 0001-01-01, and the fraction .5 means noon of that day, not a step back before
  // it.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", -693593.5, settings), "0001-01-01");
}

}  // namespace
}  // namespace qel
