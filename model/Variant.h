#pragma once
// The value of one column of one item as the metadata cache, its suppliers
// and the result views pass it around: nothing (Empty), a database-style
// Null, or one Boolean, integer, floating-point, text (UTF-8) or interface
// value. A plain value type: copies share only an interface's object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/EnumTexts.h"
#include "core/Object.h"

namespace qel {

QEL_ENUM(TVariantKind, vkEmpty, vkNull, vkBoolean, vkInt32, vkInt64, vkUInt64, vkDouble, vkString, vkInterface);

class TVariant {
 public:
  // Empty.
  TVariant() noexcept = default;
  TVariant(bool value) noexcept : fValue(value) {}
  TVariant(std::int32_t value) noexcept : fValue(value) {}
  TVariant(std::int64_t value) noexcept : fValue(value) {}
  TVariant(std::uint64_t value) noexcept : fValue(value) {}
  TVariant(double value) noexcept : fValue(value) {}
  TVariant(std::string value) noexcept : fValue(std::move(value)) {}
  TVariant(std::string_view value) : fValue(std::string(value)) {}
  TVariant(const char* value) : fValue(std::string(value)) {}
  // An empty pointer gives Null: an absent object is no value.
  template <class T>
    requires std::is_base_of_v<IInterface, T>
  TVariant(std::shared_ptr<T> value) noexcept {
    if (value) {
      fValue = std::shared_ptr<IInterface>(std::move(value));
    } else {
      fValue = TNullTag{};
    }
  }
  // Other pointers would silently become Booleans.
  template <class T>
  TVariant(T*) = delete;

  [[nodiscard]] static TVariant Null() noexcept {
    TVariant result;
    result.fValue = TNullTag{};
    return result;
  }

  [[nodiscard]] TVariantKind Kind() const noexcept { return static_cast<TVariantKind>(fValue.index()); }
  [[nodiscard]] bool IsEmpty() const noexcept { return Kind() == TVariantKind::vkEmpty; }
  [[nodiscard]] bool IsNull() const noexcept { return Kind() == TVariantKind::vkNull; }
  // Neither Empty nor Null: the value says something.
  [[nodiscard]] bool HasValue() const noexcept { return !IsEmpty() && !IsNull(); }

  // The held value when it is of exactly that kind.
  [[nodiscard]] std::optional<bool> AsBoolean() const noexcept { return Get<bool>(); }
  [[nodiscard]] std::optional<std::int32_t> AsInt32() const noexcept { return Get<std::int32_t>(); }
  [[nodiscard]] std::optional<std::int64_t> AsInt64() const noexcept { return Get<std::int64_t>(); }
  [[nodiscard]] std::optional<std::uint64_t> AsUInt64() const noexcept { return Get<std::uint64_t>(); }
  [[nodiscard]] std::optional<double> AsDouble() const noexcept { return Get<double>(); }
  [[nodiscard]] const std::string* AsString() const noexcept { return std::get_if<std::string>(&fValue); }
  [[nodiscard]] std::shared_ptr<IInterface> AsInterface() const noexcept {
    const auto* held = std::get_if<std::shared_ptr<IInterface>>(&fValue);
    return held ? *held : nullptr;
  }
  // The held object's implementation of I; empty when it has none or the
  // value holds no interface.
  template <class I>
  [[nodiscard]] std::shared_ptr<I> AsInterface() const {
    return Supports<I>(AsInterface());
  }

  // Any integer kind or a Boolean (1 or 0) as a signed 64-bit number; none for
  // other kinds and for an unsigned value above the signed range.
  [[nodiscard]] std::optional<std::int64_t> ToInt64() const noexcept;
  // The text of the value: empty for Empty, Null and an interface; "True" or
  // "False"; numbers in decimal without regard to the locale, a double in
  // its shortest form that reads back to the same number.
  [[nodiscard]] std::string ToString() const;

  // Values of different kinds differ; interface values are equal when they
  // hold the same object; others compare by value (so a NaN differs from itself).
  friend bool operator==(const TVariant& left, const TVariant& right) noexcept;

 private:
  struct TNullTag {
    friend bool operator==(TNullTag, TNullTag) noexcept = default;
  };

  template <class T>
  [[nodiscard]] std::optional<T> Get() const noexcept {
    const auto* held = std::get_if<T>(&fValue);
    return held ? std::optional<T>(*held) : std::nullopt;
  }

  // In the order of TVariantKind.
  std::variant<std::monostate, TNullTag, bool, std::int32_t, std::int64_t, std::uint64_t, double, std::string,
               std::shared_ptr<IInterface>>
      fValue;
};

}  // namespace qel
