#pragma once
// Questions about paths that the shell layer and the path helpers share:
// roots, identity, network paths, and the placeholders users may type into
// paths. Windows UNC names ("\\server\share") are recognised as text, for
// what users type; the program itself names network shares by URL.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// "/" and the root of an smb share (smb://host/share, with or without one
// trailing "/").
[[nodiscard]] bool IsRootPath(std::string_view path);

// Equal after one trailing "/" is removed from each; exact, as Linux path
// identity is case-sensitive.
[[nodiscard]] bool IsSamePath(std::string_view path1, std::string_view path2);

// "\\" + server + "\" and more, or the long form "\\?\UNC\...".
[[nodiscard]] bool IsUNCPath(std::string_view fullPath);
// "\\" + server alone (one trailing delimiter allowed), without wildcards.
[[nodiscard]] bool IsUncServer(std::string_view path);

// A UNC name or server, a URL of a file-sharing protocol (smb, nfs, sftp,
// ssh), or a path on a mounted network share.
[[nodiscard]] bool IsNetworkPath(std::string_view path);

// The name after the last "/" of the path; folderPath gets the text before
// it, that "/" included (empty when there is none): "/dir/file.txt" gives
// "file.txt" and "/dir/".
[[nodiscard]] std::string SplitPath(std::string_view fullPath, std::string& folderPath);
// The pieces between the occurrences of the delimiter (exact case, any
// length), in order, empty ones left out; an empty delimiter gives the whole
// text as one piece.
[[nodiscard]] std::vector<std::string> SplitPathByDelimiter(std::string_view fullPath, std::string_view delimiter);

// A path that the file-system checks apply to: an absolute local path, a
// drive-letter path as users type it ("C:\x"), a UNC name or server, or an
// smb share URL (the program's own form of a UNC name).
[[nodiscard]] bool IsDriveOrUNCPath(std::string_view path);

// A scheme of three characters or more before the first ":" ("ftp:x",
// "https://h"), with enclosing double quotes around that part removed first.
// A drive letter ("C:\x"), two-letter prefixes and long-path names
// ("\\?\C:\x") have none.
[[nodiscard]] bool HasProtocolPrefix(std::string_view path);

// A search location: after enclosing single quotes and then leading blanks
// and control characters are removed, it starts with "search-ms:" in any case.
[[nodiscard]] bool IsSearchMsPath(std::string_view location);

// A shell name of a virtual folder: "::{" and its class id.
[[nodiscard]] bool IsFolderClassId(std::string_view name);

// Environment variables written as %NAME% or ${NAME} (unset ones stay as
// written), then %DATE% as yyyy-mm-dd and %TIME% as hh-nn-ss of the local
// time (ignoring case), then %MYDOCUMENTS% as the documents folder.
[[nodiscard]] std::string ExpandPathVariables(std::string_view path);
// The same at a given local time.
[[nodiscard]] std::string ExpandPathVariables(std::string_view path, const std::tm& now);

// The extension of the path (one trailing "/" removed first) equals the
// given one, ignoring the case of A to Z; its leading "." is optional. An
// empty extension matches a path without one.
[[nodiscard]] bool HasFileExtension(std::string_view path, std::string_view extension);

}  // namespace qel
