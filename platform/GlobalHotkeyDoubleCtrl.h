#pragma once
// The double press of Ctrl as a hotkey: two releases of Ctrl between 1 and
// 299 ms apart fire once; any other key released in between starts again.
// Ticks are milliseconds of a 32-bit counter, so the rule holds across its
// wrap; the caller supplies them (the key events' own time stamps).

#include <cstdint>

namespace qel::platform {

class TDoubleCtrlDetector {
 public:
  static constexpr std::uint32_t kMaxIntervalMs = 300;

  // A Ctrl key was released at pTick; true when this release completes a
  // double press (the count then starts over, so a third quick release does
  // not fire again).
  bool CtrlReleased(std::uint32_t pTick) noexcept;
  // Another key was released: Ctrl, another key, Ctrl is no double press.
  void OtherKeyReleased() noexcept { fCount = 0; }

 private:
  int fCount = 0;
  std::uint32_t fLastTick = 0;
};

}  // namespace qel::platform
