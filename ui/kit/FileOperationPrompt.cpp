/*
 * Puts the copy engine's two questions to the user as task dialogs and maps the returned button to
 * an answer. Both questions share one answer type, so skipping a failed item comes back as faNo.
 */
#include "ui/kit/FileOperationPrompt.h"

#include "core/Translate.h"
#include "core/logging/TaskDialog.h"

namespace qel {
namespace {

// Result code of the custom Skip button; it has to differ from the codes of the common buttons.
constexpr int kSkip = 100;

TFileOperationAnswer AskOverwrite(const std::string& pSource, const std::string& pTarget) {
  auto dialog = TTaskDialogProperties::Question(
      Translate("The destination already exists."),
      "\"" + pTarget + "\"\r\n\r\n" + Translate("Do you want to replace it with") + "\r\n\"" + pSource + "\"?");
  dialog.CustomButtons().Clear();
  dialog.CommonButtons = {TQelDialogButton::dbYes, TQelDialogButton::dbNo, TQelDialogButton::dbCancel};
  // No is the default, so confirming without a choice replaces nothing.
  dialog.DefaultButton = mrNo;
  switch (ShowTaskDialog(dialog)) {
    case mrYes: return TFileOperationAnswer::faYes;
    case mrNo: return TFileOperationAnswer::faNo;
    // Closing the dialog without a button also ends here and counts as Cancel.
    default: return TFileOperationAnswer::faCancel;
  }
}

TFileOperationAnswer ReportError(const std::string& pPath, const std::string& pMessage) {
  auto dialog = TTaskDialogProperties::Error(Translate("Error"), "\"" + pPath + "\"\r\n\r\n" + pMessage);
  dialog.CustomButtons().Clear();
  dialog.CustomButtons().Add(Translate("&Skip"), kSkip);
  dialog.CommonButtons = {TQelDialogButton::dbCancel};
  dialog.DefaultButton = kSkip;
  return ShowTaskDialog(dialog) == kSkip ? TFileOperationAnswer::faNo : TFileOperationAnswer::faCancel;
}

}  // namespace

TFileOperationPrompt TaskDialogFileOperationPrompt() { return {AskOverwrite, ReportError}; }

void InstallFileOperationPrompt() { SetFileOperationPrompt(TaskDialogFileOperationPrompt()); }

}  // namespace qel
