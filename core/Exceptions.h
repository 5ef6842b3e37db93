#pragma once
// The program-wide exception classes. Every error travels as one of these;
// failed system calls raise EOSError with the program's error number.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/EnumTexts.h"
#include "core/Object.h"
#include "platform/StackTrace.h"

namespace qel {

class Exception : public TObject, public std::exception {
 public:
  explicit Exception(std::string message = {});

  [[nodiscard]] const std::string& Message() const noexcept { return fMessage; }
  void SetMessage(std::string message) { fMessage = std::move(message); }
  [[nodiscard]] const char* what() const noexcept override { return fMessage.c_str(); }

  // The exception that was being handled when this one was raised as its
  // outer exception, if any.
  [[nodiscard]] const std::exception_ptr& InnerException() const noexcept { return fInner; }
  void SetInnerException(std::exception_ptr inner) noexcept { fInner = std::move(inner); }
  // Where the exception was made; the innermost frame is the raiser.
  [[nodiscard]] const platform::RawStackTrace& RaiseStack() const noexcept { return fRaiseStack; }

 private:
  std::string fMessage;
  std::exception_ptr fInner;
  platform::RawStackTrace fRaiseStack;
};

#define QEL_EXCEPTION_CLASS(Name, Base) \
  class Name : public Base {            \
   public:                              \
    using Base::Base;                   \
  }

// Operating-system errors carry the program's error number (platform/OsError.h).
class EOSError : public Exception {
 public:
  // The system's text for the code.
  explicit EOSError(std::uint32_t code);
  // The system's text, then ": " and the path when there is one.
  EOSError(std::uint32_t code, std::string_view path);
  // The message unchanged; the system's text when the message is empty.
  EOSError(std::string message, std::uint32_t code);
  // The message, one blank and the system's text (only the latter when the
  // message is empty), then ": " and the path when there is one.
  EOSError(std::string_view message, std::uint32_t code, std::string_view path);

  [[nodiscard]] std::uint32_t ErrorCode() const noexcept { return fErrorCode; }

 private:
  std::uint32_t fErrorCode;
};

// The system's text for an error number as exception messages show it.
std::string SysErrorMessage(std::uint32_t code);

// Raises EOSError for the last failed system call of this thread.
[[noreturn]] void RaiseLastOSError(std::string_view path = {});

class EOleError : public Exception {
 public:
  using Exception::Exception;
};

class EOleSysError : public EOleError {
 public:
  EOleSysError(std::string message, std::int32_t errorCode)
      : EOleError(std::move(message)), fErrorCode(errorCode) {}
  [[nodiscard]] std::int32_t ErrorCode() const noexcept { return fErrorCode; }

 private:
  std::int32_t fErrorCode;
};

QEL_EXCEPTION_CLASS(EOleException, EOleSysError);

// The general classes that the whole program shares, named for the area that
// raises them.
namespace sys {
// A refusal whose text the raiser gives; distinct from qel::ENotImplemented.
QEL_EXCEPTION_CLASS(ENotImplemented, Exception);
}  // namespace sys
QEL_EXCEPTION_CLASS(EInvalidOperation, Exception);
QEL_EXCEPTION_CLASS(EArgumentException, Exception);
QEL_EXCEPTION_CLASS(ENotSupportedException, Exception);
QEL_EXCEPTION_CLASS(EFileNotFoundException, Exception);
QEL_EXCEPTION_CLASS(EDirectoryNotFoundException, Exception);
// A value of the wrong kind, such as a text that names no known action.
QEL_EXCEPTION_CLASS(EInvalidCast, Exception);
// Memory or another resource of the system ran out.
QEL_EXCEPTION_CLASS(EOutOfMemory, Exception);
QEL_EXCEPTION_CLASS(EOutOfResources, Exception);
QEL_EXCEPTION_CLASS(EInOutError, Exception);
QEL_EXCEPTION_CLASS(EConvertError, Exception);
QEL_EXCEPTION_CLASS(EStreamError, Exception);
QEL_EXCEPTION_CLASS(EPrinter, Exception);
QEL_EXCEPTION_CLASS(ENetException, Exception);
QEL_EXCEPTION_CLASS(EAccessViolation, Exception);
QEL_EXCEPTION_CLASS(ERegistryException, Exception);
QEL_EXCEPTION_CLASS(EZipException, Exception);

// A position or size outside what a container holds.
class EArgumentOutOfRangeException : public EArgumentException {
 public:
  EArgumentOutOfRangeException() : EArgumentException("Argument out of range") {}
  explicit EArgumentOutOfRangeException(std::string message) : EArgumentException(std::move(message)) {}
};

class EInvalidArgumentValue : public EInvalidOperation {
 public:
  explicit EInvalidArgumentValue(std::string message) : EInvalidOperation(std::move(message)) {}
  EInvalidArgumentValue(std::string_view parameterName, std::string_view parameterValue,
                        std::string_view error);
};

class EArgumentNilException : public EInvalidArgumentValue {
 public:
  explicit EArgumentNilException(std::string_view paramName);
};

QEL_EXCEPTION_CLASS(EInvalidMailSettings, EInvalidArgumentValue);

class ENotImplemented : public Exception {
 public:
  ENotImplemented() : Exception("Not implemented.") {}
};

class EUnknownEnumException : public EInvalidOperation {
 public:
  using EInvalidOperation::EInvalidOperation;

