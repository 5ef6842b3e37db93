/*
 * Builds the checkable entries of a column header menu and finds an entry again by its column id,
 * with the menu as the owner of its entries.
 */
#include "shell/controls/HeaderMenu.h"

#include <QtWidgets/QMenu>

#include "columns/ShellColumns.h"

namespace qel {

TQelHeaderMenuItem::TQelHeaderMenuItem(QMenu& menu, const std::string& caption, bool visible,
                                       const TShellColumnId& columnId, TOnClick onClick)
    : QAction(QString::fromStdString(caption), &menu), fColumnId(columnId) {
  setCheckable(true);
  setChecked(visible);
  setEnabled(!TShellColumns::IsEqualShellColumnId(columnId, TShellColumns::Name()));
  // triggered comes from a user's choice, not from setChecked, and after the check mark has
  // flipped, so the handler reads the new state with isChecked().
  if (onClick) connect(this, &QAction::triggered, this, [this, onClick = std::move(onClick)] { onClick(*this); });
}

TQelHeaderMenuItem& TQelHeaderMenuItem::CreateMenuItem(QMenu& menu, const std::string& caption, bool visible,
                                                       const TShellColumnId& columnId, TOnClick onClick) {
  auto* item = new TQelHeaderMenuItem(menu, caption, visible, columnId, std::move(onClick));
  menu.addAction(item);
  return *item;
}

TQelHeaderMenuItem* TQelHeaderMenuItem::FindBySHColId(const QMenu& menu, const TShellColumnId& columnId) {
  // The cast skips separators and plain actions, so the menu may mix them with column entries.
  for (QAction* action : menu.actions())
    if (auto* item = dynamic_cast<TQelHeaderMenuItem*>(action);
        item != nullptr && TShellColumns::IsEqualShellColumnId(item->ColumnId(), columnId))
      return item;
  return nullptr;
}

}  // namespace qel
