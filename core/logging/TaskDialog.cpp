#include "core/logging/TaskDialog.h"

#include <utility>

#include "core/Slot.h"

#include "core/logging/MessageManager.h"

namespace qel {
namespace {

constinit TSlot<TTaskDialogHandler> gTaskDialogHandler;

}  // namespace

void SetTaskDialogHandler(TTaskDialogHandler handler) {
  gTaskDialogHandler.Install(std::move(handler));
}

int ShowTaskDialog(const TTaskDialogProperties& properties) {
  TTaskDialogProperties dialog = properties;
  return ShowTaskDialog(dialog);
}

int ShowTaskDialog(TTaskDialogProperties& properties) {
  const TTaskDialogHandler handler = gTaskDialogHandler.Get();
  if (handler) return handler(properties);
  // Nobody can choose: the caller goes on as after a dialog closed unanswered.
  TMessageManager::Write("Task dialog not shown, answered as closed: " + properties.MessageTitle +
                             (properties.MessageTitle.empty() || properties.MessageText.empty() ? "" : " - ") +
                             properties.MessageText,
                         TMessageLevel::mlInformation);
  return kTaskDialogClosed;
}

}  // namespace qel
