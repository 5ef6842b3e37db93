#pragma once
// One property value: a tagged value of the kinds that item properties take.
//
// The value owns what it holds: copies are deep and independent, moves leave
// an empty value behind, and no text is ever shared or released twice. The
// automation form that other layers read (a "variant") is the same type:
// ToVariant gives it, with file times turned into UTC date-times.
//
// None of the conversions raises: a failed one gives Null, an empty value, 0
// or an empty text, as each says.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/dates/FileTime.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

// The type tags, numbered as property variants number them.
enum class TVarType : std::uint16_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I4 = 3,
  VT_DATE = 7,  // a TDateTime, local time unless said otherwise
  VT_BOOL = 11,
  VT_UI8 = 21,
  VT_LPWSTR = 31,    // text, held as UTF-8
  VT_FILETIME = 64,  // a file time in UTC
};

class TShellPropertyValue {
 public:
  // Empty.
  TShellPropertyValue() noexcept = default;
  TShellPropertyValue(const TShellPropertyValue&) = default;
  TShellPropertyValue& operator=(const TShellPropertyValue&) = default;
  // The source is left empty.
  TShellPropertyValue(TShellPropertyValue&& other) noexcept : fValue(std::exchange(other.fValue, TStorage{})) {}
  TShellPropertyValue& operator=(TShellPropertyValue&& other) noexcept {
    fValue = std::exchange(other.fValue, TStorage{});
    return *this;
  }
  ~TShellPropertyValue() = default;

  [[nodiscard]] static TShellPropertyValue CreateNull() noexcept;
  [[nodiscard]] static TShellPropertyValue CreateEmpty() noexcept;
  [[nodiscard]] static TShellPropertyValue FromInt32(std::int32_t value) noexcept;
  [[nodiscard]] static TShellPropertyValue FromDate(TDateTime value) noexcept;
  [[nodiscard]] static TShellPropertyValue FromBoolean(bool value) noexcept;
  [[nodiscard]] static TShellPropertyValue FromUInt64(std::uint64_t value) noexcept;
  [[nodiscard]] static TShellPropertyValue FromString(std::string value) noexcept;
  [[nodiscard]] static TShellPropertyValue FromFileTime(TQelFileTime value) noexcept;

  [[nodiscard]] TVarType Vt() const noexcept;
  [[nodiscard]] bool IsEmpty() const noexcept { return Vt() == TVarType::VT_EMPTY; }
  [[nodiscard]] bool IsNull() const noexcept { return Vt() == TVarType::VT_NULL; }

  // The held value when it is of that type.
  [[nodiscard]] std::optional<std::int32_t> AsInt32() const noexcept;
  [[nodiscard]] std::optional<TDateTime> AsDate() const noexcept;
  [[nodiscard]] std::optional<bool> AsBoolean() const noexcept;
  [[nodiscard]] std::optional<std::uint64_t> AsUInt64() const noexcept;
  [[nodiscard]] const std::string* AsString() const noexcept;
  [[nodiscard]] std::optional<TQelFileTime> AsFileTime() const noexcept;

  // The value converted to another type; none when it does not convert
  // (Null converts to nothing but Null, text only when it reads as the type).
  // Text is written without regard to the locale, except a VT_DATE, which is
  // written in the user's short date and long time form.
  [[nodiscard]] std::optional<TShellPropertyValue> ChangeType(TVarType type) const;

  // The automation form: a file time becomes the same moment as a VT_DATE in
  // UTC (Null when it is beyond the calendar); every other value stays.
  [[nodiscard]] TShellPropertyValue ToVariant() const;

  // The value as a number of the automation form, a VT_DATE giving its
  // date-time; a file time taken as UTC and converted to local time once.
  // 0 when it does not read as a number (Null, empty, text without a number).
  [[nodiscard]] TDateTime ToDateTime() const;
  // ToDateTime.
  [[nodiscard]] TDateTime ToLocalDateTime() const { return ToDateTime(); }
  // ToDateTime, except that a VT_DATE is taken as local time and converted to UTC.
  [[nodiscard]] TDateTime ToFileDateTime() const;

  // The value as text (ChangeType to VT_LPWSTR); empty when it does not convert.
  [[nodiscard]] std::string ToString() const;

  // Negative, 0 or positive; an order (antisymmetric and transitive) over
  // values of every type. Empty and Null are less than any other value and
  // equal to each other. VT_I4 and VT_UI8 compare by number, VT_DATE (taken
  // as UTC) and VT_FILETIME by moment; other values of different types by
  // their type tags. Texts compare as the shell sorts names: case ignored,
  // digit runs by number.
  [[nodiscard]] int CompareTo(const TShellPropertyValue& other) const;

  friend bool operator==(const TShellPropertyValue& left, const TShellPropertyValue& right) {
    return left.CompareTo(right) == 0;
  }

 private:
  struct TEmptyKind {};
  struct TNullKind {};
  struct TDateKind {
    TDateTime Value = 0;
  };
  // In the order of TVarType.
  using TStorage =
      std::variant<TEmptyKind, TNullKind, std::int32_t, TDateKind, bool, std::uint64_t, std::string, TQelFileTime>;

  explicit TShellPropertyValue(TStorage value) noexcept : fValue(std::move(value)) {}

  TStorage fValue;
};

}  // namespace qel
