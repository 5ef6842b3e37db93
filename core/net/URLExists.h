#pragma once
// Whether an address answers, as the survey prompt asks before it opens.

#include <string>

namespace qel {

// Sends a HEAD request to the address (http or https, the proxy from the
// environment, redirects not followed) and waits at most 3 seconds for the
// connection and the answer together. True when the status is 200, 301 or
// 302; False for any other status and for every network failure.
[[nodiscard]] bool URLExists(const std::string& address);

}  // namespace qel
