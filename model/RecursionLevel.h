#pragma once
// Which items a walk over a result tree includes: down to which level or from
// which value of a column on, which kinds of objects, only items that a
// presenter shows selected, checked, initialised or expanded, and a minimum
// size. Enumerations of result trees, exports, prefetching of column values
// and filtered views take one.

#include <cstdint>
#include <memory>
#include <string>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Interfaces.h"
#include "model/ResultModelTypes.h"
#include "model/ViewStateProvider.h"
#include "options/common/SizeFormat.h"

namespace qel {

using TQueryablePresenter = std::shared_ptr<IViewStateProvider<IMetaDataFormatter>>;

// A plain value copied freely; the presenter is shared.
struct TRecursionLevel {
  // The level value of vt_DirLevel that means no limit.
  static constexpr std::int32_t kUnlimited = 2147483647;

  // vt_DirLevel makes Value the deepest level included; any other column
  // makes it the smallest value of that column included.
  TShellColumnId MetaData;
  double Value = 0;
  // Only items whose parent the presenter shows expanded.
  bool IncludeExpandedOnly = false;
  // Only items the presenter has initialised.
  bool IncludeInitializedOnly = false;
  // ms_Selected and ms_Checked restrict to selected or checked items; the
  // other states do not restrict.
  TMarkState MarkState = TMarkState::ms_All;
  // Asked for the view states; needed by the four restrictions above.
  TQueryablePresenter QueryablePresenter;
  THierarchicalObjectTypes HierarchicalObjectTypes;
  // Above 0: items whose value in FilterSmallerThanMetaData is smaller are left out.
  std::int64_t FilterSmallerThan = 0;
  TShellColumnId FilterSmallerThanMetaData;
  // The walk is wanted as a flat list.
  bool FlatListOnly = false;

  // All marks and states, no minimum size (measured as vt_Allocated), not flat.
  [[nodiscard]] static TRecursionLevel Create(const TShellColumnId& pMetaData, double pValue, bool pIncludeExpandedOnly,
                                              THierarchicalObjectTypes pHierarchicalObjectTypes,
                                              TQueryablePresenter pQueryablePresenter);
  // Presets without limit, restriction or presenter: every kind of object;
  // folders and file collections; files.
  [[nodiscard]] static TRecursionLevel Unrestricted();
  [[nodiscard]] static TRecursionLevel Full();
  [[nodiscard]] static TRecursionLevel AllFiles();
  // Includes nothing; merging it with any level gives that level.
  [[nodiscard]] static TRecursionLevel Minimal();

  // Compares the column, the value, the expanded-only flag and the kinds of
  // objects; mark state, filters and presenter are not compared.
  [[nodiscard]] bool Equals(const TRecursionLevel& pCompareTo) const;
  // Folders and collections deeper than 100 levels, expanded or not.
  [[nodiscard]] bool IsFull() const;
  // The level that includes what either includes.
  [[nodiscard]] TRecursionLevel Maximize(const TRecursionLevel& pMergeWith) const;
  // Whether a walk includes the item. For an enumeration the kind of object
  // is not tested and the presenter is asked about the item itself, not its
  // parent. Errors of the item and the presenter pass through; a restriction
  // that needs the presenter raises EArgumentNilException without one.
  [[nodiscard]] bool ShouldInclude(const std::shared_ptr<IMetaDataFormatter>& pData, bool pForEnumeration) const;
  // The rounded Value as a size in the format.
  [[nodiscard]] std::string ToString(const TSizeFormat& pSizeFormat) const;
  // In the automatic unit without decimals, with its unit.
  [[nodiscard]] std::string ToString() const;
};

}  // namespace qel
