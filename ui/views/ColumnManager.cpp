/*
 * Builds the column catalogue from the options, the roots' statistics and the view's column set,
 * and writes visibility choices back into that set. GetColumnTypes picks the types on offer, and
 * GetColumns dispatches on the same ids to one list builder each. Columns for file groups,
 * extensions and users are identified by a number from the options' name mapper: the builders only
 * look it up, while ApplyChange lets the mapper assign one. Visibility is read and written for the
 * single medium given at construction.
 */
#include "ui/views/ColumnManager.h"

#include <algorithm>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"
#include "model/ColumnsMapper.h"
#include "model/ScanRoots.h"
#include "model/results/ColumnInfoProviders.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "shell/QelItemIdList.h"
#include "ui/views/ColumnManagerStatistics.h"

namespace qel {
namespace {

// The formats of the columns that are not plain shell property columns.
bool IsShellPropertyColumn(const TShellColumnId& column) {
  // These formats carry a property id with a meaning of its own, such as a mapper number or a file
  // age, so they must not be looked up as shell properties.
  const auto& fmtid = column.Fmtid();
  return fmtid != FileAgeColumnFmtid && fmtid != FileTypeGroupColumnFmtid && fmtid != ExtensionColumnFmtid &&
         fmtid != UserColumnFmtid && fmtid != ViewTypeFmtid && fmtid != InternalColumnFmtid;
}

// The column a change is written to: the own column where a shell column
// shows an own column's value.
TShellColumnId ColumnToChange(const TShellColumnId& column) {
  // TShellColumns::Size() yields vt_Size and so becomes the own size column. System.Music.Artist
  // has no view type and is returned as it is.
  TViewType viewType{};
  if (IsShellPropertyColumn(column) && TViewTypeHelper::TryFromShellColumn(column, viewType))
    return TViewTypeHelper::ToMetaData(viewType);
  return column;
}

std::string WithoutLeadingStars(const std::string& caption) {
  // Leading stars go because extension captions are listed as "*pdf" while the mapper is searched
  // for "pdf". For an empty or all-star caption find_first_not_of gives npos; min cuts that down
  // to the size, since substr raises for a start beyond the end. "***" gives "".
  return caption.substr(std::min(caption.find_first_not_of('*'), caption.size()));
}

// Every medium but one.
TMediaTypes AllMediaBut(TMediaType medium) {
  // The result is passed to the column set's Add as the media in which a new column starts hidden.
  TMediaTypes result;
  for (const auto each : kColumnSetMedia) result.Include(each);
  result.Exclude(medium);
  return result;
}

}  // namespace

TColumnManager::TColumnManager(std::shared_ptr<IHierarchicalRoot> root, const TMetaDataArray& ownColumns,
                               IViewTypeColumnsPtr viewTypeColumns, TMediaType mediaType,
                               std::vector<TGUID> supportedColumnTypes,
                               std::shared_ptr<IQelShellColumnProvider> shellColumnProvider)
    : TBaseColumnManager(ownColumns, std::move(shellColumnProvider)),
      fRoot(std::move(root)),
      fViewTypeColumns(std::move(viewTypeColumns)),
      fMediaType(mediaType),
      fSupportedColumnTypes(std::move(supportedColumnTypes)) {
  if (!fViewTypeColumns) return;
  // Walks the whole index, so hidden own columns are offered as well. Shell and statistics columns
  // of the set are left out, because other list builders supply them.
  for (const auto& column : fViewTypeColumns->GetColumnIndexAll())
    if (TMetaDataHelper::IsViewType(column)) AddCustomColumn(column);
}

TColumnType TColumnManager::OwnColumnType() {
  // The product name is filled in after the translation, so a translated text may place {0} where
  // its grammar needs it.
  return {CustomColumnTypeId, FormatPlaceholders(Translate("{0} columns"), TProductInfo::ProductName(0)), {}};
}

TColumnType TColumnManager::FileGroupColumnType() {
  // The hint keeps its {0} unfilled, as do the hints of the other statistics types: at this level
  // no single group, extension, user or age is known.
  return {FileTypeGroupColumnFmtid, Translate("Statistics for file groups"),
          Translate("Space occupied by file group \"{0}\"")};
}

TColumnType TColumnManager::ExtensionColumnType() {
  return {ExtensionColumnFmtid, Translate("Statistics for file extensions"),
          Translate("Space occupied by \"{0}\" files")};
}

TColumnType TColumnManager::UserColumnType() {
  return {UserColumnFmtid, Translate("Statistics for users"), Translate("Space occupied by elements owned by {0}")};
}

TColumnType TColumnManager::FileAgeColumnType() {
  return {FileAgeColumnFmtid, Translate("Statistics for file ages"),
          Translate("Space occupied by elements created, changed or accessed since {0}")};
}

std::int32_t TColumnManager::FindCustomColumnIndex(const std::string& name) {
  const auto& mapper = TQELDiskSpaceGlobalOptions::Instance().GetCustomColumnsMapper();
  if (!mapper) return kNoCustomColumnIndex;
  // The mapper runs from number to name, so finding a number takes a linear search. Builders use
  // this rather than NameToIndex, which would give each unknown name a number merely because it
  // was listed.
  for (const auto& [index, registered] : mapper->Items())
    if (SameTextAscii(registered, name)) return index;
  return kNoCustomColumnIndex;
}

bool TColumnManager::IsSupported(const TGUID& columnType) const {
  return fSupportedColumnTypes.empty() ||
         std::ranges::find(fSupportedColumnTypes, columnType) != fSupportedColumnTypes.end();
}

std::vector<std::shared_ptr<IHierarchicalRoot>> TColumnManager::GetRoots() const {
  // A given root is the only source; the container's scan roots are not consulted beside it.
  if (fRoot) return {fRoot};
  std::vector<std::shared_ptr<IHierarchicalRoot>> result;
  std::shared_ptr<IScanRoots> roots;
  // Without registered scan roots the list is empty. Extension, user and age types are then
  // offered only if the view shows such a column.
  if (!TQelGlobalContainer::TryResolve<IScanRoots>(roots)) return result;
  // Held in a variable because the loop merely refers to the object behind the pointer and does
  // not keep it alive.
  const auto enumerator = roots->GetEnumerator();
  for (const auto& root : *enumerator)
    if (root) result.push_back(root);
  return result;
}

bool TColumnManager::IsColumnVisible(const TShellColumnId& column) {
  // The medium is checked before GetSettings is called for it. VisibleColumnsOf has the same
  // guard, and the two must agree, or a column could be listed by one and reported hidden by the
  // other.
  if (!fViewTypeColumns || !ColumnSetMediaInclude(fViewTypeColumns->GetMediaTypes(), fMediaType)) return false;
  IColumnPtr found;
  return fViewTypeColumns->TryGetValue(column, found) && found && found->GetSettings(fMediaType)->GetVisible();
}

TMetaDataArray TColumnManager::VisibleColumnsOf(const TGUID& columnType) const {
  TMetaDataArray result;
  if (!fViewTypeColumns || !ColumnSetMediaInclude(fViewTypeColumns->GetMediaTypes(), fMediaType)) return result;
  // The enumerator is held while the loop runs.
  const auto visible = fViewTypeColumns->GetVisibleEnumerator(fMediaType);
  for (const auto& column : *visible)
    if (column && column->GetMetaData().Fmtid() == columnType) result.push_back(column->GetMetaData());
  return result;
}

bool TColumnManager::ViewShowsColumnOf(const TGUID& columnType) const { return !VisibleColumnsOf(columnType).empty(); }

std::vector<std::shared_ptr<IItemIdList>> TColumnManager::GetColumnFolders() {
  auto folders = TBaseColumnManager::GetColumnFolders();
  // GetRoots yields no null root, so the path is read unchecked. The base class's folder comes
  // first.
  for (const auto& root : GetRoots()) folders.push_back(TQelItemIdList::Parse(root->GetPath()));
  return folders;
}

TColumnTypes TColumnManager::GetColumnTypes() {
  TColumnTypes result;
  if (IsSupported(ShellColumnTypeId)) result.push_back(ShellColumnType());
  if (IsSupported(CustomColumnTypeId) && !CustomColumns().empty()) result.push_back(OwnColumnType());
  if (IsSupported(FileTypeGroupColumnFmtid)) result.push_back(FileGroupColumnType());
  const auto roots = GetRoots();
  // Either reason is enough. The view's own columns count so that a column already shown can still
  // be found and switched off when no root keeps such statistics. File groups skip this test,
  // since they come from the options.
  const auto offer = [&](const TColumnType& type, TRootStatisticsKind kind) {
    if (!IsSupported(type.ID)) return;
    if (AnyRootKeepsStatistics(roots, kind) || ViewShowsColumnOf(type.ID)) result.push_back(type);
  };
  offer(ExtensionColumnType(), TRootStatisticsKind::Extensions);
  offer(UserColumnType(), TRootStatisticsKind::Users);
  offer(FileAgeColumnType(), TRootStatisticsKind::FileAges);
  return result;
}

TColumnInfoArray TColumnManager::GetColumns(const TColumnType& columnType) {
  const auto& id = columnType.ID;
  if (id == ShellColumnTypeId) return GetShellColumns();
  if (id == CustomColumnTypeId) return GetCustomColumns();
  if (id == FileAgeColumnFmtid) return GetFileAgeColumns();
  if (id == FileTypeGroupColumnFmtid) return GetFileGroupColumns();
  if (id == ExtensionColumnFmtid) return GetExtensionColumns();
  if (id == UserColumnFmtid) return GetUserColumns();
  // The list of supported types is not consulted in this method; it only narrows GetColumnTypes. A
  // known but unsupported type therefore still returns its columns.
  throw EInvalidOperation("Unknown column type requested: " + columnType.Caption);
}

void TColumnManager::AddViewColumns(const TGUID& columnType, const std::string& canonicalPrefix,
                                    TColumnInfoArray& entries) const {
  // Has to run after the roots' entries were added: a column present in both places then keeps the
  // root's entry and caption. Visible is simply true, as the loop sees visible columns only.
  for (const auto& column : VisibleColumnsOf(columnType)) {
    auto title = TMetaDataHelper::GetColumnInfo(column).fTitle;
    AddUnlistedEntry(entries, {column, true, title, canonicalPrefix + title});
  }
}

TColumnInfoArray TColumnManager::GetFileGroupColumns() {
  TColumnInfoArray result;
  const auto groups = TQELDiskSpaceGlobalOptions::Instance().GetFileTypes();
  if (!groups) return result;
  for (int i = 0; i < groups->Count(); ++i) {
    const auto group = groups->GetItem(i);
    if (!group) continue;
    const auto& caption = group->GetCaption();
    // A name without a number gives -1, stored as 0xFFFFFFFF. Several groups can share that id,
    // and their captions are then what sets them apart.
    const TShellColumnId column{FileTypeGroupColumnFmtid, static_cast<std::uint32_t>(FindCustomColumnIndex(caption))};
    result.push_back({column, IsNumberedColumnVisible(column), caption, "FileTypeGroups." + caption});
  }
  return result;
}

TColumnInfoArray TColumnManager::GetUserColumns() {
  TColumnInfoArray result;
  for (const auto& name : RootStatisticsKeys(GetRoots(), TRootStatisticsKind::Users)) {
    const TShellColumnId column{UserColumnFmtid, static_cast<std::uint32_t>(FindCustomColumnIndex(name))};
    // Roots may name the same user more than once, so entries pass through the duplicate check
    // instead of being appended directly.
    AddUnlistedEntry(result, {column, IsNumberedColumnVisible(column), name, "Users." + name});
  }
  AddViewColumns(UserColumnFmtid, "Users.", result);
  return result;
}

TColumnInfoArray TColumnManager::GetExtensionColumns() {
  TColumnInfoArray result;
  for (const auto& extension : RootStatisticsKeys(GetRoots(), TRootStatisticsKind::Extensions)) {
    const TShellColumnId column{ExtensionColumnFmtid, static_cast<std::uint32_t>(FindCustomColumnIndex(extension))};
    // The key "pdf" gets the caption "*pdf" and the canonical name "Extensions.", its group's
    // caption, then ".pdf".
    AddUnlistedEntry(result, {column, IsNumberedColumnVisible(column), "*" + extension,
                              "Extensions." + FileGroupOfExtension(extension) + "." + extension});
  }
  // AddViewColumns does not fit here, because the canonical name needs the file group and the bare
  // stem instead of a fixed prefix and the title.
  for (const auto& column : VisibleColumnsOf(ExtensionColumnFmtid)) {
    auto title = TMetaDataHelper::GetColumnInfo(column).fTitle;
    const auto stem = ExtensionStem(title);
    AddUnlistedEntry(result, {column, true, title, "Extensions." + FileGroupOfExtension(stem) + "." + stem});
  }
  return result;
}

TColumnInfoArray TColumnManager::GetFileAgeColumns() {
  TColumnInfoArray result;
  for (const auto& fileAges : RootFileAges(GetRoots()))
    for (const auto value : *fileAges) {
      // The property id is the age value itself and not a mapper number, so visibility is asked
      // for directly. Two roots that count the same age produce equal ids and hence one entry.
      const TShellColumnId column{FileAgeColumnFmtid, static_cast<std::uint32_t>(value)};
      const auto label = fileAges->GetLabel(fileAges->GetIndexOfMatchingInterval(value));
      AddUnlistedEntry(result, {column, IsColumnVisible(column), label, "FileAges." + label});
    }
  AddViewColumns(FileAgeColumnFmtid, "FileAges.", result);
  return result;
}

bool TColumnManager::IsNumberedColumnVisible(const TShellColumnId& column) {
  // The id -1 is shared by all names without a number and identifies no particular column, so it
  // is never looked up in the set.
  return column.GetPid() != static_cast<std::uint32_t>(kNoCustomColumnIndex) && IsColumnVisible(column);
}

bool TColumnManager::ApplyChange(const TCanonicalColumnInfo& columnInfo, bool visible) {
  // Raised before anything else, so hiding a column fails without a set just as showing it does.
  if (!fViewTypeColumns) throw EInvalidOperation("ViewTypeColumns are required to apply changes.");
  // A copy, because the property id may be replaced below while the caller's entry must stay as it
  // was.
  auto column = ColumnToChange(columnInfo.ColumnID);
  IColumnPtr existing;
  fViewTypeColumns->TryGetValue(column, existing);
  // Only showing a column calls for a number. Hiding one that has none passes through to the
  // return of false and leaves the mapper untouched.
  if (!existing && visible && column.GetPid() == static_cast<std::uint32_t>(kNoCustomColumnIndex)) {
    // A statistics column whose name has no number yet gets the next one.
    const auto& mapper = TQELDiskSpaceGlobalOptions::Instance().GetCustomColumnsMapper();
    if (!mapper) throw EInvalidOperation("The options hold no custom column names.");
    column.SetPid(static_cast<std::uint32_t>(mapper->NameToIndex(WithoutLeadingStars(columnInfo.Caption))));
    // Looked up again under the new id: the set may already hold that column if the entry was
    // listed before its name got a number.
    fViewTypeColumns->TryGetValue(column, existing);
  }
  if (existing) {
    const auto settings = existing->GetSettings(fMediaType);
    if (settings->GetVisible() == visible) return false;
    settings->SetVisible(visible);
    // The visibility was changed through the column's settings and not through the set, so the set
    // must be told to rebuild its order of visible columns.
    fViewTypeColumns->InvalidateOrder();
    return true;
  }
  // Hiding a column that the set does not hold is no change, and it is not added in a hidden state
  // either.
  if (!visible) return false;
  fViewTypeColumns->Add(column, AllMediaBut(fMediaType));
  return true;
}

}  // namespace qel
