#include "core/dates/Timespan.h"

#include <cmath>
#include <cstdint>

#include "core/Translate.h"
#include "core/dates/CalendarUnits.h"
#include "core/dates/DateUtils.h"
#include "core/dates/DateValue.h"
#include "core/text/Placeholders.h"

namespace qel {
namespace {

constexpr std::string_view kWithinTheLast = "Within the last {0} {1}";
constexpr std::string_view kBetween = "Between \"{0}\" and \"{1}\"";

TDateTime LastMomentOfTime() { return EncodeDateTime(9999, 12, 31, 23, 59, 59, 999); }

// Earlier starts are stored as this raw tick count: a moment of 1601-01-01,
// after "no date" (0) and before every real file date.
constexpr TQelFileTime kOpenStart{static_cast<std::uint64_t>(kUnixEpochDate)};

constexpr std::uint64_t kTimespanTicksPerMillisecond = 10'000;

// The unit word as shown: "1 week", but "2 weeks".
std::string TimespanShownUnit(TDateValue unit, std::int32_t count) {
  if (count != 1) return TDateValueHelper::ToString(unit);
  switch (unit) {
    case TDateValue::dvDays: return Translate("day");
    case TDateValue::dvWeeks: return Translate("week");
    case TDateValue::dvMonths: return Translate("month");
    case TDateValue::dvYears: return Translate("year");
  }
  return TDateValueHelper::ToString(unit);  // raises for a value outside the enumeration
}

}  // namespace

TTimespan TTimespan::Create(TDateTime dateFrom, TDateTime dateTo) {
  TTimespan span;
  span.fDateFrom = dateFrom;
  span.fDateTo = dateTo;
  span.fUseExactInterval = true;
  return span;
}

TTimespan TTimespan::Create(std::int32_t offsetFromToday, std::int32_t intervalLength, TDateValue intervalUnit,
                            bool useExactInterval) {
  TTimespan span;
  span.fRelative = true;
  span.fOffsetFromToday = offsetFromToday;
  span.fIntervalLength = intervalLength;
  span.fIntervalUnit = intervalUnit;
  span.fUseExactInterval = useExactInterval;
  return span;
}

TTimespan TTimespan::Unrestricted() { return Create(0, LastMomentOfTime()); }

TTimespan::TLocalBounds TTimespan::ComputeBounds() const {
  if (!fRelative) return {fDateFrom, fDateTo};

  const TDateTime endOfToday = EndOfUnit(TQelFileTime::Now().ToLocal(), TDateValue::dvDays);
  TLocalBounds bounds;
  if (fOffsetFromToday == 0) {
    bounds.End = LastMomentOfTime();
  } else {
    bounds.End = ShiftBack(endOfToday, fOffsetFromToday, fIntervalUnit, false);
    if (fOffsetFromToday > 0 && !fUseExactInterval) bounds.End = EndOfUnit(bounds.End, fIntervalUnit);
  }

  if (fIntervalLength < 1) {
    bounds.Start = 0;
  } else {
    TDateTime base = fOffsetFromToday == 0 ? endOfToday : bounds.End;
    if (!fUseExactInterval) base = EndOfUnit(base, fIntervalUnit);
    bounds.Start = std::trunc(ShiftBack(base, fIntervalLength, fIntervalUnit, !fUseExactInterval));
  }
  return bounds;
}

void TTimespan::StoreBounds(const TLocalBounds& bounds) const {
  fTimespanEnd.Set(TQelFileTime::FromLocal(bounds.End));
  fTimespanStart.Set(bounds.Start < kUnixEpochDate ? kOpenStart : TQelFileTime::FromLocal(bounds.Start));
}

void TTimespan::EnsureBounds() const {
  // Both bounds from one reading of the clock, so that they always belong together.
  if (!fTimespanStart.Has() || !fTimespanEnd.Has()) StoreBounds(ComputeBounds());
}

TQelFileTime TTimespan::GetTimespanStart() const {
  EnsureBounds();
  return fTimespanStart.Get();
}

TQelFileTime TTimespan::GetTimespanEnd() const {
  EnsureBounds();
  return fTimespanEnd.Get();
}

void TTimespan::UpdateTimespanValues() { StoreBounds(ComputeBounds()); }

void TTimespan::MakeAbsolute() {
  if (!fRelative) return;
  const TLocalBounds bounds = ComputeBounds();
  StoreBounds(bounds);
  // The dates too, not only the stored bounds: an absolute span is compared,
  // and worked out again, by its dates.
  fDateFrom = bounds.Start;
  fDateTo = bounds.End;
  fRelative = false;
}

bool TTimespan::IsValid() const { return GetTimespanStart() <= GetTimespanEnd(); }

bool TTimespan::ContainsDate(TQelFileTime date) const {
  // The bounds are whole milliseconds, as the dates they come from are kept,
  // while file times count 100-nanosecond ticks: the end takes in every tick
  // of its millisecond, so a span that ends at 23:59:59.999 holds the whole
  // day and the next tick (midnight) is outside.
  const std::uint64_t end = GetTimespanEnd().Date();
  const std::uint64_t lastTick = end - end % kTimespanTicksPerMillisecond + (kTimespanTicksPerMillisecond - 1);
  return GetTimespanStart() <= date && date.Date() <= lastTick;
}

bool TTimespan::Equals(const TTimespan& other) const noexcept {
  if (fRelative != other.fRelative) return false;
  if (!fRelative) return fDateFrom == other.fDateFrom && fDateTo == other.fDateTo;
  return fIntervalUnit == other.fIntervalUnit && fOffsetFromToday == other.fOffsetFromToday &&
         fIntervalLength == other.fIntervalLength && fUseExactInterval == other.fUseExactInterval;
}

std::string TTimespan::Describe(bool serializable) const {
  if (fRelative && fOffsetFromToday == 0) {
    // The stored form keeps its one spelling, which canonical texts compare.
    const std::string unit = serializable ? TDateValueHelper::ToInvariantString(fIntervalUnit)
                                          : TimespanShownUnit(fIntervalUnit, fIntervalLength);
    return FormatPlaceholders(Translate(kWithinTheLast), std::to_string(fIntervalLength), unit);
  }
  const TQelFileTime start = GetTimespanStart();
  const TQelFileTime end = GetTimespanEnd();
  if (serializable) return FormatPlaceholders(Translate(kBetween), start.ToString(true), end.ToString(true));
  return FormatPlaceholders(Translate(kBetween), start.ToHumanReadable(0), end.ToHumanReadable(0));
}

std::string TTimespan::ToString() const { return Describe(false); }

std::string TTimespan::ToSerializableString() const { return Describe(true); }

}  // namespace qel
