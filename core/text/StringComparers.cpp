#include "core/text/StringComparers.h"

#include "core/text/TextCompare.h"

namespace qel {

std::string TConcurrentIStringComparer::NormalizeValue(std::string_view value) const {
  return std::string(value);
}

bool TConcurrentIStringComparer::Equals(std::string_view a, std::string_view b) const {
  return SameTextFolded(NormalizeValue(a), NormalizeValue(b));
}

std::size_t TConcurrentIStringComparer::GetHashCode(std::string_view value) const {
  return HashTextFolded(NormalizeValue(value));
}

}  // namespace qel
