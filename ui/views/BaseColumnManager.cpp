/*
 * Builds the lists of columns a user can choose from, one for the shell's columns and one for the
 * program's own. The shell list is gathered from the column folders and then from the property
 * system, each id being normalized and dropped if an own column already shows its value; hidden
 * families, own columns and duplicates are removed at the end. The visible flag of every entry
 * comes from the virtual IsColumnVisible, and changes go through the virtual ApplyChange, so a
 * derived class supplies the view by overriding these. Lists are built anew on each request and
 * not cached.
 */
#include "ui/views/BaseColumnManager.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "shell/QelItemIdList.h"

namespace qel {
namespace {

// The property-system families offered besides the folders' columns: those
// the details of media, pictures, documents and places are made of.
constexpr auto kOfferedPropertyFamilies = std::to_array<std::string_view>({
    "System.GPS",
    "System.Audio",
    "System.Image",
    "System.Link",
    "System.Media",
    "System.Music",
    "System.Photo",
    "System.Video",
    "System.Document",
});

// Families that describe no file: the shell's internals, devices, accounts,
// contacts and calendars.
constexpr auto kHiddenPropertyFamilies = std::to_array<std::string_view>({
    "System.PropGroup.",    "System.Search.",        "System.DeviceInterface.",  "System.Logon.",
    "System.AppUserModel.", "System.Generic.",       "System.IdentityProvider.", "System.Launcher.",
    "System.Printer.",      "System.PrintStatus.",   "System.PROFILE.",          "System.SAM.",
    "System.ScanStatus.",   "System.SecondaryTile.", "System.StructuredQuery.",  "System.Winx.",
    "System.Computer.",     "System.Devices.",       "System.Device.",           "System.Calendar.",
    "System.Contact.",      "System.Journal.",       "System.Wireless.",
});

// Compares plain characters, case included, so a prefix's closing dot matters: "System.Device."
// does not cover "System.Devices.", whereas the undotted "System.Photo" takes that bare name and
// whatever continues it.
template <std::size_t N>
bool StartsWithAny(std::string_view text, const std::array<std::string_view, N>& prefixes) {
  return std::ranges::any_of(prefixes, [text](std::string_view prefix) { return text.starts_with(prefix); });
}

// The shell column a column is offered as: an own column's id becomes its
// shell equivalent. Columns that show an own column's value are left out,
// since the own list offers them already, and so are ids without a column.
std::optional<TShellColumnId> OfferedShellColumn(const TShellColumnId& column) {
  // Normalizing comes first because the checks after it, and the duplicate removal in
  // GetShellColumns, compare ids: two ids for the same column must have become one by then.
  const auto normalized = TMetaDataHelper::Normalized(column);
  if (!normalized.IsValid()) return std::nullopt;
  TViewType viewType{};
  if (TViewTypeHelper::TryFromShellColumn(normalized, viewType)) return std::nullopt;
  return normalized;
}

// One shared item: the folder's column set never changes.
const std::shared_ptr<IItemIdList>& FileSystemRootFolder() {
  // Created on the first call; the language makes the initialization of a function-local static
  // thread-safe.
  static const std::shared_ptr<IItemIdList> root = TQelItemIdList::CreateFromPath("/");
  return root;
}

}  // namespace

// The own columns start without duplicates here, and AddCustomColumn keeps them so.
TBaseColumnManager::TBaseColumnManager(const TMetaDataArray& customColumns,
                                       std::shared_ptr<IQelShellColumnProvider> shellColumnProvider)
    : fCustomColumns(TMetaDataArrayHelper::Unique(customColumns)),
      fShellColumnProvider(shellColumnProvider ? std::move(shellColumnProvider)
                                               : std::make_shared<TQelShellColumnProvider>()) {}

// The caption is translated on each call and serves for display; GetColumns recognizes a type by
// its ID alone.
TColumnType TBaseColumnManager::ShellColumnType() {
  return {ShellColumnTypeId, Translate("Shell/Windows Explorer columns"), {}};
}

TColumnType TBaseColumnManager::CustomColumnType() { return {CustomColumnTypeId, Translate("Miscellaneous"), {}}; }

TColumnTypes TBaseColumnManager::GetColumnTypes() {
  TColumnTypes result{ShellColumnType()};
  if (!fCustomColumns.empty()) result.push_back(CustomColumnType());
  return result;
}

// The own type is accepted even while GetColumnTypes leaves it out; without own columns the answer
// is an empty list.
TColumnInfoArray TBaseColumnManager::GetColumns(const TColumnType& columnType) {
  if (columnType.ID == ShellColumnTypeId) return GetShellColumns();
  if (columnType.ID == CustomColumnTypeId) return GetCustomColumns();
  throw EInvalidOperation("Unknown column type requested: " + columnType.Caption);
}

bool TBaseColumnManager::ApplyChange(const TCanonicalColumnInfo& /*columnInfo*/, bool /*visible*/) {
  throw sys::ENotImplemented("Base class cannot apply changes, as it doesn't know the columns.");
}

bool TBaseColumnManager::ApplyChanges(const TColumnInfoArray& columnInfos) {
  bool changed = false;
  // ApplyChange stands left of || so that it runs for each entry; the other way round, the first
  // true would skip the rest. Results of true, false, true thus take three calls and return true,
  // and an empty array returns false. If a call throws, nothing here takes back the entries before
  // it.
  for (const auto& columnInfo : columnInfos) changed = ApplyChange(columnInfo, columnInfo.Visible) || changed;
  return changed;
}

// Both the shell list and the own list take their visible flag from here, so one override fills in
// both.
bool TBaseColumnManager::IsColumnVisible(const TShellColumnId& /*column*/) { return false; }

std::vector<std::shared_ptr<IItemIdList>> TBaseColumnManager::GetColumnFolders() { return {FileSystemRootFolder()}; }

void TBaseColumnManager::AddCustomColumn(const TShellColumnId& column) {
  // An invalid id or one already present is ignored without notice, so callers need no check of
  // their own.
  if (column.IsValid() && !TMetaDataHelper::IsInArray(column, fCustomColumns)) fCustomColumns.push_back(column);
}

TColumnInfoArray TBaseColumnManager::GetCustomColumns() {
  TColumnInfoArray result;
  result.reserve(fCustomColumns.size());
  for (const auto& column : fCustomColumns)
    result.push_back({column, IsColumnVisible(column), TMetaDataHelper::GetDisplayName(column),
                      "DSM." + TMetaDataHelper::GetGroupName(column) + "." + TMetaDataHelper::GetPropertyName(column)});
  return result;
}

TCanonicalColumnInfo TBaseColumnManager::ShellEntry(const TShellColumnId& column, std::string caption) {
  return {column, IsColumnVisible(column), std::move(caption), TMetaDataHelper::GetPropertyName(column)};
}

void TBaseColumnManager::AddFolderColumns(const std::shared_ptr<IItemIdList>& folder, TColumnInfoArray& entries) {
  for (const auto& column : fShellColumnProvider->GetColumns(folder, true)) {
    const auto offered = OfferedShellColumn(column);
    if (!offered) continue;
    // The title is asked for under the id the folder itself gave, while the entry carries the
    // normalized one.
    entries.push_back(ShellEntry(*offered, fShellColumnProvider->GetColumnInfo(folder, column).fTitle));
  }
}

void TBaseColumnManager::AddPropertySystemColumns(TColumnInfoArray& entries) {
  // This part asks the static functions of TQelShellColumnProvider and not fShellColumnProvider,
  // so a provider given at construction has no influence on these columns.
  for (const auto& column : TQelShellColumnProvider::GetProperties()) {
    if (!column.IsValid() || TMetaDataHelper::GetPropertyName(column).empty()) continue;
    const auto offered = OfferedShellColumn(column);
    if (!offered) continue;
    auto title = TQelShellColumnProvider::GetColumnInfoFromPropertySystem(*offered).fTitle;
    if (title.empty()) continue;
    auto entry = ShellEntry(*offered, std::move(title));
    // The family is tested on the finished entry because its canonical name belongs to the
    // normalized id, which can differ from the id listed.
    if (StartsWithAny(entry.CanonicalName, kOfferedPropertyFamilies)) entries.push_back(std::move(entry));
  }
}

TColumnInfoArray TBaseColumnManager::GetShellColumns() {
  TColumnInfoArray entries;
  // Folder columns go in before the property system's, and the duplicate removal below keeps the
  // first, so a column found in both keeps the folder's title. An override of GetColumnFolders may
  // return null or invalid folders; they are passed over.
  for (const auto& folder : GetColumnFolders())
    if (folder && !folder->IsInvalid()) AddFolderColumns(folder, entries);
  AddPropertySystemColumns(entries);

  // Filtering the joined list applies the hidden families to folder columns as well. Own columns
  // drop out because GetCustomColumns lists them already.
  std::erase_if(entries, [this](const TCanonicalColumnInfo& entry) {
    return StartsWithAny(entry.CanonicalName, kHiddenPropertyFamilies) ||
           TMetaDataHelper::IsInArray(entry.ColumnID, fCustomColumns);
  });
  std::unordered_set<TShellColumnId> seen;
  // insert() returns false in .second for an id already seen, so A, B, A becomes A, B with the
  // order kept. The set is captured by reference because the algorithm may copy the predicate, and
  // the copies must share it.
  std::erase_if(entries, [&seen](const TCanonicalColumnInfo& entry) { return !seen.insert(entry.ColumnID).second; });
  return entries;
}

}  // namespace qel
