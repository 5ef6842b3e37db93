#pragma once
// Folder tests and creation, and the ZIP-archive part of a path, as the
// path helpers and their callers need them.

#include <string>
#include <string_view>

namespace qel {

// The path names a folder (symbolic links followed).
[[nodiscard]] bool PathIsFolder(std::string_view path);
// The same; false for an empty path and whenever the test fails.
[[nodiscard]] bool DirectoryExistsNT(std::string_view pathToObject);
// The path names a regular file (symbolic links followed).
[[nodiscard]] bool FileExists(std::string_view path);

// Creates the folder and every missing parent; an existing folder is no
// error, also when another thread creates it at the same moment. Raises
// EOSError 87 for an empty path, else EOSError with the code and the path.
void CreateFolderPath(std::string_view path);

// The path cut after its ".zip" archive file ("/a/b.zip/c" gives "/a/b.zip");
// empty when it holds none.
[[nodiscard]] std::string GetZipArchivePath(std::string_view path);
// The archive part of the path is an existing file with the extension
// ".zip" that begins with a ZIP signature.
[[nodiscard]] bool IsZipFile(std::string_view path);

}  // namespace qel
