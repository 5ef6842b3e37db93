#pragma once
// The names of the options whose values are secrets, so that start-up can
// mask them wherever a command line naming them is logged.

#include <string>
#include <vector>

#include "core/xml/RTTIUtils.h"

namespace qel {

// The persisted properties of the class (its ancestors' included) that are
// stored enciphered, in walk order.
[[nodiscard]] std::vector<std::string> EncipheredPropertyNames(const TClassInfo& classInfo);

}  // namespace qel
