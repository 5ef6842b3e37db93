#pragma once
// The double press of Ctrl as a hotkey: two taps of Ctrl whose releases are
// between 1 and 299 ms apart fire once. A tap is Ctrl pressed and released
// again with no other key pressed or released meanwhile; any other key also
// starts the count again (Ctrl+A, Ctrl is no double press). Only the release
// of a Ctrl key seen going down ends a tap, and only once no Ctrl key is
// held: key senders such as xdotool release a modifier twice, and on a busy
// server the two releases carry different time stamps. Ticks are
// milliseconds of a 32-bit counter, so the rule holds across its wrap; the
// caller supplies them (the key events' own time stamps).

#include <array>
#include <cstdint>

namespace qel::platform {

class TDoubleCtrlDetector {
 public:
  static constexpr std::uint32_t kMaxIntervalMs = 300;

  // The Ctrl key pKeycode went down (again, when it repeats).
  void CtrlPressed(std::uint8_t pKeycode) noexcept;
  // The Ctrl key pKeycode was released at pTick; true when this release
  // completes a double press (the count then starts over, so a third quick
  // tap does not fire again).
  bool CtrlReleased(std::uint8_t pKeycode, std::uint32_t pTick) noexcept;
  // Another key was pressed or released.
  void OtherKey() noexcept;

 private:
  std::array<bool, 256> fCtrlDown{};
  int fCtrlDownCount = 0;
  bool fTapClean = false;  // no other key since the held Ctrl went down
  int fCount = 0;
  std::uint32_t fLastTick = 0;
};

}  // namespace qel::platform
