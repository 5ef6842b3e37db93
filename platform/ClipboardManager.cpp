#include "platform/ClipboardManager.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace qel::platform {

namespace {

struct TClipboardXcbFree {
  void operator()(void* pReply) const noexcept { std::free(pReply); }
};
struct TClipboardXcbDisconnect {
  void operator()(xcb_connection_t* pConnection) const noexcept { xcb_disconnect(pConnection); }
};

}  // namespace

bool X11ClipboardManagerRuns() {
  if (std::getenv("DISPLAY") == nullptr) return false;
  const std::unique_ptr<xcb_connection_t, TClipboardXcbDisconnect> connection(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(connection.get()) != 0) return false;
  constexpr const char* kName = "CLIPBOARD_MANAGER";
  const std::unique_ptr<xcb_intern_atom_reply_t, TClipboardXcbFree> atom(xcb_intern_atom_reply(
      connection.get(), xcb_intern_atom(connection.get(), 0, static_cast<std::uint16_t>(std::strlen(kName)), kName),
      nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  const std::unique_ptr<xcb_get_selection_owner_reply_t, TClipboardXcbFree> owner(
      xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), atom->atom), nullptr));
  return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace qel::platform
