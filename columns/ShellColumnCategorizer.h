#pragma once
// The headings under which the column dialog lists shell property columns:
// the property groups the shell groups its details by (file system, origin,
// camera, ...). A fixed table of groups and their members decides first,
// then rules by canonical-name prefix; a column no rule names goes under
// "Other Columns".

#include <string>
#include <string_view>

#include "columns/ColumnManagerInterfaces.h"
#include "columns/ShellColumnId.h"

namespace qel {

class TShellColumnCategorizer {
 public:
  TShellColumnCategorizer() = delete;

  // The heading of the column's group: empty for the columns that get none,
  // "Other Columns" for the other-columns group, else the group key's title
  // in the property table. Only the info's ColumnID is read.
  [[nodiscard]] static std::string ByShellGroup(const TCanonicalColumnInfo& columnInfo, const TColumnType& columnType);
  // For a column of another type than the shell's, the type's caption. For a
  // shell column, the canonical name up to its last "." without "System.",
  // translated when it is one of the known words.
  [[nodiscard]] static std::string ByCanonicalName(const TCanonicalColumnInfo& columnInfo,
                                                   const TColumnType& columnType);

  // The group key of a column: the group of the table that holds it, else
  // that of the first prefix rule its canonical name matches, else the
  // other-columns key. The table is built on the first call, once, whatever
  // the number of threads asking.
  [[nodiscard]] static TShellColumnId GroupOf(const TShellColumnId& column);
  // The group of the first prefix rule the name matches; the other-columns
  // key when none does.
  [[nodiscard]] static TShellColumnId GroupOfCanonicalName(std::string_view canonicalName);
  // The key of the columns listed under "Other Columns".
  [[nodiscard]] static TShellColumnId OtherColumnsGroup() noexcept;
};

}  // namespace qel
