#pragma once
// The defaults of one list column (title, width, alignment) and the property
// system's description of a column as such defaults.

#include <cstdint>
#include <string>
#include <string_view>

#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"
#include "core/Object.h"

namespace qel {

QEL_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);

struct TColumnInfo {
  // The column's index in a folder's own column set; -1 when it has none.
  std::int32_t fShellIndex = -1;
  TShellColumnId fShellColumn;
  // Pixels at 96 dpi.
  std::uint32_t fWidth = 100;
  TAlignment fAlignment = TAlignment::taLeftJustify;
  bool fVisibleByDefault = false;
  std::string fTitle;
  // A folder's column state flags.
  std::uint32_t fFlags = 0;
  // How a list draws the value: 255 as text, 1 as a free-space bar.
  std::uint8_t fDisplayType = 255;

  // The defaults for a column.
  [[nodiscard]] static TColumnInfo Create(std::int32_t shellIndex, const TShellColumnId& shellColumn) {
    TColumnInfo info;
    info.fShellIndex = shellIndex;
    info.fShellColumn = shellColumn;
    return info;
  }
};

// Fills the column information of the columns of one property set; registered
// in the service container under its name followed by the set's format GUID
// in braces ({28A34D5C-...} form, upper case).
class IColumnInfoProvider : public virtual IInterface {
 public:
  virtual void GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) = 0;
};

// The property table's description of a column: its translated display name,
// its width in characters times 8 pixels, right-justified for numbers and
// left-justified otherwise. A column the table does not describe keeps the
// defaults, titled with its format GUID, "," and its property id.
[[nodiscard]] TColumnInfo GetColumnInfoFromPropertySystem(const TShellColumnId& column);

}  // namespace qel
