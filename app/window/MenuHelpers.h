#pragma once
// Small helpers of the main window's menus: the window message filter of the
// instance hand-over, menu entries for actions, entries found by their tag,
// and the bulk-rename command. Main thread only.
//
//   AddActionItem(menu, *copyAction);
//   SetMenuItemTag(*copyAction, 24);
//   QAction* found = FindItemByTag(menuBar, 24);     // depth first, submenus too

#include <cstdint>
#include <functional>

#include <QtGui/QAction>
#include <QtGui/qwindowdefs.h>

#include "model/ResultObjects.h"

class QWidget;

namespace qel {

class TWindowsMessageFilter {
 public:
  TWindowsMessageFilter() = delete;
  [[nodiscard]] static bool ChangeFilter(WId pWindow, std::uint32_t pMessage, bool pAllow) noexcept;
};

// Appends the action to the menu as its last entry: the entry shows the
// action's caption, icon, enabled and checked state and runs it when clicked.
QAction* AddActionItem(QWidget& pMenu, QAction& pAction);

// An entry's tag, 0 when it has none.
void SetMenuItemTag(QAction& pItem, std::int64_t pTag);
[[nodiscard]] std::int64_t MenuItemTag(const QAction& pItem);

// The first entry below the menu (a QMenu or QMenuBar) with the tag, depth
// first: an entry's submenu is searched before the entry's later siblings.
// The menu itself is not tested; null when no entry has the tag.
[[nodiscard]] QAction* FindItemByTag(const QWidget& pMenu, std::int64_t pTag);

// "&Bulk Rename": opens the bulk-rename dialog for the items its owner supplies.
// Hidden in read-only mode; disabled until a bulk-rename dialog is installed.
class TQelBulkRenameAction final : public QAction {
 public:
  using TGetTargetFilesEvent = std::function<THierarchicalObjects()>;
  // The image the command shows in menus and the ribbon.
  static constexpr int kImageIndex = 228;

  explicit TQelBulkRenameAction(QObject* pOwner);

  void SetOnGetTargetFiles(TGetTargetFilesEvent pHandler) { fOnGetTargetFiles = std::move(pHandler); }
  // Hands the owner's items to the dialog; the dialog decides what an empty list means.
  bool Execute();
  // Visible exactly when the options are not read-only.
  bool Update(bool pReadOnlyMode);

 private:
  TGetTargetFilesEvent fOnGetTargetFiles;
};

}  // namespace qel
