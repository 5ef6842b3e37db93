#pragma once
// The slot through which menus are shown: the UI installs a tracker that
// pops a menu model up at a point, reports the entries the user rests on
// (for help texts) and answers the chosen identifier. Without a tracker
// (tests, console) nothing is chosen.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/Object.h"
#include "model/CommandMenu.h"
#include "options/global/OptionGeometry.h"
#include "shell/MenuItems.h"

namespace qel {

// Flags of TrackPopupMenu.
inline constexpr std::uint32_t TPM_RIGHTBUTTON = 0x0002;
inline constexpr std::uint32_t TPM_RETURNCMD = 0x0100;

// Called for each entry the pointer or the keyboard rests on.
using TMenuHoverFunc = std::function<void(const TQelMenuItem& entry)>;

class IMenuTracker : public virtual IInterface {
 public:
  // Shows the entries below menu at the screen point until the user chooses
  // one or closes the menu; answers the chosen entry's identifier, 0 when
  // none. Runs no click handler: the caller decides what a choice does.
  virtual std::uint32_t TrackPopupMenu(const TQelMenuItem& menu, TPoint point, std::uint32_t flags,
                                       const TMenuHoverFunc& onHover) = 0;
};

// Installs the UI's tracker (nullptr: nothing is chosen). Call once at
// start-up; a test installs its scripted tracker for a while.
void SetMenuTracker(std::shared_ptr<IMenuTracker> tracker);
[[nodiscard]] std::shared_ptr<IMenuTracker> GetMenuTracker();

// Shows the menu through the installed tracker. An answer that names no
// visible, enabled entry of the menu (a separator, a submenu, a greyed
// entry, an identifier of another menu) counts as no choice: 0.
std::uint32_t TrackPopupMenu(const TQelMenuItem& menu, TPoint point, std::uint32_t flags = TPM_RETURNCMD |
                                                                                            TPM_RIGHTBUTTON,
                             const TMenuHoverFunc& onHover = {});

// The program's menu shown through the tracker: answers the chosen item of
// pMenu, nullptr when none (its OnClick is not run). Fits
// SetCommandMenuHandler, so the program's menus and the shell's share one
// tracker.
const TCommandMenuItem* TrackCommandMenu(const TCommandMenu& menu, TPoint point);

}  // namespace qel
