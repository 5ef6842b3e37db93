#pragma once
// The window that the window manager says is active (_NET_ACTIVE_WINDOW of
// the X root window). A toolkit may miss the focus change of a window it
// showed again (a restore from the tray under some window managers); the
// hotkey asks the server to decide between hiding and raising.

#include <cstdint>
#include <optional>

namespace qel::platform {

// The active window's id; nothing without an X server, without a window
// manager that keeps the property, or with no active window.
[[nodiscard]] std::optional<std::uint32_t> ActiveX11Window();

}  // namespace qel::platform
