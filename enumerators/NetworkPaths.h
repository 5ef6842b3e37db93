#pragma once
// How the network neighbourhood is addressed: a computer is smb://name, a
// share smb://name/share; the Windows forms a user may type (\\ and \\* for
// the whole network, \\name for a computer) mean the same.

#include <string>
#include <string_view>

#include "platform/SmbClient.h"

namespace qel {

inline constexpr std::string_view kSmbScheme = "smb://";

// The computer that the path names alone (\\name, \\name\, smb://name,
// smb://name/); empty for other paths, the whole network included.
[[nodiscard]] std::string NetworkServerOfPath(std::string_view path);

// The credentials of the connected resource that holds url
// (TNetwork::FindConnectionCredentials), handed to its server only: a
// server that the listing is referred to gets none.
[[nodiscard]] platform::TSmbClient::TCredentialsLookup NetworkConnectionCredentials(const std::string& url);

}  // namespace qel
