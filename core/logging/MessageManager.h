#pragma once
// The program-wide message manager: hands every message to the registered
// handlers, in registration order, one message at a time.

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/logging/MessageHandler.h"
#include "core/text/Format.h"

namespace qel {

class IMessageManager : public virtual IInterface {
 public:
  virtual void ClearHandlers() = 0;
  virtual void DeregisterHandler(const std::shared_ptr<IMessageHandler>& handler) = 0;
  virtual void EnregisterHandler(std::shared_ptr<IMessageHandler> handler) = 0;
  // Both take effect on the main thread; called elsewhere they are queued there.
  virtual void OverwriteHandlersCategories(const TCategories& categories) = 0;
  virtual void OverwriteHandlersMessageLevel(TMessageLevel level) = 0;
  virtual void WriteToHandlers(std::string_view message, std::string_view exceptionText,
                               TMessageLevel level, std::string_view category) = 0;
};

class TMessageManager : public TInterfacedObject, public virtual IMessageManager {
 public:
  void ClearHandlers() override;
  void DeregisterHandler(const std::shared_ptr<IMessageHandler>& handler) override;
  void EnregisterHandler(std::shared_ptr<IMessageHandler> handler) override;
  void OverwriteHandlersCategories(const TCategories& categories) override;
  void OverwriteHandlersMessageLevel(TMessageLevel level) override;
  // Secrets (see SecretMask.h) are masked before any handler sees the message.
  void WriteToHandlers(std::string_view message, std::string_view exceptionText,
                       TMessageLevel level, std::string_view category) override;
  [[nodiscard]] bool HasHandlers() const noexcept { return fHandlerCount.load() > 0; }

  // The one instance. Never released, so a reference serves: every logged
  // message asks for it, and a copy would touch the shared count each time.
  static const std::shared_ptr<TMessageManager>& GetInstance();
  // Releases every handler; the program's last step before it ends.
  static void Finalize();

  static void Enregister(std::shared_ptr<IMessageHandler> handler);
  static void Deregister(const std::shared_ptr<IMessageHandler>& handler);
  static void Clear();
  static void OverwriteCategories(const TCategories& categories);
  static void OverwriteMessageLevel(TMessageLevel level);

  static void Write(std::string_view message, TMessageLevel level, std::string_view category = {});
  static void Write(std::string_view message, std::initializer_list<TFormatArg> parameters, TMessageLevel level,
                    std::string_view category = {});
  // At mlDebug; an empty message is replaced by the exception's message.
  static void Write(std::string_view message, const std::exception& exception,
                    std::string_view category = {});
  static void Write(std::string_view message, std::initializer_list<TFormatArg> parameters,
                    const std::exception& exception, std::string_view category = {});

  // The exception's class name, ": " and its message; empty for none.
  static std::string GetExceptionText(const std::exception* exception);

 private:
  std::recursive_mutex fWriteLock;
  std::vector<std::shared_ptr<IMessageHandler>> fHandlers;
  std::atomic<std::size_t> fHandlerCount{0};
};

}  // namespace qel
