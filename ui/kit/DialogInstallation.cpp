/*
 * Points the core's error and task dialog hooks at TDialog's static handlers, and empties both
 * hooks again on uninstalling.
 */
#include "ui/kit/DialogInstallation.h"

#include "core/logging/ErrorDialog.h"
#include "core/logging/TaskDialog.h"
#include "ui/kit/Dialogs.h"

namespace qel {

void InstallDialogs() {
  SetErrorDialogHandler(&TDialog::ShowErrorFromHandler);
  SetTaskDialogHandler(&TDialog::ShowTaskDialogFromHandler);
}

void UninstallDialogs() {
  SetErrorDialogHandler({});
  SetTaskDialogHandler({});
}

}  // namespace qel
