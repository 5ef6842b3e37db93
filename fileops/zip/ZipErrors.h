#pragma once
// Failures of the ZIP code. The reader and the codecs raise EZipFormatError
// (the archive as a whole is unreadable) and EZipItemError (one entry cannot
// be read or written: error class and code); the archive class turns them into
// the program's errors with RaiseZipItemFailure.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/streams/HandleStream.h"

namespace qel {

// The archive is no ZIP archive, or its directory is damaged.
QEL_EXCEPTION_CLASS(EZipFormatError, EZipException);
// A reader or writer of component state failed.
QEL_EXCEPTION_CLASS(EFilerError, EStreamError);

QEL_ENUM(TZipErrorClass, ecZip, ecInOutError, ecFilerError, ecFileCreateError, ecFileOpenError, ecOther, ecCabError);

// The codes of the class ecZip.
enum class TZipErrorCode : std::int32_t {
  UnsupportedMethod = 2,
  InvalidPassword = 4,
  UserAbort = 9,
  BadCrc = 19,
  FileNotFound = 21,
  NoArchive = 23,
  InvalidZip = 24,
};

class EZipItemError : public EZipException {
 public:
  EZipItemError(TZipErrorClass errorClass, std::int32_t errorCode, std::string message = {})
      : EZipException(std::move(message)), fErrorClass(errorClass), fErrorCode(errorCode) {}
  EZipItemError(TZipErrorCode errorCode, std::string message = {})
      : EZipItemError(TZipErrorClass::ecZip, static_cast<std::int32_t>(errorCode), std::move(message)) {}

  [[nodiscard]] TZipErrorClass ErrorClass() const noexcept { return fErrorClass; }
  [[nodiscard]] std::int32_t ErrorCode() const noexcept { return fErrorCode; }

 private:
  TZipErrorClass fErrorClass;
  std::int32_t fErrorCode;
};

// Raises what a failure of the item in the archive stands for: the
// unsupported method, a wrong password, a cancel, a bad CRC, a missing file
// and a damaged archive become EOSError; input/output, filer, create and open
// failures their stream exceptions; anything else EZipException.
[[noreturn]] void RaiseZipItemFailure(std::string_view itemName, TZipErrorClass errorClass, std::int32_t errorCode,
                                      std::string_view zipPath);

}  // namespace qel
