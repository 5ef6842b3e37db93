#pragma once
// The picture address a cloud item publishes in its small-thumbnail column
// may carry a Google Drive access token as its "googletoken" query
// parameter. The token is for the download alone: cells, hints and exports
// show the address without it.

#include <string>
#include <string_view>

namespace qel {

// The query parameter that carries the token.
inline constexpr const char* kThumbnailTokenParameter = "googletoken";

struct TThumbnailAddress {
  // The address without the token parameter.
  std::string Address;
  // The token; empty when the address carries none.
  std::string Token;
  friend bool operator==(const TThumbnailAddress&, const TThumbnailAddress&) = default;
};

// Takes the token parameter (after "?" or "&", up to the next "&" or "#")
// out of the address.
[[nodiscard]] TThumbnailAddress SplitThumbnailAddress(std::string_view pUrl);
// The address as it may be shown or exported: without its token.
[[nodiscard]] std::string ThumbnailAddressWithoutToken(std::string_view pUrl);

}  // namespace qel
