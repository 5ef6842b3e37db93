#pragma once
// The main window's actions that the search box reads and sets: the
// file-type gallery with its items, the three date filters' check boxes and
// interval commands, and the size command. A gallery is a checkable QAction
// whose items are the actions of its menu; an item's tag is its data():
// 100 + the group's index for a file type, 0 or less for the trailing
// configure item. Any action may be missing (none); the box then reads the
// gallery as unchecked and empty.

#include <vector>

#include "ui/searchbox/SearchRequest.h"

class QAction;

namespace qel {

struct TSearchBoxActions {
  QAction* FilegroupsCollectionAction = nullptr;
  QAction* FileGroupsAction = nullptr;
  QAction* DateAccessedIntervalAction = nullptr;
  QAction* DateCreatedIntervalAction = nullptr;
  QAction* DateModifiedIntervalAction = nullptr;
  QAction* DateAccessedCheckBoxAction = nullptr;
  QAction* DateCreatedCheckBoxAction = nullptr;
  QAction* DateModifiedCheckBoxAction = nullptr;
  QAction* CustomizeSizeFiltersAction = nullptr;
  // The ribbon's galleries of saved searches, of the result list's visible
  // columns and of its sort column (TQelRibbonCollectionActions); the search
  // box fills them.
  QAction* SavedSearchesCollectionAction = nullptr;
  QAction* VisibleColumnsCollectionAction = nullptr;
  QAction* SortColumnCollectionAction = nullptr;
};

// The items of a gallery, in menu order (its category sections left out);
// none for a missing gallery or one without a menu.
[[nodiscard]] std::vector<QAction*> GalleryItems(const QAction* pGallery);
[[nodiscard]] int GalleryItemTag(const QAction& pItem);

// The gallery's check and its items as the request and the labels read them.
[[nodiscard]] bool IsGalleryChecked(const QAction* pGallery);
[[nodiscard]] std::vector<TSearchBoxFileGroupItem> ReadGalleryItems(const QAction* pGallery);
// Sets the gallery's check and each item's check from the items of the same
// tag; items of other tags stay as they are.
void WriteGalleryChecks(QAction* pGallery, bool pChecked, const std::vector<TSearchBoxFileGroupItem>& pItems);

}  // namespace qel
