/*
 * Builds the column sets of the built-in folders and picks the one that fits a given folder. Three
 * small helpers fix alignment and value kind, so each table states little more than key, width and
 * additional flags. A column's place in its table is its index, which TQelShellColumnProvider
 * passes on, so the order of the lines is part of the result. Each call builds a new vector that
 * the caller owns.
 */
#include "shell/ColumnSchema.h"

#include "columns/ShellColumns.h"
#include "shell/FileSystemFolder.h"
#include "shell/ItemIds.h"
#include "shell/VirtualFolders.h"

namespace qel {
namespace {

using TColumnSchemaColumns = TShellColumns;

constexpr std::uint32_t kColumnSchemaShown = SHCOLSTATE_ONBYDEFAULT;

// The value kinds are numbers, not separate bits: text 0x1 combined with integer 0x2 would read as
// date 0x3. So extra may hold only state flags, never a second kind. A shown text column gets 0x1
// | 0x10 = 0x11.
TColumnSchemaEntry ColumnSchemaText(const TShellColumnId& key, std::uint32_t width, std::uint32_t extra = 0) {
  return {key, width, TAlignment::taLeftJustify, SHCOLSTATE_TYPE_STR | extra};
}

TColumnSchemaEntry ColumnSchemaNumber(const TShellColumnId& key, std::uint32_t width, std::uint32_t extra = 0) {
  return {key, width, TAlignment::taRightJustify, SHCOLSTATE_TYPE_INT | extra};
}

// Dates share one width of 20 characters, which ReadColumnInfo turns into 160 pixels.
TColumnSchemaEntry ColumnSchemaDate(const TShellColumnId& key, std::uint32_t extra = 0) {
  return {key, 20, TAlignment::taLeftJustify, SHCOLSTATE_TYPE_DATE | extra};
}

}  // namespace

// Indexes follow the lines: name 0, size 1, type 2, modified 3, created 4. A column inserted in
// between shifts all later ones. The owner column gets 0x1 | 0x20 = 0x21, so it is marked slow and
// not shown by default.
TColumnSchema FileSystemColumnSchema() {
  return {
      ColumnSchemaText(TColumnSchemaColumns::Name(), 30, kColumnSchemaShown),
      ColumnSchemaNumber(TColumnSchemaColumns::Size(), 12, kColumnSchemaShown),
      ColumnSchemaText(TColumnSchemaColumns::StorageType(), 20, kColumnSchemaShown),
      ColumnSchemaDate(TColumnSchemaColumns::WriteTime(), kColumnSchemaShown),
      ColumnSchemaDate(TColumnSchemaColumns::CreateTime()),
      ColumnSchemaDate(TColumnSchemaColumns::AccessTime()),
      ColumnSchemaText(TColumnSchemaColumns::Attributes(), 8),
      ColumnSchemaText(TShellColumnId::FromString("System.FileOwner"), 20, SHCOLSTATE_SLOW),
      ColumnSchemaText(TColumnSchemaColumns::FileExtension(), 10),
  };
}

// The free-percentage column is not listed here, so GetColumns does not offer it; ReadColumnInfo
// derives it from the free-space column on request.
TColumnSchema ComputerColumnSchema() {
  return {
      ColumnSchemaText(TColumnSchemaColumns::Name(), 30, kColumnSchemaShown),
      ColumnSchemaText(TColumnSchemaColumns::StorageType(), 20, kColumnSchemaShown),
      ColumnSchemaNumber(TColumnSchemaColumns::FullCapacity(), 12, kColumnSchemaShown),
      ColumnSchemaNumber(TColumnSchemaColumns::FreeSize(), 12, kColumnSchemaShown),
      ColumnSchemaText(TColumnSchemaColumns::FileSystem(), 12),
  };
}

TColumnSchema DesktopRootColumnSchema() {
  return {
      ColumnSchemaText(TColumnSchemaColumns::Name(), 30, kColumnSchemaShown),
      ColumnSchemaText(TColumnSchemaColumns::StorageType(), 20, kColumnSchemaShown),
  };
}

// ColumnSchemaOfFolder picks this set for no folder class; there it can only come from a folder
// that returns it through IColumnSchemaFolder.
TColumnSchema SearchResultsColumnSchema() {
  return {
      ColumnSchemaText(TColumnSchemaColumns::Name(), 30, kColumnSchemaShown),
      ColumnSchemaText(TColumnSchemaColumns::ParentFolder(), 40, kColumnSchemaShown),
      ColumnSchemaNumber(TColumnSchemaColumns::Size(), 12, kColumnSchemaShown),
      ColumnSchemaDate(TColumnSchemaColumns::WriteTime(), kColumnSchemaShown),
  };
}

TColumnSchema QuickAccessColumnSchema() {
  return {
      ColumnSchemaText(TColumnSchemaColumns::Name(), 30, kColumnSchemaShown),
      ColumnSchemaText(TColumnSchemaColumns::ParentFolder(), 40, kColumnSchemaShown),
      ColumnSchemaDate(TColumnSchemaColumns::WriteTime(), kColumnSchemaShown),
  };
}

// The folder's own answer is asked for first, so a class derived from a built-in folder can still
// replace the set. A null folder gives nullopt.
std::optional<TColumnSchema> ColumnSchemaOfFolder(const std::shared_ptr<IShellFolder>& folder) {
  if (!folder) return std::nullopt;
  if (const auto own = Supports<IColumnSchemaFolder>(folder)) return own->GetColumnSchema();
  if (std::dynamic_pointer_cast<TFileSystemFolder>(folder)) return FileSystemColumnSchema();
  if (std::dynamic_pointer_cast<TComputerFolder>(folder)) return ComputerColumnSchema();
  if (std::dynamic_pointer_cast<TDesktopRootFolder>(folder)) return DesktopRootColumnSchema();
  // Quick Access and Network are both gathered folders; only Quick Access
  // has columns of its own.
  if (std::dynamic_pointer_cast<TGatheredFolder>(folder) &&
      folder->GetFolderIdList() == TItemIdList::FromId(MakeVirtualFolderItemId(QuickAccessFolderClassId())))
    return QuickAccessColumnSchema();
  // Reached by other gathered folders, such as Network, and by unknown classes. ColumnSchemaOfItem
  // turns this result into an exception.
  return std::nullopt;
}

}  // namespace qel
