#pragma once
// Reading the answer of a WebDAV folder listing (PROPFIND with Depth 1): the
// multistatus document names the folder itself and its direct children by
// their hrefs, each with the properties the server could give.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/FileTime.h"

namespace qel {

struct TWebDavItem {
  std::string Name;  // percent-decoded
  bool IsFolder = false;
  std::int64_t Size = 0;    // 0 for folders
  TQelFileTime LastChange;  // getlastmodified; 0 when the server gives none
  TQelFileTime Creation;    // creationdate; 0 when the server gives none
};

struct TWebDavListing {
  std::vector<TWebDavItem> Items;
  // Whether the requested resource is a collection; empty when the answer
  // does not name it.
  std::optional<bool> RequestedIsFolder;
};

// The request body that asks for the properties the listing reads.
[[nodiscard]] std::string_view WebDavListingRequestBody();

// The children of the folder whose path (percent-encoded or not) is
// folderPath, in the answer's order. Elements count by their local name in
// the "DAV:" namespace, whatever prefix the server chose; hrefs may be
// absolute URLs or absolute paths. Responses for other paths than the
// folder's direct children, and hrefs that do not decode, are left out.
// Raises EOSError ERROR_INVALID_DATA for text that is no multistatus document.
[[nodiscard]] TWebDavListing ParseWebDavMultiStatus(std::string_view xml, std::string_view folderPath);

// An HTTP date in any of its three forms ("Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"); 0 for any
// other text.
[[nodiscard]] TQelFileTime ParseHttpDate(std::string_view text);

}  // namespace qel
