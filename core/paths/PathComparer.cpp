#include "core/paths/PathComparer.h"

#include <functional>

namespace qel {
namespace {

// The value without its one trailing "/": equal exactly when the normalized
// forms are, without building them (lookups of path-keyed caches run here).
std::string_view WithoutTrailingDelimiter(std::string_view value) noexcept {
  if (value.ends_with('/')) value.remove_suffix(1);
  return value;
}

}  // namespace

std::string TConcurrentPathComparer::NormalizeValue(std::string_view value) const {
  std::string normalized(value);
  if (normalized.empty() || normalized.back() != '/') normalized += '/';
  return normalized;
}

bool TConcurrentPathComparer::Equals(std::string_view a, std::string_view b) const {
  return WithoutTrailingDelimiter(a) == WithoutTrailingDelimiter(b);
}

std::size_t TConcurrentPathComparer::GetHashCode(std::string_view value) const {
  return std::hash<std::string_view>{}(WithoutTrailingDelimiter(value));
}

}  // namespace qel
