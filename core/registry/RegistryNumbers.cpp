/*
 * Both widths share one template, so they accept the same syntax and differ only in range.
 */
#include "core/registry/RegistryNumbers.h"

#include <charconv>

namespace qel {

namespace {

template <class T>
std::optional<T> DecimalTo(std::string_view text) {
  // from_chars takes "-" but not "+".
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  T value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  // from_chars stops at the first unusable character: "12x" yields 12 without an error, and only
  // stop != end rejects it.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int32_t> DecimalToInt32(std::string_view text) { return DecimalTo<std::int32_t>(text); }

std::optional<std::int64_t> DecimalToInt64(std::string_view text) { return DecimalTo<std::int64_t>(text); }

}  // namespace qel
