#pragma once
// Runs a TShellCommand through a context menu handler: fills the invocation
// from the command (the Shift key for a delete that must not be undone, no
// UI for a silent one, the working folder for what opens) and asks the
// handler for its entries first, as handlers expect.

#include "model/ShellCommand.h"
#include "shell/ContextMenu.h"

namespace qel {

// A fresh invocation of the command's verb: CMIC_MASK_UNICODE and
// CMIC_MASK_ASYNCOK, CMIC_MASK_SHIFT_DOWN for a saDelete or
// saDeleteNoUndo without soAllowUndo, no window, SW_SHOWNORMAL. A command without a verb leaves the
// verb empty, which no handler runs (never "the first entry").
void FillInvokeCommandInfo(TCMInvokeCommandInfo& info, const TShellCommand& command);
// The invocation of saDefault.
void FillDefaultInvokeCommandInfo(TCMInvokeCommandInfo& info);
// Raises EPaneviewError when the handler answers a failure.
void InvokeContextMenuCommand(const TCMInvokeCommandInfo& info, IContextMenu& contextMenu);
// Lets the handler fill a menu (CMF_OPTIMIZEFORINVOKE, identifiers 1 to
// 0x7FFF), fills info from the command, adds CMIC_MASK_FLAG_NO_UI for
// soSilent and the destination as working folder for saDefault and saOpen,
// then invokes. Raises EPaneviewError when either step fails.
void InvokeContextMenuVerb(TCMInvokeCommandInfo& info, IContextMenu& contextMenu, const TShellCommand& command);

}  // namespace qel
