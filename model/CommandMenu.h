#pragma once
// A menu of commands as data: what a context menu shows, free of any widget
// toolkit. The user interface installs the handler that shows such a menu;
// until then (tests, console) nothing is chosen.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/ShellCommand.h"
#include "options/global/OptionGeometry.h"

namespace qel {

struct TCommandMenuItem {
  // With its accelerator mark ("Cop&y as Path"); empty for a separator.
  std::string Caption;
  bool IsSeparator = false;
  // Shown greyed out, not choosable.
  bool Enabled = true;
  // The command the item stands for, when it stands for one.
  std::optional<TShellCommand> Command;
  // Runs when the item is chosen; it may refer to the object that built the
  // menu, so it is called only while ShowCommandMenu runs.
  std::function<void()> OnClick;
  // A sub-menu.
  std::vector<TCommandMenuItem> Items;

  [[nodiscard]] static TCommandMenuItem Separator() {
    TCommandMenuItem separator;
    separator.IsSeparator = true;
    return separator;
  }
};

using TCommandMenu = std::vector<TCommandMenuItem>;
// The indexes from the top level down to one item of a menu; empty for none.
using TCommandMenuAnchor = std::vector<std::size_t>;

// Shows the menu at the screen point and answers the item the user chose (an
// item of pMenu), or nullptr.
using TCommandMenuHandler = std::function<const TCommandMenuItem*(const TCommandMenu& pMenu, TPoint pPoint)>;

// Installs the user interface's menu; an empty handler brings the default back.
void SetCommandMenuHandler(TCommandMenuHandler pHandler);

// Shows the menu, runs the chosen item's OnClick before returning, and
// answers that item (nullptr when nothing was chosen).
const TCommandMenuItem* ShowCommandMenu(const TCommandMenu& pMenu, TPoint pPoint);

// The level of the menu that holds the anchored item (the top level without
// anchor); EArgumentOutOfRangeException for an anchor that names no item.
[[nodiscard]] TCommandMenu& CommandMenuLevelOf(TCommandMenu& pMenu, const TCommandMenuAnchor& pAnchor);

}  // namespace qel
