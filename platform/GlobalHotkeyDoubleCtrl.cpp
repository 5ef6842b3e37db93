#include "platform/GlobalHotkeyDoubleCtrl.h"

namespace qel::platform {

bool TDoubleCtrlDetector::CtrlReleased(const std::uint32_t pTick) noexcept {
  const std::uint32_t elapsed = pTick - fLastTick;  // unsigned: survives the wrap
  fLastTick = pTick;
  if (fCount == 0 || elapsed == 0 || elapsed >= kMaxIntervalMs) {
    fCount = 1;
    return false;
  }
  fCount = 0;
  return true;
}

}  // namespace qel::platform
