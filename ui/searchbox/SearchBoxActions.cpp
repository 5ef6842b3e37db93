/*
 * Reads a gallery action's menu as a flat list of items and copies captions, tags and checks out
 * into plain values, or checks back in. Reading and writing both walk GalleryItems, so they agree
 * in leaving out separators, and a missing gallery or menu gives an empty list. Nothing is kept
 * between calls.
 */
#include "ui/searchbox/SearchBoxActions.h"

#include <algorithm>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace qel {

std::vector<QAction*> GalleryItems(const QAction* pGallery) {
  if (pGallery == nullptr) return {};
  const QMenu* const menu = pGallery->menu<QMenu*>();
  if (menu == nullptr) return {};
  std::vector<QAction*> items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) items.push_back(action);
  return items;
}

// toInt() gives 0 for data that is not a number, so an untagged item does not count as a file
// type.
int GalleryItemTag(const QAction& pItem) { return pItem.data().toInt(); }

bool IsGalleryChecked(const QAction* pGallery) { return pGallery != nullptr && pGallery->isChecked(); }

std::vector<TSearchBoxFileGroupItem> ReadGalleryItems(const QAction* pGallery) {
  std::vector<TSearchBoxFileGroupItem> items;
  for (const QAction* item : GalleryItems(pGallery))
    items.push_back({item->text().toStdString(), GalleryItemTag(*item), item->isChecked()});
  return items;
}

void WriteGalleryChecks(QAction* pGallery, bool pChecked, const std::vector<TSearchBoxFileGroupItem>& pItems) {
  if (pGallery == nullptr) return;
  pGallery->setChecked(pChecked);
  for (QAction* item : GalleryItems(pGallery)) {
    const int tag = GalleryItemTag(*item);
    const auto match = std::find_if(pItems.begin(), pItems.end(),
                                    [tag](const TSearchBoxFileGroupItem& candidate) { return candidate.Tag == tag; });
    if (match != pItems.end()) item->setChecked(match->Checked);
  }
}

}  // namespace qel
