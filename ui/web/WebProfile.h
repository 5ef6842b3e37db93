#pragma once
// The browser profile that every web view of the program shares: cookies,
// the page cache and local storage live in the user's own cache folder,
// "<product>/WebView" under $XDG_CACHE_HOME (or ~/.cache), which only this
// user can enter (0700). Never in the shared temporary folder, where other
// users could read or plant its files. GUI thread only.

#include <string>

class QWebEngineProfile;

namespace qel {

// The profile's folder, created (and an existing one narrowed to 0700);
// empty when it cannot be made or a folder of that name is not this user's.
[[nodiscard]] std::string PrepareWebViewProfileFolder();

// The shared profile, made on first use and kept until the application
// goes. Without a private folder it keeps nothing on disk.
[[nodiscard]] QWebEngineProfile& WebViewProfile();

}  // namespace qel
