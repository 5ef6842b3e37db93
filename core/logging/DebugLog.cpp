#include "core/logging/DebugLog.h"

#include "core/logging/Debug.h"
#include "platform/Thread.h"

namespace qel {
namespace {

std::string WithDebugInfo(std::string_view message, const std::shared_ptr<IInterface>& debugObject) {
  return std::string(message) + DebugInfoSuffix(debugObject);
}

}  // namespace

void TDebugLog::LogMessage(std::string_view message, const std::shared_ptr<IInterface>& debugObject) {
  if (!TDebug::IsDebugLogActive()) return;
  TDebug::DebugLogFmt("Thread %d: %s", {platform::CurrentOsThreadId(), WithDebugInfo(message, debugObject)});
}

void TDebugLog::LogException(std::string_view message, const std::exception& exception,
                             const std::shared_ptr<IInterface>& debugObject) {
  if (!TDebug::IsDebugLogActive()) return;
  TDebug::DebugLogFmt("Thread %d: %s: %s",
                      {platform::CurrentOsThreadId(), WithDebugInfo(message, debugObject), exception.what()});
}

void TDebugLog::LogHResult(std::string_view message, std::int32_t result,
                           const std::shared_ptr<IInterface>& debugObject) {
  if (!TDebug::IsDebugLogActive()) return;
  const unsigned code = static_cast<std::uint32_t>(result) & 0xFFFFu;
  TDebug::DebugLogFmt("Thread %d: %s: %d", {platform::CurrentOsThreadId(), WithDebugInfo(message, debugObject), code});
}

void TDebugLog::LogDebugMessage(std::string_view, const std::shared_ptr<IInterface>&) {}

void TDebugLog::LogDebugVerboseMessage(std::string_view, const std::shared_ptr<IInterface>&) {}

}  // namespace qel
