#include "core/text/UpperCaseVariants.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"

namespace qel {

namespace {

// Every code point whose upper-case form differs from it, as (upper, code
// point) sorted: about fourteen hundred pairs.
const std::vector<std::pair<char32_t, char32_t>>& UpperCaseChanges() {
  static const std::vector<std::pair<char32_t, char32_t>> changes = [] {
    std::vector<std::pair<char32_t, char32_t>> pairs;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
      if (c == 0xD800) c = 0xE000;  // surrogates are never decoded from UTF-8
      const char32_t upper = UpperCaseChar(c);
      if (upper != c) pairs.emplace_back(upper, c);
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }();
  return changes;
}

}  // namespace

std::u32string UpperCaseVariants(char32_t upper) {
  std::u32string variants;
  if (UpperCaseChar(upper) == upper) variants.push_back(upper);
  const auto& changes = UpperCaseChanges();
  for (auto it = std::lower_bound(changes.begin(), changes.end(), std::pair<char32_t, char32_t>{upper, 0});
       it != changes.end() && it->first == upper; ++it)
    variants.push_back(it->second);
  std::sort(variants.begin(), variants.end());
  return variants;
}

}  // namespace qel
