#pragma once
// Thread-tagged debug lines for the shell code, written through the debug log
// while it is on.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/Object.h"

namespace qel {

// An object that can describe itself for debug logs (shell item ID lists).
class IHasDebugInfo : public virtual IInterface {
 public:
  // A description in the detail of the level; 0 is the least.
  [[nodiscard]] virtual std::string GetInfo(int level) const = 0;
};

class TDebugLog {
 public:
  // "Thread <id>: <message>".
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
