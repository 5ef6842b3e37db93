/*
 * Combines both log checks and turns an exception from either into false, because one leaving a
 * noexcept function would end the program.
 */
#include "core/dates/DebugLogSwitch.h"

#include "core/logging/Debug.h"
#include "core/logging/MessageManager.h"

namespace qel {

bool IsDebugLogOn() noexcept {
  try {
    return TDebug::IsDebugLogActive() || TMessageManager::GetInstance()->HasHandlers();
  } catch (...) {
    return false;
  }
}

}  // namespace qel
