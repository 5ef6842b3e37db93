#pragma once
// The key comparer of path-keyed containers: one trailing "/" never makes
// two keys differ, and, as Linux path identity is, the comparison is exact
// (case-sensitive).

#include <memory>
#include <string>
#include <string_view>

#include "core/text/StringComparers.h"

namespace qel {

class TConcurrentPathComparer : public TConcurrentIStringComparer {
 public:
  // Its own shared instance, distinct from the base class's.
  [[nodiscard]] static std::shared_ptr<IStringEqualityComparer> Instance() {
    return SharedInstance<TConcurrentPathComparer>();
  }
  [[nodiscard]] static std::shared_ptr<IStringEqualityComparer> CreateInstance() {
    return New<TConcurrentPathComparer>();
  }

  // The value with "/" appended unless it already ends with one.
  [[nodiscard]] std::string NormalizeValue(std::string_view value) const override;
  [[nodiscard]] bool Equals(std::string_view a, std::string_view b) const override;
  [[nodiscard]] std::size_t GetHashCode(std::string_view value) const override;
};

}  // namespace qel
