/*
 * Answers column questions for an item list by binding it to its folder and fetching the folder's
 * schema anew on each call. ReadColumnInfo joins the sources: index, width, alignment and flags
 * come from the schema, the title from the property table. Two free functions then help a list to
 * order its columns and to size them for the screen.
 */
#include "shell/ColumnSchemaProvider.h"

#include <algorithm>
#include <limits>
#include <string>

#include "columns/PropertyTable.h"
#include "columns/ShellColumns.h"
#include "core/ShellErrors.h"
#include "shell/ColumnSchema.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/Paneview.h"

namespace qel {
namespace {

// Lies far beyond the positions of the built-in sets, the largest of which has nine columns, so it
// cannot be taken for one of them.
constexpr std::int32_t kColumnSchemaFreePercentageIndex = 256;
constexpr std::uint8_t kColumnSchemaFreePercentageDisplay = 1;
constexpr std::uint32_t kColumnSchemaPixelsPerCharacter = 8;
constexpr std::uint32_t kColumnSchemaNameExtraWidth = 100;

TColumnSchema ColumnSchemaOfItem(const std::shared_ptr<IItemIdList>& folder) {
  auto schema = ColumnSchemaOfFolder(BindItemToShellFolder(folder));
  if (!schema) throw EPaneviewError("IShellFolder2 not supported", nullptr);
  // The value sits inside the optional, so a plain return would copy the vector; the explicit move
  // avoids that.
  return std::move(*schema);
}

}  // namespace

// Keeps the order of the schema. For a file-system folder this gives four keys, or all nine when
// all is set.
TShellColumnIdArray TQelShellColumnProvider::GetColumns(const std::shared_ptr<IItemIdList>& folder, bool all) {
  TShellColumnIdArray result;
  for (const auto& entry : ColumnSchemaOfItem(folder))
    if (all || entry.IsVisibleByDefault()) result.push_back(entry.Key);
  return result;
}

TColumnInfo TQelShellColumnProvider::GetColumnInfo(const std::shared_ptr<IItemIdList>& folder,
                                                   const TShellColumnId& column) {
  return ReadColumnInfo(folder, column);
}

TColumnInfo TQelShellColumnProvider::ReadColumnInfo(const std::shared_ptr<IItemIdList>& folder,
                                                    const TShellColumnId& column) {
  // Tested before the schema lookup, which would not find this key in a built-in set. The inner
  // call asks for another key, so it goes no deeper. Width, alignment and flags stay those of the
  // free-space column.
  if (column == TShellColumns::QelDriveListFreePercentage()) {
    auto info = ReadColumnInfo(folder, TShellColumns::FreeSize());
    info.fShellIndex = kColumnSchemaFreePercentageIndex;
    info.fShellColumn = column;
    info.fTitle = "% " + info.fTitle;
    info.fDisplayType = kColumnSchemaFreePercentageDisplay;
    return info;
  }
  // The schema is fetched first, so a folder without one throws even for a column that the
  // property table could describe.
  const auto schema = ColumnSchemaOfItem(folder);
  const auto found = std::ranges::find(schema, column, &TColumnSchemaEntry::Key);
  if (found == schema.end()) return GetColumnInfoFromPropertySystem(column);
  const auto index = static_cast<std::int32_t>(found - schema.begin());
  auto info = TColumnInfo::Create(index, column);
  info.fAlignment = found->Alignment;
  // The name column gets 30 * 8 + 100 = 340 pixels, the size column 12 * 8 = 96.
  info.fWidth = found->WidthInCharacters * kColumnSchemaPixelsPerCharacter + (index == 0 ? kColumnSchemaNameExtraWidth : 0);
  info.fTitle = GetColumnInfoFromPropertySystem(column).fTitle;
  info.fFlags = found->State;
  info.fVisibleByDefault = found->IsVisibleByDefault();
  return info;
}

TColumnInfo TQelShellColumnProvider::GetColumnInfoFromPropertySystem(const TShellColumnId& column) {
  // The qualifier is needed: without it the name would find this member function, which would call
  // itself.
  return qel::GetColumnInfoFromPropertySystem(column);
}

TShellColumnIdArray TQelShellColumnProvider::GetProperties() {
  TShellColumnIdArray result;
  for (const auto& description : PropertyDescriptions()) result.push_back(description.Key);
  return result;
}

void MoveNameColumnFirst(std::vector<TColumnInfo>& columns) {
  // The test for an empty list must come first, since front() needs an element.
  if (columns.empty() || columns.front().fShellIndex == 0) return;
  const auto name = std::ranges::find(columns, 0, &TColumnInfo::fShellIndex);
  // Rotating instead of swapping keeps the order of the others: indexes 3, 1, 0, 2 become 0, 3, 1,
  // 2.
  if (name != columns.end()) std::rotate(columns.begin(), name, name + 1);
}

int ScaledColumnWidth(const TColumnInfo& column) {
  // Limits the unsigned width to a quarter of the int range, so the cast cannot turn negative and
  // scaling up to fourfold still fits.
  constexpr auto kLargest = static_cast<std::uint32_t>(std::numeric_limits<int>::max() / 4);
  return TShellControlHelper::ScaledPixels(static_cast<int>(std::min(column.fWidth, kLargest)));
}

}  // namespace qel
