#pragma once
// What the program knows about any column id: whether it is a view type or a
// pattern target, its stable name (saved filters, query texts) and the
// reverse, its display and group names, its field name in remote search
// queries and its list-column defaults.

#include <string>
#include <string_view>

#include "columns/ColumnIdComparer.h"
#include "columns/ColumnInfo.h"
#include "columns/InternalColumns.h"
#include "columns/PatternTargets.h"
#include "columns/PropertyValue.h"
#include "columns/ShellColumnId.h"
#include "columns/ViewTypes.h"
#include "core/Object.h"

namespace qel {

class TMetaDataHelper {
 public:
  TMetaDataHelper() = delete;

  [[nodiscard]] static bool IsViewType(const TShellColumnId& column) noexcept {
    return column.Fmtid() == ViewTypeFmtid;
  }
  // The property id as a view type (not checked).
  [[nodiscard]] static TViewType GetViewType(const TShellColumnId& column) noexcept {
    return static_cast<TViewType>(column.GetPid());
  }
  [[nodiscard]] static bool IsViewTypeIn(const TShellColumnId& column, const TViewTypes& viewTypes) noexcept {
    return IsViewType(column) && column.GetPid() < kViewTypeCount && viewTypes.Contains(GetViewType(column));
  }
  // The growth columns: vt_SizeChange, vt_SizeChangePercent, vt_SizeChangeLastWeek,
  // vt_SizeChangeLastMonth, vt_FilesChange.
  [[nodiscard]] static bool IsSizeChangeColumn(const TShellColumnId& column);
  [[nodiscard]] static bool IsInArray(const TShellColumnId& column, const TMetaDataArray& columns);
  // A view type becomes its shell column (TShellColumns::Invalid() when it has
  // none); any other column stays.
  [[nodiscard]] static TShellColumnId Normalized(const TShellColumnId& column);
  // The target a column names (vt_Name and the "File or Folder Name" column
  // both give ptaObjectName); any other column raises EUnknownValueException.
  [[nodiscard]] static TPatternTarget ToPatternTarget(const TShellColumnId& column);

  // The stable name: a view type's member name without "vt_"; a pattern
  // target's without "pta" (the whole member name where that would be a view
  // type's name, as for ptaFileType); "Qel.ChildCount" and "Qel.ItemCount";
  // else the canonical property name (empty when the table has none).
  [[nodiscard]] static std::string GetPropertyName(const TShellColumnId& column);
  // The reverse of GetPropertyName; it also takes captions, the old names the
  // view types accept, "ChildCount"/"ItemCount", and property names without
  // "System.". System.Document.DateSaved gives vt_OfficeLastSaveDate.
  [[nodiscard]] static bool TryParse(std::string_view text, TShellColumnId& column);

  // The translated name a user sees: captions for view types and pattern
  // targets, else the column title of GetColumnInfo, else the property name.
  [[nodiscard]] static std::string GetDisplayName(const TShellColumnId& column);
  // "Common", "Date and Time", "Checksum", "Permissions" or "Others", translated.
  [[nodiscard]] static std::string GetGroupName(const TShellColumnId& column);
  // The field of the column in the query text of a remote search service
  // ("filename", "parentlink", ...); "unknown" for a column it cannot search.
  [[nodiscard]] static std::string GetSearchServiceFieldName(const TShellColumnId& column);

  // The list-column defaults. Columns of other property sets ask the
  // IColumnInfoProvider registered under that set's format GUID, and without
  // one the property system; container errors other than a missing
  // registration reach the caller. A width below 20 becomes 100.
  static void GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo);
  [[nodiscard]] static TColumnInfo GetColumnInfo(const TShellColumnId& column) {
    auto info = TColumnInfo::Create(-1, column);
    GetColumnInfo(column, info);
    return info;
  }

  [[nodiscard]] static TShellColumnIdComparer GetComparer() noexcept { return {}; }
};

class TMetaDataArrayHelper {
 public:
  TMetaDataArrayHelper() = delete;

  [[nodiscard]] static bool IsEmpty(const TMetaDataArray& columns) noexcept { return columns.empty(); }
  // The columns not in others, in their order.
  [[nodiscard]] static TMetaDataArray Without(const TMetaDataArray& columns, const TMetaDataArray& others);
  // Each valid column once, at its first place.
  [[nodiscard]] static TMetaDataArray Unique(const TMetaDataArray& columns);
};

// Sets the value of one of its columns.
class IViewTypeSetter : public virtual IInterface {
 public:
  virtual void SetValue(const TShellColumnId& column, const TShellPropertyValue& value) = 0;
};

}  // namespace qel
