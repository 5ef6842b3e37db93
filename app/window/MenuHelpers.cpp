#include "app/window/MenuHelpers.h"

#include <utility>

#include "core/Translate.h"
#include "model/UserDialogs.h"

#include <QtCore/QVariant>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace qel {

namespace {

constexpr const char* kMenuItemTagProperty = "qelMenuItemTag";

}  // namespace

bool TWindowsMessageFilter::ChangeFilter(WId, std::uint32_t, bool) noexcept { return true; }

QAction* AddActionItem(QWidget& pMenu, QAction& pAction) {
  pMenu.addAction(&pAction);
  return &pAction;
}

void SetMenuItemTag(QAction& pItem, const std::int64_t pTag) {
  pItem.setProperty(kMenuItemTagProperty, QVariant::fromValue<qlonglong>(pTag));
}

std::int64_t MenuItemTag(const QAction& pItem) {
  const QVariant tag = pItem.property(kMenuItemTagProperty);
  return tag.isValid() ? tag.toLongLong() : 0;
}

QAction* FindItemByTag(const QWidget& pMenu, const std::int64_t pTag) {
  for (QAction* const item : pMenu.actions()) {
    if (MenuItemTag(*item) == pTag) return item;
    // A submenu that contains itself is not searched twice.
    if (QMenu* const submenu = item->menu(); submenu != nullptr && submenu != &pMenu)
      if (QAction* const found = FindItemByTag(*submenu, pTag)) return found;
  }
  return nullptr;
}

TQelBulkRenameAction::TQelBulkRenameAction(QObject* const pOwner) : QAction(pOwner) {
  setObjectName(QStringLiteral("BulkRenameAction"));
  setText(QString::fromStdString(Translate("&Bulk Rename")));
  const QString hint = QString::fromStdString(
      Translate("Shows a dialog that allows to rename multiple files at the same time. Check all files in your "
                "result lists that should be included in the rename operation"));
  setToolTip(hint);
  setStatusTip(hint);
  setEnabled(false);
  connect(this, &QAction::triggered, this, [this] { (void)Execute(); });
}

bool TQelBulkRenameAction::Execute() {
  const THierarchicalObjects objects = fOnGetTargetFiles ? fOnGetTargetFiles() : THierarchicalObjects{};
  (void)ShowBulkRenameDialog(objects);
  return true;
}

bool TQelBulkRenameAction::Update(const bool pReadOnlyMode) {
  setVisible(!pReadOnlyMode);
  return true;
}

}  // namespace qel
