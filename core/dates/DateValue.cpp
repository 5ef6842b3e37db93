#include "core/dates/DateValue.h"

#include <cmath>
#include <cstdlib>

#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {
namespace {

constexpr double kDaysPerMonth = 30.4;

// Rounds halves to the even neighbour, as counts of units are rounded.
int RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return static_cast<int>(floor) + 1;
  if (fraction < 0.5) return static_cast<int>(floor);
  return static_cast<int>(std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1);
}

}  // namespace

std::string TDateValueHelper::ToString(TDateValue value) { return Translate(ToInvariantString(value)); }

std::string TDateValueHelper::ToInvariantString(TDateValue value) {
  switch (value) {
    case TDateValue::dvDays: return "days";
    case TDateValue::dvWeeks: return "weeks";
    case TDateValue::dvMonths: return "months";
    case TDateValue::dvYears: return "years";
  }
  throw EUnknownEnumException::CreateFor(value);
}

TDateValueAmount TDateValueHelper::FromDays(int days) {
  // Close to a whole number of months (a year excepted, which reads better as one).
  for (int months = 2; months <= 23; ++months)
    if (months != 12 && std::fabs(months * kDaysPerMonth - days) < 2) return {months, TDateValue::dvMonths};
  if (days == 1) return {1, TDateValue::dvDays};
  if (days < 7 || (days < 30 && days % 7 != 0)) return {days, TDateValue::dvDays};
  if (days == 7) return {1, TDateValue::dvWeeks};
  if (days == 30 || days == 31) return {1, TDateValue::dvMonths};
  if (days <= 100) return {RoundHalfEven(days / 7.0), TDateValue::dvWeeks};
  if (days <= 364) return {RoundHalfEven(days / kDaysPerMonth), TDateValue::dvMonths};
  // Leap days pile up: allow a few more spare days the more years there are.
  if (days % 365 < days / 1460 + 3) return {days / 365, TDateValue::dvYears};
  return {RoundHalfEven(days / kDaysPerMonth), TDateValue::dvMonths};
}

}  // namespace qel
