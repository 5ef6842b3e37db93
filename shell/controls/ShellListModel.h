#pragma once
// The model under the views of a shell list: it owns the items and the
// columns and answers the views' questions from the items when a cell is
// drawn (caption and column texts, check state, picture, colour, font). Rows
// added or removed while the list updates are announced as one model reset
// at the end of the update, so filling a list with many rows costs no view
// work per row.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QtCore/QAbstractTableModel>

#include "shell/controls/BaseShellListColumns.h"
#include "shell/controls/CheckableListItem.h"

namespace qel {

class TQelBaseShellListView;

class TQelShellListModel final : public QAbstractTableModel {
 public:
  // The state image index of a row's first cell (int; below 0: no check box).
  static constexpr int kStateIndexRole = Qt::UserRole + 1;

  explicit TQelShellListModel(TQelBaseShellListView& view);
  ~TQelShellListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // ---- Items.
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fItems.size()); }
  [[nodiscard]] TQelCheckableListItem& Item(int index) const;
  // -1 for an item the model does not hold.
  [[nodiscard]] int IndexOf(const TQelCheckableListItem& item) const;
  // The item with the tag; nullptr for one the model does not hold.
  [[nodiscard]] TQelCheckableListItem* ItemOfTag(std::int64_t tag) const;
  TQelCheckableListItem& Insert(int index, std::unique_ptr<TQelCheckableListItem> item);
  void Delete(int index);
  void Clear();
  // Rows changed between them reach the views as one reset.
  void BeginUpdate();
  void EndUpdate();
  // Makes room for count items, so that adding up to that many grows no
  // table on the way (each growth moves every entry once).
  void Reserve(std::size_t count);
  // Orders the items by less, keeping the selection and focus on their items.
  void SortItems(const std::function<bool(TQelCheckableListItem&, TQelCheckableListItem&)>& less);
  // Redraws the row of an item.
  void ItemChanged(const TQelCheckableListItem& item);
  // Redraws one row, or all rows for -1.
  void RowChanged(int index);

  // ---- Columns.
  [[nodiscard]] const TQelShellListColumns& Columns() const noexcept { return fColumns; }
  // The fields that do not change what the views show (folder binding,
  // former width, visibility kept by the header).
  [[nodiscard]] TQelShellListColumn& Column(int index) { return fColumns[index]; }
  int AddColumn(TQelShellListColumn column);
  void DeleteColumn(int index);
  void ClearColumns();
  // The check boxes of the view were switched; the first column changes.
  void CheckBoxesChanged();

 private:
  void ChangingRows();
  void RenumberIfNeeded() const;

  TQelBaseShellListView& fView;
  std::vector<std::unique_ptr<TQelCheckableListItem>> fItems;
  TQelShellListColumns fColumns;
  int fUpdateCount = 0;
  bool fResetPending = false;
  // The items by their tags, kept with the items, so that work-item results
  // find their item without a scan of the rows.
  std::unordered_map<std::int64_t, TQelCheckableListItem*> fItemOfTag;
  // Row numbers by item, rebuilt after changes on the first lookup.
  mutable std::unordered_map<const TQelCheckableListItem*, int> fRowOfItem;
  mutable bool fRowsNumbered = false;
};

}  // namespace qel
