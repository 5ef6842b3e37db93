#pragma once
// The logging facade that nearly all code calls: one static operation per
// level, in a plain, a formatted and (debug, error) an exception form. Every
// call reaches the one message manager and its registered handlers.

#include <exception>
#include <string>
#include <string_view>

#include "core/logging/MessageManager.h"
#include "core/text/Format.h"

namespace qel {

class TCommonMessageManager : public TMessageManager {
 public:
  using TMessageManager::Write;

  static void WriteDebug(std::string_view message, std::string_view category = {});
  static void WriteDebug(std::string_view message, std::initializer_list<TFormatArg> parameters,
                         std::string_view category = {});
  static void WriteDebug(const std::exception& exception, std::string_view category = {});
  static void WriteDebug(std::string_view message, const std::exception& exception,
                         std::string_view category = {});
  static void WriteDebug(std::string_view message, std::initializer_list<TFormatArg> parameters,
                         const std::exception& exception, std::string_view category = {});

  static void WriteDetail(std::string_view message, std::string_view category = {});
  static void WriteDetail(std::string_view message, std::initializer_list<TFormatArg> parameters,
                          std::string_view category = {});
  static void WriteInformation(std::string_view message, std::string_view category = {});
  static void WriteInformation(std::string_view message, std::initializer_list<TFormatArg> parameters,
                               std::string_view category = {});
  static void WriteWarning(std::string_view message, std::string_view category = {});
  static void WriteWarning(std::string_view message, std::initializer_list<TFormatArg> parameters,
                           std::string_view category = {});

  static void WriteError(std::string_view message, std::string_view category = {});
  static void WriteError(std::string_view message, std::initializer_list<TFormatArg> parameters,
                         std::string_view category = {});
  static void WriteError(const std::exception& exception, std::string_view category = {});
  static void WriteError(std::string_view message, const std::exception& exception,
                         std::string_view category = {});
  static void WriteError(std::string_view message, std::initializer_list<TFormatArg> parameters,
                         const std::exception& exception, std::string_view category = {});

  // At mlDebug: the exception's message, and the message given (also when empty).
  static void Write(const std::exception& exception, std::string_view category = {});
  static void Write(std::string_view message, const std::exception& exception,
                    std::string_view category = {});
  static void Write(std::string_view message, std::initializer_list<TFormatArg> parameters,
                    const std::exception& exception, std::string_view category = {});

  // The exception's class and message, where it was raised and the current call stack.
  static std::string GetExceptionText(const std::exception* exception);
};

}  // namespace qel
