/*
 * Turns the property table's entry for a column into list defaults, or titles the column with its
 * id when there is no entry.
 */
#include "columns/ColumnInfo.h"

#include "columns/PropertyTable.h"
#include "core/Translate.h"
#include "core/xml/Guid.h"

namespace qel {

TColumnInfo GetColumnInfoFromPropertySystem(const TShellColumnId& column) {
  // Index -1, as the column comes from no folder's own set.
  auto info = TColumnInfo::Create(-1, column);
  const auto* description = column.IsValid() ? FindPropertyDescription(column) : nullptr;
  if (description == nullptr) {
    info.fTitle = GUIDToString(column.Fmtid()) + "," + std::to_string(column.GetPid());
    return info;
  }
  info.fTitle = Translate(description->DisplayName);
  // Widened first; 15 characters give 120 pixels.
  info.fWidth = std::uint32_t{description->DefaultWidth} * 8;
  info.fAlignment = description->DisplayType == TPropertyDisplayType::PDDT_NUMBER ? TAlignment::taRightJustify
                                                                                  : TAlignment::taLeftJustify;
  return info;
}

}  // namespace qel
