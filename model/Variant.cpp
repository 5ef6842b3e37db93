/*
 * Conversions and equality of TVariant. Both conversions switch on Kind first, so the accessor
 * they then dereference is never empty.
 */
#include "model/Variant.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace qel {

std::optional<std::int64_t> TVariant::ToInt64() const noexcept {
  switch (Kind()) {
    case TVariantKind::vkBoolean:
      return *AsBoolean() ? 1 : 0;
    case TVariantKind::vkInt32:
      return *AsInt32();
    case TVariantKind::vkInt64:
      return *AsInt64();
    case TVariantKind::vkUInt64: {
      const auto value = *AsUInt64();
      // 9223372036854775807 still fits; one more would turn negative in the cast and gives no
      // value instead.
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(value);
    }
    // Doubles and text are not converted, even when they hold a whole number such as 2.0 or "2".
    default:
      return std::nullopt;
  }
}

namespace {

template <class T>
std::string VariantNumberText(T value) {
  // Room for any 64-bit integer and the shortest round-trip form of any double.
  char buffer[32];
  // to_chars writes no terminating zero, so the text is cut at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

}  // namespace

std::string TVariant::ToString() const {
  switch (Kind()) {
    case TVariantKind::vkBoolean:
      return *AsBoolean() ? "True" : "False";
    case TVariantKind::vkInt32:
      return VariantNumberText(*AsInt32());
    case TVariantKind::vkInt64:
      return VariantNumberText(*AsInt64());
    case TVariantKind::vkUInt64:
      return VariantNumberText(*AsUInt64());
    case TVariantKind::vkDouble:
      return VariantNumberText(*AsDouble());
    case TVariantKind::vkString:
      return *AsString();
    default:
      return {};
  }
}

// std::variant compares the held alternative first, then the value; shared pointers compare by
// address.
bool operator==(const TVariant& left, const TVariant& right) noexcept { return left.fValue == right.fValue; }

}  // namespace qel
