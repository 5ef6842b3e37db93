#pragma once
// The HTTP status check of the cloud services: a status of 400 or more,
// with the OData error of the answer's body, as the EOSError whose code the
// storage services and sign-ins react to (1244 sign in again, 170 throttled).

#include <cstdint>
#include <string_view>

namespace qel {

// The throttling message; the detail follows in parentheses.
inline constexpr std::string_view kThrottledText =
    "The request failed because the connection has been throttled by the server. Please try to perform the "
    "operation again later. Please consider to deactivate unused statistics as well to decrease the overall amount "
    "of data transferred.";

// Returns for a status below 400. Otherwise EThresholdError (68) for the
// list-view threshold code in the body, else EOSError: 401 -> 1244,
// 403 -> 5, 404 and 500 -> 2, 429 and 503 -> 170 with kThrottledText,
// any other -> 1; the message is the text with " - <code>" and
// ": <message>" of the body's OData error appended.
void CheckHTTPStatus(std::int32_t statusCode, std::string_view message, std::string_view responseBody);

}  // namespace qel
