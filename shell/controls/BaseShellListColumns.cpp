/*
 * Keeps the ordered columns of a shell list, finds them by property id or folder column number,
 * and keeps their sub-item indexes free of gaps as columns come and go. Add gives out the next
 * index and Delete closes the gap it leaves, so each relies on the other's numbering.
 */
#include "shell/controls/BaseShellListColumns.h"

#include <algorithm>
#include <string>

#include "core/Exceptions.h"

namespace qel {

int TQelShellListColumns::IndexOf(const TShellColumnId& id) const noexcept {
  const auto found = std::ranges::find(fColumns, id, &TQelShellListColumn::ShellColumnId);
  return found == fColumns.end() ? -1 : static_cast<int>(found - fColumns.begin());
}

// The pointer leads into the vector, so a later Add or Delete may invalidate it.
const TQelShellListColumn* TQelShellListColumns::GetColumnBySHColumnId(const TShellColumnId& id) const noexcept {
  const int index = IndexOf(id);
  return index < 0 ? nullptr : &fColumns[static_cast<std::size_t>(index)];
}

// Asking for -1 finds the first column that has no folder number, not nullptr.
const TQelShellListColumn* TQelShellListColumns::GetColumnByShellIndex(int shellIndex) const noexcept {
  const auto found = std::ranges::find(fColumns, shellIndex, &TQelShellListColumn::ShellIndex);
  return found == fColumns.end() ? nullptr : &*found;
}

bool TQelShellListColumns::HasCustomColumns() const noexcept {
  return fColumns.size() > 1 && std::any_of(fColumns.begin() + 1, fColumns.end(),
                                            [](const TQelShellListColumn& column) { return column.IsCustom(); });
}

bool TQelShellListColumns::IsCustomColumn(int index) const noexcept {
  return index >= 0 && index < Count() && fColumns[static_cast<std::size_t>(index)].IsCustom();
}

std::string TQelShellListColumns::ToString() const {
  std::string result;
  for (int i = 0; i < Count(); ++i) {
    const auto& column = fColumns[static_cast<std::size_t>(i)];
    result += std::to_string(i) + ": " + column.Caption + ", SubItemIndex: " + std::to_string(column.SubItemIndex) + "\n";
  }
  return result;
}

TQelShellListColumn& TQelShellListColumns::Add(TQelShellListColumn column) {
  int subItemIndex = -1;
  for (const auto& existing : fColumns) subItemIndex = std::max(subItemIndex, existing.SubItemIndex);
  // With indexes -1, 0 and 1 present the new column gets 2; in an empty list it becomes the
  // caption, -1.
  column.SubItemIndex = fColumns.empty() ? -1 : subItemIndex + 1;
  return fColumns.emplace_back(std::move(column));
}

void TQelShellListColumns::Delete(int index) {
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRangeException("Column " + std::to_string(index) + " does not exist");
  const int removedSubItem = fColumns[static_cast<std::size_t>(index)].SubItemIndex;
  fColumns.erase(fColumns.begin() + index);
  // The caption takes no sub-item slot, so the others keep theirs; going on would turn index 0
  // into -1.
  if (removedSubItem < 0) return;
  // Removing index 0 from -1, 0, 1, 2 leaves -1, 0, 1.
  for (auto& column : fColumns)
    if (column.SubItemIndex > removedSubItem) --column.SubItemIndex;
}

}  // namespace qel
