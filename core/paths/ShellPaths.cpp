/*
 * Classifies, splits and expands path strings. The checks work on text alone, except that
 * IsNetworkPath looks up the mount table for a local path. Expansion runs in a fixed order, each
 * step on the result of the one before: environment variables, date, time, documents folder. A
 * variable whose value holds %DATE% therefore gets the date filled in, while a value that names
 * another variable is not expanded again. The functions keep no state between calls.
 */
#include "core/paths/ShellPaths.h"

#include <cstdio>

#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"
#include "platform/PathsEnvironment.h"

namespace qel {
namespace {

// Limits names in the ${NAME} form only; the %NAME% form takes any text without a "/".
bool IsEnvironmentNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// %NAME% and ${NAME}; a variable that is not set stays as written, its
// closing "%" included.
std::string ExpandEnvironment(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '%') {
      const auto close = text.find('%', i + 1);
      if (close != std::string_view::npos && close > i + 1) {
        const std::string_view name = text.substr(i + 1, close - i - 1);
        // A "/" between two percent signs means that they belong to different folder names: in
        // "/a%b/c%d" both are copied as plain characters.
        if (name.find('/') == std::string_view::npos) {
          if (auto value = platform::GetEnvironmentValue(name)) {
            out += *value;
            i = close + 1;
            continue;
          }
          // The closing "%" is used up here so that it cannot open the next name: with A unset and
          // B set, "%A%B%" stays as written.
          out += text.substr(i, close - i + 1);
          i = close + 1;
          continue;
        }
      }
    } else if (text.substr(i).starts_with("${")) {
      const auto close = text.find('}', i + 2);
      if (close != std::string_view::npos && close > i + 2) {
        const std::string_view name = text.substr(i + 2, close - i - 2);
        // name[0] exists because close > i + 2 rules out "${}". A leading digit makes the name
        // invalid, so "${1A}" stays as text.
        bool valid = !(name[0] >= '0' && name[0] <= '9');
        for (char c : name) valid = valid && IsEnvironmentNameChar(c);
        if (valid) {
          if (auto value = platform::GetEnvironmentValue(name)) {
            out += *value;
            i = close + 1;
            continue;
          }
        }
      }
    }
    // Plain characters come here, and so does a marker that opened no usable reference. Moving on
    // by one character lets a later marker still be found.
    out += text[i++];
  }
  return out;
}

std::string TwoDigits(int value) {
  char buffer[12];  // room for any int
  std::snprintf(buffer, sizeof(buffer), "%02d", value);
  return buffer;
}

}  // namespace

bool IsRootPath(std::string_view path) {
  if (path == "/") return true;
  if (!StartsTextAscii(path, "smb://")) return false;
  std::string_view rest = path.substr(6);
  if (rest.ends_with('/')) rest.remove_suffix(1);
  const auto slash = rest.find('/');
  return slash != std::string_view::npos && slash > 0 && slash + 1 < rest.size() &&
         rest.find('/', slash + 1) == std::string_view::npos;
}

bool IsSamePath(std::string_view path1, std::string_view path2) {
  return TPath::ExcludeTrailingPathDelimiter(path1) == TPath::ExcludeTrailingPathDelimiter(path2);
}

bool IsUNCPath(std::string_view fullPath) {
  // The prefix "\\?\" and "UNC\" take 8 characters, so more than 8 means that something follows
  // them.
  if (fullPath.size() > 8 && fullPath.starts_with("\\\\?\\") && StartsTextAscii(fullPath.substr(4), "UNC\\"))
    return true;
  // The test for "?" keeps a long local name such as "\\?\C:\x" from passing as a server called
  // "?".
  if (!fullPath.starts_with("\\\\") || fullPath.size() < 4 || fullPath[2] == '\\' || fullPath[2] == '?') return false;
  const auto delimiter = fullPath.find('\\', 2);
  return delimiter != std::string_view::npos && delimiter > 2;
}

bool IsUncServer(std::string_view path) {
  if (!path.starts_with("\\\\")) return false;
  std::string_view server = path.substr(2);
  if (server.ends_with('\\') || server.ends_with('/')) server.remove_suffix(1);
  return !server.empty() && server.find('\\') == std::string_view::npos &&
         server.find_first_of("*?") == std::string_view::npos;
}

bool IsNetworkPath(std::string_view path) {
  if (IsUNCPath(path) || IsUncServer(path)) return true;
  for (std::string_view scheme : {"smb://", "nfs://", "sftp://", "ssh://"})
    if (StartsTextAscii(path, scheme)) return true;
  // The mount table is read last and only for absolute local paths; a path on no known mount
  // counts as local.
  if (!path.starts_with('/')) return false;
  const auto mounts = CurrentMountTable();
  const auto* mount = FindMountOf(path, *mounts);
  return mount != nullptr && !NetworkMountURL(*mount).empty();
}

