#include "platform/GlobalHotkeyDoubleCtrl.h"

namespace qel::platform {

void TDoubleCtrlDetector::CtrlPressed(const std::uint8_t pKeycode) noexcept {
  if (fCtrlDownCount == 0) {
    fTapClean = true;
  }
  if (!fCtrlDown[pKeycode]) {
    fCtrlDown[pKeycode] = true;
    ++fCtrlDownCount;
  }
}

bool TDoubleCtrlDetector::CtrlReleased(const std::uint8_t pKeycode, const std::uint32_t pTick) noexcept {
  if (!fCtrlDown[pKeycode]) {
    return false;  // a repeated release, or the key was down before we watched
  }
  fCtrlDown[pKeycode] = false;
  if (--fCtrlDownCount > 0) {
    return false;  // the other Ctrl key is still held
  }
  if (!fTapClean) {
    fCount = 0;  // Ctrl was held for a combination such as Ctrl+A
    return false;
  }
  const std::uint32_t elapsed = pTick - fLastTick;  // unsigned: survives the wrap
  fLastTick = pTick;
  if (fCount == 0 || elapsed == 0 || elapsed >= kMaxIntervalMs) {
    fCount = 1;
    return false;
  }
  fCount = 0;
  return true;
}

void TDoubleCtrlDetector::OtherKey() noexcept {
  fCount = 0;
  fTapClean = false;
}

}  // namespace qel::platform
