// The navigator's columns: texts, raw values, headers, widths and default
// visibility of the current object's details, read from the folder's column
// schema. The schema stands where a folder's details interface would: an
// entry's index is its column number, its key the column's property, and
// the values are the object's own properties.

#include <array>
#include <optional>
#include <string>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/logging/DebugLog.h"
#include "shell/ColumnSchema.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/Paneview.h"

namespace qel {

namespace {

constexpr std::int32_t kPaneviewColumnsStartWidth = 120;
constexpr std::int32_t kPaneviewColumnsPixelsPerCharacter = 8;
constexpr std::int32_t kPaneviewColumnsNameExtraWidth = 100;

// The schema entry of a column number, or none.
const TColumnSchemaEntry* PaneviewColumnsEntry(const TColumnSchema& schema, const std::int32_t column) {
  if (column < 0 || static_cast<std::size_t>(column) >= schema.size()) return nullptr;
  return &schema[static_cast<std::size_t>(column)];
}

// The title a folder gives its column: the property table's name of the key.
std::string PaneviewColumnsTitle(const TColumnSchemaEntry& entry) {
  return TQelShellColumnProvider::GetColumnInfoFromPropertySystem(entry.Key).fTitle;
}

// The width of an entry at 96 dpi: characters × 8, 100 more for the name
// column (column 0).
std::int32_t PaneviewColumnsWidth(const TColumnSchemaEntry& entry, const std::int32_t column) {
  return static_cast<std::int32_t>(entry.WidthInCharacters) * kPaneviewColumnsPixelsPerCharacter +
         (column == 0 ? kPaneviewColumnsNameExtraWidth : 0);
}

bool PaneviewColumnsIsTime(const TShellColumnId& column) {
  return column == TShellColumns::WriteTime() || column == TShellColumns::CreateTime() ||
         column == TShellColumns::AccessTime();
}

// The column a list shows for a key: the storage provider's UI status is
// shown through its state.
TShellColumnId PaneviewColumnsDisplayId(const TShellColumnId& column) {
  if (column == TShellColumns::StorageProviderUIStatus()) return TShellColumns::StorageProviderState();
  return column;
}

// A time in UTC as local time by the C library's zone rules; the value as
// it came when it is no time or does not convert.
TShellPropertyValue PaneviewColumnsToLocalTime(TShellPropertyValue value) {
  const std::optional<TQelFileTime> time = value.AsFileTime();
  if (!time || time->Date() == 0) return value;
  try {
    const TDateTime local = time->ToLocal();
    if (local != 0) return TShellPropertyValue::FromDate(local);
  } catch (const std::exception&) {
    // Beyond the calendar: shown as it is stored.
  }
  return value;
}

}  // namespace

std::optional<TColumnSchema> TPaneview::InitShellFolder2() {
  std::shared_ptr<IShellFolder> folder;
  try {
    folder = GetShellFolder();
  } catch (const EPaneviewError&) {
    TDebugLog::LogDebugMessage("Could not get IShellFolder interface for current folder: " + GetFolder());
    return std::nullopt;
  }
  std::optional<TColumnSchema> schema = ColumnSchemaOfFolder(folder);
  if (!schema) TDebugLog::LogDebugMessage("Could not get IShellFolder2 interface for current folder: " + GetFolder());
  return schema;
}

std::string TPaneview::GetColumnText(const std::int32_t columnIndex, const bool header) {
  // The name needs no schema: every folder names its children.
  if (columnIndex == 0 && !header) return HasObject() ? GetShellObjectName(true) : std::string();
  if (columnIndex < 0) return {};
  const std::optional<TColumnSchema> schema = InitShellFolder2();
  if (!schema) return {};
  if (!header && !HasValidObject()) return {};
  if (const TColumnSchemaEntry* const entry = PaneviewColumnsEntry(*schema, columnIndex)) {
    if (header) return PaneviewColumnsTitle(*entry);
    TShellPropertyValue value;
    return GetColumnText(entry->Key, false, value);
  }
  // A number beyond the schema: the element type has no text of its own;
  // any other column (the free percentage) is read by its key.
  if (columnIndex == GetIndexOfShColumnId(TShellColumns::ElementType())) return {};
  const TShellColumnId key = GetShColumnIdFromColumnNumber(columnIndex);
  if (key == TShellColumns::Invalid()) return {};
  TShellPropertyValue value;
  return GetColumnText(key, header, value);
}

std::string TPaneview::GetColumnText(const TShellColumnId& columnId, const bool header) {
  TShellPropertyValue value;
  return GetColumnText(columnId, header, value);
}

std::string TPaneview::GetColumnText(const TShellColumnId& columnId, const bool header,
                                     TShellPropertyValue& columnValue) {
  if (header) {
    if (columnId == TShellColumns::QelDriveListFreePercentage())
      return "% " + GetColumnText(TShellColumns::FreeSize(), true);
    const std::int32_t index = GetIndexOfShColumnId(columnId);
    return index < 0 ? std::string() : GetColumnText(index, true);
  }
  // Quick Access gathers items of other folders: each is read through its
  // own shell information.
  if (GetSpecialFolder() == TQelShellFolder::SF_QUICKACCESS) {
    const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
    const std::array<TShellColumnId, 1> columns = {columnId};
    std::string text = absolute && HasValidObject() ? absolute->GetShellInformation(columns, true) : std::string();
    columnValue = TShellPropertyValue::FromString(text);
    return text;
  }
  const TShellColumnId shown = PaneviewColumnsDisplayId(columnId);
  columnValue = GetColumnValue(shown);
  return TShellControlHelper::VariantToString(columnValue, shown);
}

TShellPropertyValue TPaneview::GetColumnValue(const TShellColumnId& columnId) {
  if (columnId == TShellColumns::ItemDate()) {
    const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
    return absolute ? absolute->GetPropertyValue(columnId).ToVariant() : TShellPropertyValue();
  }
  if (!InitShellFolder2() || !HasValidObject()) return {};
  TShellPropertyValue value;
  try {
    const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
    if (absolute) value = absolute->GetPropertyValue(columnId);
  } catch (const std::exception&) {
    return TShellPropertyValue::CreateNull();
  }
  if (PaneviewColumnsIsTime(columnId)) return PaneviewColumnsToLocalTime(std::move(value));
  return value;
}

TAlignment TPaneview::GetColumnInfo(const std::int32_t column, std::int32_t& width) {
  width = kPaneviewColumnsStartWidth;
  const std::optional<TColumnSchema> schema = InitShellFolder2();
  if (!schema) return TAlignment::taLeftJustify;
  const TColumnSchemaEntry* const entry = PaneviewColumnsEntry(*schema, column);
  if (!entry) {
    width = 0;
    return TAlignment::taLeftJustify;
  }
  width = TShellControlHelper::ScaledPixels(PaneviewColumnsWidth(*entry, column));
  if (!entry->IsVisibleByDefault()) width = 0;
  return entry->Alignment;
}

void TPaneview::GetColumnInfo(const std::int32_t columnIndex, TColumnInfo& columnInfo) {
  columnInfo = TColumnInfo();
  if (!CheckIfValid(true))
    throw EInvalidOperation("GetColumnInfo() can only be called if a valid folder was set.");
  const std::optional<TColumnSchema> schema = InitShellFolder2();
  if (!schema) return;
  const TColumnSchemaEntry* const entry = PaneviewColumnsEntry(*schema, columnIndex);
  if (!entry) return;
  columnInfo.fAlignment = entry->Alignment;
  columnInfo.fWidth = static_cast<std::uint32_t>(PaneviewColumnsWidth(*entry, columnIndex));
  columnInfo.fTitle = PaneviewColumnsTitle(*entry);
  columnInfo.fVisibleByDefault = entry->IsVisibleByDefault();
}

void TPaneview::GetColumnInfo(const TShellColumnId& shellColumn, TColumnInfo& columnInfo) {
  columnInfo = TQelShellColumnProvider::GetColumnInfoFromPropertySystem(shellColumn);
}

std::uint32_t TPaneview::GetDefaultColumnState(const std::int32_t columnId) {
  const std::optional<TColumnSchema> schema = InitShellFolder2();
  if (!schema) return 0;
  const TColumnSchemaEntry* const entry = PaneviewColumnsEntry(*schema, columnId);
  return entry ? entry->State : 0;
}

TShellColumnId TPaneview::GetShColumnIdFromColumnNumber(const std::int32_t columnNumber) {
  const std::optional<TColumnSchema> schema = InitShellFolder2();
  if (!schema) return TShellColumns::Invalid();
  if (columnNumber == kPaneviewFreePercentageColumn) return TShellColumns::QelDriveListFreePercentage();
  const TColumnSchemaEntry* const entry = PaneviewColumnsEntry(*schema, columnNumber);
  return entry ? entry->Key : TShellColumns::Invalid();
}

std::int32_t TPaneview::GetIndexOfShColumnId(const TShellColumnId& columnId) {
  if (columnId == TShellColumns::Invalid()) return -1;
  if (columnId == TShellColumns::QelDriveListFreePercentage()) return kPaneviewFreePercentageColumn;
  // One schema for the whole search, not one binding per column number.
  const std::optional<TColumnSchema> schema = InitShellFolder2();
  if (!schema) return -1;
  for (std::int32_t column = 0; column < kPaneviewColumnSearchLimit; ++column) {
    if (column == kPaneviewFreePercentageColumn) continue;
    const TColumnSchemaEntry* const entry = PaneviewColumnsEntry(*schema, column);
    if (!entry) break;
    if (entry->Key == columnId) return column;
  }
  return -1;
}

}  // namespace qel
