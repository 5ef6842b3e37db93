#include "options/common/Colors.h"

#include <cstdlib>

#include "core/Exceptions.h"

namespace qel {

TColor TQelColorList::Item(int index) const {
  if (fColors.empty()) throw EArgumentOutOfRangeException(ClassName() + " is empty");
  // In 64 bits, so that the smallest int has a magnitude too.
  const auto position = std::llabs(static_cast<long long>(index)) % static_cast<long long>(fColors.size());
  return fColors[static_cast<std::size_t>(position)];
}

}  // namespace qel
