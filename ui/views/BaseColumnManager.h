#pragma once
// The column catalogue behind the column dialog, without a view: the shell's
// property columns (those the shell offers for its column folders, and the
// media, photo, document and location families of the property system) and
// the program's own columns given at construction. It knows no column set,
// so every column is shown as not visible and nothing can be applied; the
// result lists' catalogue fills those in.

#include <memory>
#include <vector>

#include "columns/ColumnManagerInterfaces.h"
#include "columns/InternalColumns.h"
#include "core/Core.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class TBaseColumnManager : public TInterfacedObject, public virtual IColumnManager {
 public:
  // The own columns once each, at their first place. Without a shell column
  // provider the shell's own (TQelShellColumnProvider) is asked.
  explicit TBaseColumnManager(const TMetaDataArray& customColumns,
                              std::shared_ptr<IQelShellColumnProvider> shellColumnProvider = nullptr);

  // The shell type, then the own type when there are own columns.
  [[nodiscard]] TColumnTypes GetColumnTypes() override;
  // The shell or the own columns; another type raises EInvalidOperation
  // "Unknown column type requested: " and its caption.
  [[nodiscard]] TColumnInfoArray GetColumns(const TColumnType& columnType) override;
  // Raises sys::ENotImplemented: without a view nothing can be applied.
  bool ApplyChange(const TCanonicalColumnInfo& columnInfo, bool visible) override;
  // Every entry is applied, also after one that changed the view; an error
  // stops the walk.
  bool ApplyChanges(const TColumnInfoArray& columnInfos) final;

  [[nodiscard]] static TColumnType ShellColumnType();
  [[nodiscard]] static TColumnType CustomColumnType();

 protected:
  [[nodiscard]] virtual bool IsColumnVisible(const TShellColumnId& column);
  // The folders whose columns the shell list offers: the file-system root.
  [[nodiscard]] virtual std::vector<std::shared_ptr<IItemIdList>> GetColumnFolders();

  [[nodiscard]] TColumnInfoArray GetShellColumns();
  [[nodiscard]] TColumnInfoArray GetCustomColumns();

  [[nodiscard]] const TMetaDataArray& CustomColumns() const noexcept { return fCustomColumns; }
  // Appends an own column that is not yet offered.
  void AddCustomColumn(const TShellColumnId& column);

 private:
  // The columns of one folder, own equivalents left out.
  void AddFolderColumns(const std::shared_ptr<IItemIdList>& folder, TColumnInfoArray& entries);
  // The property system's columns of the media, photo, document and
  // location families.
  void AddPropertySystemColumns(TColumnInfoArray& entries);
  [[nodiscard]] TCanonicalColumnInfo ShellEntry(const TShellColumnId& column, std::string caption);

  TMetaDataArray fCustomColumns;
  const std::shared_ptr<IQelShellColumnProvider> fShellColumnProvider;
};

}  // namespace qel
