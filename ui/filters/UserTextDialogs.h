#pragma once
// Messages and questions that quote what the user typed or a file held (a
// group's name, a search's title, an extension). The kit refuses dialog
// texts that look like format placeholders, which guards the program's own
// texts; quoted user text may look like one ("%s off") and is shown as it is.

#include <string>

#include "core/logging/TaskDialog.h"

namespace qel {

// An information message with an OK button.
void ShowUserTextInformation(const std::string& pText);

// The properties' dialog, its texts shown as they are; the chosen button's
// modal result, or mrCancel when it was closed.
int ShowUserTextTaskDialog(TTaskDialogProperties& pProperties);

// The question with "Do not show again" (see TDialog::ShowDoNotAskAgainDialog);
// texts that the kit would refuse are asked without the box, and the
// answer is not remembered.
int ShowUserTextDoNotAskAgainDialog(TTaskDialogProperties& pProperties, const std::string& pUniqueId);

}  // namespace qel
