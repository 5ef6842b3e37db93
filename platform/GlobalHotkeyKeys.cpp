#include "platform/GlobalHotkeyKeys.h"

#include <array>
#include <utility>

namespace qel::platform {

namespace {

// Virtual-key codes whose keysym is not a simple range.
constexpr std::array<std::pair<std::uint8_t, std::uint32_t>, 35> kHotkeyKeysymTable{{
    {0x08, 0xff08},  // Backspace
    {0x09, 0xff09},  // Tab
    {0x0D, 0xff0d},  // Return
    {0x13, 0xff13},  // Pause
    {0x1B, 0xff1b},  // Escape
    {0x20, 0x0020},  // space
    {0x21, 0xff55},  // Page Up
    {0x22, 0xff56},  // Page Down
    {0x23, 0xff57},  // End
    {0x24, 0xff50},  // Home
    {0x25, 0xff51},  // Left
    {0x26, 0xff52},  // Up
    {0x27, 0xff53},  // Right
    {0x28, 0xff54},  // Down
    {0x2C, 0xff61},  // Print
    {0x2D, 0xff63},  // Insert
    {0x2E, 0xffff},  // Delete
    {0x6A, 0xffaa},  // keypad *
    {0x6B, 0xffab},  // keypad +
    {0x6D, 0xffad},  // keypad -
    {0x6E, 0xffae},  // keypad .
    {0x6F, 0xffaf},  // keypad /
    {0x90, 0xff7f},  // Num Lock
    {0x91, 0xff14},  // Scroll Lock
    {0xBA, 0x003b},  // ;
    {0xBB, 0x003d},  // =
    {0xBC, 0x002c},  // ,
    {0xBD, 0x002d},  // -
    {0xBE, 0x002e},  // .
    {0xBF, 0x002f},  // /
    {0xC0, 0x0060},  // `
    {0xDB, 0x005b},  // [
    {0xDC, 0x005c},  // backslash
    {0xDD, 0x005d},  // ]
    {0xDE, 0x0027},  // '
}};

}  // namespace

std::optional<std::uint32_t> KeysymOfVirtualKey(const std::uint8_t virtualKey) noexcept {
  if (virtualKey >= '0' && virtualKey <= '9') {
    return virtualKey;  // the keysyms of the digits are their ASCII codes
  }
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    // Grabbed through the unshifted symbol, as the keyboard map lists it.
    return static_cast<std::uint32_t>(virtualKey - 'A' + 'a');
  }
  if (virtualKey >= 0x60 && virtualKey <= 0x69) {
    return 0xffb0U + (virtualKey - 0x60U);  // keypad 0..9
  }
  if (virtualKey >= 0x70 && virtualKey <= 0x87) {
    return 0xffbeU + (virtualKey - 0x70U);  // F1..F24
  }
  for (const auto& [code, keysym] : kHotkeyKeysymTable) {
    if (code == virtualKey) {
      return keysym;
    }
  }
  return std::nullopt;
}

std::optional<TXKeyGrab> KeyGrabOfShortcut(const std::uint16_t shortcut, const bool pCtrlWithoutModifiers) noexcept {
  if (shortcut == kDoubleCtrlHotkey) {
    return std::nullopt;
  }
  const auto keysym = KeysymOfVirtualKey(static_cast<std::uint8_t>(shortcut & 0xFFU));
  if (!keysym) {
    return std::nullopt;
  }
  std::uint16_t modifiers = 0;
  if ((shortcut & kHotkeyShift) != 0) {
    modifiers |= kXShiftMask;
  }
  if ((shortcut & kHotkeyCtrl) != 0) {
    modifiers |= kXControlMask;
  }
  if ((shortcut & kHotkeyAlt) != 0) {
    modifiers |= kXMod1Mask;
  }
  if (modifiers == 0 && pCtrlWithoutModifiers) {
    modifiers = kXControlMask;
  }
  return TXKeyGrab{*keysym, modifiers};
}

TGrabMasks GrabMasksIgnoringLocks(const std::uint16_t modifiers, const std::uint16_t pNumLockMask) noexcept {
  TGrabMasks result;
  const auto add = [&result](const std::uint16_t mask) {
    for (int i = 0; i < result.count; ++i) {
      if (result.masks[i] == mask) {
        return;
      }
    }
    result.masks[result.count++] = mask;
  };
  add(modifiers);
  add(static_cast<std::uint16_t>(modifiers | kXLockMask));
  if (pNumLockMask != 0) {
    add(static_cast<std::uint16_t>(modifiers | pNumLockMask));
    add(static_cast<std::uint16_t>(modifiers | pNumLockMask | kXLockMask));
  }
  return result;
}

}  // namespace qel::platform
