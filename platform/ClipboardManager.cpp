#include "platform/ClipboardManager.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/XcbHandles.h"

namespace qel::platform {

bool X11ClipboardManagerRuns() {
  if (std::getenv("DISPLAY") == nullptr) return false;
  const TXcbConnection connection(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(connection.get()) != 0) return false;
  constexpr const char* kName = "CLIPBOARD_MANAGER";
  const xcb_atom_t atom = InternXcbAtom(*connection, kName, false);
  if (atom == XCB_ATOM_NONE) return false;
  const TXcbReply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), atom), nullptr));
  return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace qel::platform
