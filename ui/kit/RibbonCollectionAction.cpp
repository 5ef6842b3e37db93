/*
 * Keeps a gallery's checkable items in one menu that the action owns and shows through setMenu.
 * The menu is the only record of the items and their order: AddItem finds its place by walking the
 * entries, and Items, ClearItems and the exclusive rule read them back. A separator counts as a
 * section head, another entry as an item.
 */
#include "ui/kit/RibbonCollectionAction.h"

#include <QtWidgets/QMenu>

namespace qel {

TQelRibbonCollectionAction::TQelRibbonCollectionAction(QObject* parent)
    : QAction(parent), fMenu(std::make_unique<QMenu>()) {
  setMenu(fMenu.get());
}

// The action lets go of the menu first, since the member that owns it is freed right after this
// body.
TQelRibbonCollectionAction::~TQelRibbonCollectionAction() { setMenu(nullptr); }

QAction& TQelRibbonCollectionAction::AddItem(const QString& text, const QString& category) {
  auto* item = new QAction(text, this);
  item->setCheckable(true);
  connect(item, &QAction::toggled, this, [this, item](bool checked) {
    // Unchecking the others raises toggled again with false, which ends here, so the handler does
    // not recurse. Unchecking the checked item leaves none checked.
    if (!checked || !fExclusive) return;
    for (QAction* other : Items()) {
      if (other != item) other->setChecked(false);
    }
  });
  // The item goes before the section that follows its category's section.
  const QList<QAction*> entries = fMenu->actions();
  bool inCategory = category.isEmpty();
  bool categoryFound = category.isEmpty();
  QAction* before = nullptr;
  for (QAction* entry : entries) {
    if (!entry->isSeparator()) continue;
    if (inCategory) {
      before = entry;
      break;
    }
    if (entry->text() == category) inCategory = categoryFound = true;
  }
  // A new category's section goes to the end; before is still null then, so the item is appended
  // behind it.
  if (!categoryFound) fMenu->addSection(category);
  fMenu->insertAction(before, item);
  return *item;
}

std::vector<QAction*> TQelRibbonCollectionAction::Items() const {
  std::vector<QAction*> items;
  for (QAction* entry : fMenu->actions()) {
    if (!entry->isSeparator()) items.push_back(entry);
  }
  return items;
}

void TQelRibbonCollectionAction::ClearItems() {
  // The sections belong to the menu and go with clear(); the items are ours.
  const std::vector<QAction*> items = Items();
  fMenu->clear();
  for (QAction* item : items) delete item;
}

void TQelRibbonCollectionAction::SetExclusive(bool exclusive) {
  fExclusive = exclusive;
  if (!exclusive) return;
  // Of several checked items the first stays checked.
  bool kept = false;
  for (QAction* item : Items()) {
    if (!item->isChecked()) continue;
    if (kept) item->setChecked(false);
    kept = true;
  }
}

bool TQelRibbonCollectionAction::IsCurrentlyDisplayed() const { return fMenu->isVisible() && !Items().empty(); }

}  // namespace qel
