#pragma once
// The rows and columns of a small report-style list (TListViewEx): each row
// has a caption (the first column), the texts of the further columns and a
// check mark; each column has a caption and an ID that stays with it while
// other columns come and go. The views ask for the cells they draw; the
// widths of the columns belong to the view's header.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QtCore/QAbstractTableModel>

namespace qel {

struct TListViewItem {
  std::string Caption;
  // The texts of columns 1, 2, ...; a row may hold fewer than the list has columns.
  std::vector<std::string> SubItems;
  bool Checked = false;

  // The text of a column: the caption for column 0 (and below), else the
  // sub-item, empty when the row has none for it.
  [[nodiscard]] const std::string& ColumnText(int column) const;
};

struct TListViewColumn {
  std::string Caption;
  int ID = 0;
};

class TListViewExModel final : public QAbstractTableModel {
 public:
  using TItemCompare = std::function<int(const TListViewItem& a, const TListViewItem& b)>;

  explicit TListViewExModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // ---- Columns.
  [[nodiscard]] int ColumnCount() const noexcept { return static_cast<int>(fColumns.size()); }
  [[nodiscard]] const TListViewColumn& Column(int index) const { return fColumns.at(static_cast<std::size_t>(index)); }
  // The new column's index; its ID is one above any ID given before.
  int AddColumn(std::string caption);
  // -1 for an ID no column has.
  [[nodiscard]] int ColumnOfId(int id) const noexcept;

  // ---- Rows.
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fItems.size()); }
  [[nodiscard]] const TListViewItem& Item(int row) const { return fItems.at(static_cast<std::size_t>(row)); }
  // The new row's index.
  int Add(TListViewItem item);
  void SetChecked(int row, bool checked);
  void SetSubItems(int row, std::vector<std::string> subItems);
  void Clear();
  // The first row whose caption equals the text, ignoring case; -1 for none.
  [[nodiscard]] int FindCaption(std::string_view caption) const;
  // Orders the rows by the comparison (stable: equal rows keep their order);
  // the selection and the current row stay on their rows.
  void Sort(const TItemCompare& compare);

  // With check boxes the first column shows each row's check mark and the
  // user may toggle it.
  [[nodiscard]] bool Checkboxes() const noexcept { return fCheckboxes; }
  void SetCheckboxes(bool value);

 private:
  std::vector<TListViewColumn> fColumns;
  std::vector<TListViewItem> fItems;
  int fNextColumnId = 0;
  bool fCheckboxes = false;
};

}  // namespace qel
