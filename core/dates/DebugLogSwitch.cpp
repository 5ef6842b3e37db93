#include "core/dates/DebugLogSwitch.h"

#include "core/logging/MessageManager.h"

namespace qel {

bool IsDebugLogOn() noexcept {
  try {
    return TMessageManager::GetInstance()->HasHandlers();
  } catch (...) {
    return false;
  }
}

}  // namespace qel
