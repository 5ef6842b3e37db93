#pragma once
// Where the web view lets a page go. Pages are outside input: a link may
// name any scheme, and only web pages are shown in the view, mail
// addresses go to the user's mail program and everything else (files,
// other programs' schemes, the engine's own pages) is ignored rather than
// handed to the desktop.

#include <string>

namespace qel {

enum class TWebLinkTarget { View, Shell, Ignore };

// http and https: View; mailto: Shell; anything else, and text without a
// scheme: Ignore. Case is ignored.
[[nodiscard]] TWebLinkTarget WebLinkTarget(const std::string& address);

// Whether the address is content the engine makes itself (about, data,
// blob), which frames inside a page may show.
[[nodiscard]] bool IsWebFrameContent(const std::string& address);

// Whether the page shown now lies beyond the start page: another host, or
// on the same host another path once "/" is trimmed from both ends (query
// and fragment do not count). False when either address does not parse.
[[nodiscard]] bool HasLeftStartPage(const std::string& current, const std::string& start);

}  // namespace qel
