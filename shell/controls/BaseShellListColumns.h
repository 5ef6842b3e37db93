#pragma once
// The columns of a shell list: each bound to a property key, with the
// header's caption, width and alignment and the position of its text among
// an item's sub-items (the first column, the item's caption, has -1). The
// list's model owns the collection and changes it, so that the views hear of
// every change.

#include <cstdint>
#include <string>
#include <vector>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumnId.h"

namespace qel {

class TQelShellListColumn {
 public:
  TShellColumnId ShellColumnId;
  std::string Caption;
  // Pixels at 96 dpi.
  int Width = 100;
  TAlignment Alignment = TAlignment::taLeftJustify;
  // -1: the item's caption; else the index into the item's sub-items.
  int SubItemIndex = -1;
  // The folder's description of the column, as far as known.
  TColumnInfo Info;
  // The folder's column number; below 0 for a column of the program's own.
  int ShellIndex = -1;
  // The width before a column of the program's own was hidden in place.
  int FormerWidth = 100;
  // Whether a column of the program's own shows; folder columns are removed instead.
  bool CustomVisible = true;
  // The items' texts of the column must be loaded again.
  bool SubItemsDirty = false;
  // A position kept among the folder's columns; -1 for none.
  int FixedPosition = -1;

  [[nodiscard]] bool IsCustom() const noexcept { return ShellIndex < 0; }
  [[nodiscard]] bool Visible() const noexcept { return !IsCustom() || CustomVisible; }
};

// One column as a rebuild of the columns carries it: what it is bound to,
// where its texts are, and how the header shows it.
struct TQelShellListColumnDTO {
  int ShellIndex = -1;
  TShellColumnId ShColumnId;
  int SubItemIndex = -1;
  int FormerWidth = 100;
  int Width = 100;
  TAlignment Alignment = TAlignment::taLeftJustify;
  std::string Caption;
  int Tag = -1;
  int ImageIndex = -1;
  // The column's position in the header.
  int Index = -1;
  bool Visible = true;
  int FixedPosition = -1;
  bool Remove = false;

  friend bool operator==(const TQelShellListColumnDTO&, const TQelShellListColumnDTO&) = default;
};

class TQelShellListColumns {
 public:
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fColumns.size()); }
  [[nodiscard]] bool IsEmpty() const noexcept { return fColumns.empty(); }
  [[nodiscard]] const TQelShellListColumn& operator[](int index) const { return fColumns.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] TQelShellListColumn& operator[](int index) { return fColumns.at(static_cast<std::size_t>(index)); }
  // The position of the column bound to the id; -1 when there is none.
  [[nodiscard]] int IndexOf(const TShellColumnId& id) const noexcept;
  // The column bound to the id; nullptr when there is none.
  [[nodiscard]] const TQelShellListColumn* GetColumnBySHColumnId(const TShellColumnId& id) const noexcept;
  // The first column bound to the folder's column number; nullptr when there is none.
  [[nodiscard]] const TQelShellListColumn* GetColumnByShellIndex(int shellIndex) const noexcept;
  // A column after the first is one of the program's own.
  [[nodiscard]] bool HasCustomColumns() const noexcept;
  [[nodiscard]] bool IsCustomColumn(int index) const noexcept;

  // One line per column: "<position>: <caption>, SubItemIndex: <index>".
  [[nodiscard]] std::string ToString() const;

  // Only the list's model changes the collection (TQelShellListModel).
  // A new column's text goes after the sub-items that exist: the first
  // column is the caption, every later one one sub-item more.
  TQelShellListColumn& Add(TQelShellListColumn column);
  // The sub-item indexes above the removed one move down by one.
  void Delete(int index);
  void Clear() noexcept { fColumns.clear(); }

  [[nodiscard]] auto begin() const noexcept { return fColumns.begin(); }
  [[nodiscard]] auto end() const noexcept { return fColumns.end(); }

 private:
  std::vector<TQelShellListColumn> fColumns;
};

}  // namespace qel
