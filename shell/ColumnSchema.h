#pragma once
// The columns a folder offers in a details list: each with its property key,
// its width in average characters, its alignment and its state flags
// (SHCOLSTATE). A folder with a column set of its own answers
// IColumnSchemaFolder; the built-in folders' sets are looked up by
// ColumnSchemaOfFolder, so the folder classes need not know about lists.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumnId.h"
#include "core/Object.h"
#include "shell/ShellFolder.h"

namespace qel {

// A column's default state (SHCOLSTATE): its value kind, and whether a list
// shows it by default or never offers it.
inline constexpr std::uint32_t SHCOLSTATE_TYPE_STR = 0x1;
inline constexpr std::uint32_t SHCOLSTATE_TYPE_INT = 0x2;
inline constexpr std::uint32_t SHCOLSTATE_TYPE_DATE = 0x3;
inline constexpr std::uint32_t SHCOLSTATE_ONBYDEFAULT = 0x10;
inline constexpr std::uint32_t SHCOLSTATE_SLOW = 0x20;
inline constexpr std::uint32_t SHCOLSTATE_HIDDEN = 0x100;

struct TColumnSchemaEntry {
  TShellColumnId Key;
  std::uint32_t WidthInCharacters = 20;
  TAlignment Alignment = TAlignment::taLeftJustify;
  std::uint32_t State = SHCOLSTATE_TYPE_STR;

  // Shown when no saved state says otherwise: on by default and not hidden.
  [[nodiscard]] bool IsVisibleByDefault() const noexcept {
    return (State & SHCOLSTATE_ONBYDEFAULT) != 0 && (State & SHCOLSTATE_HIDDEN) == 0;
  }
};

// The columns in index order; index 0 is the name column.
using TColumnSchema = std::vector<TColumnSchemaEntry>;

class IColumnSchemaFolder : public virtual IInterface {
 public:
  [[nodiscard]] virtual TColumnSchema GetColumnSchema() = 0;
};

// Name, size, type and modified shown; created, accessed, attributes, owner
// and extension offered.
[[nodiscard]] TColumnSchema FileSystemColumnSchema();
// Name, type, total size and free space shown; the file system offered.
[[nodiscard]] TColumnSchema ComputerColumnSchema();
// The desktop root: name and type, as a file manager lists its places.
[[nodiscard]] TColumnSchema DesktopRootColumnSchema();
// Quick Access: name, the folder that holds the item, and modified, since
// its items come from many folders.
[[nodiscard]] TColumnSchema QuickAccessColumnSchema();
// A search's hits: name, the folder each lies in, size and modified shown.
[[nodiscard]] TColumnSchema SearchResultsColumnSchema();

// The folder's own schema when it answers IColumnSchemaFolder, else that of
// a built-in folder class (a file-system folder, This PC, the desktop root
// or Quick Access); nullopt for a folder without columns.
[[nodiscard]] std::optional<TColumnSchema> ColumnSchemaOfFolder(const std::shared_ptr<IShellFolder>& folder);

}  // namespace qel
