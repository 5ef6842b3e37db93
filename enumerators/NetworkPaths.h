#pragma once
// How the network neighbourhood is addressed: a computer is smb://name, a
// share smb://name/share; the Windows forms a user may type (\\ and \\* for
// the whole network, \\name for a computer) mean the same. A user name and
// password in a URL (smb://[domain;]user:password@name/...) sign in to that
// server and go nowhere else: they leave the URL, and the password is a secret.

#include <optional>
#include <string>
#include <string_view>

#include "platform/SmbClient.h"

namespace qel {

inline constexpr std::string_view kSmbScheme = "smb://";

// The computer that the path names alone (\\name, \\name\, smb://name,
// smb://name/), without user information; empty for other paths, the whole
// network included.
[[nodiscard]] std::string NetworkServerOfPath(std::string_view path);

// A URL without its user information, and the sign-in that it named.
struct TSmbUrlSignIn {
  std::string Url;
  std::optional<platform::TSmbCredentials> Credentials;
};

// smb://[[domain;]user[:password]@]name/...: the user information leaves
// the URL; its password is registered as a secret, in both its written and
// its decoded form. Other text is returned as it is, without a sign-in.
[[nodiscard]] TSmbUrlSignIn SplitSmbSignIn(std::string url);

// Where a location enters the program (command line, hand-over, typed or
// pasted text): the URL without its user information, so that no list, label,
// setting or log line ever holds the password. The sign-in it named is kept
// in this process's memory for its server, never written anywhere; listings
// of that server sign in with it. Other text is returned as it is.
[[nodiscard]] std::string TakeSmbSignIn(std::string url);

// The sign-in that TakeSmbSignIn keeps for the server of url.
[[nodiscard]] std::optional<platform::TSmbCredentials> KeptSmbSignIn(std::string_view url);

// The credentials of the connected resource that holds url
// (TNetwork::FindConnectionCredentials), handed to its server only: a
// server that the listing is referred to gets none.
[[nodiscard]] platform::TSmbClient::TCredentialsLookup NetworkConnectionCredentials(const std::string& url);

// The sign-in for url (without user information): signIn, handed to url's
// own server only; without one, the sign-in kept for the server, then the
// credentials held for the connection.
[[nodiscard]] platform::TSmbClient::TCredentialsLookup SmbCredentialsLookup(
    const std::string& url, const std::optional<platform::TSmbCredentials>& signIn);

}  // namespace qel
