#include "core/logging/ExceptionHandler.h"

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/ErrorDialog.h"
#include "platform/OsError.h"

namespace qel {
namespace {

// A shell copy cancelled by the user, and one cancelled otherwise.
constexpr std::uint32_t kCopyCancelledByUser = 0x80270000;
constexpr std::uint32_t kCopyCancelled = 0x80270001;

bool IsCancellation(const EOSError& error) {
  const auto code = error.ErrorCode();
  return code == platform::winerror::ERROR_CANCELLED || code == kCopyCancelledByUser || code == kCopyCancelled;
}

template <class... Classes>
bool IsOneOf(const std::exception& exception) {
  return (... || (dynamic_cast<const Classes*>(&exception) != nullptr));
}

}  // namespace

bool TExceptionHandler::DefaultExceptionHandler(std::exception& exception, std::string_view additionalText,
                                                TMessageLevel messageLevel) {
  auto* osError = dynamic_cast<EOSError*>(&exception);
  if (osError && IsCancellation(*osError)) return true;

  if (!IsOneOf<EStreamError, EZipException, EOSError, EOleError, EPrinter, EFileNotFoundException>(exception))
    return false;
  if (std::string_view(exception.what()).empty() && additionalText.empty()) return false;

  if (auto* printerError = dynamic_cast<EPrinter*>(&exception))
    printerError->SetMessage(Translate("Printer Error") + ": " + printerError->Message());

  if (messageLevel != TMessageLevel::mlSilent) {
    ShowErrorDialog(exception, additionalText, false);
  } else {
    TCommonMessageManager::WriteError(additionalText);
    TCommonMessageManager::WriteError(exception);
  }

  if (IsNoGui()) SetProcessExitCode(osError ? static_cast<int>(osError->ErrorCode()) : 1);
  return true;
}

bool TExceptionHandler::HandleDefaultExceptions(const std::function<void()>& procedure,
                                                std::string_view additionalText,
                                                TMessageLevel messageLevel) {
  try {
    procedure();
  } catch (Exception& error) {
    if (DefaultExceptionHandler(error, additionalText, messageLevel)) return true;
    throw;
  }
  return false;
}

}  // namespace qel
