#include "core/text/UpperCaseVariants.h"

#include <unicode/uchar.h>
#include <unicode/uset.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"

namespace qel {

namespace {

using TUpperCaseChange = std::pair<char32_t, char32_t>;  // (upper-case form, code point)

void AddUpperCaseChange(std::vector<TUpperCaseChange>& changes, char32_t c) {
  const char32_t upper = UpperCaseChar(c);
  if (upper != c) changes.emplace_back(upper, c);
}

// Every code point whose upper-case form differs from it, as (upper, code
// point) sorted: about fourteen hundred pairs. Only the code points that
// some case mapping changes are looked at (a few thousand, where a walk
// over all of Unicode would take a search's worth of time); all of them
// when that set is not to be had.
const std::vector<TUpperCaseChange>& UpperCaseChanges() {
  static const std::vector<TUpperCaseChange> changes = [] {
    std::vector<TUpperCaseChange> pairs;
    UErrorCode error = U_ZERO_ERROR;
    const USet* const changing = u_getBinaryPropertySet(UCHAR_CHANGES_WHEN_CASEMAPPED, &error);
    if (U_SUCCESS(error) && changing != nullptr) {
      for (std::int32_t item = 0; item < uset_getItemCount(changing); ++item) {
        UChar32 first = 0;
        UChar32 last = 0;
        UErrorCode itemError = U_ZERO_ERROR;
        // A length other than 0 is a string of the set, not a range.
        if (uset_getItem(changing, item, &first, &last, nullptr, 0, &itemError) != 0) continue;
        for (UChar32 c = first; c <= last; ++c) AddUpperCaseChange(pairs, static_cast<char32_t>(c));
      }
    } else {
      for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) c = 0xE000;  // surrogates are never decoded from UTF-8
        AddUpperCaseChange(pairs, c);
      }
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
  for (auto it = std::lower_bound(changes.begin(), changes.end(), TUpperCaseChange{upper, 0});
       it != changes.end() && it->first == upper; ++it)
    variants.push_back(it->second);
  std::sort(variants.begin(), variants.end());
  return variants;
}

}  // namespace qel
