/*
 * Builds, converts and orders property values. Each factory picks one storage alternative by type,
 * and Vt reads the tag back from that alternative's index. ChangeType does the typed conversions,
 * first by target and then by source, and ToString rests on it; ToDateTime instead starts from
 * ToVariant, which turns a file time into a UTC date-time before a number is taken from it.
 * CompareTo settles values without content first, then pairs of different types by rank, and last
 * pairs of one type by their own order. Failures travel as an empty optional until a public method
 * turns them into Null, 0 or empty text.
 */
#include "columns/PropertyValue.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <compare>
#include <limits>
#include <string_view>
#include <utility>

#include "columns/PropertyValueDates.h"
#include "core/dates/DateFormatter.h"
#include "core/text/FormatSettings.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// The type tag of each storage index.
constexpr std::array<TVarType, 8> kPropertyValueTypes = {
    TVarType::VT_EMPTY, TVarType::VT_NULL, TVarType::VT_I4,     TVarType::VT_DATE,
    TVarType::VT_BOOL,  TVarType::VT_UI8,  TVarType::VT_LPWSTR, TVarType::VT_FILETIME,
};

// Automation booleans: true is -1.
constexpr std::int64_t PropertyBooleanNumber(bool value) noexcept { return value ? -1 : 0; }

// Only blanks and tabs go; a line break stays and makes the number parsers below fail. The result
// is a view into the caller's text, and text of nothing but blanks gives an empty view.
std::string_view TrimPropertyText(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole decimal number with an optional sign, blanks around it allowed.
template <class TInteger>
std::optional<TInteger> ParsePropertyInteger(std::string_view text) noexcept {
  text = TrimPropertyText(text);
  // std::from_chars takes a minus sign for signed types but never a plus sign, so the plus is
  // dropped by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  TInteger value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12abc" stops at the "a" and gives nothing, not 12. A number
  // too large for TInteger comes back as an error as well, and so does "-1" when TInteger is
  // unsigned.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> ParsePropertyNumber(std::string_view text) {
  double value = 0;
  // The current format settings decide the decimal separator, so "2,5" reads as 2.5 under German
  // settings.
  if (TryStrToFloat(text, value, TFormatSettings::Current())) return value;
  return std::nullopt;
}

// Whole numbers of date-times round half to even, as automation does.
std::optional<std::int64_t> RoundPropertyDate(TDateTime value) noexcept {
  // The check must come before the cast, because casting NaN, an infinity or a number outside the
  // 64-bit range to an integer is undefined. The bound lies just below 2^53, up to which a double
  // holds whole numbers exactly.
  if (!std::isfinite(value) || std::fabs(value) > 9.0e15) return std::nullopt;
  // In the default rounding mode std::nearbyint takes halves to the even neighbour: 2.5 gives 2
  // and 3.5 gives 4.
  return static_cast<std::int64_t>(std::nearbyint(value));
}

// The file time as the automation date-time of the same UTC moment.
std::optional<TDateTime> FileTimeToVariantDate(TQelFileTime fileTime) {
  // Only a result of 0 needs a second look. The file time of date 0 is then built again and
  // compared with the input: if they are equal the 0 is a real date, otherwise it stands for
  // failure and nothing is returned.
  const TDateTime utc = fileTime.ToUTCDateTime().Raw();
  // ToUTCDateTime gives 0 for a time beyond 9999; 0 is also 1899-12-30.
  if (utc == 0 && TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(0)) != fileTime) return std::nullopt;
  return utc;
}

// "2024/01/15:12:00:00.000", the moment in UTC.
std::optional<std::string> FileTimeToPropertyText(TQelFileTime fileTime) {
  const auto utcDate = FileTimeToVariantDate(fileTime);
  if (!utcDate) return std::nullopt;
  const TDateTime utc = *utcDate;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  DecodeDate(utc, year, month, day);
  DecodeTime(utc, hour, minute, second, millisecond);
  // A year of 0 is taken as a date that could not be split, and gives no text rather than a text
  // with year 0000.
  if (year == 0) return std::nullopt;
  // Fixed widths and separators keep the text the same under every locale, unlike the text of a
  // VT_DATE.
  return fmt::format("{:04}/{:02}/{:02}:{:02}:{:02}:{:02}.{:03}", year, month, day, hour, minute, second, millisecond);
}

