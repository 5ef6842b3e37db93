#pragma once
// Small requests whose answer only matters by its status: a JSON POST (usage
// statistics) and a GET with headers of the caller's (web analytics).

#include <string>
#include <string_view>
#include <vector>

namespace qel {

// POSTs the UTF-8 body with "Content-Type: application/json" (http or
// https, the proxy from the environment) and answers the HTTP status. A
// request that gets no answer (no connection, time-out after 10 seconds)
// raises ENetException naming the address without user name and password.
[[nodiscard]] long PostJSON(const std::string& address, std::string_view body);
// The same with the body's type given ("text/plain; charset=utf-8").
[[nodiscard]] long PostBody(const std::string& address, std::string_view body, std::string_view contentType);

// GETs the address with the user agent and the extra headers ("Name:
// value"; "Name:" sends the header empty), ignoring the body, and answers
// the HTTP status. Failures as PostJSON.
[[nodiscard]] long SendGetRequest(const std::string& address, const std::string& userAgent,
                                  const std::vector<std::string>& headers);

// The address that a GET of this one ends at, redirects followed (at most
// ten), asked with a HEAD request. Failures as PostJSON; an answer of 400 or
// above raises ENetException too.
[[nodiscard]] std::string FinalAddress(const std::string& address);

}  // namespace qel
