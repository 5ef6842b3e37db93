#pragma once
// The column catalogue of the result lists: the shell's and the program's
// own columns, and statistics columns per file-type group, extension, user
// and file age, each shown as visible when the view's column set shows it
// for the catalogue's medium. A change the user makes is written into that
// column set; names of new statistics columns get their number in the
// options' custom-column name mapper.

#include <memory>
#include <string>
#include <vector>

#include "model/ColumnSetInterfaces.h"
#include "model/ResultObjects.h"
#include "ui/views/BaseColumnManager.h"

namespace qel {

class TColumnManager : public TBaseColumnManager {
 public:
  // Without a root every scan root is asked for statistics and folders.
  // Without a column set nothing is visible and nothing can be applied. An
  // empty list of supported types allows every type. The set's own columns
  // join the own columns on offer.
  TColumnManager(std::shared_ptr<IHierarchicalRoot> root, const TMetaDataArray& ownColumns,
                 IViewTypeColumnsPtr viewTypeColumns, TMediaType mediaType, std::vector<TGUID> supportedColumnTypes,
                 std::shared_ptr<IQelShellColumnProvider> shellColumnProvider = nullptr);

  // Shell, own (with own columns), file groups, then extensions, users and
  // file ages where a root keeps such statistics or the view shows such a
  // column; of the supported types only.
  [[nodiscard]] TColumnTypes GetColumnTypes() override;
  [[nodiscard]] TColumnInfoArray GetColumns(const TColumnType& columnType) override;
  // Raises EInvalidOperation without a column set. A shell column with an
  // own equivalent changes the own column. Columns are never removed: a
  // new one is added visible for the medium only, a hidden one stays hidden.
  bool ApplyChange(const TCanonicalColumnInfo& columnInfo, bool visible) override;

  [[nodiscard]] static TColumnType OwnColumnType();
  [[nodiscard]] static TColumnType FileGroupColumnType();
  [[nodiscard]] static TColumnType ExtensionColumnType();
  [[nodiscard]] static TColumnType UserColumnType();
  [[nodiscard]] static TColumnType FileAgeColumnType();

  // The number the options' name mapper holds for the name (ASCII case
  // ignored); -1 when it holds none. Registers nothing.
  [[nodiscard]] static std::int32_t FindCustomColumnIndex(const std::string& name);

 protected:
  [[nodiscard]] bool IsColumnVisible(const TShellColumnId& column) override;
  // The file-system root, then each root's folder.
  [[nodiscard]] std::vector<std::shared_ptr<IItemIdList>> GetColumnFolders() override;

 private:
  [[nodiscard]] bool IsSupported(const TGUID& columnType) const;
  // Visible in the view, for a column whose name has a number.
  [[nodiscard]] bool IsNumberedColumnVisible(const TShellColumnId& column);
  [[nodiscard]] std::vector<std::shared_ptr<IHierarchicalRoot>> GetRoots() const;
  // The view's visible columns of the type, in its visible order.
  [[nodiscard]] TMetaDataArray VisibleColumnsOf(const TGUID& columnType) const;
  [[nodiscard]] bool ViewShowsColumnOf(const TGUID& columnType) const;
  // The view's visible columns of the type not listed yet, captioned by the
  // type's column-information provider.
  void AddViewColumns(const TGUID& columnType, const std::string& canonicalPrefix, TColumnInfoArray& entries) const;

  [[nodiscard]] TColumnInfoArray GetFileGroupColumns();
  [[nodiscard]] TColumnInfoArray GetExtensionColumns();
  [[nodiscard]] TColumnInfoArray GetUserColumns();
  [[nodiscard]] TColumnInfoArray GetFileAgeColumns();

  const std::shared_ptr<IHierarchicalRoot> fRoot;
  const IViewTypeColumnsPtr fViewTypeColumns;
  const TMediaType fMediaType;
  const std::vector<TGUID> fSupportedColumnTypes;
};

}  // namespace qel
