/*
 * Shows menu models through the one installed tracker and checks its answer: an identifier counts
 * only if it leads to an entry the user could have chosen. The program's menus take the same path,
 * converted to a temporary model first and mapped back from identifier to item afterwards.
 */
#include "shell/MenuTracker.h"

#include <map>
#include <utility>

#include "core/Slot.h"

namespace qel {

namespace {

constinit TSlot<std::shared_ptr<IMenuTracker>> gMenuTracker;

// Climbs to the root, whose own flags are not looked at, so a greyed or hidden submenu also rules
// out what lies below it.
bool MenuTrackerChoosable(const TQelMenuItem& entry) {
  for (const TQelMenuItem* level = &entry; level->Parent(); level = level->Parent())
    if (!level->Visible || !level->Enabled) return false;
  return !entry.Separator && entry.Count() == 0;
}

// The model and the program's menu have the same shape: pair each entry
// with identifier with the item it was made of.
void MenuTrackerMapIds(const TQelMenuItem& model, const TCommandMenu& menu,
                       std::map<std::uint32_t, const TCommandMenuItem*>& items) {
  for (std::size_t index = 0; index < model.Count() && index < menu.size(); ++index) {
    if (model[index].Id != 0) items[model[index].Id] = &menu[index];
    MenuTrackerMapIds(model[index], menu[index].Items, items);
  }
}

}  // namespace

void SetMenuTracker(std::shared_ptr<IMenuTracker> tracker) { gMenuTracker.Install(std::move(tracker)); }

std::shared_ptr<IMenuTracker> GetMenuTracker() { return gMenuTracker.Get(); }

std::uint32_t TrackPopupMenu(const TQelMenuItem& menu, const TPoint point, const std::uint32_t flags,
                             const TMenuHoverFunc& onHover) {
  // The local copy keeps the tracker alive during the call even if another is installed meanwhile.
  const std::shared_ptr<IMenuTracker> tracker = GetMenuTracker();
  if (!tracker) return 0;
  const std::uint32_t id = tracker->TrackPopupMenu(menu, point, flags, onHover ? onHover : [](const TQelMenuItem&) {});
  const TQelMenuItem* chosen = FindMenuItemById(menu, id);
  return chosen && MenuTrackerChoosable(*chosen) ? id : 0;
}

const TCommandMenuItem* TrackCommandMenu(const TCommandMenu& menu, const TPoint point) {
  TQelMenuItem model;
  AddCommandMenuItems(menu, model);
  std::map<std::uint32_t, const TCommandMenuItem*> items;
  MenuTrackerMapIds(model, menu, items);
  // No choice is 0, which the map never holds because entries without identifier are skipped, so
  // it ends as nullptr.
  const auto found = items.find(TrackPopupMenu(model, point));
  return found == items.end() ? nullptr : found->second;
}

}  // namespace qel
