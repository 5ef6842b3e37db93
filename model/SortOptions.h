#pragma once
// The sort setting of one output medium of a column set: the column, the
// direction and whether the view is explicitly unsorted. A value type,
// stored as four values in the current section of an options store.

#include <cstdint>

#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"
#include "core/xml/OptionsReaderWriter.h"

namespace qel {

// The tree control's values. A set keeps the byte of the control it was read
// from, so values beyond these two pass through unchanged.
QEL_ENUM_TYPED(TSortDirection, std::uint8_t, sdAscending, sdDescending);

struct TSortOptions {
  // The invalid column (null format GUID, property id 0) means none.
  TShellColumnId Column;
  TSortDirection SortDirection = TSortDirection::sdAscending;
  bool NoSorting = false;

  // Sorted by the column in its default direction.
  [[nodiscard]] static TSortOptions Create(const TShellColumnId& column);
  // No column, ascending, sorting not switched off.
  [[nodiscard]] static TSortOptions Default() { return Create(TShellColumnId()); }
  // Default with sorting switched off.
  [[nodiscard]] static TSortOptions NoSort();
  // Sizes, counts, ratios and costs sort largest first; every other column,
  // shell properties and the invalid column included, ascending.
  [[nodiscard]] static TSortDirection DefaultSortDirection(const TShellColumnId& column);

  [[nodiscard]] bool IsSorted() const noexcept { return !NoSorting && Column != TShellColumnId(); }

  // "SortDirection", "SortColumnGUID" (braced upper-case GUID text),
  // "SortColumnID", "SortNoSorting".
  void WriteProperties(IOptionsReaderWriter& writer) const;
  // False, with nothing changed, unless all four values are present; a
  // "SortColumnGUID" that is no GUID text raises EConvertError, also with
  // nothing changed.
  bool ReadProperties(IOptionsReaderWriter& reader);

  friend bool operator==(const TSortOptions&, const TSortOptions&) = default;
};

}  // namespace qel