// Needs nothing but operator< of T, which is why one template serves ranks, numbers, booleans and
// file times.
template <class T>
int ComparePropertyScalars(const T& a, const T& b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

// Values of different types compare by class: whole numbers with whole
// numbers and moments with moments by what they stand for, any other two by
// the class's type tag (numbers take VT_I4's place, moments VT_DATE's).
// Converting one side to the other's type instead would make the order
// depend on which side is which.
int PropertyComparisonRank(TVarType type) noexcept {
  // With these ranks the classes follow each other as numbers (3), moments (7), booleans (11) and
  // text (31). Without the mapping a VT_UI8 (21) would sort after a boolean while a VT_I4 sorts
  // before it.
  switch (type) {
    case TVarType::VT_UI8: return static_cast<int>(TVarType::VT_I4);
    case TVarType::VT_FILETIME: return static_cast<int>(TVarType::VT_DATE);
    default: return static_cast<int>(type);
  }
}

// A moment as a date-time in UTC, then its file-time ticks: a date-time
// orders by its own value and a file time by its ticks, and ties between
// them (equal date-times) go by the ticks, so that any mix is ordered alike
// from either side and transitively.
struct TPropertyMomentKey {
  // The defaulted comparison goes through the members in the order they are declared, so Date must
  // stay ahead of Ticks: the ticks count only when the dates are equal.
  TDateTime Date = 0;
  std::uint64_t Ticks = 0;
  friend auto operator<=>(const TPropertyMomentKey&, const TPropertyMomentKey&) = default;
};

// -1, 0 or 1 for whole numbers of either signedness.
template <class A, class B>
int ComparePropertyIntegers(A a, B b) noexcept {
  // A plain < would convert a negative number to unsigned first: the 32-bit -1 would then equal
  // the largest 64-bit number instead of being less than it.
  if (std::cmp_less(a, b)) return -1;
  return std::cmp_greater(a, b) ? 1 : 0;
}

}  // namespace

// --- construction and access ---

TShellPropertyValue TShellPropertyValue::CreateNull() noexcept {
  // The alternative is named outright here and in the factories below, so that no implicit
  // conversion between bool, the integers and the date can choose a different one.
  return TShellPropertyValue(TStorage(std::in_place_type<TNullKind>));
}
// The default constructor builds the first alternative of the storage, which is the empty kind.
TShellPropertyValue TShellPropertyValue::CreateEmpty() noexcept { return TShellPropertyValue(); }
TShellPropertyValue TShellPropertyValue::FromInt32(std::int32_t value) noexcept {
  return TShellPropertyValue(TStorage(std::in_place_type<std::int32_t>, value));
}
TShellPropertyValue TShellPropertyValue::FromDate(TDateTime value) noexcept {
  // The date is wrapped in a kind of its own, so the storage cannot mistake it for a plain number.
  return TShellPropertyValue(TStorage(std::in_place_type<TDateKind>, TDateKind{value}));
}
TShellPropertyValue TShellPropertyValue::FromBoolean(bool value) noexcept {
  return TShellPropertyValue(TStorage(std::in_place_type<bool>, value));
}
TShellPropertyValue TShellPropertyValue::FromUInt64(std::uint64_t value) noexcept {
  return TShellPropertyValue(TStorage(std::in_place_type<std::uint64_t>, value));
}
TShellPropertyValue TShellPropertyValue::FromString(std::string value) noexcept {
  return TShellPropertyValue(TStorage(std::in_place_type<std::string>, std::move(value)));
}
TShellPropertyValue TShellPropertyValue::FromFileTime(TQelFileTime value) noexcept {
  return TShellPropertyValue(TStorage(std::in_place_type<TQelFileTime>, value));
}

