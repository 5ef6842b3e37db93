#pragma once
// Thread-tagged debug lines for the shell code, written through the debug log
// while it is on.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/DebugInfo.h"
#include "core/Object.h"

namespace qel {

class TDebugLog {
 public:
  // "Thread <id>: <message>", the debug object's description appended
  // (DebugInfoSuffix) in this and the two below.
  static void LogMessage(std::string_view message, const std::shared_ptr<IInterface>& debugObject = {});
  // "Thread <id>: <message>: <exception's message>".
  static void LogException(std::string_view message, const std::exception& exception,
                           const std::shared_ptr<IInterface>& debugObject = {});
  // "Thread <id>: <message>: <code>", the code being the result's low 16 bits.
  static void LogHResult(std::string_view message, std::int32_t result,
                         const std::shared_ptr<IInterface>& debugObject = {});
  // Kept for callers that log at finer detail; they write nothing.
  static void LogDebugMessage(std::string_view message, const std::shared_ptr<IInterface>& debugObject = {});
  static void LogDebugVerboseMessage(std::string_view message, const std::shared_ptr<IInterface>& debugObject = {});
};

}  // namespace qel
