/*
 * Turns the static log calls into deliveries to the handlers of the one message manager. The
 * public overloads only choose a level and a form; the file-local helpers check for handlers,
 * build the message and any exception text, and pass both on through Deliver. Without handlers a
 * call ends before any formatting or stack trace. GetExceptionText makes the text that accompanies
 * an exception and can also be called by itself.
 */
#include "core/logging/CommonMessageManager.h"

#include "core/Exceptions.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

// No level is passed, so a message that is later dropped because of its level has still been
// formatted.
bool Active() { return TMessageManager::GetInstance()->HasHandlers(); }

void Deliver(std::string_view message, std::string_view exceptionText, TMessageLevel level,
             std::string_view category) {
  TMessageManager::GetInstance()->WriteToHandlers(message, exceptionText, level, category);
}

// Messages and exception texts are only built when some handler may take them.
void WritePlain(std::string_view message, TMessageLevel level, std::string_view category) {
  if (Active()) Deliver(message, {}, level, category);
}

void WriteFormatted(std::string_view message, std::initializer_list<TFormatArg> parameters, TMessageLevel level,
                    std::string_view category) {
  // The formatted text is a temporary that lives until Deliver returns. A view of it is dead after
  // that, so text that is kept longer has to be copied.
  if (Active()) Deliver(Format(message, parameters), {}, level, category);
}

// An empty message is replaced by exception.what() only when the flag is set: for an exception
// saying "write failed", true delivers "write failed" and false delivers "". Other messages go out
// unchanged either way.
void WriteWithException(std::string_view message, bool fallBackToExceptionMessage,
                        const std::exception& exception, TMessageLevel level,
                        std::string_view category) {
  if (!Active()) return;
  const std::string text =
      message.empty() && fallBackToExceptionMessage ? std::string(exception.what()) : std::string(message);
  // The exception text is built on the calling thread before delivery starts, so its call stack is
  // that of the code that logs.
  Deliver(text, TCommonMessageManager::GetExceptionText(&exception), level, category);
}

}  // namespace

// For an EOSError saying "disk gone" the text starts "EOSError: disk gone \r\n"; the blank before
// the line break is part of the format. A null pointer is allowed: the cast below yields null for
// it, both exception parts are skipped, and a line break with the trimmed stack text remains.
std::string TCommonMessageManager::GetExceptionText(const std::exception* exception) {
  // Errors of the .NET bridge carry their own description; there is no such
  // bridge here, so nothing is recorded for them.
  if (dynamic_cast<const EOleException*>(exception)) return {};
  std::string text;
  if (exception) {
    // A cross-cast, since std::exception itself is no TObject: it succeeds for exceptions that
    // derive from both. The others are named through typeid, which is given the dereferenced
    // object and so yields the thrown type, not std::exception.
    const auto* object = dynamic_cast<const TObject*>(exception);
    text = object ? object->ClassName() : ShortTypeName(typeid(*exception));
    text.append(": ").append(exception->what()).append(" ");
  }
  text.append("\r\n").append(Trim(TExceptionLogUtils::GetExceptionStackTrace(exception, 1, 1)));
  if (exception) text.append(" ").append(TExceptionLogUtils::GetThreadStackTrace());
  return text;
}

void TCommonMessageManager::WriteDebug(std::string_view message, std::string_view category) {
  WritePlain(message, TMessageLevel::mlDebug, category);
}
void TCommonMessageManager::WriteDebug(std::string_view message, std::initializer_list<TFormatArg> parameters,
                                       std::string_view category) {
  WriteFormatted(message, parameters, TMessageLevel::mlDebug, category);
}
void TCommonMessageManager::WriteDebug(const std::exception& exception, std::string_view category) {
  WriteWithException({}, true, exception, TMessageLevel::mlDebug, category);
}
void TCommonMessageManager::WriteDebug(std::string_view message, const std::exception& exception,
                                       std::string_view category) {
  WriteWithException(message, true, exception, TMessageLevel::mlDebug, category);
}
void TCommonMessageManager::WriteDebug(std::string_view message, std::initializer_list<TFormatArg> parameters,
                                       const std::exception& exception, std::string_view category) {
  // Format runs before WriteWithException is entered, so the check in there would come too late to
  // spare the formatting. The fallback is off: a format that yields an empty text is delivered
  // empty, unlike in the unformatted overload.
  if (Active()) WriteWithException(Format(message, parameters), false, exception, TMessageLevel::mlDebug, category);
}

void TCommonMessageManager::WriteDetail(std::string_view message, std::string_view category) {
  WritePlain(message, TMessageLevel::mlDetail, category);
}
void TCommonMessageManager::WriteDetail(std::string_view message, std::initializer_list<TFormatArg> parameters,
                                        std::string_view category) {
  WriteFormatted(message, parameters, TMessageLevel::mlDetail, category);
}
void TCommonMessageManager::WriteInformation(std::string_view message, std::string_view category) {
  WritePlain(message, TMessageLevel::mlInformation, category);
}
void TCommonMessageManager::WriteInformation(std::string_view message, std::initializer_list<TFormatArg> parameters,
                                             std::string_view category) {
  WriteFormatted(message, parameters, TMessageLevel::mlInformation, category);
}
void TCommonMessageManager::WriteWarning(std::string_view message, std::string_view category) {
  WritePlain(message, TMessageLevel::mlWarning, category);
}
void TCommonMessageManager::WriteWarning(std::string_view message, std::initializer_list<TFormatArg> parameters,
                                         std::string_view category) {
  WriteFormatted(message, parameters, TMessageLevel::mlWarning, category);
}

void TCommonMessageManager::WriteError(std::string_view message, std::string_view category) {
  WritePlain(message, TMessageLevel::mlError, category);
}
void TCommonMessageManager::WriteError(std::string_view message, std::initializer_list<TFormatArg> parameters,
                                       std::string_view category) {
  WriteFormatted(message, parameters, TMessageLevel::mlError, category);
}
void TCommonMessageManager::WriteError(const std::exception& exception, std::string_view category) {
  WriteWithException({}, true, exception, TMessageLevel::mlError, category);
}
void TCommonMessageManager::WriteError(std::string_view message, const std::exception& exception,
                                       std::string_view category) {
  WriteWithException(message, true, exception, TMessageLevel::mlError, category);
}
void TCommonMessageManager::WriteError(std::string_view message, std::initializer_list<TFormatArg> parameters,
                                       const std::exception& exception, std::string_view category) {
  if (Active()) WriteWithException(Format(message, parameters), false, exception, TMessageLevel::mlError, category);
}

void TCommonMessageManager::Write(const std::exception& exception, std::string_view category) {
  WriteWithException({}, true, exception, TMessageLevel::mlDebug, category);
}
void TCommonMessageManager::Write(std::string_view message, const std::exception& exception,
                                  std::string_view category) {
  // Unlike WriteDebug with the same arguments, this keeps an empty message empty; the overload
  // without a message delivers the exception's own.
  WriteWithException(message, false, exception, TMessageLevel::mlDebug, category);
}
void TCommonMessageManager::Write(std::string_view message, std::initializer_list<TFormatArg> parameters,
                                  const std::exception& exception, std::string_view category) {
  if (Active()) WriteWithException(Format(message, parameters), false, exception, TMessageLevel::mlDebug, category);
}

}  // namespace qel
