/*
 * Hands each message to the registered handlers of one shared instance, which the static functions
 * forward to. The Write overloads prepare the message and exception text; WriteToHandlers masks
 * both and calls the handlers under fWriteLock. fHandlerCount mirrors the size of fHandlers so
 * that HasHandlers can answer without the lock, which means every change to the list must update
 * the count too. Changes to all handlers' settings are carried out on the main thread.
 */
#include "core/logging/MessageManager.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/SecretMask.h"

namespace qel {

void TMessageManager::ClearHandlers() {
  std::lock_guard lock(fWriteLock);
  fHandlers.clear();
  fHandlerCount = 0;
}

void TMessageManager::DeregisterHandler(const std::shared_ptr<IMessageHandler>& handler) {
  std::lock_guard lock(fWriteLock);
  // Removes the first match only, so a handler registered twice needs two calls; an unknown one
  // changes nothing.
  if (const auto found = std::ranges::find(fHandlers, handler); found != fHandlers.end())
    fHandlers.erase(found);
  fHandlerCount = fHandlers.size();
}

void TMessageManager::EnregisterHandler(std::shared_ptr<IMessageHandler> handler) {
  // Null is refused here because WriteToHandlers calls every entry unchecked.
  if (!handler) throw EArgumentNilException("pLogger");
  std::lock_guard lock(fWriteLock);
  fHandlers.push_back(std::move(handler));
  fHandlerCount = fHandlers.size();
}

void TMessageManager::OverwriteHandlersCategories(const TCategories& categories) {
  if (!IsMainThread()) {
    // The list is captured by value, since the caller's own may be gone by the time the main
    // thread runs this.
    QueueToMainThread([categories] { GetInstance()->OverwriteHandlersCategories(categories); });
    return;
  }
  std::vector<std::shared_ptr<IMessageHandler>> handlers;
  {
    // Copying the list lets the setters run without fWriteLock; the shared pointers keep a handler
    // alive even if it is deregistered meanwhile.
    std::lock_guard lock(fWriteLock);
    handlers = fHandlers;
  }
  for (const auto& handler : handlers) handler->SetCategories(categories);
}

void TMessageManager::OverwriteHandlersMessageLevel(TMessageLevel level) {
  if (!IsMainThread()) {
    QueueToMainThread([level] { GetInstance()->OverwriteHandlersMessageLevel(level); });
    return;
  }
  std::vector<std::shared_ptr<IMessageHandler>> handlers;
  {
    std::lock_guard lock(fWriteLock);
    handlers = fHandlers;
  }
  for (const auto& handler : handlers) handler->SetMessageLevel(level);
}

void TMessageManager::WriteToHandlers(std::string_view message, std::string_view exceptionText,
                                      TMessageLevel level, std::string_view category) {
  // Only a shortcut without the lock: if the last handler leaves right after it, the loop below
  // simply finds an empty list.
  if (!HasHandlers()) return;
  // Masking happens before the lock is taken, so only the delivery itself is serialised.
  const std::string maskedMessage = MaskSecrets(message);
  const std::string maskedException = MaskSecrets(exceptionText);
  std::lock_guard lock(fWriteLock);
  // The lock is recursive, so a handler may log from its own Write on this thread. It must not
  // register or deregister there, as that would invalidate this loop's iterators.
  for (const auto& handler : fHandlers) handler->Write(maskedMessage, maskedException, level, category);
}

const std::shared_ptr<TMessageManager>& TMessageManager::GetInstance() {
  // Never destroyed, so that code running during shutdown can still log.
  static const auto* instance = new std::shared_ptr<TMessageManager>(New<TMessageManager>());
  return *instance;
}

// The instance itself stays, so later writes find no handlers and return.
void TMessageManager::Finalize() { GetInstance()->ClearHandlers(); }

void TMessageManager::Enregister(std::shared_ptr<IMessageHandler> handler) {
  GetInstance()->EnregisterHandler(std::move(handler));
}

void TMessageManager::Deregister(const std::shared_ptr<IMessageHandler>& handler) {
  GetInstance()->DeregisterHandler(handler);
}

void TMessageManager::Clear() { GetInstance()->ClearHandlers(); }

void TMessageManager::OverwriteCategories(const TCategories& categories) {
  GetInstance()->OverwriteHandlersCategories(categories);
}

void TMessageManager::OverwriteMessageLevel(TMessageLevel level) {
  GetInstance()->OverwriteHandlersMessageLevel(level);
}

void TMessageManager::Write(std::string_view message, TMessageLevel level, std::string_view category) {
  GetInstance()->WriteToHandlers(message, {}, level, category);
}

void TMessageManager::Write(std::string_view message, std::initializer_list<TFormatArg> parameters,
                            TMessageLevel level, std::string_view category) {
  const auto& instance = GetInstance();
  // Checked before Format, so a message nobody listens to costs no formatting.
  if (!instance->HasHandlers()) return;
  instance->WriteToHandlers(Format(message, parameters), {}, level, category);
}

void TMessageManager::Write(std::string_view message, const std::exception& exception,
                            std::string_view category) {
  const auto& instance = GetInstance();
  if (!instance->HasHandlers()) return;
  // An empty message would make FormatMessage return the bare exception text, without date or
  // level; the exception's own message takes its place.
  const std::string text = message.empty() ? std::string(exception.what()) : std::string(message);
  instance->WriteToHandlers(text, GetExceptionText(&exception), TMessageLevel::mlDebug, category);
}

void TMessageManager::Write(std::string_view message, std::initializer_list<TFormatArg> parameters,
                            const std::exception& exception, std::string_view category) {
  const auto& instance = GetInstance();
  if (!instance->HasHandlers()) return;
  instance->WriteToHandlers(Format(message, parameters), GetExceptionText(&exception),
                            TMessageLevel::mlDebug, category);
}

std::string TMessageManager::GetExceptionText(const std::exception* exception) {
  if (!exception) return {};
  // TObject descendants name themselves; for other exceptions typeid gives the dynamic type, as in
  // "runtime_error: disk full".
  const auto* object = dynamic_cast<const TObject*>(exception);
  std::string text = (object ? object->ClassName() : ShortTypeName(typeid(*exception))) + ": " +
                     exception->what();
  // Adds the numeric code: "X: failed" with code 5 becomes "X: failed Error Code: 5" when the
  // label is left untranslated.
  if (const auto* oleError = dynamic_cast<const EOleSysError*>(exception))
    text = Format("%s %s: %d", {text, Translate("Error Code"), oleError->ErrorCode()});
  return text;
}

}  // namespace qel
