// The item's navigator texts and its neighbours in the view.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QModelIndex>
#include <QtCore/QRect>
#include <QtWidgets/QAbstractItemView>

#include "shell/Paneview.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/CheckableListItem.h"
#include "shell/controls/ShellListModel.h"

namespace qel {
namespace {

// Every state asked for must hold, so an empty set accepts any item. Selection and focus are known
// by row but the drop target by address, hence both the item and its index are passed.
bool ItemsHasStates(const TQelBaseShellListView& view, const TQelCheckableListItem& item, int index,
                    TItemStates states) {
  if (states.Contains(TItemState::isSelected) && !view.IsItemSelected(index)) return false;
  if (states.Contains(TItemState::isFocused) && view.FocusedIndex() != index) return false;
  if (states.Contains(TItemState::isDropHilited) && view.DropItem() != &item) return false;
  // Nothing is cut or being activated in these lists.
  return !states.Contains(TItemState::isCut) && !states.Contains(TItemState::isActivating);
}

// How far the candidate lies in the direction from the origin: the distance
// along the direction, then across it; none when it does not lie that way
// (it must share the origin's row for left and right, its column for up and down).
bool ItemsDistance(const QRect& origin, const QRect& candidate, TSearchDirection direction, long long& along,
                   long long& across) {
  const QPoint from = origin.center();
  const QPoint to = candidate.center();
  // The edges of a QRect are inclusive, so touching is not sharing: rows 0 to 19 and 20 to 39 fail
  // here because 20 <= 19 is false.
  const bool sameRow = candidate.top() <= origin.bottom() && candidate.bottom() >= origin.top();
  const bool sameColumn = candidate.left() <= origin.right() && candidate.right() >= origin.left();
  switch (direction) {
    case TSearchDirection::sdLeft:
      // The comparison of the centres is strict, so an item exactly above or below lies neither
      // left nor right, and the distance along is at least 1.
      if (!sameRow || to.x() >= from.x()) return false;
      along = from.x() - to.x();
      break;
    case TSearchDirection::sdRight:
      if (!sameRow || to.x() <= from.x()) return false;
      along = to.x() - from.x();
      break;
    case TSearchDirection::sdAbove:
      if (!sameColumn || to.y() >= from.y()) return false;
      along = from.y() - to.y();
      break;
    case TSearchDirection::sdBelow:
      if (!sameColumn || to.y() <= from.y()) return false;
      along = to.y() - from.y();
      break;
    // Has no geometry; GetNextItem handles it by list order before it measures anything.
    case TSearchDirection::sdAll:
      return false;
  }
  const bool horizontal = direction == TSearchDirection::sdLeft || direction == TSearchDirection::sdRight;
  // Widened before subtracting, so the difference cannot overflow int. From a centre at (50, 50)
  // to one at (150, 56) on the right, along is 100 and across is 6.
  across = std::llabs(horizontal ? static_cast<long long>(to.y()) - from.y() : static_cast<long long>(to.x()) - from.x());
  return true;
}

}  // namespace

void TQelCheckableListItem::AddColumnText(TPaneview& browser, int shellIndex, int position) {
  std::string text = browser.GetColumnText(shellIndex, false);
  // The sign is tested before the cast, as a negative position would turn into a huge unsigned
  // one. With two sub-items the positions -1, 2 and 7 all give index 2, which appends.
  const bool within = position >= 0 && static_cast<std::size_t>(position) < fSubItems.size();
  const std::size_t index = within ? static_cast<std::size_t>(position) : fSubItems.size();
  fSubItems.insert(fSubItems.begin() + static_cast<std::ptrdiff_t>(index), std::move(text));
  // The raw values keep one element per sub-item, at the same places.
  if (fVariantColumnTexts.size() < index) fVariantColumnTexts.resize(index);
  // The resize above guarantees at least index elements, so the insertion point exists. The empty
  // value moves later values along with their texts: a value at 1 goes to 2 when a text is
  // inserted at 0.
  fVariantColumnTexts.insert(fVariantColumnTexts.begin() + static_cast<std::ptrdiff_t>(index), TVariant());
  Invalidate();
}

// For sdAll the next match in list order counts, without wrapping round. The other directions take
// the item whose centre is nearest along the direction, and the offset across decides only between
// equal distances. Null is returned without a view, for an item not in its list, or when nothing
// matches.
TQelCheckableListItem* TQelCheckableListItem::GetNextItem(TSearchDirection direction, TItemStates states) const {
  if (fListView == nullptr) return nullptr;
  const TQelBaseShellListView& view = *fListView;
  const int own = Index();
  if (own < 0) return nullptr;
  if (direction == TSearchDirection::sdAll) {
    for (int i = own + 1; i < view.ItemCount(); ++i)
      if (ItemsHasStates(view, view.Item(i), i, states)) return &view.Item(i);
    return nullptr;
  }
  const QAbstractItemView& shown = view.CurrentView();
  const QAbstractItemModel& model = view.Model();
  const QRect origin = shown.visualRect(model.index(own, 0));
  // Without a place in the current view there is nothing to measure from.
  if (!origin.isValid()) return nullptr;
  TQelCheckableListItem* best = nullptr;
  long long bestAlong = std::numeric_limits<long long>::max();
  long long bestAcross = bestAlong;
  for (int i = 0; i < view.ItemCount(); ++i) {
    if (i == own) continue;
    const QRect rect = shown.visualRect(model.index(i, 0));
    long long along = 0;
    long long across = 0;
    if (!rect.isValid() || !ItemsDistance(origin, rect, direction, along, across)) continue;
    // An equal distance both ways does not replace the earlier find, so the lower index wins a
    // tie.
    if (along > bestAlong || (along == bestAlong && across >= bestAcross)) continue;
    // Tested before the item is recorded as best, so a nearer item without the wanted states does
    // not hide a farther one that has them.
    if (!ItemsHasStates(view, view.Item(i), i, states)) continue;
    best = &view.Item(i);
    bestAlong = along;
    bestAcross = across;
  }
  return best;
}

void TQelBaseShellListView::ResetItems() {
  for (int i = 0; i < ItemCount(); ++i) Item(i).ResetItem();
}

IQelShellHistory& TQelBaseShellListView::History() const {
  // The linked component's history takes precedence; without a link fOwnHistory is dereferenced,
  // so it must be set whenever fShellLink is null.
  if (fShellLink != nullptr) return *fShellLink;
  return *fOwnHistory;
}

void TQelBaseShellListView::SetDetails(bool value) {
  if (fDetails == value) return;
  fDetails = value;
  FullRefresh();
}

}  // namespace qel
