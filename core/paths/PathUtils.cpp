#include "core/paths/PathUtils.h"

#include <vector>

#include "core/Exceptions.h"
#include "core/paths/HostNames.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "core/paths/PathForms.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"
#include "platform/PathsEnvironment.h"
#include "platform/PathsFileSystem.h"

namespace qel {
namespace {

// Where the path of a URL begins: after "scheme://authority"; 0 for other text.
std::size_t URLPathStart(std::string_view url) {
  const auto slashes = url.find("://");
  if (slashes == std::string_view::npos) return 0;
  const auto end = url.find('/', slashes + 3);
  return end == std::string_view::npos ? url.size() : end;
}

std::string CollapseDelimiters(std::string_view path) {
  std::string result;
  result.reserve(path.size());
  for (char c : path)
    if (c != '/' || result.empty() || result.back() != '/') result += c;
  return result;
}

}  // namespace

std::string TPathUtils::Combine(std::string_view basePath, std::string_view relativePath) {
  if (basePath.empty() && relativePath.empty())
    throw EArgumentException("Both parameters (BasePath and RelativePath) are empty.");
  if (relativePath.empty()) return std::string(basePath);
  if (basePath.empty() || TURL::IsURL(relativePath)) return std::string(relativePath);
  std::string_view relative = relativePath;
  if (relative.starts_with("./")) relative.remove_prefix(2);
  if (relative.starts_with('/')) relative.remove_prefix(1);
  std::string joined(basePath);
  if (!joined.ends_with('/') && !relative.empty()) joined += '/';
  joined += relative;
  if (!IsRooted(basePath)) return joined;
  // Relative parts resolve within the path of a URL, never into its authority.
  const std::size_t pathStart = URLPathStart(joined);
  if (pathStart == 0) return RemoveRelativeParts(joined);
  if (pathStart == joined.size()) return joined;
  return joined.substr(0, pathStart) + RemoveRelativeParts(joined.substr(pathStart));
}

std::string TPathUtils::ExcludeTrailingPathDelimiter(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  return std::string(path);
}

std::string TPathUtils::IncludeTrailingPathDelimiter(std::string path) {
  if (!path.ends_with('/')) path += '/';
  return path;
}

bool TPathUtils::IsPathDelimiter(std::string_view path, std::size_t index) {
  return index >= 1 && index <= path.size() && path[index - 1] == '/';
}

std::string TPathUtils::GetCurrentDir() { return platform::GetCurrentFolder(); }

std::string TPathUtils::GetCurrentDrive() {
  const std::string current = GetCurrentDir();
  const auto mounts = CurrentMountTable();
  const auto* mount = FindMountOf(current, *mounts);
  return mount ? platform::NormalizeVolumePath(mount->MountPoint) : std::string();
}

bool TPathUtils::IsRooted(std::string_view path) { return path.starts_with('/') || IsURL(path); }

bool TPathUtils::IsURL(std::string_view url) { return paths_detail::LooksLikeURL(url, true); }

bool TPathUtils::StartsWithDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char letter = static_cast<char>(UpperCaseChar(static_cast<unsigned char>(path[0])));
  return letter >= 'A' && letter <= 'Z';
}

std::string TPathUtils::UnifyPath(std::string_view path) {
  if (path == "/" || Trim(path).ends_with("://") || TPath::IsNetworkRoot(path)) return std::string(path);
  return ExcludeTrailingPathDelimiter(path);
}

std::string TPathUtils::MakeCanonic(std::string_view path) {
  if (IsURL(path)) return std::string(path);
  std::string result;
  if (IsRooted(path)) {
    result = RemoveRelativeParts(path);
  } else {
    const std::string current = GetCurrentDir();
    result = RemoveRelativeParts(current.empty() ? "/" + std::string(path) : current + "/" + std::string(path));
  }
  if (result.find("//") != std::string::npos) result = CollapseDelimiters(result);
  if (result.ends_with("/*")) result.pop_back();
  return result;
}

std::string TPathUtils::RemoveRelativeParts(std::string_view path) { return RemoveRelativeParts(path, '/'); }

std::string TPathUtils::RemoveRelativeParts(std::string_view path, char pathDelimiter) {
  // Views into path: the pieces are only reordered and joined again.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const auto end = path.find(pathDelimiter, start);
    pieces.emplace_back(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const auto isDrive = [](std::string_view piece) { return piece.size() == 2 && piece[1] == ':'; };
  // The root of an absolute path stays, as a drive does: ".." cannot climb above it.
  const bool absolute = path.starts_with(pathDelimiter);
  const auto isRootPiece = [&](std::size_t index) { return index == 0 && (absolute || isDrive(pieces[0])); };
  std::size_t index = 0;
  while (index < pieces.size()) {
    if (pieces[index] == ".") {
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index));
    } else if (pieces[index] == "..") {
      if (index == 0) {
        pieces.erase(pieces.begin());
      } else if (index == 1 && isRootPiece(0)) {
        pieces.erase(pieces.begin() + 1);
      } else {
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index - 1),
                     pieces.begin() + static_cast<std::ptrdiff_t>(index + 1));
        --index;
      }
    } else {
      ++index;
    }
  }
  std::string joined;
  joined.reserve(path.size() + 1);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined += pathDelimiter;
    joined += pieces[i];
  }
  if (joined.empty() && absolute) return std::string(1, pathDelimiter);
  if (isDrive(joined)) return joined + pathDelimiter;
  // Drive letters root Windows-form text given with its own delimiter.
  if (!joined.empty() && !IsRooted(joined) && !StartsWithDriveLetter(joined) && joined.front() != pathDelimiter)
    joined.insert(joined.begin(), pathDelimiter);
  return joined;
}

bool TPathUtils::IsReparsePoint(std::string_view path) {
  return platform::IsSymbolicLink(ExcludeTrailingPathDelimiter(path));
}

bool TPathUtils::IsValidIP(std::string_view address) { return IsValidIPAddress(address); }
bool TPathUtils::IsValidIPv4(std::string_view address) { return IsValidIPv4Address(address); }
bool TPathUtils::IsValidIPv6(std::string_view address) { return IsValidIPv6Address(address); }

}  // namespace qel
