#pragma once
// The menu tracker of the user interface: shows a menu model as a QMenu at
// a screen point, reports the entries the user rests on and answers the
// chosen identifier.

#include <cstdint>
#include <functional>

#include <QtCore/QString>

#include "core/Core.h"
#include "core/Object.h"
#include "shell/MenuTracker.h"

class QMenu;

namespace qel {

class TQMenuTracker final : public TInterfacedObject, public virtual IMenuTracker {
 public:
  // Shows the menu until the user chooses or closes it (GUI thread only;
  // elsewhere nothing is chosen).
  std::uint32_t TrackPopupMenu(const TQelMenuItem& menu, TPoint point, std::uint32_t flags,
                               const TMenuHoverFunc& onHover) override;

  // Called with the filled menu right before it is shown.
  std::function<void(QMenu& menu)> OnMenuShowing;
};

// The entries below menu appended to target: captions with their "&"
// accelerators, control characters shown as their pictures, images, greyed
// and checked entries, the default entry in bold, separators and submenus;
// hidden entries are left out. Each action carries its identifier as data,
// and resting on it reports the entry to onHover.
void FillQMenu(QMenu& target, const TQelMenuItem& menu, const TMenuHoverFunc& onHover);
// A caption as the menu shows it: control characters (a newline in a file
// name) become their visible pictures, invalid UTF-8 the replacement mark.
[[nodiscard]] QString QMenuCaption(const std::string& caption);

// Installs the QMenu tracker for every menu of the program, Qt's busy
// cursor while the shell layer builds menus and runs commands, and the
// keyboard's Shift state for extended menu verbs. Call once at start-up,
// after the application object exists.
void InstallQMenuTracker();

}  // namespace qel
