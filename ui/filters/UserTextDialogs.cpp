/*
 * Passes messages on to TDialog; ShowUserTextTaskDialog is the common route for the information
 * message and for questions with placeholder-like text.
 */
#include "ui/filters/UserTextDialogs.h"

#include "core/text/StringUtils.h"
#include "ui/kit/Dialogs.h"

namespace qel {

void ShowUserTextInformation(const std::string& pText) {
  TTaskDialogProperties properties = TTaskDialogProperties::Information({}, pText);
  properties.CommonButtons = {TQelDialogButton::dbOk};
  properties.DefaultButton = mrOk;
  (void)ShowUserTextTaskDialog(properties);
}

int ShowUserTextTaskDialog(TTaskDialogProperties& pProperties) {
  return TDialog::ShowTaskDialogFromHandler(pProperties);
}

int ShowUserTextDoNotAskAgainDialog(TTaskDialogProperties& pProperties, const std::string& pUniqueId) {
  // Either text alone decides: with "%s off" in the title only, the plain dialog is used and
  // pUniqueId plays no part.
  if (ContainsFormatSpecifier(pProperties.MessageText) || ContainsFormatSpecifier(pProperties.MessageTitle))
    return ShowUserTextTaskDialog(pProperties);
  return TDialog::ShowDoNotAskAgainDialog(pProperties, pUniqueId);
}

}  // namespace qel
