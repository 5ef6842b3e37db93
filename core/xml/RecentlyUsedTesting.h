#pragma once
// What the tests of the recently used lists read back from a list.

#include <string>
#include <vector>

#include "core/xml/RecentlyUsedStrings.h"

namespace qel::testing {

// The entries in the list's own order.
inline std::vector<std::string> Entries(IRecentlyUsedStrings& list) {
  std::vector<std::string> entries;
  const auto enumerator = list.GetEnumerator();
  while (enumerator->MoveNext()) entries.push_back(enumerator->GetCurrent());
  return entries;
}

}  // namespace qel::testing
