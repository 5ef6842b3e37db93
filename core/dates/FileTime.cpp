/*
 * Converts between file times, local date-times and UTC date-times, and turns file times into text
 * and back. The conversions pass through TUnixMoment, whole seconds since 1970 plus milliseconds,
 * so that only the seconds go through the time zone or the calendar. The Try helpers report
 * failure by their result, and the public methods turn that into 0, the mark for no date. ToLocal
 * and the ToString methods raise errors instead while the debug log is on.
 */
#include "core/dates/FileTime.h"

#include <cmath>
#include <limits>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DateClock.h"
#include "core/dates/DateUtils.h"
#include "core/dates/DebugLogSwitch.h"
#include "core/dates/XmlDateTime.h"
#include "core/text/Placeholders.h"
#include "platform/LocalTime.h"

namespace qel {
namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochSeconds = static_cast<std::int64_t>(kUnixEpochFileTimeTicks) / kTicksPerSecond;
constexpr std::int64_t kSecondsPerDay = 86'400;

// A moment split into whole seconds since 1970 UTC and the milliseconds after.
struct TUnixMoment {
  std::int64_t Seconds = 0;
  // Stays within 0 to 999 and counts forward, also for moments before 1970: half a second before
  // 1970 is -1 s and 500 ms.
  int Milliseconds = 0;
};

// Division in C++ cuts towards zero, which would put moments before 1970 on the wrong day. For -1
// and 86400 the quotient is 0 with a remainder, so the result is -1.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) noexcept {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

bool TryTicksToMoment(std::uint64_t ticks, TUnixMoment& moment) noexcept {
  // Larger values, such as those FromInt64 makes from negative numbers, would turn negative in the
  // signed arithmetic below.
  if (ticks > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  // Ticks below a millisecond are dropped here, so a file time does not keep them on a round trip
  // through a date-time. The split is made before the epoch is subtracted, while the value cannot
  // be negative, which keeps the remainder within 0 to 999.
  const auto milliseconds = static_cast<std::int64_t>(ticks) / kTicksPerMillisecond;
  moment.Seconds = milliseconds / 1000 - kUnixEpochSeconds;
  moment.Milliseconds = static_cast<int>(milliseconds % 1000);
  return true;
}

// 0 (no date) for a moment before 1601.
std::uint64_t MomentToTicks(const TUnixMoment& moment) noexcept {
  const std::int64_t sinceFileTimeEpoch = moment.Seconds + kUnixEpochSeconds;
  // The unsigned tick count cannot hold earlier moments; the cast would make them huge future
  // dates. 1601-01-01 00:00 itself also gives 0 and thus reads as no date.
  if (sinceFileTimeEpoch < 0) return 0;
  return static_cast<std::uint64_t>(sinceFileTimeEpoch) * kTicksPerSecond +
         static_cast<std::uint64_t>(moment.Milliseconds) * kTicksPerMillisecond;
}

bool TryCivilToDateTime(const platform::TCivilTime& civil, int milliseconds, TDateTime& value) noexcept {
  return TryEncodeDateTime(civil.Year, civil.Month, civil.Day, civil.Hour, civil.Minute, civil.Second,
                           milliseconds, value);
}

// False for a value outside the years 1 to 9999 (not a number included).
bool TryDateTimeToCivil(TDateTime value, platform::TCivilTime& civil, int& milliseconds) noexcept {
  // The year is 0 when the value could not be decoded, so callers must check the result before
  // they use the other fields.
  DecodeDateTime(value, civil.Year, civil.Month, civil.Day, civil.Hour, civil.Minute, civil.Second, milliseconds);
  return civil.Year != 0;
}

// Splits the seconds into a day and a second of the day by calendar arithmetic alone. -1 gives day
// -1 and second 86399, which is 1969-12-31 23:59:59.
bool TryUtcCivil(std::int64_t unixSeconds, platform::TCivilTime& civil) noexcept {
  const std::int64_t days = FloorDiv(unixSeconds, kSecondsPerDay);
  const std::int64_t secondOfDay = unixSeconds - days * kSecondsPerDay;
  DecodeDate(static_cast<TDateTime>(days) + kUnixEpochDate, civil.Year, civil.Month, civil.Day);
  civil.Hour = static_cast<int>(secondOfDay / 3600);
  civil.Minute = static_cast<int>(secondOfDay % 3600 / 60);
  civil.Second = static_cast<int>(secondOfDay % 60);
  return civil.Year != 0;
}

// The reverse of TryUtcCivil. Milliseconds are not part of it; callers keep them in the moment.
// The callers here pass fields that TryDateTimeToCivil has accepted.
std::int64_t UtcCivilToUnixSeconds(const platform::TCivilTime& civil) {
  const auto days = static_cast<std::int64_t>(EncodeDate(civil.Year, civil.Month, civil.Day) - kUnixEpochDate);
  return days * kSecondsPerDay + civil.Hour * 3600 + civil.Minute * 60 + civil.Second;
}

// Subtracts the smaller from the larger value, as an unsigned difference would otherwise wrap
// around.
std::uint64_t AbsoluteDifference(std::uint64_t a, std::uint64_t b) noexcept { return a > b ? a - b : b - a; }

// Texts that fail to format are dropped, except while the debug log should show them.
template <class TFormatter>
std::string FormatOrEmpty(TFormatter format) {
  try {
    return format();
  } catch (const EInvalidArgumentValue&) {
    // Rethrows the exception itself, so the log gets the original error with its inner cause.
    if (IsDebugLogOn()) throw;
    return {};
  }
}

}  // namespace

// --- TUTCDateTime ---

TUTCDateTime TUTCDateTime::FromLocal(TDateTime local) {
  // 0 means no date, but as a date-time it is also 1899-12-30, which lies after 1601. Without this
  // check it would be converted to a real moment.
  if (local == 0) return {};
  return TQelFileTime::FromLocal(local).ToUTCDateTime();
}

TDateTime TUTCDateTime::ToLocal() const {
  if (fData == 0) return 0;
  return TQelFileTime::FromUTCDateTime(*this).ToLocal();
}

TDateTime TUTCDateTime::ExtractDate() const noexcept { return TDateUtils::ExtractDate(fData); }
TDateTime TUTCDateTime::ExtractTime() const noexcept { return TDateUtils::ExtractTime(fData); }

void TUTCDateTime::ReplaceTime(TDateTime source) noexcept {
  // Cutting towards zero keeps the day of a negative value: -1.25 stays on day -1, where rounding
  // down would move it to -2.
  fData = ComposeDateTime(std::trunc(fData), TimeOfDay(source));
}

TUTCDateTime TUTCDateTime::Now() { return TQelFileTime::Now().ToUTCDateTime(); }

// --- TQelFileTime ---

TQelFileTime TQelFileTime::FromLocal(TDateTime local) {
  platform::TCivilTime civil;
  TUnixMoment moment;
  // Each call fills one half of the moment: decoding sets the milliseconds, the time zone sets the
  // seconds. If either fails, the result is no date.
  if (!TryDateTimeToCivil(local, civil, moment.Milliseconds) ||
      !platform::TryLocalToUtc(civil, moment.Seconds))
    return {};
  return TQelFileTime(MomentToTicks(moment));
}

TQelFileTime TQelFileTime::FromLocal(std::optional<TDateTime> local) {
  return local ? FromLocal(*local) : TQelFileTime();
}

TDateTime TQelFileTime::ToLocal() const {
  if (fDate == 0) return 0;
  TUnixMoment moment;
  platform::TCivilTime civil;
  TDateTime value;
  // The order matters, as each step reads what the one before has filled in. The milliseconds
  // bypass the time zone and are put back at the end.
  if (TryTicksToMoment(fDate, moment) && platform::TryUtcToLocal(moment.Seconds, civil) &&
      TryCivilToDateTime(civil, moment.Milliseconds, value))
    return value;
  if (IsDebugLogOn())
    throw EConvertError("EConvertError in TQelFileTime.Implicit(TQelFileTime): TDateTime. pSource = \"" +
                        std::to_string(fDate) + "\"");
  return 0;
}

TQelFileTime TQelFileTime::FromUTCDateTime(TUTCDateTime utc) {
  platform::TCivilTime civil;
  TUnixMoment moment;
  if (!TryDateTimeToCivil(utc.Raw(), civil, moment.Milliseconds)) return {};
  moment.Seconds = UtcCivilToUnixSeconds(civil);
  return TQelFileTime(MomentToTicks(moment));
}

// Unlike ToLocal, this gives 0 for a time out of range even while the debug log is on.
TUTCDateTime TQelFileTime::ToUTCDateTime() const {
  TUnixMoment moment;
  platform::TCivilTime civil;
  TDateTime value;
  if (TryTicksToMoment(fDate, moment) && TryUtcCivil(moment.Seconds, civil) &&
      TryCivilToDateTime(civil, moment.Milliseconds, value))
    return TUTCDateTime::FromRaw(value);
  return {};
}

// The order is tested before subtracting, so the unsigned difference cannot wrap. With a
// resolution of 20,000,000 ticks (2 s), times 1.9 s apart are equal and times exactly 2 s apart
// are not. With 0 or 1, any difference counts.
int TQelFileTime::Compare(TQelFileTime other, std::uint64_t resolution) const noexcept {
  if (fDate > other.fDate && fDate - other.fDate >= resolution) return 1;
  if (other.fDate > fDate && other.fDate - fDate >= resolution) return -1;
  return 0;
}

std::int64_t TQelFileTime::MilliSecondsBetween(TQelFileTime other) const noexcept {
  return static_cast<std::int64_t>(AbsoluteDifference(fDate, other.fDate) / 10'000u);
}

std::int64_t TQelFileTime::SecondsBetween(TQelFileTime other) const noexcept {
  return static_cast<std::int64_t>(AbsoluteDifference(fDate, other.fDate) / 10'000'000u);
}

// One minute is 600,000,000 ticks. Started minutes do not count: 119 seconds give 1.
std::int64_t TQelFileTime::MinutesBetween(TQelFileTime other) const noexcept {
  return static_cast<std::int64_t>(AbsoluteDifference(fDate, other.fDate) / 600'000'000u);
}

// Rounds in whole numbers to avoid floating-point error: 90 minutes leave half an hour over an odd
// 1 and give 2, while 150 minutes leave half over an even 2 and stay at 2.
std::int64_t TQelFileTime::HoursBetween(TQelFileTime other) const noexcept {
  constexpr std::uint64_t kTicksPerHour = 36'000'000'000u;
  const std::uint64_t difference = AbsoluteDifference(fDate, other.fDate);
  std::uint64_t hours = difference / kTicksPerHour;
  const std::uint64_t remainder = difference % kTicksPerHour;
  // Halves go to the even neighbour.
  if (remainder * 2 > kTicksPerHour || (remainder * 2 == kTicksPerHour && hours % 2 == 1)) ++hours;
  return static_cast<std::int64_t>(hours);
}

std::string TQelFileTime::ToString(bool withTime) const {
  if (fDate == 0) return {};
  // The last argument false makes formatting errors reach FormatOrEmpty, which decides whether to
  // drop them. A local time up to the start of 1970 gives an empty text too, although the file
  // time is set.
  return FormatOrEmpty([&] { return TDateUtils::DateTimeToString(ToLocal(), withTime, false); });
}

std::string TQelFileTime::ToString(TDateFormat format) const {
  if (fDate == 0) return {};
  return FormatOrEmpty([&] { return TDateUtils::DateTimeToString(ToLocal(), format, false); });
}

std::string TQelFileTime::ToHumanReadable(std::int64_t leaveBlankForLessSeconds) const {
  // Read once, so that all limits below are measured from the same moment.
  const TQelFileTime now = Now();
  if (SecondsBetween(now) < leaveBlankForLessSeconds) return {};
  if (SecondsBetween(now) <= 59) return Translate("Just now");
  if (MinutesBetween(now) <= 99) return FormatPlaceholders(Translate("{0} minutes ago"), MinutesBetween(now));
  // Differences from 100 minutes on get here, and 100 minutes round to 2 hours. 23.5 hours round
  // to the even 24 and so are already shown as a date and time.
  const std::int64_t hours = HoursBetween(now);
  if (hours <= 23) return FormatPlaceholders(Translate("{0} hours ago"), hours);
  return ToString(hours <= 71 ? TDateFormat::dfDateTimeShort : TDateFormat::dfDate);
}

void TQelFileTime::AssignFromISO(std::string_view text) {
  TXmlDateTime parsed;
  // Raised before anything is assigned, so the object keeps its old value when the text is not
  // valid.
  if (!TryParseXmlDateTime(text, parsed))
    throw EConvertError("\"" + std::string(text) + "\" is not a valid ISO 8601 date and time");
  if (!parsed.OffsetMinutes) {
    *this = FromLocal(parsed.Value);
    return;
  }
  // Straight to UTC: a detour through local time would lose which of the two
  // hours was meant when daylight saving ends.
  platform::TCivilTime civil;
  TUnixMoment moment;
  if (!TryDateTimeToCivil(parsed.Value, civil, moment.Milliseconds)) {
    *this = {};
    return;
  }
  // The offset is how far the written time is ahead of UTC, so it is subtracted: 14:05 with +02:00
  // is 120 minutes ahead and becomes 12:05 UTC.
  moment.Seconds = UtcCivilToUnixSeconds(civil) - std::int64_t{*parsed.OffsetMinutes} * 60;
  *this = TQelFileTime(MomentToTicks(moment));
}

TQelFileTime TQelFileTime::FromString(std::string_view text) {
  TDateTime value;
  // Reads with the current format settings, so the same text can give another date under other
  // settings. Text that does not convert gives no date, where AssignFromISO raises an error.
  if (!TryStrToDateTime(text, value, TFormatSettings::Current())) return {};
  return FromLocal(value);
}

TQelFileTime TQelFileTime::Now() { return TQelFileTime(CurrentFileTimeTicks()); }

}  // namespace qel
