#include "model/UserDialogs.h"

#include <cstdint>
#include <utility>

#include "core/CommandLine.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "core/text/Format.h"

namespace qel {

namespace {

constinit TSlot<TInputQueryHandler> gInputQueryHandler;
constinit TSlot<TCredentialsDialogHandler> gCredentialsDialogHandler;

constexpr int kDeleteConfirmationYes = 6;
constexpr int kDeleteConfirmationNo = 7;

std::string DeleteConfirmationText(const THierarchicalObjects& pObjects, const bool pNoUndo) {
  if (pObjects.size() == 1 && pObjects.front()) {
    const std::string name = pObjects.front()->GetFullPath();
    return pNoUndo ? Format(Translate("Are you sure you want to permanently delete \"%s\"?"), {name})
                   : Format(Translate("Are you sure you want to move \"%s\" to the trash?"), {name});
  }
  const auto count = static_cast<std::int64_t>(pObjects.size());
  return pNoUndo ? Format(Translate("Are you sure you want to permanently delete these %d items?"), {count})
                 : Format(Translate("Are you sure you want to move these %d items to the trash?"), {count});
}

}  // namespace

void SetInputQueryHandler(TInputQueryHandler pHandler) { gInputQueryHandler.Install(std::move(pHandler)); }

std::optional<std::string> QueryString(const std::string& pCaption, const std::string& pPrompt,
                                       const std::string& pValue) {
  const TInputQueryHandler handler = gInputQueryHandler.Get();
  if (!handler) return std::nullopt;
  return handler(pCaption, pPrompt, pValue);
}

void SetCredentialsDialogHandler(TCredentialsDialogHandler pHandler) {
  gCredentialsDialogHandler.Install(std::move(pHandler));
}

bool ShowCredentialsDialog(const TCredentialsDialogKind pKind, TInputQuerySettings& pSettings) {
  const TCredentialsDialogHandler handler = gCredentialsDialogHandler.Get();
  return handler && handler(pKind, pSettings);
}

bool ShowDeleteConfirmation(const THierarchicalObjects& pObjects, const bool pNoUndo) {
  if (IsNoGui()) return true;
  TTaskDialogProperties dialog;
  dialog.MessageTitle = Translate("Confirm Delete Operation");
  dialog.MessageText = DeleteConfirmationText(pObjects, pNoUndo);
  dialog.IconType = pNoUndo ? TQelDialogIcon::diWarning : TQelDialogIcon::diQuestion;
  dialog.CustomButtons = {{Translate("&Yes"), {}, kDeleteConfirmationYes},
                          {Translate("&No"), {}, kDeleteConfirmationNo}};
  dialog.DefaultButton = kDeleteConfirmationNo;
  return ShowTaskDialog(dialog) == kDeleteConfirmationYes;
}

}  // namespace qel