// The table and the storage list must change together: a kind added to or moved in only one of
// them gives wrong tags here without any compile error for a mere change of order.
TVarType TShellPropertyValue::Vt() const noexcept { return kPropertyValueTypes[fValue.index()]; }

// This and the accessors below look only at the type held and never convert: a VT_UI8 of 5 gives
// nothing here. ChangeType is the way to a converted value.
std::optional<std::int32_t> TShellPropertyValue::AsInt32() const noexcept {
  if (const auto* value = std::get_if<std::int32_t>(&fValue)) return *value;
  return std::nullopt;
}
std::optional<TDateTime> TShellPropertyValue::AsDate() const noexcept {
  if (const auto* value = std::get_if<TDateKind>(&fValue)) return value->Value;
  return std::nullopt;
}
std::optional<bool> TShellPropertyValue::AsBoolean() const noexcept {
  if (const auto* value = std::get_if<bool>(&fValue)) return *value;
  return std::nullopt;
}
std::optional<std::uint64_t> TShellPropertyValue::AsUInt64() const noexcept {
  if (const auto* value = std::get_if<std::uint64_t>(&fValue)) return *value;
  return std::nullopt;
}
// Points into this value, so it holds only while the value lives and is neither assigned to nor
// moved from.
const std::string* TShellPropertyValue::AsString() const noexcept { return std::get_if<std::string>(&fValue); }
std::optional<TQelFileTime> TShellPropertyValue::AsFileTime() const noexcept {
  if (const auto* value = std::get_if<TQelFileTime>(&fValue)) return *value;
  return std::nullopt;
}

// --- conversions ---

