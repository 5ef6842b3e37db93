#pragma once
// The path primitives that the other path helpers build on: joining,
// canonical form, rooted and URL tests. Paths are Linux paths with "/" as
// the only delimiter; URLs of scan targets count as rooted paths.

#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

class TPathUtils {
 public:
  TPathUtils() = delete;

  // base + "/" + relative, "." and ".." resolved when the base is rooted. A
  // relative part with a leading "/" still goes below the base; an empty
  // base or a URL as relative part gives the relative part alone. Raises
  // EArgumentException when both are empty.
  [[nodiscard]] static std::string Combine(std::string_view basePath, std::string_view relativePath);
  // One trailing "/" removed ("/" itself becomes empty).
  [[nodiscard]] static std::string ExcludeTrailingPathDelimiter(std::string_view path);
  // The path with a trailing "/" added unless it has one.
  [[nodiscard]] static std::string IncludeTrailingPathDelimiter(std::string path);
  // The character at the 1-based index exists and is "/".
  [[nodiscard]] static bool IsPathDelimiter(std::string_view path, std::size_t index);
  // The process's current folder.
  [[nodiscard]] static std::string GetCurrentDir();
  // The mount point that holds the current folder, without trailing "/" (except "/").
  [[nodiscard]] static std::string GetCurrentDrive();
  // An absolute path or a URL.
  [[nodiscard]] static bool IsRooted(std::string_view path);
  // As TURL::IsURL, but a blank may follow the scheme's ":".
  [[nodiscard]] static bool IsURL(std::string_view url);
  // Windows text as users type it: a letter and ":" ("C:\x").
  [[nodiscard]] static bool StartsWithDriveLetter(std::string_view path);
  // The form used for comparison: one trailing "/" removed, except from "/",
  // the network root and a bare "scheme://".
  [[nodiscard]] static std::string UnifyPath(std::string_view path);
  // Absolute, without "." and ".." parts and repeated delimiters, and
  // without a trailing "*" ("/x/*" gives "/x/"). A URL stays as it is.
  [[nodiscard]] static std::string MakeCanonic(std::string_view path);
  [[nodiscard]] static std::string RemoveRelativeParts(std::string_view path);
  // "." parts deleted, ".." parts deleted with the part before them; a
  // result that is not rooted gets the delimiter in front.
  [[nodiscard]] static std::string RemoveRelativeParts(std::string_view path, char pathDelimiter);
  // The path itself (not followed) is a symbolic link.
  [[nodiscard]] static bool IsReparsePoint(std::string_view path);

  [[nodiscard]] static bool IsValidIP(std::string_view address);
  [[nodiscard]] static bool IsValidIPv4(std::string_view address);
  [[nodiscard]] static bool IsValidIPv6(std::string_view address);
};

}  // namespace qel
