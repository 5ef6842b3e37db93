/*
 * Checks how TDateValueHelper turns day counts into units and units into words, with a table of
 * counts on both sides of its limits and a translator that marks what passes through it.
 */
#include "core/dates/DateValue.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {
namespace {

TEST(TDateValueHelperTest, DaysReadAsTheUnitThatFitsBest) {
  using enum TDateValue;
  struct Case {
    int Days;
    TDateValueAmount Amount;
  };
  // Near a multiple of 30.4 months win: 59 is 1.8 days from 60.8 and gives 2 months, while 63 is
  // 2.2 away and gives 9 weeks. 367 leaves 2 spare days and is still 1 year; 368 leaves 3 and
  // becomes 12 months. 3653 also leaves 3, but ten years allow up to 4.
  const Case cases[] = {
      {0, {0, dvDays}},       {1, {1, dvDays}},       {6, {6, dvDays}},       {7, {1, dvWeeks}},
      {10, {10, dvDays}},     {14, {2, dvWeeks}},     {28, {4, dvWeeks}},     {29, {29, dvDays}},
      {30, {1, dvMonths}},    {31, {1, dvMonths}},    {45, {6, dvWeeks}},     {59, {2, dvMonths}},
      {61, {2, dvMonths}},    {63, {9, dvWeeks}},     {92, {3, dvMonths}},    {94, {13, dvWeeks}},
      {100, {14, dvWeeks}},   {182, {6, dvMonths}},   {350, {12, dvMonths}},  {365, {1, dvYears}},
      {367, {1, dvYears}},    {368, {12, dvMonths}},  {400, {13, dvMonths}},  {730, {2, dvYears}},
      {1461, {4, dvYears}},   {3653, {10, dvYears}},  {4000, {132, dvMonths}},
  };
  for (const auto& c : cases) {
    const TDateValueAmount amount = TDateValueHelper::FromDays(c.Days);
    EXPECT_EQ(amount.Count, c.Amount.Count) << c.Days;
    EXPECT_EQ(amount.Unit, c.Amount.Unit) << c.Days;
  }
}

TEST(TDateValueHelperTest, UnitWordsTranslatedAndInvariant) {
  SetTranslator([](std::string_view text) { return "<" + std::string(text) + ">"; });
  EXPECT_EQ(TDateValueHelper::ToString(TDateValue::dvMonths), "<months>");
  EXPECT_EQ(TDateValueHelper::ToInvariantString(TDateValue::dvMonths), "months");
  // The translator outlives the test, so the brackets must be taken out again before other tests
  // run.
  SetTranslator({});
  EXPECT_EQ(TDateValueHelper::ToInvariantString(TDateValue::dvDays), "days");
  EXPECT_EQ(TDateValueHelper::ToInvariantString(TDateValue::dvWeeks), "weeks");
  EXPECT_EQ(TDateValueHelper::ToInvariantString(TDateValue::dvYears), "years");
  // ToString looks up the invariant word before it translates, so an unknown value raises the same
  // error there.
  try {
    (void)TDateValueHelper::ToString(static_cast<TDateValue>(4));
    FAIL() << "no error";
  } catch (const EUnknownEnumException& error) {
    EXPECT_EQ(error.Message(), "Unexpected flag found for enum type TDateValue: 4");
  }
}

}  // namespace
}  // namespace qel
