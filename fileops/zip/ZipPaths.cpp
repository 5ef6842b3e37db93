#include "fileops/zip/ZipPaths.h"

#include <vector>

#include "core/paths/FolderUtils.h"

namespace qel {

namespace {

std::string ZipPathWithSlashes(std::string_view path) {
  std::string result(path);
  for (char& c : result)
    if (c == '\\') c = '/';
  return result;
}

std::string_view ZipPathWithoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string GetPathInZipArchive(std::string_view path) {
  const std::string archive = GetZipArchivePath(path);
  if (archive.empty() || path.size() <= archive.size()) return {};
  std::string inner = ZipPathWithSlashes(path.substr(archive.size()));
  const std::size_t start = inner.find_first_not_of('/');
  return start == std::string::npos ? std::string() : inner.substr(start);
}

std::string ExtractZipFolderName(std::string_view path) {
  std::string name = ExtractZipItemName(path);
  return name.empty() ? name : name + '/';
}

std::string ExtractZipItemName(std::string_view path) {
  const std::string slashed = ZipPathWithSlashes(path);
  const std::string_view trimmed = ZipPathWithoutTrailingSlashes(slashed);
  const std::size_t slash = trimmed.rfind('/');
  return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

std::string IncludeTrailingZipDelimiter(std::string_view text) {
  std::string result(text);
  if (!result.ends_with('/') && !result.ends_with('\\')) result += '/';
  return result;
}

std::optional<std::string> ResolveZipExtractionPath(std::string_view destinationFolder, std::string_view entryName) {
  const std::string name = ZipPathWithSlashes(entryName);
  // "/x", "//server/x" and drive-letter names are absolute wherever they were made.
  if (name.empty() || name.starts_with('/') || (name.size() >= 2 && name[1] == ':')) return std::nullopt;
  std::vector<std::string_view> parts;
  std::string_view rest = name;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return std::nullopt;
  std::string result = IncludeTrailingZipDelimiter(destinationFolder);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    result += parts[i];
  }
  return result;
}

}  // namespace qel
