#pragma once
// The program's hotkey values in X terms. A hotkey is stored as a 16-bit
// shortcut: the virtual-key code in the low byte, 0x2000 for Shift, 0x4000 for
// Ctrl, 0x8000 for Alt; the bare Ctrl code (17) stands for a double press of
// Ctrl. X grabs a key by keysym and a mask of its modifier bits.

#include <cstdint>
#include <optional>

namespace qel::platform {

inline constexpr std::uint16_t kHotkeyShift = 0x2000;
inline constexpr std::uint16_t kHotkeyCtrl = 0x4000;
inline constexpr std::uint16_t kHotkeyAlt = 0x8000;
// The shortcut value that means "press Ctrl twice".
inline constexpr std::uint16_t kDoubleCtrlHotkey = 17;

// X's core modifier bits (the ModMask of the protocol).
inline constexpr std::uint16_t kXShiftMask = 1U << 0U;
inline constexpr std::uint16_t kXLockMask = 1U << 1U;
inline constexpr std::uint16_t kXControlMask = 1U << 2U;
inline constexpr std::uint16_t kXMod1Mask = 1U << 3U;  // Alt
inline constexpr std::uint16_t kXMod2Mask = 1U << 4U;  // NumLock on most layouts

// Keysyms the hotkey code looks up itself.
inline constexpr std::uint32_t kKeysymControlL = 0xffe3;
inline constexpr std::uint32_t kKeysymControlR = 0xffe4;
inline constexpr std::uint32_t kKeysymNumLock = 0xff7f;

// The keysym of a virtual-key code; empty for codes without one (modifiers,
// mouse buttons, unknown codes).
[[nodiscard]] std::optional<std::uint32_t> KeysymOfVirtualKey(std::uint8_t virtualKey) noexcept;

// A key combination to grab: a keysym and the X modifiers that must be down.
struct TXKeyGrab {
  std::uint32_t keysym = 0;
  std::uint16_t modifiers = 0;
  friend bool operator==(const TXKeyGrab&, const TXKeyGrab&) = default;
};

// The grab for a shortcut. A shortcut without modifiers gets Ctrl when
// pCtrlWithoutModifiers is set (the alternative hotkey method). Empty for the
// double-Ctrl value, for 0 and for keys without a keysym.
[[nodiscard]] std::optional<TXKeyGrab> KeyGrabOfShortcut(std::uint16_t shortcut, bool pCtrlWithoutModifiers) noexcept;

// The masks to grab one combination with so that it fires whatever the state of
// CapsLock and NumLock: the modifiers alone, with Lock, with NumLock, with
// both. pNumLockMask 0 (no NumLock key mapped) gives two masks.
struct TGrabMasks {
  std::uint16_t masks[4] = {};
  int count = 0;
};
[[nodiscard]] TGrabMasks GrabMasksIgnoringLocks(std::uint16_t modifiers, std::uint16_t pNumLockMask) noexcept;

}  // namespace qel::platform
