#include "platform/ActiveWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/XcbHandles.h"

namespace qel::platform {

std::optional<std::uint32_t> ActiveX11Window() {
  if (std::getenv("DISPLAY") == nullptr) return std::nullopt;
  int screenNumber = 0;
  const TXcbConnection connection(xcb_connect(nullptr, &screenNumber));
  if (xcb_connection_has_error(connection.get()) != 0) return std::nullopt;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return std::nullopt;

  constexpr const char* kName = "_NET_ACTIVE_WINDOW";
  const xcb_atom_t atom = InternXcbAtom(*connection, kName, true);
  if (atom == XCB_ATOM_NONE) return std::nullopt;
  const TXcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection.get(),
      xcb_get_property(connection.get(), 0, screens.data->root, atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4) return std::nullopt;
  std::uint32_t window = 0;
  std::memcpy(&window, xcb_get_property_value(property.get()), sizeof window);
  if (window == 0) return std::nullopt;
  return window;
}

}  // namespace qel::platform
