#pragma once
// The column catalogue as the column dialog sees it: column types (groups of
// columns a user picks from), one record per offered column, and the
// catalogue that lists them and writes the user's choice back into a view.

#include <string>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ShellColumnId.h"
#include "core/Object.h"
#include "core/xml/Guid.h"

namespace qel {

// The shell's property columns.
inline constexpr TGUID ShellColumnTypeId = GuidLiteral("{1CED41F1-A91A-42D1-8634-9756EEC09101}");
// The program's own columns: the format GUID of the view types.
inline constexpr TGUID CustomColumnTypeId = ViewTypeFmtid;

struct TColumnType {
  TGUID ID{};
  std::string Caption;
  // A "{0}" text the dialog fills with a column's caption; empty for none.
  std::string Hint;
};

struct TCanonicalColumnInfo {
  TShellColumnId ColumnID;
  // Shown in the view for the catalogue's medium.
  bool Visible = false;
  std::string Caption;
  // A dotted name that tells the column apart from others of the same caption.
  std::string CanonicalName;
};

using TColumnTypes = std::vector<TColumnType>;
using TColumnInfoArray = std::vector<TCanonicalColumnInfo>;

class IColumnManager : public virtual IInterface {
 public:
  [[nodiscard]] virtual TColumnTypes GetColumnTypes() = 0;
  // Built anew on every call. A type the catalogue does not offer raises
  // EInvalidOperation.
  [[nodiscard]] virtual TColumnInfoArray GetColumns(const TColumnType& columnType) = 0;
  // Shows or hides one column; true when the view's column set changed.
  virtual bool ApplyChange(const TCanonicalColumnInfo& columnInfo, bool visible) = 0;
  // ApplyChange with each entry's Visible, in order, for every entry; true
  // when any of them changed the set.
  virtual bool ApplyChanges(const TColumnInfoArray& columnInfos) = 0;
};

}  // namespace qel