std::optional<TShellPropertyValue> TShellPropertyValue::ChangeType(TVarType type) const {
  // Must come before the Null check, since it is what lets Null convert to Null. It is also the
  // only way to a result for VT_EMPTY and VT_NULL.
  if (type == Vt()) return *this;
  if (IsNull()) return std::nullopt;

  // Every value but text and file times as a whole number (empty is 0).
  auto wholeNumber = [&]() -> std::optional<std::int64_t> {
    if (IsEmpty()) return 0;
    if (const auto value = AsInt32()) return *value;
    if (const auto value = AsBoolean()) return PropertyBooleanNumber(*value);
    // Dates lose their time of day by rounding, not by cutting: 1.75 becomes 2.
    if (const auto value = AsDate()) return RoundPropertyDate(*value);
    if (const auto value = AsUInt64()) {
      // Numbers above the signed maximum have no place in the common 64-bit form; casting them
      // would turn them negative.
      if (*value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(*value);
    }
    if (const auto* text = AsString()) return ParsePropertyInteger<std::int64_t>(*text);
    return std::nullopt;
  };

  switch (type) {
    case TVarType::VT_EMPTY:
    case TVarType::VT_NULL:
      return std::nullopt;

    case TVarType::VT_I4: {
      const auto number = wholeNumber();
      // The check is done in 64 bits before narrowing, so 2147483648 gives nothing instead of
      // wrapping to a negative number.
      if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
          *number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      return FromInt32(static_cast<std::int32_t>(*number));
    }

    case TVarType::VT_UI8: {
      // Text is read straight as unsigned here, because wholeNumber is signed and would refuse the
      // upper half of the range, from 9223372036854775808 on.
      if (const auto* text = AsString()) {
        if (const auto number = ParsePropertyInteger<std::uint64_t>(*text)) return FromUInt64(*number);
        return std::nullopt;
      }
      const auto number = wholeNumber();
      // A true boolean counts as -1 and therefore has no VT_UI8 form, while false gives 0.
      if (!number || *number < 0) return std::nullopt;
      return FromUInt64(static_cast<std::uint64_t>(*number));
    }

    case TVarType::VT_BOOL: {
      // Words are tried first; any other text goes on to wholeNumber below, so " 0 " gives false,
      // "2" gives true and "yes" gives nothing.
      if (const auto* text = AsString()) {
        const std::string_view trimmed = TrimPropertyText(*text);
        if (SameTextAscii(trimmed, "true")) return FromBoolean(true);
        if (SameTextAscii(trimmed, "false")) return FromBoolean(false);
      }
      // Tested before rounding: 0.25 is true, though as a whole number it would be 0 and so false.
      if (const auto date = AsDate()) return FromBoolean(*date != 0);
      const auto number = wholeNumber();
      if (!number) return std::nullopt;
      return FromBoolean(*number != 0);
    }

    case TVarType::VT_DATE: {
      if (const auto fileTime = AsFileTime()) {
        if (const auto date = FileTimeToVariantDate(*fileTime)) return FromDate(*date);
        return std::nullopt;
      }
      if (const auto* text = AsString()) {
        TDateTime date = 0;
        // A reading as a date-time wins; only text that is none is tried as a plain number of
        // days.
        if (TryStrToDateTime(*text, date, TFormatSettings::Current())) return FromDate(date);
        if (const auto number = ParsePropertyNumber(*text)) return FromDate(*number);
        return std::nullopt;
      }
      // Handled apart from wholeNumber so that numbers above the signed maximum convert too.
      if (const auto value = AsUInt64()) return FromDate(static_cast<TDateTime>(*value));
      const auto number = wholeNumber();
      if (!number) return std::nullopt;
      return FromDate(static_cast<TDateTime>(*number));
    }

    case TVarType::VT_FILETIME: {
      // Only a VT_DATE has a file-time form, and it is taken as UTC with no shift by time zone.
      // Text needs a step through VT_DATE first.
      const auto date = AsDate();
      if (!date || !IsDateTimeInRange(*date)) return std::nullopt;
      const TQelFileTime fileTime = TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(*date));
      if (!fileTime.IsValid()) return std::nullopt;
      return FromFileTime(fileTime);
    }

    case TVarType::VT_LPWSTR: {
      // Empty converts successfully to an empty text, whereas Null was turned away at the top.
      if (IsEmpty()) return FromString({});
      if (const auto value = AsInt32()) return FromString(std::to_string(*value));
      if (const auto value = AsUInt64()) return FromString(std::to_string(*value));
      if (const auto value = AsBoolean()) return FromString(*value ? "True" : "False");
      if (const auto value = AsDate()) {
        // Dates outside the calendar are refused before the formatter sees them.
        if (!IsDateTimeInRange(*value)) return std::nullopt;
        try {
          return FromString(FormatDateTime("c", *value, TFormatSettings::Current()));
        } catch (const std::exception&) {
          return std::nullopt;  // a form the locale patterns cannot write
        }
      }
      if (const auto value = AsFileTime()) {
        if (auto text = FileTimeToPropertyText(*value)) return FromString(std::move(*text));
        return std::nullopt;
      }
      return std::nullopt;
    }
  }
  // Reached only with a tag that is none of the enumerators, as every case above returns.
  return std::nullopt;
}

TShellPropertyValue TShellPropertyValue::ToVariant() const {
  if (const auto fileTime = AsFileTime()) {
    if (const auto date = FileTimeToVariantDate(*fileTime)) return FromDate(*date);
    return CreateNull();
  }
  return *this;
}

TDateTime TShellPropertyValue::ToDateTime() const {
  const TShellPropertyValue variant = ToVariant();
  std::optional<double> number;
  if (variant.IsEmpty()) {
    number = 0;
  } else if (const auto value = variant.AsInt32()) {
    number = *value;
  } else if (const auto value = variant.AsDate()) {
    number = *value;
  } else if (const auto value = variant.AsBoolean()) {
    number = static_cast<double>(PropertyBooleanNumber(*value));
  } else if (const auto value = variant.AsUInt64()) {
    number = static_cast<double>(*value);
  } else if (const auto* text = variant.AsString()) {
    // Text is read as a number only, never as a date, which is where this differs from ChangeType
    // to VT_DATE.
    number = ParsePropertyNumber(*text);
  }
  // Leaves before the time zone step, so a failed file time gives exactly 0 and not 0 moved by the
  // zone's offset.
  if (!number) return 0;  // Null, or text that is no number
  // Asks for the type of this value and not of variant, where a file time is already a VT_DATE and
  // could not be told from a real one.
  if (Vt() == TVarType::VT_FILETIME) return UtcToLocalDateTime(*number);
  return *number;
}