  // "Unexpected flag found for enum type <type>: <value name>" for an
  // enumeration; for a value type the second text is "Supplied value was not an enum!".
  template <class T>
  static EUnknownEnumException CreateFor(const T& value);

 private:
  static EUnknownEnumException Make(std::string_view typeName, std::string_view valueText);
};

QEL_EXCEPTION_CLASS(EUnknownValueException, EInvalidOperation);
QEL_EXCEPTION_CLASS(EApplicationTerminated, EInvalidOperation);
QEL_EXCEPTION_CLASS(EThresholdError, EOSError);
QEL_EXCEPTION_CLASS(EFileSecurityError, EOSError);
QEL_EXCEPTION_CLASS(EFileSecurityRecieveError, EFileSecurityError);
QEL_EXCEPTION_CLASS(EFileSecurityApplyError, EFileSecurityError);
QEL_EXCEPTION_CLASS(EInsufficientNetFrameworkError, EOleSysError);

// An error that came from a .NET interop component, split into its parts.
class EDotNetException : public Exception {
 public:
  EDotNetException(std::string_view message, std::string type, std::string callStack,
                   std::string originalCallStack, std::string source, std::string helpLink);

  [[nodiscard]] const std::string& ExceptionType() const noexcept { return fType; }
  [[nodiscard]] const std::string& ExceptionMessage() const noexcept { return fExceptionMessage; }
  [[nodiscard]] const std::string& CallStack() const noexcept { return fCallStack; }
  [[nodiscard]] const std::string& SourceDLL() const noexcept { return fSourceDLL; }
  [[nodiscard]] const std::string& OriginalCallStack() const noexcept { return fOriginalCallStack; }

 private:
  std::string fType;
  std::string fExceptionMessage;
  std::string fCallStack;
  std::string fSourceDLL;
  std::string fHelpLink;
  std::string fOriginalCallStack;
};

class EQELTestException : public Exception {
 public:
  EQELTestException();
};

class EQELRequiredFileNotFoundException : public EFileNotFoundException {
 public:
  explicit EQELRequiredFileNotFoundException(std::string_view fileName);
};

class EQELRequiredFileCorruptedException : public EFileNotFoundException {
 public:
  explicit EQELRequiredFileCorruptedException(std::string_view fileName);
};

// The message of an operating-system error without a path behind it: cut
// before the first translated "Path" followed by ":". An empty message is first
// filled with the system's text for the code (kept in the exception).
std::string GetOSErrorMessage(EOSError& error);

// Must be called while `error` is being handled: raises an EOSError that keeps
// it as inner exception (network, printer, conversion errors with the given
// code; file-not-found with code 2; input/output errors with code 5); any other
// class is raised again unchanged.
[[noreturn]] void RaiseAsOSError(const Exception& error, std::uint32_t code);

template <class T>
EUnknownEnumException EUnknownEnumException::CreateFor(const T& value) {
  if constexpr (EnumWithTexts<T>) {
    return Make(EnumTypeName<T>(), EnumToString(value));
  } else if constexpr (std::is_enum_v<T>) {
    // An enumeration without a text table: its name and the value's number.
    std::string typeName;
    if constexpr (TypeWithName<T>)
      typeName = QelTypeName(static_cast<const T*>(nullptr));
    else
      typeName = ShortTypeName(typeid(T));
    return Make(typeName, std::to_string(static_cast<long long>(value)));
  } else {
    std::string typeName;
    if constexpr (TypeWithName<T>)
      typeName = QelTypeName(static_cast<const T*>(nullptr));
    else
      typeName = ShortTypeName(typeid(T));
    return Make(typeName, "Supplied value was not an enum!");
  }
}

}  // namespace qel
