#pragma once
// The order of result items in every sorted list: the result views, file
// operations and the scan roots. Two items compare by one column with a rule
// of that column: natural text order for names, file-time order for dates,
// numeric order for sizes and counts. While a filter view restricts the size
// columns to one extension, file-type group or user, folders compare by
// their filtered sizes, which the size arrays below them give.
//
// The options of the scanning layer (TQELDiskSpaceGlobalOptions::Instance,
// which raises EInvalidOperation while there are none) are read on every
// comparison that needs them: the sort column, the filter column, the column
// that percentages are shares of, the names of filter columns and the
// file-type groups. Nothing else is kept, so any thread may compare.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Object.h"
#include "core/containers/Comparer.h"
#include "filters/PatternModel.h"
#include "model/ResultObjects.h"
#include "model/results/ColumnInfoProviders.h"
#include "options/common/SizeFormat.h"

namespace qel {

class TQELDiskSpaceGlobalOptions;

// The filter columns, one per extension, file-type group or user; the
// property id is the number of the filter's name in the options' custom
// column names.
inline constexpr TGUID ExtensionFilterFmtid = ExtensionColumnFmtid;
inline constexpr TGUID FileGroupFilterFmtid = FileTypeGroupColumnFmtid;
inline constexpr TGUID UserFilterFmtid = UserColumnFmtid;
// The file-age columns.
inline constexpr TGUID FileAgeFmtid = FileAgeColumnFmtid;

using THierarchicalObjectComparer = IComparer<std::shared_ptr<IHierarchicalObject>>;

// Class functions, and the shared comparer that follows the options' sort
// column. Items passed must be assigned (EArgumentNilException otherwise).
class THierarchicalComparer final : public TInterfacedObject, public virtual THierarchicalObjectComparer {
 public:
  // No value in a column: below every value.
  static constexpr std::int64_t NoValue = std::numeric_limits<std::int64_t>::min();

  // Negative, 0 or positive as pItem1 comes before, with or after pItem2 by
  // the column, ascending. With pFallBackToNameIfEqual, items equal by the
  // column are ordered by descending natural name order (so that a
  // descending sort lists them by ascending name).
  [[nodiscard]] static int Compare(const std::shared_ptr<IHierarchicalBase>& pItem1,
                                   const std::shared_ptr<IHierarchicalBase>& pItem2, const TShellColumnId& pCompareType,
                                   bool pFallBackToNameIfEqual);
  // The tree's order: by vt_Name, items of different kinds put the folder
  // first, and among roots local ones come before network ones (a path that
  // is a UNC name or a URL); otherwise as above with the name fallback.
  [[nodiscard]] static int Compare(const std::shared_ptr<IHierarchicalElement>& pItem1,
                                   const std::shared_ptr<IHierarchicalElement>& pItem2,
                                   const TShellColumnId& pCompareType);
  // The same object, or two assigned items with the same full path (exact,
  // one trailing "/" ignored).
  [[nodiscard]] static bool Equals(const std::shared_ptr<IHierarchicalBase>& pItem1,
                                   const std::shared_ptr<IHierarchicalBase>& pItem2);

  // A comparer by the column, with the name fallback.
  [[nodiscard]] static std::shared_ptr<THierarchicalObjectComparer> Construct(const TShellColumnId& pViewType);
  // The shared comparer: by the options' SortBy with the name fallback, and
  // largest first for the size, count and growth columns.
  [[nodiscard]] static std::shared_ptr<THierarchicalObjectComparer> GetInstance();

  // The value of a size column restricted to the filter's key. Files, other
  // columns and an invalid filter keep the item's plain value; a folder
  // without size arrays (or without the one the filter needs) has NoValue.
  // A filter column of another set raises EInvalidArgumentValue.
  [[nodiscard]] static std::int64_t GetFilteredValue(const std::shared_ptr<IHierarchicalBase>& pObject,
                                                     const TShellColumnId& pViewType,
                                                     const TShellColumnId& pFilterViewType);
  // The text of that value for the size and count columns; the item's own
  // text for any other column.
  [[nodiscard]] static std::string GetFilteredFormattedString(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                              const TShellColumnId& pViewType,
                                                              const TShellColumnId& pFilterViewType,
                                                              const TSizeFormat& pSizeFormat);
  // The item's share of its parent (of the file collection's parent when the
  // parent is one) in parts per million, by the column for percentages and
  // the filter of the options.
  [[nodiscard]] static std::int64_t GetPercentOfParent(const std::shared_ptr<IHierarchicalBase>& pElement);

  // --- IComparer ---
  [[nodiscard]] int Compare(const std::shared_ptr<IHierarchicalObject>& left,
                            const std::shared_ptr<IHierarchicalObject>& right) const override;

 private:
  // The column whose values percentages and growth compare.
  [[nodiscard]] static TShellColumnId PercentReferenceColumn(const TQELDiskSpaceGlobalOptions& pOptions);
  // The column's rule, without the name fallback.
  [[nodiscard]] static int CompareByColumn(const std::shared_ptr<IHierarchicalBase>& pItem1,
                                           const std::shared_ptr<IHierarchicalBase>& pItem2,
                                           const TShellColumnId& pCompareType);
};

}  // namespace qel
