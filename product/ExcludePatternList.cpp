/*
 * Fills an exclude list with the default patterns on request, and looks up, compares, filters and
 * copies its patterns. GetActive shares the pattern objects with its source, while Clone makes new
 * ones, so a change to a pattern of an active list also reaches the source.
 */
#include "product/ExcludePatternList.h"

#include <string>

#include "core/Core.h"
#include "filters/WildcardPattern.h"

namespace tolvane {

void AddDefaultExcludePatterns(qel::IPatterns& pPatterns) {
  // Made as wildcard patterns directly: parsed as pattern text, a quoted text
  // would become an exact pattern that never matches a real path.
  for (const std::string_view text : kDefaultExcludePatterns)
    pPatterns.Add(qel::New<qel::TWildcardPattern>(std::string(text), qel::TPatternType::ptyExclude));
}

TVZExcludePatternList::TVZExcludePatternList(bool pAddDefaultFilters)
    : TExcludePatternList(true, qel::TPatternType::ptyInclude, false) {
  if (pAddDefaultFilters) AddDefaultExcludePatterns(*this);
}

bool TVZExcludePatternList::TryGetValue(const qel::IPattern& pValue, std::shared_ptr<qel::IPattern>& pPattern) const {
  for (const auto& pattern : GetPatterns()) {
    // With false the active flag does not count, so a switched-off pattern is found too.
    if (pattern->Equals(&pValue, false)) {
      pPattern = pattern;
      return true;
    }
  }
  // Clears a result left from an earlier call, so the caller never takes an old pattern for a
  // match.
  pPattern.reset();
  return false;
}

std::shared_ptr<IExcludePatterns> TVZExcludePatternList::GetActive() const {
  auto active = qel::New<TVZExcludePatternList>();
  active->AddRange(GetPatterns(), true);
  return active;
}

bool TVZExcludePatternList::IsDefault() const {
  const auto defaults = qel::New<TVZExcludePatternList>(true);
  // Only active patterns are compared: an extra inactive one leaves the list default, a default
  // that is switched off does not.
  return Equal(defaults.get(), true);
}

std::shared_ptr<IExcludePatterns> TVZExcludePatternList::Clone() const {
  auto clone = qel::New<TVZExcludePatternList>();
  const qel::TUpdateBatch batch(*clone);
  for (const auto& pattern : GetPatterns())
    clone->Add(pattern->GetPattern(), pattern->GetTarget(), pattern->GetPatternType(), pattern->PatternClass());
  return clone;
}

QEL_REGISTER_PERSISTENT_CLASS(TVZExcludePatternList);

}  // namespace tolvane
