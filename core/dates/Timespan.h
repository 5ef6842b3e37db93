#pragma once
// The date range of date filters and saved searches: absolute (from, to) or
// relative to today ("within the last 2 weeks", "last month").

#include <atomic>
#include <cstdint>
#include <string>

#include "core/EnumTexts.h"
#include "core/dates/DateTypes.h"
#include "core/dates/FileTime.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

class TTimespan {
 public:
  TTimespan() = default;

  // An absolute span between two local date-times (0: no lower bound).
  [[nodiscard]] static TTimespan Create(TDateTime dateFrom, TDateTime dateTo);
  // A span of intervalLength units that ends offsetFromToday units before the
  // current one (0: it reaches to now and beyond). Unless exact, it covers
  // whole days, ISO weeks, months or years.
  [[nodiscard]] static TTimespan Create(std::int32_t offsetFromToday, std::int32_t intervalLength,
                                        TDateValue intervalUnit, bool useExactInterval);
  // Absolute, from date value 0 to 9999-12-31 23:59:59.999.
  [[nodiscard]] static TTimespan Unrestricted();

  // The bounds as file times, worked out against the date clock on the first
  // request and kept from then on. A start before 1970-01-01 is the earliest
  // real file time: such a span has no lower bound but still leaves out
  // files without a date.
  [[nodiscard]] TQelFileTime GetTimespanStart() const;
  [[nodiscard]] TQelFileTime GetTimespanEnd() const;
  // Works the bounds out again against the clock.
  void UpdateTimespanValues();
  // Turns a relative span into the absolute one that it covers now.
  void MakeAbsolute();

  [[nodiscard]] bool IsRelative() const noexcept { return fRelative; }
  // The start is not after the end.
  [[nodiscard]] bool IsValid() const;
  // Both bounds included, the end with every file-time tick of its last
  // millisecond: a span that ends at 23:59:59.999 holds all of that day.
  [[nodiscard]] bool ContainsDate(TQelFileTime date) const;
  // Same kind and same definition; the worked-out bounds do not count.
  [[nodiscard]] bool Equals(const TTimespan& other) const noexcept;

  // "Within the last {0} {1}" for a span up to now, else the bounds as ages
  // or dates: Between "..." and "...".
  [[nodiscard]] std::string ToString() const;
  // The form stored in options: the unit untranslated, bounds as date and time.
  [[nodiscard]] std::string ToSerializableString() const;

  [[nodiscard]] TDateTime DateFrom() const noexcept { return fDateFrom; }
  [[nodiscard]] TDateTime DateTo() const noexcept { return fDateTo; }
  [[nodiscard]] TDateValue IntervalUnit() const noexcept { return fIntervalUnit; }
  [[nodiscard]] std::int32_t OffsetFromToday() const noexcept { return fOffsetFromToday; }
  [[nodiscard]] std::int32_t IntervalLength() const noexcept { return fIntervalLength; }
  [[nodiscard]] bool UseExactInterval() const noexcept { return fUseExactInterval; }

 private:
  // A bound worked out once and then kept; threads that work it out at the
  // same time store the same value. Copies take the value (or its absence).
  class TCachedBound {
   public:
    TCachedBound() = default;
    TCachedBound(const TCachedBound& other) noexcept : fTicks(other.fTicks.load(std::memory_order_acquire)) {}
    TCachedBound& operator=(const TCachedBound& other) noexcept {
      fTicks.store(other.fTicks.load(std::memory_order_acquire), std::memory_order_release);
      return *this;
    }
    [[nodiscard]] bool Has() const noexcept { return fTicks.load(std::memory_order_acquire) != kNone; }
    [[nodiscard]] TQelFileTime Get() const noexcept { return TQelFileTime(fTicks.load(std::memory_order_acquire)); }
    void Set(TQelFileTime value) const noexcept { fTicks.store(value.Date(), std::memory_order_release); }

   private:
    // No file time of the years up to 9999 comes near it.
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    mutable std::atomic<std::uint64_t> fTicks{kNone};
  };

  struct TLocalBounds {
    TDateTime Start = 0;
    TDateTime End = 0;
  };
  [[nodiscard]] TLocalBounds ComputeBounds() const;
  void StoreBounds(const TLocalBounds& bounds) const;
  void EnsureBounds() const;
  [[nodiscard]] std::string Describe(bool serializable) const;

  bool fRelative = false;
  TDateTime fDateFrom = 0;
  TDateTime fDateTo = 0;
  TCachedBound fTimespanStart;
  TCachedBound fTimespanEnd;
  TDateValue fIntervalUnit = TDateValue::dvDays;
  std::int32_t fOffsetFromToday = 0;
  std::int32_t fIntervalLength = 0;
  bool fUseExactInterval = false;
};

QEL_TYPE_NAME(TTimespan)

}  // namespace qel
