/*
 * Shows a menu through an installed handler, runs the chosen item's action, and finds the menu
 * level an anchor points into.
 */
#include "model/CommandMenu.h"

#include <utility>

#include "core/Exceptions.h"
#include "core/Slot.h"

namespace qel {

namespace {

constinit TSlot<TCommandMenuHandler> gCommandMenuHandler;

}  // namespace

void SetCommandMenuHandler(TCommandMenuHandler pHandler) { gCommandMenuHandler.Install(std::move(pHandler)); }

const TCommandMenuItem* ShowCommandMenu(const TCommandMenu& pMenu, const TPoint pPoint) {
  const TCommandMenuHandler handler = gCommandMenuHandler.Get();
  // Without a user interface nobody can choose.
  const TCommandMenuItem* chosen = handler ? handler(pMenu, pPoint) : nullptr;
  // An item without an action is still returned as chosen.
  if (chosen && chosen->OnClick) chosen->OnClick();
  return chosen;
}

TCommandMenu& CommandMenuLevelOf(TCommandMenu& pMenu, const TCommandMenuAnchor& pAnchor) {
  TCommandMenu* level = &pMenu;
  for (std::size_t depth = 0; depth < pAnchor.size(); ++depth) {
    // The last index is checked but not entered: {2, 0} gives the Items of item 2, and an empty
    // anchor gives pMenu itself.
    if (pAnchor[depth] >= level->size()) throw EArgumentOutOfRangeException("The menu anchor names no item");
    if (depth + 1 < pAnchor.size()) level = &(*level)[pAnchor[depth]].Items;
  }
  return *level;
}

}  // namespace qel
