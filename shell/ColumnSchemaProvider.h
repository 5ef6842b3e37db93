#pragma once
// Which columns a folder offers and how one column is described (title,
// width, alignment, default visibility), from the folder's column schema or,
// for a column the folder does not have, from the property table.

#include <memory>
#include <vector>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumnId.h"
#include "core/Object.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class IQelShellColumnProvider : public virtual IInterface {
 public:
  // The folder's visible columns, or all its columns when all is set.
  [[nodiscard]] virtual TShellColumnIdArray GetColumns(const std::shared_ptr<IItemIdList>& folder, bool all) = 0;
  // TQelShellColumnProvider::ReadColumnInfo.
  [[nodiscard]] virtual TColumnInfo GetColumnInfo(const std::shared_ptr<IItemIdList>& folder,
                                                  const TShellColumnId& column) = 0;
};

class TQelShellColumnProvider : public TObject, public IQelShellColumnProvider {
 public:
  // Raise EPaneviewError "IShellFolder2 not supported" for a folder without
  // a column schema.
  TShellColumnIdArray GetColumns(const std::shared_ptr<IItemIdList>& folder, bool all) override;
  TColumnInfo GetColumnInfo(const std::shared_ptr<IItemIdList>& folder, const TShellColumnId& column) override;

  // The column as the folder describes it: its index in the folder's set,
  // width in characters × 8 (100 more for the name column), alignment,
  // state flags and title. The free-percentage column is derived from the
  // free-space column (index 256, "% " before its title, display type 1).
  // A column that the folder lacks is described by the property table.
  [[nodiscard]] static TColumnInfo ReadColumnInfo(const std::shared_ptr<IItemIdList>& folder,
                                                  const TShellColumnId& column);
  [[nodiscard]] static TColumnInfo GetColumnInfoFromPropertySystem(const TShellColumnId& column);
  // Every key that the property table describes, in its order.
  [[nodiscard]] static TShellColumnIdArray GetProperties();
};

// When the list's first column is not the folder's column 0, the first later
// entry that is moves to the front (those before it move back by one); a
// list without it stays as it is.
void MoveNameColumnFirst(std::vector<TColumnInfo>& columns);

// The column's width scaled from 96 dpi to the screen's resolution.
[[nodiscard]] int ScaledColumnWidth(const TColumnInfo& column);

}  // namespace qel
