#pragma once
// Recognising the forms of paths that several path helpers share. Internal
// to the path helpers.

#include <string>
#include <string_view>

namespace qel::paths_detail {

// A scheme of two or more letters or digits, ":" and a character that may
// follow it (a blank only with blankAfterScheme), or "file:\"; never a drive
// letter ("C:") or a text with "\" second.
[[nodiscard]] bool LooksLikeURL(std::string_view text, bool blankAfterScheme);
// smb://host with no share (one trailing "/" allowed), without wildcards.
[[nodiscard]] bool IsSmbServerURL(std::string_view path);
// The share root of an smb URL (smb://host/share), smb://host/ when the
// share holds a wildcard; empty for other text and a host with wildcards.
[[nodiscard]] std::string SmbShareRoot(std::string_view path);
// This computer's host name, as network paths name it.
[[nodiscard]] std::string LocalHostName();
// The text with the user information of its authority removed, by text
// alone (for texts that may not parse).
[[nodiscard]] std::string RemoveUserInfo(std::string_view text);
// The path as error messages and logs may show it: a URL without credentials.
[[nodiscard]] std::string ShowablePath(std::string_view path);

}  // namespace qel::paths_detail
