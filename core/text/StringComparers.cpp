#include "core/text/StringComparers.h"

#include <typeinfo>

#include "core/text/TextCompare.h"

namespace qel {
namespace {

// The base class keeps values as they are, so it compares and hashes them
// without making normalized copies; a derived class may normalize.
bool KeepsValues(const TConcurrentIStringComparer& comparer) noexcept {
  return typeid(comparer) == typeid(TConcurrentIStringComparer);
}

}  // namespace

std::string TConcurrentIStringComparer::NormalizeValue(std::string_view value) const {
  return std::string(value);
}

bool TConcurrentIStringComparer::Equals(std::string_view a, std::string_view b) const {
  if (KeepsValues(*this)) return SameTextFolded(a, b);
  return SameTextFolded(NormalizeValue(a), NormalizeValue(b));
}

std::size_t TConcurrentIStringComparer::GetHashCode(std::string_view value) const {
  if (KeepsValues(*this)) return HashTextFolded(value);
  return HashTextFolded(NormalizeValue(value));
}

}  // namespace qel
