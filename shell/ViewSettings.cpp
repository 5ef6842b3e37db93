/*
 * Holds the sort order and columns of folder views in memory. The base class implements sort
 * column and direction on top of GetSort and SetSort and reads default columns from the provider;
 * one subclass stores a single order, the other an order and a column list per special folder,
 * with one shared order for zip folders. Open must come first, because it sets the folder that the
 * other methods look at.
 */
#include "shell/ViewSettings.h"

#include "columns/ShellColumns.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/paths/ShellPaths.h"
#include "shell/QelItemIdList.h"

namespace qel {
namespace {

const TSortColumn kViewSettingsNameAscending{TShellColumns::Name(), 1};

}  // namespace

// Decides by the extension of the path alone, without looking at the content; no folder counts as
// no zip.
bool IsZipFolderItem(const std::shared_ptr<IItemIdList>& folder) {
  return folder && HasFileExtension(folder->Path(), ".ZIP");
}

bool IsInsideLibraries(const std::shared_ptr<IItemIdList>& folder) {
  return folder && TQelItemIdList::IsParentOf(TQelShellFolder::SF_LIBRARIES, folder, true);
}

TQelBaseViewSettings::TQelBaseViewSettings() : fColumnProvider(New<TQelShellColumnProvider>()) {}

TShellColumnId TQelBaseViewSettings::GetSortColumn() { return GetSort().propkey; }

void TQelBaseViewSettings::SetSortColumn(const TShellColumnId& column) {
  // The whole order is read, changed and written back, so the direction survives a change of
  // column.
  auto sort = GetSort();
  sort.propkey = column;
  SetSort(sort);
}

// Any stored value other than -1 reads as ascending, although the setter accepts just 1 and -1.
std::int32_t TQelBaseViewSettings::GetSortDirection() { return GetSort().direction == -1 ? -1 : 1; }

void TQelBaseViewSettings::SetSortDirection(std::int32_t direction) {
  if (direction != 1 && direction != -1) throw EArgumentException("Unsupported sort order");
  auto sort = GetSort();
  sort.direction = direction;
  SetSort(sort);
}

bool TQelBaseViewSettings::Open(const std::shared_ptr<IItemIdList>& folder, std::string_view) {
  // A refused call leaves the former folder in place.
  if (!folder) return false;
  fFolderIdList = folder;
  return true;
}

std::vector<TColumnInfo> TQelBaseViewSettings::ReadColumnInfo() {
  std::vector<TColumnInfo> result;
  for (const auto& column : fColumnProvider->GetColumns(fFolderIdList, false))
    result.push_back(fColumnProvider->GetColumnInfo(fFolderIdList, column));
  return result;
}

bool TNoPersistViewSettings::Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) {
  if (!TQelBaseViewSettings::Open(folder, name)) return false;
  // The default applies only while no valid column is set, so an order chosen in one folder
  // carries over to the next.
  if (!fSortColumn.propkey.IsValid()) SetSort(kViewSettingsNameAscending);
  return true;
}

TPerSpecialFolderViewSettings::TPerSpecialFolderViewSettings() : fZipSortOrder(kViewSettingsNameAscending) {}

bool TPerSpecialFolderViewSettings::IsZipFolder() const { return IsZipFolderItem(FolderIdList()); }

TSortColumn TPerSpecialFolderViewSettings::GetSort() {
  // Zip folders are checked first, here and in SetSort, so both use the same slot.
  if (IsZipFolder()) return fZipSortOrder;
  return fSortColumns[static_cast<std::size_t>(fSpecialFolder)];
}

void TPerSpecialFolderViewSettings::SetSort(const TSortColumn& sort) {
  if (IsZipFolder())
    fZipSortOrder = sort;
  else
    fSortColumns[static_cast<std::size_t>(fSpecialFolder)] = sort;
}

bool TPerSpecialFolderViewSettings::Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) {
  if (!TQelBaseViewSettings::Open(folder, name)) return false;
  // Must precede GetSort, which uses it as the index.
  fSpecialFolder = folder->SpecialFolder();
  if (!GetSort().propkey.IsValid()) SetSort(kViewSettingsNameAscending);
  return true;
}

bool TPerSpecialFolderViewSettings::KeepsColumns() const {
  const auto& folder = FolderIdList();
  // Folders of unknown kind would share one slot, so their columns are not kept.
  if (!folder || fSpecialFolder == TQelShellFolder::SF_UNKNOWN || fSpecialFolder == TQelShellFolder::SF_INVALID)
    return false;
  if (TQelItemIdList::IsNetworkPidl(folder) && folder->Depth() == 2) return false;
  return !IsZipFolder() && !IsInsideLibraries(folder);
}

std::vector<TColumnInfo> TPerSpecialFolderViewSettings::ReadColumnInfo() {
  const bool keeps = KeepsColumns();
  auto& slot = fColumns[static_cast<std::size_t>(fSpecialFolder)];
  if (keeps && !slot.empty()) {
    // The slot is a reference, so the stored list is reordered too.
    MoveNameColumnFirst(slot);
    return slot;
  }
  auto columns = TQelBaseViewSettings::ReadColumnInfo();
  MoveNameColumnFirst(columns);
  // The first read fills the slot; later ones skip the provider.
  if (keeps) slot = columns;
  return columns;
}

void TPerSpecialFolderViewSettings::WriteColumnInfo(std::span<const TColumnInfo> columns) {
  // Columns of a folder that keeps none are dropped silently.
  if (KeepsColumns()) fColumns[static_cast<std::size_t>(fSpecialFolder)].assign(columns.begin(), columns.end());
}

}  // namespace qel
