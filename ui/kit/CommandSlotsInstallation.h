#pragma once
// The slots through which file commands reach the user, filled with Qt: the
// command menus as QMenus, the one-line input as a QInputDialog, the
// modifier keys held from the window system, and the options that permit
// drag and drop. The start-up calls InstallCommandSlots once the application
// object exists; drag managers made without permissions of their own then
// ask the program's.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <QtCore/qnamespace.h>

#include "model/CommandMenu.h"
#include "model/DragManager.h"

class QAction;
class QMenu;
class QWidget;

namespace qel {

// A QMenu made from a command menu: its entries in order, separators,
// sub-menus and greyed-out entries; each action leads back to its item.
class TBuiltCommandMenu {
 public:
  TBuiltCommandMenu(const TCommandMenu& pMenu, QWidget* pParent);
  ~TBuiltCommandMenu();
  TBuiltCommandMenu(const TBuiltCommandMenu&) = delete;
  TBuiltCommandMenu& operator=(const TBuiltCommandMenu&) = delete;

  [[nodiscard]] QMenu& Menu() const noexcept { return *fMenu; }
  // The item the action was made for; nullptr for another action.
  [[nodiscard]] const TCommandMenuItem* ItemOf(const QAction* pAction) const;

 private:
  void Fill(QMenu& pTarget, const TCommandMenu& pMenu);

  std::unique_ptr<QMenu> fMenu;
  std::unordered_map<const QAction*, const TCommandMenuItem*> fItems;
};

// Shows the menu at the screen point until the user chooses or dismisses
// it; the chosen item, nullptr for none.
[[nodiscard]] const TCommandMenuItem* ShowCommandMenuWithQt(const TCommandMenu& pMenu, TPoint pPoint);

// The key-state bits (kDragKeyShift, kDragKeyControl, kDragKeyAlt) of the
// modifier keys.
[[nodiscard]] std::uint32_t KeyboardModifiersToKeyState(Qt::KeyboardModifiers pModifiers);

// What the options allow: dragging needs AllowDragDrop; nothing is dropped
// in restricted and in read-only mode.
[[nodiscard]] TDragDropPermissions DragDropPermissionsFor(bool pAllowDragDrop, bool pRestrictedMode,
                                                          bool pReadOnlyMode);
// The permissions from the program's options, read on every call (all
// allowed while there is no options object).
[[nodiscard]] TDragDropPermissionsQuery ProgramDragDropPermissions();

// Installs the command menu, the input dialog, the modifier-key query and
// the drag-and-drop permissions of drag managers made without their own.
void InstallCommandSlots();

}  // namespace qel
