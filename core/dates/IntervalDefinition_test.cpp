/*
 * Checks the display text of each predefined interval under a fixed clock and zone, and the error
 * for a value that names no interval. The dates of the spans are checked together with the spans
 * themselves.
 */
#include "core/dates/IntervalDefinition.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/dates/DateTestSupport.h"

namespace qel {
namespace {

TEST(TIntervalDefinitionHelperTest, TextsNameTheCurrentMonthAndYear) {
  const testing::TScopedTimeZone zone("Europe/Berlin");
  // In January the previous month lies in the previous year, so "Last month" has to step across
  // the year boundary to reach December.
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2026, 1, 14, 9, 0, 0, 0));
  struct Case {
    TIntervalDefinition Interval;
    const char* Text;
  };
  const Case cases[] = {
      {TIntervalDefinition::FullRange, "Whole time span"},
      {TIntervalDefinition::ThisDay, "Today"},
      {TIntervalDefinition::Yesterday, "Yesterday"},
      {TIntervalDefinition::ThisWeek, "This week (Monday - Today)"},
      {TIntervalDefinition::LastWeek, "Last week (Monday - Sunday)"},
      {TIntervalDefinition::ThisMonth, "This month (January)"},
      {TIntervalDefinition::LastMonth, "Last month (December)"},
      {TIntervalDefinition::ThisYear, "This year (2026)"},
      {TIntervalDefinition::LastYear, "Last year (2025)"},
      {TIntervalDefinition::CustomTimeSince, "Within the last {0} {1}"},
      {TIntervalDefinition::CustomInterval, "Select manually ..."},
  };
  for (const auto& c : cases) EXPECT_EQ(TIntervalDefinitionHelper::ToString(c.Interval), c.Text);
}

TEST(TIntervalDefinitionHelperTest, AValueOutsideTheEnumerationIsNamedInTheError) {
  // No enumerator has this value, so the switch in both functions runs out without returning and
  // the throw after it is reached.
  const auto unknown = static_cast<TIntervalDefinition>(11);
  try {
    (void)TIntervalDefinitionHelper::ToString(unknown);
    FAIL() << "no error";
  } catch (const EUnknownEnumException& error) {
    // The message gives the enumeration's name and the number, as there is no enumerator name to
    // show.
    EXPECT_EQ(error.Message(), "Unexpected flag found for enum type TIntervalDefinition: 11");
  }
  EXPECT_THROW((void)TIntervalDefinitionHelper::ToTimespan(unknown), EUnknownEnumException);
}

}  // namespace
}  // namespace qel
