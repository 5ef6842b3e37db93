#pragma once
// Paths into ZIP archives. A path such as "/data/x.zip/docs/a.txt" names the
// entry "docs/a.txt" of the archive "/data/x.zip" (GetZipArchivePath and
// IsZipFile, core/paths/FolderUtils.h, find the archive part). Entry names use
// "/"; a "\" in a name given by a caller is read as "/" too.

#include <optional>
#include <string>
#include <string_view>

namespace qel {

// The path of the entry relative to its archive, with "/" delimiters
// ("/data/x.zip/docs/a.txt" gives "docs/a.txt"); empty for the archive itself
// or a path that points into no archive.
[[nodiscard]] std::string GetPathInZipArchive(std::string_view path);
// The last folder name of a path inside an archive with a trailing "/"
// ("docs/sub/" and "docs/sub" give "sub/").
[[nodiscard]] std::string ExtractZipFolderName(std::string_view path);
// The last element of a path inside an archive, without a trailing "/"
// ("docs/a.txt" gives "a.txt", "docs/sub/" gives "sub").
[[nodiscard]] std::string ExtractZipItemName(std::string_view path);
// The text with "/" appended unless it already ends with "/" or "\".
[[nodiscard]] std::string IncludeTrailingZipDelimiter(std::string_view text);

// Whether an entry name is absolute wherever it was made: "/x", "\\server\x",
// "C:\x" and "C:x".
[[nodiscard]] bool IsAbsoluteZipName(std::string_view entryName);

// The entry name as a path below the archive's top: "\" read as "/", empty
// and "." parts dropped, ".." parts resolved, an absolute name taken from the
// top ("/etc/x" gives "etc/x"), a folder's trailing "/" kept. Empty for a name
// of the top itself ("./", "docs/.."); nothing when ".." parts climb above it.
[[nodiscard]] std::optional<std::string> NormalizeZipEntryName(std::string_view entryName);

// Where an entry extracted into a folder lands: the folder joined with the
// entry name, normalised. Empty for a name that would leave the folder: an
// absolute name ("/etc/x", "C:\x", "\\server\x"), or one whose ".." parts
// climb above the folder. A name that normalises to the folder itself is
// empty as well, as it names nothing inside it.
[[nodiscard]] std::optional<std::string> ResolveZipExtractionPath(std::string_view destinationFolder,
                                                                  std::string_view entryName);

}  // namespace qel
