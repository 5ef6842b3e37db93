#pragma once
// What the file list's commands, clipboard and drag and drop share with the
// other shell controls: the drop effects a drag offers for a copy mode.

#include "model/DragData.h"
#include "model/ShellCommand.h"
#include "shell/DropEffects.h"
#include "shell/MenuItems.h"
#include "shell/ShellControlTypes.h"

namespace qel {

// The effects a drag offers (or a drop accepts): the one effect the mode
// names (deNone: nothing), and for deDefault every effect the allowed set
// permits.
[[nodiscard]] DROPEFFECT EffectiveDropEffects(TQelDropEffect mode, TQelDropEffects allowed) noexcept;

}  // namespace qel
