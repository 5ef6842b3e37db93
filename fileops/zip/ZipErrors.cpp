/*
 * Maps an item's error class and code to the exception the program throws: known ecZip codes
 * become EOSError with a system code, while other failures mostly keep a general text naming
 * class, code, item and archive path.
 */
#include "fileops/zip/ZipErrors.h"

#include "platform/OsError.h"

namespace qel {

void RaiseZipItemFailure(std::string_view itemName, TZipErrorClass errorClass, std::int32_t errorCode,
                         std::string_view zipPath) {
  using namespace platform::winerror;
  std::string message = "Abbrevia error, type (" + std::to_string(static_cast<int>(errorClass)) + "), code (" +
                        std::to_string(errorCode) + ") at item " + std::string(itemName) +
                        " in ZIP Path: " + std::string(zipPath);
  switch (errorClass) {
    case TZipErrorClass::ecZip:
      // There is no default: a number outside the enumeration, such as 7, matches no case and
      // reaches the EZipException behind this switch, with "type (0), code (7)" in its text.
      switch (static_cast<TZipErrorCode>(errorCode)) {
        case TZipErrorCode::UnsupportedMethod:
          throw EOSError(
              "The following file could not be accessed because the compression method of the ZIP file is "
              "unsupported: " +
                  std::string(itemName),
              ERROR_INVALID_DATA);
        case TZipErrorCode::InvalidPassword: throw EOSError(ERROR_NOT_AUTHENTICATED, itemName);
        case TZipErrorCode::UserAbort: throw EOSError(ERROR_CANCELLED, itemName);
        case TZipErrorCode::BadCrc:
        case TZipErrorCode::InvalidZip: throw EOSError(ERROR_INVALID_DATA, itemName);
        case TZipErrorCode::FileNotFound:
        case TZipErrorCode::NoArchive: throw EOSError(ERROR_FILE_NOT_FOUND, itemName);
      }
      throw EZipException(std::move(message));
    case TZipErrorClass::ecInOutError: throw EInOutError(std::move(message));
    case TZipErrorClass::ecFilerError:
      // Code 0 is reported as invalid data with the item's name; code 3, say, becomes EFilerError
      // with the general text.
      if (errorCode == 0) throw EOSError(ERROR_INVALID_DATA, itemName);
      throw EFilerError(std::move(message));
    case TZipErrorClass::ecFileCreateError:
      throw EFCreateError(std::move(message), static_cast<std::uint32_t>(errorCode));
    case TZipErrorClass::ecFileOpenError: throw EFOpenError(std::move(message), static_cast<std::uint32_t>(errorCode));
    case TZipErrorClass::ecOther:
      // Unlike filer code 0, this one keeps the general text and the system code 0.
      if (errorCode == 0) throw EOSError(std::move(message), 0);
      throw EZipException(std::move(message));
    case TZipErrorClass::ecCabError: break;
  }
  // Also takes a class value outside the enumeration: the function is [[noreturn]], so running off
  // its end would be undefined behaviour.
  throw EZipException(std::move(message));
}

}  // namespace qel
