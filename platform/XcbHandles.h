#pragma once
// Owners of what xcb hands out (replies are freed with free(), connections
// end with xcb_disconnect) and the one atom look-up.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace qel::platform {

struct TXcbFree {
  void operator()(void* pReply) const noexcept { std::free(pReply); }
};
struct TXcbDisconnect {
  void operator()(xcb_connection_t* pConnection) const noexcept { xcb_disconnect(pConnection); }
};

template <typename TReply>
using TXcbReply = std::unique_ptr<TReply, TXcbFree>;
using TXcbConnection = std::unique_ptr<xcb_connection_t, TXcbDisconnect>;

// The atom of the name; XCB_ATOM_NONE when the server has none (with
// pOnlyIfExists) or does not answer.
inline xcb_atom_t InternXcbAtom(xcb_connection_t& pConnection, const char* pName, bool pOnlyIfExists) {
  const TXcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      &pConnection,
      xcb_intern_atom(&pConnection, pOnlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(pName)), pName),
      nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace qel::platform
