#include "platform/GlobalHotkeyKeys.h"

#include <cstdint>
#include <optional>
#include <set>

#include <gtest/gtest.h>

namespace qel::platform {
namespace {

struct TShortcutGrabCase {
  const char* name;
  std::uint16_t shortcut;
  bool ctrlWithoutModifiers;
  std::optional<TXKeyGrab> expected;
};

TEST(GlobalHotkeyKeys, ShortcutsBecomeKeysymsAndXModifiers) {
  const TShortcutGrabCase cases[] = {
      {"Ctrl+U", kHotkeyCtrl | 'U', false, TXKeyGrab{'u', kXControlMask}},
      {"Shift+Alt+F5", kHotkeyShift | kHotkeyAlt | 0x74, false, TXKeyGrab{0xffc2, kXShiftMask | kXMod1Mask}},
      {"Ctrl+Shift+Alt+9", kHotkeyCtrl | kHotkeyShift | kHotkeyAlt | '9', false,
       TXKeyGrab{'9', kXControlMask | kXShiftMask | kXMod1Mask}},
      {"F12 alone", 0x7B, false, TXKeyGrab{0xffc9, 0}},
      {"F12 with the alternative method gets Ctrl", 0x7B, true, TXKeyGrab{0xffc9, kXControlMask}},
      {"Alt+F12 keeps its modifier with the alternative method", kHotkeyAlt | 0x7B, true, TXKeyGrab{0xffc9, kXMod1Mask}},
      {"Ctrl+Space", kHotkeyCtrl | 0x20, false, TXKeyGrab{0x20, kXControlMask}},
      {"Ctrl+keypad 5", kHotkeyCtrl | 0x65, false, TXKeyGrab{0xffb5, kXControlMask}},
      {"Ctrl+Delete", kHotkeyCtrl | 0x2E, false, TXKeyGrab{0xffff, kXControlMask}},
      {"Ctrl+'", kHotkeyCtrl | 0xDE, false, TXKeyGrab{0x27, kXControlMask}},
      {"Ctrl+]", kHotkeyCtrl | 0xDD, false, TXKeyGrab{0x5d, kXControlMask}},
      {"F24", 0x87, false, TXKeyGrab{0xffd5, 0}},
      {"double Ctrl is no grab", kDoubleCtrlHotkey, false, std::nullopt},
      {"double Ctrl is no grab with the alternative method either", kDoubleCtrlHotkey, true, std::nullopt},
      {"no key", 0, false, std::nullopt},
      {"Ctrl alone as a modifier of nothing", kHotkeyCtrl, false, std::nullopt},
      {"a mouse button code", kHotkeyCtrl | 0x01, false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyGrabOfShortcut(c.shortcut, c.ctrlWithoutModifiers), c.expected) << c.name;
  }
}

TEST(GlobalHotkeyKeys, GrabsCoverCapsLockAndNumLockStates) {
  const auto masks = [](const TGrabMasks& grab) { return std::set<int>(grab.masks, grab.masks + grab.count); };
  EXPECT_EQ(masks(GrabMasksIgnoringLocks(kXControlMask, kXMod2Mask)),
            (std::set<int>{kXControlMask, kXControlMask | kXLockMask, kXControlMask | kXMod2Mask,
                           kXControlMask | kXLockMask | kXMod2Mask}));
  // No NumLock key in the keyboard map: the plain and the CapsLock state.
  EXPECT_EQ(masks(GrabMasksIgnoringLocks(0, 0)), (std::set<int>{0, kXLockMask}));
}

}  // namespace
}  // namespace qel::platform
