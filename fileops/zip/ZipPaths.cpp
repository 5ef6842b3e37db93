/*
 * Splits a path at its archive, takes entry names apart and works out where an entry lands on
 * extraction. Finding the archive part is left to GetZipArchivePath; the rest is plain text work
 * that touches no disk. Extraction goes through ResolveZipExtractionPath, which refuses absolute
 * names, has NormalizeZipEntryName resolve the remaining parts, and then joins the result to the
 * folder.
 */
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

// The result points into the caller's text, which must outlive it.
std::string_view ZipPathWithoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string GetPathInZipArchive(std::string_view path) {
  const std::string archive = GetZipArchivePath(path);
  if (archive.empty() || path.size() <= archive.size()) return {};
  // For "/data/x.zip/docs/a.txt" the archive part has 11 characters, which leaves "/docs/a.txt";
  // the leading slashes are skipped next.
  std::string inner = ZipPathWithSlashes(path.substr(archive.size()));
  const std::size_t start = inner.find_first_not_of('/');
  return start == std::string::npos ? std::string() : inner.substr(start);
}

std::string ExtractZipFolderName(std::string_view path) {
  std::string name = ExtractZipItemName(path);
  // An empty name stays empty, so that it does not turn into "/", the top.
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

bool IsAbsoluteZipName(std::string_view entryName) {
  if (entryName.starts_with('/') || entryName.starts_with('\\')) return true;
  if (entryName.size() < 2 || entryName[1] != ':') return false;
  // Setting bit 0x20 turns "C" (0x43) into "c" (0x63); "1" (0x31) already has it and stays outside
  // the range.
  const char drive = static_cast<char>(entryName[0] | 0x20);
  return drive >= 'a' && drive <= 'z';
}

std::optional<std::string> NormalizeZipEntryName(std::string_view entryName) {
  const std::string name = ZipPathWithSlashes(entryName);
  std::string_view rest = name;
  // With "\" already replaced, an absolute name without a leading "/" can only have the drive
  // form, so two characters go.
  if (IsAbsoluteZipName(rest) && !rest.starts_with('/')) rest.remove_prefix(2);
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Checked at each step: "docs/../../a.txt" adds docs, drops it, and fails at the second
      // "..".
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (const std::string_view part : parts) {
    if (!result.empty()) result += '/';
    result += part;
  }
  if (!result.empty() && name.ends_with('/')) result += '/';
  return result;
}

std::optional<std::string> ResolveZipExtractionPath(std::string_view destinationFolder, std::string_view entryName) {
  // This must come before normalising, which would turn "/etc/x" into the acceptable "etc/x".
  if (IsAbsoluteZipName(entryName)) return std::nullopt;
  const std::optional<std::string> normalized = NormalizeZipEntryName(entryName);
  if (!normalized || normalized->empty()) return std::nullopt;
  return IncludeTrailingZipDelimiter(destinationFolder) + std::string(ZipPathWithoutTrailingSlashes(*normalized));
}

}  // namespace qel
