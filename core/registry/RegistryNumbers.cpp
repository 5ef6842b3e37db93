#include "core/registry/RegistryNumbers.h"

#include <charconv>

namespace qel {

std::optional<std::int32_t> DecimalToInt32(std::string_view text) {
  // from_chars takes "-" but not "+".
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace qel
