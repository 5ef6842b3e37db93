#pragma once
// A system-wide hotkey on X11: a key combination grabbed on the root window,
// or a double press of Ctrl seen in XInput 2 raw key events (nothing is
// grabbed for it, so every Ctrl press still reaches the focused window). The
// X events are read on a thread of the hotkey's own; the callback runs on
// that thread, so callers hand it on to their main thread.
//
// Without an X server (no DISPLAY, or a Wayland session, where X clients
// cannot see keys meant for other programs) there is no hotkey:
// Register returns false and UnavailableReason() says why.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qel::platform {

class TGlobalHotkey {
 public:
  using TCallback = std::function<void()>;

  TGlobalHotkey();
  ~TGlobalHotkey();
  TGlobalHotkey(const TGlobalHotkey&) = delete;
  TGlobalHotkey& operator=(const TGlobalHotkey&) = delete;

  // Replaces any hotkey of this object with pShortcut (see GlobalHotkeyKeys.h;
  // 17 is the double Ctrl press). pCtrlWithoutModifiers adds Ctrl to a
  // shortcut that has no modifier. False when there is no X server, the key
  // has no keysym or the combination is taken by another program (then the
  // hotkey simply does not fire). pCallback runs on the hotkey's thread.
  bool Register(std::uint16_t pShortcut, TCallback pCallback, bool pCtrlWithoutModifiers = false);
  // Releases the grab and stops the thread; the callback no longer runs once
  // this returns. Safe to call when nothing is registered.
  void Unregister() noexcept;

  [[nodiscard]] bool IsRegistered() const noexcept;
  // Why the last Register found no X server; empty when it did.
  [[nodiscard]] const std::string& UnavailableReason() const noexcept { return fUnavailableReason; }

  // Why this session can have no global hotkey (no DISPLAY, a Wayland
  // session); empty when an X server is named.
  [[nodiscard]] static std::string X11Unavailability();

 private:
  struct TListener;
  std::unique_ptr<TListener> fListener;
  std::string fUnavailableReason;
};

}  // namespace qel::platform