TDateTime TShellPropertyValue::ToFileDateTime() const {
  const TDateTime value = ToDateTime();
  // A file time was already moved to local time by ToDateTime and stays there. In Berlin in
  // January, a file time of 12:00 UTC gives 13:00, while a VT_DATE of 13:00 gives 12:00.
  if (Vt() == TVarType::VT_DATE) return LocalDateTimeToUtcDateTime(value);
  return value;
}

std::string TShellPropertyValue::ToString() const {
  // A successful conversion to VT_LPWSTR holds a string, so std::get cannot throw; the text is
  // moved out because converted is a temporary copy.
  if (auto converted = ChangeType(TVarType::VT_LPWSTR)) return std::move(std::get<std::string>(converted->fValue));
  return {};
}

int TShellPropertyValue::CompareTo(const TShellPropertyValue& other) const {
  const bool noValue = IsEmpty() || IsNull();
  const bool otherNoValue = other.IsEmpty() || other.IsNull();
  // Must precede the ranks, which would tell Empty (0) from Null (1) although the two are to be
  // equal.
  if (noValue || otherNoValue) return noValue == otherNoValue ? 0 : (noValue ? -1 : 1);

  if (other.Vt() != Vt()) {
    const int rank = PropertyComparisonRank(Vt());
    const int otherRank = PropertyComparisonRank(other.Vt());
    if (rank != otherRank) return ComparePropertyScalars(rank, otherRank);
    if (rank == static_cast<int>(TVarType::VT_I4)) {
      // One side is VT_UI8, the other VT_I4.
      if (const auto value = AsUInt64()) return ComparePropertyIntegers(*value, other.AsInt32().value_or(0));
      return ComparePropertyIntegers(AsInt32().value_or(0), other.AsUInt64().value_or(0));
    }
    const auto momentKey = [](const TShellPropertyValue& value) {
      if (const auto fileTime = value.AsFileTime()) {
        const auto date = FileTimeToVariantDate(*fileTime);
        // A file time beyond the calendar gets an infinite date and so sorts after every finite
        // VT_DATE.
        return TPropertyMomentKey{date.value_or(std::numeric_limits<TDateTime>::infinity()), fileTime->Date()};
      }
      const TDateTime date = value.AsDate().value_or(0);
      // The ticks are worked out from the date, so that a date and a file time of the same moment
      // get equal keys.
      return TPropertyMomentKey{date, TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(date)).Date()};
    };
    const auto order = momentKey(*this) <=> momentKey(other);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }

  return std::visit(
      [&](const auto& left) -> int {
        using T = std::decay_t<decltype(left)>;
        // Both sides have the same tag at this point and hence the same alternative, so std::get
        // does not throw.
        const auto& value = std::get<T>(other.fValue);
        if constexpr (std::is_same_v<T, TEmptyKind> || std::is_same_v<T, TNullKind>) {
          // Not reached at run time, since values without content returned at the top; std::visit
          // needs the branch because these kinds have no operator<.
          return 0;
        } else if constexpr (std::is_same_v<T, TDateKind>) {
          return ComparePropertyScalars(left.Value, value.Value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          const int order = CompareTextLogical(left, value);
          // Brings an order of any size down to -1, 0 or 1, like the other branches.
          return (order > 0) - (order < 0);
        } else {
          return ComparePropertyScalars(left, value);
        }
      },
      fValue);
}

}  // namespace qel
