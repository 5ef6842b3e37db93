#pragma once
// Whether a clipboard manager runs on the X display: a program that owns the
// CLIPBOARD_MANAGER selection, to which a program that ends hands what it
// copied (the freedesktop SAVE_TARGETS convention). Without one, X keeps no
// copy: the clipboard's text lives only as long as the program serving it.

namespace qel::platform {

// False without an X display, too.
[[nodiscard]] bool X11ClipboardManagerRuns();

}  // namespace qel::platform
