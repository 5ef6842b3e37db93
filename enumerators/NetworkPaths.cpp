#include "enumerators/NetworkPaths.h"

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

platform::TSmbClient::TCredentialsLookup NetworkConnectionCredentials() {
  return [](const std::string& server, const std::string& share) -> std::optional<platform::TSmbCredentials> {
    std::string resource = std::string(kSmbScheme) + server;
    if (!share.empty()) resource += "/" + share;
    const auto credentials = TNetwork::FindConnectionCredentials(resource);
    if (!credentials) return std::nullopt;
    return platform::TSmbCredentials{credentials->UserName, credentials->Password, {}};
  };
}

}  // namespace qel
