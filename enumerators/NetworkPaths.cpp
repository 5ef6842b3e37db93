#include "enumerators/NetworkPaths.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "core/Exceptions.h"
#include "core/logging/SecretMask.h"
#include "core/paths/URL.h"
#include "core/security/Network.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// The host of an smb:// URL, without user information, port and brackets,
// as libsmbclient names the server.
std::string SmbHostOfUrl(std::string_view url) {
  std::string_view authority = url.substr(std::min(url.size(), kSmbScheme.size()));
  authority = authority.substr(0, authority.find('/'));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const bool bracketed = authority.starts_with('[');
  const auto hostEnd = bracketed ? authority.find(']') : authority.find(':');
  return std::string(bracketed && hostEnd != std::string_view::npos ? authority.substr(1, hostEnd - 1)
                                                                    : authority.substr(0, hostEnd));
}

std::string SmbDecodedUserPart(std::string_view text) {
  try {
    return PercentDecode(text);
  } catch (const EEncodingError&) {
    return std::string(text);
  }
}

std::string SmbSignInKey(std::string_view url) {
  std::string host = SmbHostOfUrl(url);
  std::transform(host.begin(), host.end(), host.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return host;
}

// The sign-ins taken from locations, by server; held for the process only.
std::mutex gKeptSmbSignInsLock;
std::map<std::string, platform::TSmbCredentials> gKeptSmbSignIns;

}  // namespace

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
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  } else {
    return {};
  }
  if (rest.empty() || rest.find_first_of("*?") != std::string_view::npos) return {};
  return std::string(rest);
}

TSmbUrlSignIn SplitSmbSignIn(std::string url) {
  if (!StartsTextAscii(url, kSmbScheme)) return {std::move(url), std::nullopt};
  const std::string_view rest = std::string_view(url).substr(kSmbScheme.size());
  const std::string_view authority = rest.substr(0, rest.find('/'));
  const auto at = authority.rfind('@');
  if (at == std::string_view::npos) return {std::move(url), std::nullopt};
  const std::string_view userInfo = authority.substr(0, at);
  const auto colon = userInfo.find(':');
  std::string_view user = userInfo.substr(0, colon);
  const std::string_view password =
      colon == std::string_view::npos ? std::string_view() : userInfo.substr(colon + 1);
  platform::TSmbCredentials credentials;
  if (const auto semicolon = user.find(';'); semicolon != std::string_view::npos) {
    credentials.Workgroup = SmbDecodedUserPart(user.substr(0, semicolon));
    user.remove_prefix(semicolon + 1);
  }
  credentials.UserName = SmbDecodedUserPart(user);
  credentials.Password = SmbDecodedUserPart(password);
  RegisterSecret(password);
  RegisterSecret(credentials.Password);
  std::string stripped = std::string(kSmbScheme) + std::string(rest.substr(at + 1));
  return {std::move(stripped), std::move(credentials)};
}

std::string TakeSmbSignIn(std::string url) {
  TSmbUrlSignIn signIn = SplitSmbSignIn(std::move(url));
  if (signIn.Credentials) {
    const std::lock_guard lock(gKeptSmbSignInsLock);
    gKeptSmbSignIns[SmbSignInKey(signIn.Url)] = std::move(*signIn.Credentials);
  }
  return std::move(signIn.Url);
}

std::optional<platform::TSmbCredentials> KeptSmbSignIn(std::string_view url) {
  if (!StartsTextAscii(url, kSmbScheme)) return std::nullopt;
  const std::lock_guard lock(gKeptSmbSignInsLock);
  const auto found = gKeptSmbSignIns.find(SmbSignInKey(url));
  if (found == gKeptSmbSignIns.end()) return std::nullopt;
  return found->second;
}

platform::TSmbClient::TCredentialsLookup NetworkConnectionCredentials(const std::string& url) {
  return [url, host = SmbHostOfUrl(url)](const std::string& server,
                                         const std::string& /*share*/) -> std::optional<platform::TSmbCredentials> {
    if (!SameTextAscii(server, host)) return std::nullopt;
    const auto credentials = TNetwork::FindConnectionCredentials(url);
    if (!credentials) return std::nullopt;
    return platform::TSmbCredentials{credentials->UserName, credentials->Password, {}};
  };
}

platform::TSmbClient::TCredentialsLookup SmbCredentialsLookup(const std::string& url,
                                                              const std::optional<platform::TSmbCredentials>& signIn) {
  if (!signIn) {
    if (auto kept = KeptSmbSignIn(url)) return SmbCredentialsLookup(url, kept);
    return NetworkConnectionCredentials(url);
  }
  // Only the URL's own server signs in with them, as with held credentials:
  // a server that the listing is referred to gets none.
  return [credentials = *signIn, host = SmbHostOfUrl(url)](
             const std::string& server, const std::string& /*share*/) -> std::optional<platform::TSmbCredentials> {
    if (!SameTextAscii(server, host)) return std::nullopt;
    return credentials;
  };
}

}  // namespace qel
