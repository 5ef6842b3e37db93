#pragma once
// The exclude patterns of the search box and of saved searches: a list whose
// plain texts are exclude patterns, with the default patterns that keep the
// recycle bins and system folders of Windows volumes out of the results.

#include <array>
#include <memory>
#include <string_view>

#include "filters/ExpressionInterfaces.h"
#include "filters/PatternMatchingEx.h"
#include "product/OptionsInterfaces.h"

namespace tolvane {

// Wildcard masks on the full path, as Windows volumes mounted here show them.
// The quotes keep the second mask as it stands: a quoted wildcard text gets no
// wildcards added.
inline constexpr std::array<std::string_view, 2> kDefaultExcludePatterns = {
    "*/$Recycle.Bin*", "\"*/System Volume Information*\""};

// Adds the default patterns to pPatterns as wildcard exclude patterns.
void AddDefaultExcludePatterns(qel::IPatterns& pPatterns);

class TVZExcludePatternList : public qel::TExcludePatternList,
                              public virtual IExcludePatterns,
                              public virtual qel::ICloneable<IExcludePatterns> {
  QEL_PERSISTENT_CLASS(TVZExcludePatternList, qel::TExcludePatternList)

 public:
  static void DeclareProperties(qel::TPropertyTable<TVZExcludePatternList>&) {}

  // An empty list matches everything; include is the default type of
  // patterns given as objects, AutoSort is off.
  explicit TVZExcludePatternList(bool pAddDefaultFilters = false);

  // --- IExcludePatterns ---
  [[nodiscard]] bool TryGetValue(const qel::IPattern& pValue, std::shared_ptr<qel::IPattern>& pPattern) const override;
  [[nodiscard]] std::shared_ptr<IExcludePatterns> GetActive() const override;
  [[nodiscard]] bool IsDefault() const override;

  // --- ICloneable: new patterns made from each pattern's text, target, type
  // and class; every copy is active, whatever its original was ---
  [[nodiscard]] std::shared_ptr<IExcludePatterns> Clone() const override;
};

}  // namespace tolvane
