#include "core/containers/ArgumentOutOfRange.h"

#include <fmt/format.h>

namespace qel {

void RaiseListIndexError(int position, std::string_view listName, int highestPosition) {
  throw EArgumentOutOfRangeException(
      fmt::format("List index out of bounds ({}).  {} range is 0..{}", position, listName, highestPosition));
}

}  // namespace qel
