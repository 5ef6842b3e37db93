/*
 * Converts between the packed 16-bit date and time words of ZIP entries and moments in file time,
 * in both directions by way of local time. Reading answers impossible fields with an empty result,
 * while writing has no failure result and clamps instead.
 */
#include "fileops/zip/ZipTimes.h"

#include "core/dates/DateClock.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

std::optional<TQelFileTime> ZipDosTimeToFileTime(TZipDosTime dosTime) {
  // The date word holds the years since 1980 in 7 bits, the month in 4 and the day in 5: 0x5921
  // gives 44, 9 and 1, which is 1 September 2024.
  const int year = 1980 + (dosTime.Date >> 9);
  const int month = (dosTime.Date >> 5) & 0x0F;
  const int day = dosTime.Date & 0x1F;
  const int hour = dosTime.Time >> 11;
  const int minute = (dosTime.Time >> 5) & 0x3F;
  const int second = (dosTime.Time & 0x1F) * 2;
  TDateTime local = 0;
  if (!TryEncodeDateTime(year, month, day, hour, minute, second, 0, local)) return std::nullopt;
  return TQelFileTime::FromLocal(local);
}

std::optional<platform::TFileTimestamp> ZipDosTimeToTimestamp(TZipDosTime dosTime) {
  const auto time = ZipDosTimeToFileTime(dosTime);
  if (!time) return std::nullopt;
  const auto ticks = static_cast<std::int64_t>(time->Date()) - static_cast<std::int64_t>(kUnixEpochFileTimeTicks);
  // A negative count would leave a negative remainder, which the unsigned nanosecond field below
  // cannot hold.
  if (ticks < 0) return std::nullopt;
  return platform::TFileTimestamp{ticks / 10'000'000, static_cast<std::uint32_t>((ticks % 10'000'000) * 100), true};
}

TZipDosTime FileTimeToZipDosTime(TQelFileTime time) {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  // An invalid time keeps the values set above and so becomes midnight of 1 January 1980.
  if (time.IsValid()) {
    const TDateTime local = time.ToLocal();
    DecodeDate(local, year, month, day);
    DecodeTime(local, hour, minute, second, millisecond);
  }
  if (year < 1980) return {0, (1 << 5) | 1};
  // 29 two-second steps are 58 seconds, so the upper end is 31 December 2107, 23:59:58.
  if (year > 2107) return {static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29),
                           static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31)};
  return {static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2)),
          static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day)};
}

}  // namespace qel
