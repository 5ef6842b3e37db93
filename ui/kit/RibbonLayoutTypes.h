#pragma once
// The description a ribbon is built from: tabs hold groups, groups hold
// controls; every control names the action (by object name) it shows.

#include <cstdint>
#include <vector>

#include <QtCore/QString>

namespace qel {

enum class TRibbonControlKind {
  Button,       // runs the action
  Toggle,       // shows and inverts the action's checked state
  SplitButton,  // a button part (Part) and a menu (Items)
  DropDown,     // a button whose click opens the menu (Items, else the action's own menu)
  Gallery,      // a button that opens the action's menu of checkable items
  DateRow,      // a check box (Name) and a button (Part) in one row
  MenuHeader,   // inside a menu: a section headed by the action's caption
};

enum class TRibbonControlSize { Large, Small };

struct TRibbonControl {
  QString Name;
  TRibbonControlKind Kind = TRibbonControlKind::Button;
  TRibbonControlSize Size = TRibbonControlSize::Small;
  // The button part of a split button, the button of a date row.
  QString Part;
  // The menu of a split button or drop-down, in order; headers start sections.
  std::vector<TRibbonControl> Items;
};

// Bit n of an application-mode mask stands for mode n; mode 0 (bit 1) is
// always on.
inline constexpr std::uint32_t kRibbonModeAlways = 0x1U;

struct TRibbonGroup {
  QString Name;
  std::uint32_t Modes = kRibbonModeAlways;
  std::vector<TRibbonControl> Controls;
};

struct TRibbonTab {
  QString Name;
  std::vector<TRibbonGroup> Groups;
};

struct TRibbonLayout {
  std::vector<TRibbonTab> Tabs;
  // The application menu at the left of the tab row, in its order.
  std::vector<TRibbonControl> ApplicationMenu;
  // The help button at the right of the tab row.
  QString HelpAction;
};

// Whether a group of the given mode mask shows under the ribbon's modes.
[[nodiscard]] constexpr bool RibbonGroupShown(std::uint32_t groupModes, std::uint32_t applicationModes) noexcept {
  return (groupModes & applicationModes) != 0;
}

}  // namespace qel
