#include "shell/ShellCommandInvocation.h"

#include "core/ShellErrors.h"
#include "shell/MenuItems.h"

namespace qel {

void FillInvokeCommandInfo(TCMInvokeCommandInfo& info, const TShellCommand& command) {
  info = TCMInvokeCommandInfo{};
  info.Mask = CMIC_MASK_UNICODE | CMIC_MASK_ASYNCOK;
  // The Shift key makes the handler destroy instead of moving to the trash.
  // A permanent delete asks for it as well: without it, it would quietly
  // become an undoable one.
  if (command.In({TShellAction::saDelete, TShellAction::saDeleteNoUndo}) &&
      !command.OperationOptions.Contains(TOperationOption::soAllowUndo))
    info.Mask |= CMIC_MASK_SHIFT_DOWN;
  info.Window = 0;
  info.Verb = command.ToCommand();
  info.Show = SW_SHOWNORMAL;
}

void FillDefaultInvokeCommandInfo(TCMInvokeCommandInfo& info) {
  FillInvokeCommandInfo(info, TShellCommand(TShellAction::saDefault));
}

void InvokeContextMenuCommand(const TCMInvokeCommandInfo& info, IContextMenu& contextMenu) {
  CheckShellResult(contextMenu.InvokeCommand(info));
}

void InvokeContextMenuVerb(TCMInvokeCommandInfo& info, IContextMenu& contextMenu, const TShellCommand& command) {
  TQelMenuItem menu;
  CheckShellResult(contextMenu.QueryContextMenu(menu, 0, 1, 0x7FFF, CMF_OPTIMIZEFORINVOKE));
  FillInvokeCommandInfo(info, command);
  if (command.OperationOptions.Contains(TOperationOption::soSilent)) info.Mask |= CMIC_MASK_FLAG_NO_UI;
  if (!command.Destination.empty() && command.In({TShellAction::saDefault, TShellAction::saOpen}))
    info.Directory = command.Destination;
  InvokeContextMenuCommand(info, contextMenu);
}

}  // namespace qel
