#include "core/logging/ErrorDialog.h"

#include <iostream>
#include <mutex>

#include "core/Object.h"
#include "core/logging/MessageManager.h"
#include "core/logging/SecretMask.h"

namespace qel {
namespace {

std::mutex gErrorDialogLock;
TErrorDialogHandler gErrorDialogHandler;

}  // namespace

void SetErrorDialogHandler(TErrorDialogHandler handler) {
  std::lock_guard lock(gErrorDialogLock);
  gErrorDialogHandler = std::move(handler);
}

std::string ErrorDialogText(const std::exception& error, std::string_view additionalMessage,
                            bool appendMessage) {
  std::string message = error.what();
  if (message.empty()) {
    const auto* object = dynamic_cast<const TObject*>(&error);
    message = object ? object->ClassName() : ShortTypeName(typeid(error));
  }
  if (additionalMessage.empty()) return message;
  return appendMessage ? message + "\n" + std::string(additionalMessage)
                       : std::string(additionalMessage) + "\n" + message;
}

void ShowErrorDialog(const std::exception& error, std::string_view additionalMessage, bool appendMessage) {
  TMessageManager::Write(additionalMessage, error);
  TErrorDialogHandler handler;
  {
    std::lock_guard lock(gErrorDialogLock);
    handler = gErrorDialogHandler;
  }
  if (handler) {
    handler(error, additionalMessage, appendMessage);
    return;
  }
  std::cerr << MaskSecrets(ErrorDialogText(error, additionalMessage, appendMessage)) << '\n';
}

}  // namespace qel
