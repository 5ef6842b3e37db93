#pragma once
// The text behind an address, as the update check fetches it.

#include <cstddef>
#include <string>

namespace qel {

// GETs the address (http or https; redirects followed; the proxy from the
// environment) and answers the body as text, decoded by the charset of its
// Content-Type (UTF-8 without one), at most maxLength characters: reading
// stops once that many have surely arrived. With noCache every cache on the
// way is asked for a fresh answer. The connection must stand within 10
// seconds, and the server may fall silent for 15 seconds at most.
// Raises EOSError, naming the address without user name and password, when
// the request fails or the server answers with a status of 400 or above.
[[nodiscard]] std::string GetURLContent(const std::string& address, bool noCache, std::size_t maxLength);

}  // namespace qel
