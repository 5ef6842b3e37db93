#include "core/Exceptions.h"

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "platform/OsError.h"

namespace qel {
namespace {

constexpr char kLineBreak[] = "\r\n";

std::string WithPath(std::string text, std::string_view path) {
  if (!path.empty()) {
    text += ": ";
    text += path;
  }
  return text;
}

}  // namespace

// Skip the constructors' own frames so that the first frame is the raiser.
Exception::Exception(std::string message)
    : fMessage(std::move(message)), fRaiseStack(platform::CaptureStackTrace(1)) {}

std::string SysErrorMessage(std::uint32_t code) {
  auto text = platform::SystemErrorText(code);
  if (text.empty()) text = "System Error. Code: " + std::to_string(code);
  return text;
}

EOSError::EOSError(std::uint32_t code) : Exception(SysErrorMessage(code)), fErrorCode(code) {}

EOSError::EOSError(std::uint32_t code, std::string_view path)
    : Exception(WithPath(SysErrorMessage(code), path)), fErrorCode(code) {}

EOSError::EOSError(std::string message, std::uint32_t code)
    : Exception(message.empty() ? SysErrorMessage(code) : std::move(message)), fErrorCode(code) {}

EOSError::EOSError(std::string_view message, std::uint32_t code, std::string_view path)
    : Exception(WithPath(message.empty() ? SysErrorMessage(code)
                                         : std::string(message) + " " + SysErrorMessage(code),
                         path)),
      fErrorCode(code) {}

void RaiseLastOSError(std::string_view path) { throw EOSError(platform::LastOSError(), path); }

EInvalidArgumentValue::EInvalidArgumentValue(std::string_view parameterName,
                                             std::string_view parameterValue,
                                             std::string_view error)
    : EInvalidOperation([&] {
        std::string text = "The parameter ";
        text += parameterName;
        if (parameterValue.empty() && error.empty()) return text + " must not be empty.";
        text += " was invalid: \"";
        text += parameterValue;
        if (error.empty()) return text + "\"";
        // Five blanks: the established form of this message.
        text += "\"     (";
        text += error;
        return text + ")";
      }()) {}

EArgumentNilException::EArgumentNilException(std::string_view paramName)
    : EInvalidArgumentValue("The parameter \"" + std::string(paramName) + "\" was not assigned.") {}

EUnknownEnumException EUnknownEnumException::Make(std::string_view typeName,
                                                  std::string_view valueText) {
  return EUnknownEnumException("Unexpected flag found for enum type " + std::string(typeName) +
                               ": " + std::string(valueText));
}

EDotNetException::EDotNetException(std::string_view message, std::string type,
                                   std::string callStack, std::string originalCallStack,
                                   std::string source, std::string helpLink)
    : Exception(std::string(message)),
      fType(std::move(type)),
      fCallStack(std::move(callStack)),
      fSourceDLL(std::move(source)),
      fHelpLink(std::move(helpLink)),
      fOriginalCallStack(std::move(originalCallStack)) {
  fExceptionMessage = std::string(message) + kLineBreak + "Exception Type: " + kLineBreak + fType +
                      kLineBreak + "Callstack: " + kLineBreak + fCallStack + kLineBreak +
                      kLineBreak + fOriginalCallStack;
}

EQELTestException::EQELTestException()
    : Exception(Translate("This is a test Exception of") + " " + TProductInfo::Title()) {}

EQELRequiredFileNotFoundException::EQELRequiredFileNotFoundException(std::string_view fileName)
    : EFileNotFoundException([&] {
        auto text = Translate("File not found: %s");
        const auto at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, fileName);
        return text;
      }()) {}

EQELRequiredFileCorruptedException::EQELRequiredFileCorruptedException(std::string_view fileName)
    : EFileNotFoundException([&] {
        auto text = Translate("The file could not be validated: %s");
        const auto at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, fileName);
        return text;
      }()) {}

std::string GetOSErrorMessage(EOSError& error) {
  if (error.Message().empty() && error.ErrorCode() > 1)
    error.SetMessage(SysErrorMessage(error.ErrorCode()));
  const auto marker = Translate("Path") + ":";
  const auto at = error.Message().find(marker);
  return at == std::string::npos ? error.Message() : error.Message().substr(0, at);
}

void RaiseAsOSError(const Exception& error, std::uint32_t code) {
  using namespace platform::winerror;
  auto raiseWith = [](std::string message, std::uint32_t errorCode) {
    EOSError outer(std::move(message), errorCode);
    outer.SetInnerException(std::current_exception());
    throw outer;
  };
  if (dynamic_cast<const ENetException*>(&error)) raiseWith(error.Message(), code);
  if (dynamic_cast<const EPrinter*>(&error))
    raiseWith(Translate("Printer Error") + ": " + error.Message(), code);
  if (dynamic_cast<const EConvertError*>(&error)) raiseWith(error.Message(), code);
  if (dynamic_cast<const EFileNotFoundException*>(&error))
    raiseWith(error.Message(), ERROR_FILE_NOT_FOUND);
  if (dynamic_cast<const EInOutError*>(&error)) raiseWith(error.Message(), ERROR_ACCESS_DENIED);
  if (auto current = std::current_exception()) std::rethrow_exception(current);
  throw error;
}

}  // namespace qel
