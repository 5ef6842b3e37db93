#pragma once
// The error of a position outside what a list holds.

#include <string>
#include <string_view>

#include "core/Exceptions.h"

namespace qel {

// Raises "List index out of bounds (<position>).  <listName> range is 0..<highest>".
[[noreturn]] void RaiseListIndexError(int position, std::string_view listName, int highestPosition);

}  // namespace qel
