#include "enumerators/NetworkPaths.h"

#include <algorithm>
#include <optional>

#include "core/security/Network.h"
#include "core/text/TextCompare.h"

namespace qel {

std::string NetworkServerOfPath(std::string_view path) {
  std::string_view rest;
  if (path.starts_with("\\\\")) {
    rest = path.substr(2);
    if (rest.ends_with('\\')) rest.remove_suffix(1);
    if (rest.find('\\') != std::string_view::npos) return {};
  } else if (StartsTextAscii(path, kSmbScheme)) {
    rest = path.substr(kSmbScheme.size());
    if (rest.ends_with('/')) rest.remove_suffix(1);
    if (rest.find('/') != std::string_view::npos) return {};
  } else {
    return {};
  }
  if (rest.empty() || rest.find_first_of("*?") != std::string_view::npos) return {};
  return std::string(rest);
}

platform::TSmbClient::TCredentialsLookup NetworkConnectionCredentials(const std::string& url) {
  // The host of the URL, without a port, as libsmbclient names the server.
  std::string_view authority = std::string_view(url).substr(std::min(url.size(), kSmbScheme.size()));
  authority = authority.substr(0, authority.find('/'));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const bool bracketed = authority.starts_with('[');
  const auto hostEnd = bracketed ? authority.find(']') : authority.find(':');
  const std::string host(bracketed && hostEnd != std::string_view::npos ? authority.substr(1, hostEnd - 1)
                                                                        : authority.substr(0, hostEnd));
  return [url, host](const std::string& server, const std::string& /*share*/) -> std::optional<platform::TSmbCredentials> {
    if (!SameTextAscii(server, host)) return std::nullopt;
    const auto credentials = TNetwork::FindConnectionCredentials(url);
    if (!credentials) return std::nullopt;
    return platform::TSmbCredentials{credentials->UserName, credentials->Password, {}};
  };
}

}  // namespace qel
