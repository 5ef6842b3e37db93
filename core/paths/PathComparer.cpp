#include "core/paths/PathComparer.h"

#include <functional>

namespace qel {

std::string TConcurrentPathComparer::NormalizeValue(std::string_view value) const {
  std::string normalized(value);
  if (normalized.empty() || normalized.back() != '/') normalized += '/';
  return normalized;
}

bool TConcurrentPathComparer::Equals(std::string_view a, std::string_view b) const {
  return NormalizeValue(a) == NormalizeValue(b);
}

std::size_t TConcurrentPathComparer::GetHashCode(std::string_view value) const {
  return std::hash<std::string>{}(NormalizeValue(value));
}

}  // namespace qel
