#include "core/logging/TaskDialog.h"

#include <mutex>

#include "core/logging/MessageManager.h"

namespace qel {
namespace {

std::mutex gTaskDialogLock;
TTaskDialogHandler gTaskDialogHandler;

}  // namespace

void SetTaskDialogHandler(TTaskDialogHandler handler) {
  const std::lock_guard lock(gTaskDialogLock);
  gTaskDialogHandler = std::move(handler);
}

int ShowTaskDialog(const TTaskDialogProperties& properties) {
  TTaskDialogHandler handler;
  {
    const std::lock_guard lock(gTaskDialogLock);
    handler = gTaskDialogHandler;
  }
  if (handler) return handler(properties);
  // Nobody can choose: the caller goes on as after a dialog closed unanswered.
  TMessageManager::Write("Task dialog not shown, answered as closed: " + properties.MessageTitle +
                             (properties.MessageTitle.empty() || properties.MessageText.empty() ? "" : " - ") +
                             properties.MessageText,
                         TMessageLevel::mlInformation);
  return kTaskDialogClosed;
}

}  // namespace qel
