#include "core/ShellErrors.h"

#include <fmt/format.h>

#include "core/DebugInfo.h"
#include "platform/OsError.h"

namespace qel {
namespace {

std::string PaneviewErrorText(std::uint32_t errorCode, std::string_view message) {
  std::string text = GetErrorMessageText(errorCode);
  if (!message.empty()) {
    text += ' ';
    text += message;
  }
  return text;
}

// The range of low words that are Windows error codes wrapped in a result;
// 0 and 1 are left out, as they say nothing of the failure.
constexpr std::uint32_t kFirstWrappedShellError = 2;
constexpr std::uint32_t kLastWrappedShellError = 12175;

}  // namespace

EPaneviewError::EPaneviewError(std::uint32_t errorCode, std::string_view message)
    : EOSError(PaneviewErrorText(errorCode, message), errorCode) {}

EPaneviewError::EPaneviewError(std::string message, const std::shared_ptr<IInterface>& debugObject)
    : EOSError(std::string(), 0) {
  // Set here: the base would put the system's text in place of an empty one.
  SetMessage(message + DebugInfoSuffix(debugObject));
}

EPaneviewError::EPaneviewError(std::uint32_t errorCode, const std::shared_ptr<IInterface>& debugObject)
    : EPaneviewError(errorCode, std::string_view(DebugInfoSuffix(debugObject))) {}

std::string GetErrorMessageText(std::uint32_t code) {
  std::string text = platform::SystemErrorText(code);
  if (text.empty()) return fmt::format("Error Code 0x{:08X}", code);
  return text;
}

void CheckShellResult(std::int32_t result, std::string_view message) {
  if (result >= 0) return;
  const auto code = static_cast<std::uint32_t>(result);
  const std::uint32_t lowWord = code & 0xFFFFu;
  if (lowWord >= kFirstWrappedShellError && lowWord <= kLastWrappedShellError) throw EPaneviewError(lowWord, message);
  throw EPaneviewError(code, message);
}

}  // namespace qel
