#pragma once
// Requests to Azure Blob Storage signed with the account's Shared Key, as
// Microsoft documents the scheme: the string to sign is the verb, the
// standard headers in their fixed order, the "x-ms-" headers in name order
// and the canonical resource (account, path, query parameters in name
// order); the signature is the Base64 of its HMAC-SHA256 under the decoded
// key.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

// The one service version our requests are written for.
inline constexpr std::string_view kAzureStorageVersion = "2021-08-06";

struct TAzureSignedParts {
  std::string Method;
  std::string Account;
  // The URL's path as sent (percent-encoded), beginning with "/".
  std::string Path;
  // Query parameters, decoded.
  std::vector<std::pair<std::string, std::string>> Query;
  // Every header the request sends ("Content-Length", "x-ms-date", ...).
  std::vector<std::pair<std::string, std::string>> Headers;
};

[[nodiscard]] std::string AzureStringToSign(const TAzureSignedParts& parts);
// "SharedKey <account>:<signature>". EOSError 1244 for a key that is no Base64.
[[nodiscard]] std::string AzureSharedKeyAuthorization(const TAzureSignedParts& parts, std::string_view accountKey);

// The date header's value for now ("Sun, 06 Nov 1994 08:49:37 GMT").
[[nodiscard]] std::string AzureRequestDate();

}  // namespace qel
