/*
 * Answers what a column id means to the program: its saved name, caption, group, search field,
 * pattern target and list defaults. GetPropertyName, TryParse and GetDisplayName try view types
 * first, then pattern targets, then the two count columns, and last the general property columns.
 * GetPropertyName and TryParse belong together, because names written by one are read by the
 * other. GetDisplayName and GetColumnInfo use each other for different kinds of columns, so their
 * order of checks matters.
 */
#include "columns/MetaDataHelper.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/TextCompare.h"
#include "core/xml/Guid.h"
#include "options/locator/ServiceLocator.h"

namespace qel {
namespace {

using enum TViewType;

// Saved with the prefix; TryParse also takes the part after the dot alone.
constexpr std::string_view kChildCountPropertyName = "Qel.ChildCount";
constexpr std::string_view kItemCountPropertyName = "Qel.ItemCount";

bool IsPatternTargetColumnOf(const TShellColumnId& column, TPatternTarget target) {
  return column == TPatternTargetHelper::ToMetaData(target);
}

// The target whose column is a PatternTargetFmtid column.
bool TryPatternTargetOfColumn(const TShellColumnId& column, TPatternTarget& target) {
  // Targets whose column lies in another set, such as a view type, are not found here. The
  // caller's target stays unchanged when the result is false.
  if (column.Fmtid() != PatternTargetFmtid) return false;
  for (std::size_t ordinal = 0; ordinal < kPatternTargetCount; ++ordinal) {
    const auto candidate = static_cast<TPatternTarget>(ordinal);
    if (IsPatternTargetColumnOf(column, candidate)) {
      target = candidate;
      return true;
    }
  }
  return false;
}

// Without "pta", unless a view type has that name: the names of both share
// one name space in saved texts, and view types are parsed first.
std::string PatternTargetPropertyName(TPatternTarget target) {
  const auto member = EnumToString(target);
  // Drops the three letters "pta".
  const auto shortName = member.substr(3);
  // If "vt_" plus the short name is a view type, the short name would be read back as that view
  // type, so the full member name is saved instead.
  return EnumFromString<TViewType>("vt_" + shortName, true) ? member : shortName;
}

// Reads both forms that PatternTargetPropertyName writes: the short name by putting "pta" in
// front, then the full member name.
bool TryParsePatternTargetName(std::string_view text, TPatternTarget& target) {
  auto member = EnumFromString<TPatternTarget>("pta" + std::string(text), true);
  if (!member) member = EnumFromString<TPatternTarget>(text, true);
  if (member) target = *member;
  return member.has_value();
}

// Rates are centred, texts and dates are left-justified. A view type not listed falls to the
// right, which suits numbers, so a new text column has to be added to the list.
TAlignment ViewTypeAlignment(TViewType viewType) {
  switch (viewType) {
    case vt_Percent:
    case vt_CompressionRate: return TAlignment::taCenter;
    case vt_Name: case vt_DisplayPath: case vt_Owner: case vt_Attributes: case vt_FileType: case vt_Extension:
    case vt_DisplayPathWithoutName: case vt_Permissions: case vt_Version: case vt_Error: case vt_Annotation:
    case vt_Title: case vt_MD5: case vt_UserFullName: case vt_UserComment: case vt_OfficeAuthor: case vt_SHA256:
    case vt_InheritPermissions: case vt_OwnPermissions: case vt_LinkTarget: case vt_Description:
    case vt_NameWithoutExtension: case vt_LocalPathOnRemoteSystem: case vt_FullPath: case vt_PathWithoutName:
    case vt_LastChange: case vt_LastAccess: case vt_CreationDate: case vt_CurrentDate:
    case vt_OfficeLastSaveDate: return TAlignment::taLeftJustify;
    default: return TAlignment::taRightJustify;
  }
}

// Widths in pixels, narrowest first; a view type not listed gets 150.
std::uint32_t ViewTypeWidth(TViewType viewType) {
  switch (viewType) {
    case vt_Files: case vt_Folders: case vt_DirLevel: case vt_FilesChange: case vt_ErrorCode: return 55;
    case vt_CompressionRate: return 60;
    case vt_Attributes: return 70;
    case vt_Extension: return 80;
    case vt_Size: case vt_Allocated: case vt_Percent: case vt_Wasted: case vt_CDSize: case vt_AverageFileSize:
    case vt_Hardlinks: case vt_ADS: return 85;
    case vt_SizeChange: case vt_SizeChangePercent: case vt_SizeChangeLastWeek: case vt_SizeChangeLastMonth: return 90;
    case vt_LastChange: case vt_LastAccess: case vt_CreationDate: case vt_CurrentDate: case vt_OfficeLastSaveDate:
    case vt_PathLength: case vt_Cost: return 100;
    case vt_Version: return 115;
    case vt_Owner: case vt_MD5: return 125;
    case vt_FileType: return 140;
    case vt_Annotation: case vt_Title: case vt_UserFullName: case vt_UserComment: case vt_OfficeAuthor:
    case vt_SHA256: return 180;
    case vt_DisplayPath: case vt_DisplayPathWithoutName: case vt_Error: case vt_LinkTarget: case vt_FullPath:
    case vt_PathWithoutName: return 280;
    case vt_OwnPermissions: return 300;
    case vt_InheritPermissions: return 400;
    case vt_Permissions: return 500;
    default: return 150;
  }
}

// The defaults this unit gives itself; false for columns of other sets.
bool TryOwnColumnInfo(const TShellColumnId& column, TColumnInfo& info) {
  // Sets title, alignment and width only; the other fields keep what the caller put there.
  if (TMetaDataHelper::IsViewType(column)) {
    const auto viewType = TMetaDataHelper::GetViewType(column);
    info.fTitle = TMetaDataHelper::GetDisplayName(column);
    info.fAlignment = ViewTypeAlignment(viewType);
    info.fWidth = ViewTypeWidth(viewType);
    return true;
  }
  if (column == ChildCountColumn || column == ItemCountColumn) {
    info.fTitle = TMetaDataHelper::GetDisplayName(column);
    info.fWidth = 55;
    info.fAlignment = TAlignment::taRightJustify;
    return true;
  }
  // These columns leave the alignment as it was passed in, which is left-justified in a fresh
  // TColumnInfo.
  std::string_view title;
  std::uint32_t width = 0;
  if (column == UserGroupColumn) title = "User/Group", width = 160;
  else if (column == PermissionAddedColumn) title = "Permission added", width = 180;
  else if (column == PermissionRemovedColumn) title = "Permission removed", width = 180;
  else if (column == InheritanceColumn) title = "Inheritance", width = 80;
  else return false;
  // Translated here, once, so the chain above can hold the plain English keys.
  info.fTitle = Translate(title);
  info.fWidth = width;
  return true;
}

}  // namespace

bool TMetaDataHelper::IsSizeChangeColumn(const TShellColumnId& column) {
  // Built on the first call and shared afterwards. The change in the number of files counts as a
  // size change as well.
  static const TViewTypes kSizeChangeViewTypes{vt_SizeChange, vt_SizeChangePercent, vt_SizeChangeLastWeek,
                                               vt_SizeChangeLastMonth, vt_FilesChange};
  return IsViewTypeIn(column, kSizeChangeViewTypes);
}

// A linear search, meant for short column lists; an empty list gives false.
bool TMetaDataHelper::IsInArray(const TShellColumnId& column, const TMetaDataArray& columns) {
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Columns outside the view types come back unchanged.
TShellColumnId TMetaDataHelper::Normalized(const TShellColumnId& column) {
  return IsViewType(column) ? TViewTypeHelper::ToShellColumnId(GetViewType(column)) : column;
}

TPatternTarget TMetaDataHelper::ToPatternTarget(const TShellColumnId& column) {
  using enum TPatternTarget;
  // These three targets are reached through view types and must be tested by hand, because the
  // search below accepts only columns of the pattern target set. The display path stands for
  // ptaFullPath.
  if (column == TViewTypeHelper::ToMetaData(vt_Name)) return ptaObjectName;
  if (column == TViewTypeHelper::ToMetaData(vt_DisplayPath)) return ptaFullPath;
  if (column == TViewTypeHelper::ToMetaData(vt_Owner)) return ptaOwner;
  TPatternTarget target{};
  if (TryPatternTargetOfColumn(column, target)) return target;
  // Any other view type ends here too, for instance vt_Size.
  throw EUnknownValueException(Translate("Given TMetaData cannot be converted to TPatternTarget"));
}

std::string TMetaDataHelper::GetPropertyName(const TShellColumnId& column) {
  // The bound keeps a property id beyond the last view type from being used as an ordinal; such a
  // column is saved as its plain id text.
  if (IsViewType(column) && column.GetPid() < kViewTypeCount) return TViewTypeHelper::GetName(GetViewType(column));
  TPatternTarget target{};
  if (TryPatternTargetOfColumn(column, target)) return PatternTargetPropertyName(target);
  if (column == ChildCountColumn) return std::string(kChildCountPropertyName);
  if (column == ItemCountColumn) return std::string(kItemCountPropertyName);
  // The general form, which TryParse hands to TShellColumnId::FromString.
  return column.ToString();
}

// The order decides what an ambiguous name means: view types win over pattern targets, and both
// win over property names. PatternTargetPropertyName counts on view types coming first. On failure
// column keeps its value.
bool TMetaDataHelper::TryParse(std::string_view text, TShellColumnId& column) {
  TViewType viewType{};
  if (TViewTypeHelper::TryParse(text, viewType)) {
    column = TViewTypeHelper::ToMetaData(viewType);
    return true;
  }
  TPatternTarget target{};
  // The helper's own names are tried before the names that GetPropertyName saves; either way the
  // target is turned into its column.
  if (TPatternTargetHelper::TryParse(text, target) || TryParsePatternTargetName(text, target)) {
    column = TPatternTargetHelper::ToMetaData(target);
    return true;
  }
  // Accepts "Qel.ChildCount" as well as "ChildCount", in any case: the dot is at index 3, so the
  // short form starts at index 4.
  auto isInternalName = [text](std::string_view name) {
    return SameTextAscii(text, name) || SameTextAscii(text, name.substr(name.find('.') + 1));
  };
  if (isInternalName(kChildCountPropertyName)) {
    column = ChildCountColumn;
    return true;
  }
  if (isInternalName(kItemCountPropertyName)) {
    column = ItemCountColumn;
    return true;
  }
  auto parsed = TShellColumnId::FromString(text);
  // Lets a user leave out the prefix: "Author", if no step above took it, is tried again as
  // "System.Author". A text that already has the prefix is not tried twice.
  if (!parsed.IsValid() && !text.starts_with("System."))
    parsed = TShellColumnId::FromString("System." + std::string(text));
  if (!parsed.IsValid()) return false;
  // The date a document was saved is shown by the program's own column.
  column = parsed == TShellColumns::SaveTime() ? TViewTypeHelper::ToMetaData(vt_OfficeLastSaveDate) : parsed;
  return true;
}

// View types and the two count columns must be answered before GetColumnInfo is called, since
// TryOwnColumnInfo asks this method for their titles. Without these early returns the two would
// call each other without end.
std::string TMetaDataHelper::GetDisplayName(const TShellColumnId& column) {
  if (IsViewType(column)) return TViewTypeHelper::GetCaption(GetViewType(column), false);
  TPatternTarget target{};
  if (TryPatternTargetOfColumn(column, target)) return TPatternTargetHelper::GetCaption(target);
  if (column == ChildCountColumn) return Translate("Child item count");
  if (column == ItemCountColumn) return Translate("Items total");
  const auto title = GetColumnInfo(column).fTitle;
  // Falls back to the id text, so the caption isn't left blank when a provider sets no title.
  return title.empty() ? column.ToString() : title;
}

// The first matching group wins, and what no set lists lands in "Others", such as vt_SizeChange.
std::string TMetaDataHelper::GetGroupName(const TShellColumnId& column) {
  static const TViewTypes kCommonViewTypes{vt_Name,      vt_DisplayPath, vt_Size,
                                           vt_Allocated, vt_Extension,   vt_DisplayPathWithoutName,
                                           vt_Owner,     vt_Attributes};
  static const TViewTypes kDateViewTypes{vt_LastChange, vt_LastAccess, vt_CreationDate};
  static const TViewTypes kChecksumViewTypes{vt_MD5, vt_SHA256};
  static const TViewTypes kPermissionViewTypes{vt_OwnPermissions, vt_Permissions, vt_InheritPermissions};
  // The file type is matched here as a pattern target column, not through the set of view types.
  if (IsViewTypeIn(column, kCommonViewTypes) || IsPatternTargetColumnOf(column, TPatternTarget::ptaFileType) ||
      column == ChildCountColumn || column == ItemCountColumn)
    return Translate("Common");
  if (IsViewTypeIn(column, kDateViewTypes)) return Translate("Date and Time");
  if (IsViewTypeIn(column, kChecksumViewTypes)) return Translate("Checksum");
  if (IsViewTypeIn(column, kPermissionViewTypes)) return Translate("Permissions");
  return Translate("Others");
}

// Maps columns to the field names of the search service; the spelling, including its mixed case,
// is part of the result. Several columns may share one field: the extension and the file type both
// give "filetype", the owner and the document author both give "CreatedBy".
std::string TMetaDataHelper::GetSearchServiceFieldName(const TShellColumnId& column) {
  using enum TPatternTarget;
  // True if the column belongs to one of the targets, which lets a line test view types and
  // targets side by side.
  auto isTarget = [&column](std::initializer_list<TPatternTarget> targets) {
    return std::any_of(targets.begin(), targets.end(),
                       [&column](TPatternTarget target) { return IsPatternTargetColumnOf(column, target); });
  };
  if (IsViewTypeIn(column, {vt_Name}) || isTarget({ptaObjectName})) return "filename";
  if (IsViewTypeIn(column, {vt_FullPath, vt_DisplayPath, vt_DisplayPathWithoutName, vt_PathWithoutName}) ||
      isTarget({ptaParentFolderName, ptaAnyParentFolderName}))
    return "parentlink";
  if (IsViewTypeIn(column, {vt_FileType, vt_Extension}) || isTarget({ptaFileType})) return "filetype";
  if (IsViewTypeIn(column, {vt_Size})) return "size";
  if (IsViewTypeIn(column, {vt_LastAccess})) return "DisplayDate";
  if (IsViewTypeIn(column, {vt_CreationDate})) return "created";
  if (IsViewTypeIn(column, {vt_LastChange})) return "LastModifiedTime";
  if (IsViewTypeIn(column, {vt_Owner, vt_OfficeAuthor})) return "CreatedBy";
  if (isTarget({ptaFileContent, ptaFileContentCaseInsensitive})) return "body";
  if (column == TShellColumns::LastSavedBy()) return "LastModifiedBy";
  if (column == TShellColumns::Photo_DateTaken()) return "ImageDateCreated";
  if (column == TShellColumns::Keywords()) return "keywords";
  // A plain word instead of an exception, so callers have to compare with it to notice a column
  // without a field.
  return "unknown";
}

// Asks three sources in turn: this unit's own defaults, then a provider registered for the
// column's property set, then the property table. The first two fill the caller's structure in
// place, while the last replaces it whole, including the shell index, which becomes -1.
void TMetaDataHelper::GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) {
  if (!TryOwnColumnInfo(column, columnInfo)) {
    std::shared_ptr<IColumnInfoProvider> provider;
    // Registered under the set's GUID, so one provider serves all columns of that set.
    if (TQelGlobalContainer::TryResolve(provider, GUIDToString(column.Fmtid()))) {
      provider->GetColumnInfo(column, columnInfo);
    } else {
      columnInfo = GetColumnInfoFromPropertySystem(column);
      // Set after the table's defaults, which would otherwise overwrite it.
      if (column == TShellColumns::FreeSize()) columnInfo.fAlignment = TAlignment::taRightJustify;
    }
  }
  // Applies to all three sources. A table width of 2 characters gives 16 pixels and becomes 100,
  // while 3 characters give 24 and stay.
  if (columnInfo.fWidth < 20) columnInfo.fWidth = 100;
}

// Keeps the order, and also repeats, of the columns that remain.
TMetaDataArray TMetaDataArrayHelper::Without(const TMetaDataArray& columns, const TMetaDataArray& others) {
  TMetaDataArray result;
  for (const auto& column : columns)
    if (!TMetaDataHelper::IsInArray(column, others)) result.push_back(column);
  return result;
}

// The first occurrence keeps its place and invalid ids are dropped: A, B, A gives A, B. Each
// column is compared with the result so far, so the cost grows with the square of the length.
TMetaDataArray TMetaDataArrayHelper::Unique(const TMetaDataArray& columns) {
  TMetaDataArray result;
  for (const auto& column : columns)
    if (column.IsValid() && !TMetaDataHelper::IsInArray(column, result)) result.push_back(column);
  return result;
}

}  // namespace qel
