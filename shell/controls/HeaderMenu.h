#pragma once
// An entry of a shell list's header menu: a checkable action that carries
// the id of the column it shows or hides. The name column's entry is
// disabled, so the name cannot be switched off from the menu.

#include <functional>
#include <string>

#include <QtGui/QAction>

#include "columns/ShellColumnId.h"

class QMenu;

namespace qel {

class TQelHeaderMenuItem : public QAction {
 public:
  using TOnClick = std::function<void(TQelHeaderMenuItem& item)>;

  TQelHeaderMenuItem(QMenu& menu, const std::string& caption, bool visible, const TShellColumnId& columnId,
                     TOnClick onClick);

  // Appends an entry to the menu; the menu owns it.
  static TQelHeaderMenuItem& CreateMenuItem(QMenu& menu, const std::string& caption, bool visible,
                                            const TShellColumnId& columnId, TOnClick onClick);
  // The first entry of the menu for the column; nullptr when none is.
  [[nodiscard]] static TQelHeaderMenuItem* FindBySHColId(const QMenu& menu, const TShellColumnId& columnId);

  [[nodiscard]] const TShellColumnId& ColumnId() const noexcept { return fColumnId; }
  // An entry that stays in the menu when its column is hidden.
  [[nodiscard]] bool Sticky() const noexcept { return fSticky; }
  void SetSticky(bool value) noexcept { fSticky = value; }

 private:
  TShellColumnId fColumnId;
  bool fSticky = false;
};

}  // namespace qel
