/*
 * Builds a tree of QMenus from a command menu, runs it on the GUI thread and turns the action Qt
 * returns back into the caller's own item. The modifier keys are asked for on the GUI thread as
 * well, so callers may be on another thread. InstallCommandSlots registers these functions in
 * process-wide slots, through which the model code reaches them without knowing Qt. Permissions
 * are registered as a function that reads the options anew on each call.
 */
#include "ui/kit/CommandSlotsInstallation.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

#include <optional>
#include <string>

#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "model/DragData.h"
#include "model/KeyboardModifiers.h"
#include "model/UserDialogs.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/InputQuery.h"

namespace qel {

namespace {

// Passes the length along, so a null byte inside the caption does not cut it short.
QString CommandSlotsText(const std::string& pText) {
  return QString::fromUtf8(pText.data(), static_cast<qsizetype>(pText.size()));
}

std::uint32_t CommandSlotsModifiersHeld() {
  // Filled through a reference to this stack variable, which relies on SynchronizeWithMainThread
  // returning after the lambda has run.
  std::uint32_t keyState = 0;
  // The window system is asked on the GUI thread only.
  SynchronizeWithMainThread(
      [&keyState] { keyState = KeyboardModifiersToKeyState(QGuiApplication::queryKeyboardModifiers()); });
  return keyState;
}

}  // namespace

// fItems keeps addresses of the items in pMenu, so pMenu must outlive this object and must not be
// changed meanwhile.
TBuiltCommandMenu::TBuiltCommandMenu(const TCommandMenu& pMenu, QWidget* pParent)
    : fMenu(std::make_unique<QMenu>(pParent)) {
  Fill(*fMenu, pMenu);
}

// Defined here, where QMenu is a complete type; the header merely declares it, and the unique_ptr
// needs the full type to delete it.
TBuiltCommandMenu::~TBuiltCommandMenu() = default;

void TBuiltCommandMenu::Fill(QMenu& pTarget, const TCommandMenu& pMenu) {
  for (const TCommandMenuItem& item : pMenu) {
    if (item.IsSeparator) {
      (void)pTarget.addSeparator();
      continue;
    }
    // An entry with sub-items becomes a sub-menu and gets no place in fItems, so ItemOf answers
    // nullptr for its action.
    if (!item.Items.empty()) {
      // Owned by its parent menu.
      QMenu* const sub = pTarget.addMenu(CommandSlotsText(item.Caption));
      sub->setEnabled(item.Enabled);
      Fill(*sub, item.Items);
      continue;
    }
    QAction* const action = pTarget.addAction(CommandSlotsText(item.Caption));
    action->setEnabled(item.Enabled);
    // The loop variable is a reference, so this is the address of the caller's item and not of a
    // copy.
    fItems.emplace(action, &item);
  }
}

// exec returns a null action when the menu is dismissed; it is not in the map either and gives
// nullptr.
const TCommandMenuItem* TBuiltCommandMenu::ItemOf(const QAction* pAction) const {
  const auto found = fItems.find(pAction);
  return found == fItems.end() ? nullptr : found->second;
}

const TCommandMenuItem* ShowCommandMenuWithQt(const TCommandMenu& pMenu, const TPoint pPoint) {
  // Points into pMenu and not into the built menu, so it stays valid after that is destroyed at
  // the end of the lambda.
  const TCommandMenuItem* chosen = nullptr;
  SynchronizeWithMainThread([&] {
    const TBuiltCommandMenu built(pMenu, nullptr);
    chosen = built.ItemOf(built.Menu().exec(QPoint(pPoint.X, pPoint.Y)));
  });
  return chosen;
}

// Each flag is tested on its own, so combinations add up: Shift with Alt gives kDragKeyShift |
// kDragKeyAlt.
std::uint32_t KeyboardModifiersToKeyState(const Qt::KeyboardModifiers pModifiers) {
  std::uint32_t keyState = 0;
  if (pModifiers.testFlag(Qt::ShiftModifier)) keyState |= kDragKeyShift;
  if (pModifiers.testFlag(Qt::ControlModifier)) keyState |= kDragKeyControl;
  if (pModifiers.testFlag(Qt::AltModifier)) keyState |= kDragKeyAlt;
  return keyState;
}

TDragDropPermissions DragDropPermissionsFor(const bool pAllowDragDrop, const bool pRestrictedMode,
                                            const bool pReadOnlyMode) {
  TDragDropPermissions permissions;
  permissions.AllowDragDrop = pAllowDragDrop;
  // Read-only mode changes nothing in the scanned folders: a drop would.
  permissions.RestrictedMode = pRestrictedMode || pReadOnlyMode;
  return permissions;
}

TDragDropPermissionsQuery ProgramDragDropPermissions() {
  return [] {
    // The cast also gives null for an options object of another type, and the default permissions
    // apply then too.
    const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
    if (!options) return TDragDropPermissions{};
    return DragDropPermissionsFor(options->AllowDragDrop(), options->GetRestrictedMode(), options->GetReadOnlyMode());
  };
}

void InstallCommandSlots() {
  SetCommandMenuHandler(ShowCommandMenuWithQt);
  InstallInputQueryDialogs();
  SetKeyboardModifiersQuery(CommandSlotsModifiersHeld);
  SetDragDropPermissionsQuery(ProgramDragDropPermissions());
}

}  // namespace qel