std::string SplitPath(std::string_view fullPath, std::string& folderPath) {
  // Both parts joined give the input again, and "/dir/" has an empty name. fullPath must not view
  // the text of folderPath, which is overwritten before the name is read.
  const auto delimiter = fullPath.rfind('/');
  const std::size_t nameStart = delimiter == std::string_view::npos ? 0 : delimiter + 1;
  folderPath = std::string(fullPath.substr(0, nameStart));
  return std::string(fullPath.substr(nameStart));
}

std::vector<std::string> SplitPathByDelimiter(std::string_view fullPath, std::string_view delimiter) {
  std::vector<std::string> pieces;
  // An empty delimiter would be found at start again and again without moving it, so the loop
  // below would not end.
  if (delimiter.empty()) {
    if (!fullPath.empty()) pieces.emplace_back(fullPath);
    return pieces;
  }
  std::size_t start = 0;
  // start may equal the size after a trailing delimiter: "a,,b," split by "," gives "a" and "b",
  // then a last round at 5 that adds nothing.
  while (start <= fullPath.size()) {
    const auto found = fullPath.find(delimiter, start);
    const std::size_t end = found == std::string_view::npos ? fullPath.size() : found;
    if (end > start) pieces.emplace_back(fullPath.substr(start, end - start));
    if (found == std::string_view::npos) break;
    start = found + delimiter.size();
  }
  return pieces;
}

bool IsDriveOrUNCPath(std::string_view path) {
  if (path.starts_with('/') || TPathUtils::StartsWithDriveLetter(path) || IsUNCPath(path) || IsUncServer(path))
    return true;
  return StartsTextAscii(path, "smb://") && path.size() > 6 && path[6] != '/';
}

bool HasProtocolPrefix(std::string_view path) {
  if (path.starts_with("\\\\?\\")) return false;
  const auto colon = path.find(':');
  // A colon at index 1 is that of a drive letter, as in "C:\x".
  if (colon == std::string_view::npos || colon < 2) return false;
  std::string_view scheme = path.substr(0, colon);
  // The length is tested after the quotes are gone: "ab" in quotes is four characters long but
  // counts as two, so it is no scheme.
  if (scheme.size() >= 2 && scheme.front() == '"' && scheme.back() == '"') scheme = scheme.substr(1, scheme.size() - 2);
  return scheme.size() > 2;
}

bool IsSearchMsPath(std::string_view location) {
  // Quotes count only as a pair at the very ends. A single leading quote stays and makes the match
  // fail, as do blanks in front of a quoted text.
  if (location.size() >= 2 && location.front() == '\'' && location.back() == '\'')
    location = location.substr(1, location.size() - 2);
  while (!location.empty() && static_cast<unsigned char>(location.front()) <= ' ') location.remove_prefix(1);
  return StartsTextAscii(location, "search-ms:");
}

bool IsFolderClassId(std::string_view name) { return name.starts_with("::{"); }

// The clock is read once, so %DATE% and %TIME% belong to the same moment even around midnight.
std::string ExpandPathVariables(std::string_view path) { return ExpandPathVariables(path, platform::LocalTimeNow()); }

std::string ExpandPathVariables(std::string_view path, const std::tm& now) {
  if (path.empty()) return {};
  std::string result = ExpandEnvironment(path);
  // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 give "2024-03-05".
  const std::string date =
      std::to_string(now.tm_year + 1900) + "-" + TwoDigits(now.tm_mon + 1) + "-" + TwoDigits(now.tm_mday);
  const std::string time = TwoDigits(now.tm_hour) + "-" + TwoDigits(now.tm_min) + "-" + TwoDigits(now.tm_sec);
  ReplaceAllIgnoreCase(result, "%DATE%", date);
  ReplaceAllIgnoreCase(result, "%TIME%", time);
  // The folder is looked up only when the text asks for it.
  if (FindTextUpper(result, "%MYDOCUMENTS%") != std::string::npos)
    ReplaceAllIgnoreCase(result, "%MYDOCUMENTS%", GetSpecialFolderPath(TQelShellFolder::SF_PERSONAL));
  return result;
}

bool HasFileExtension(std::string_view path, std::string_view extension) {
  std::string wanted(extension);
  // The extracted extension includes its ".", so "txt" becomes ".txt" before the comparison. An
  // empty one stays empty and matches a name without extension.
  if (!wanted.empty() && !wanted.starts_with('.')) wanted.insert(0, ".");
  return SameTextAscii(TPath::ExtractFileExtension(TPath::ExcludeTrailingPathDelimiter(path), 0), wanted);
}

}  // namespace qel
