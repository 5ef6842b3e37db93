// Paths shortened for display and turned into names inside other paths.
#include "core/paths/Path.h"
#include "core/paths/PathForms.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

std::string Repeated(char32_t character, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) Utf8Append(out, character);
  return out;
}

std::string WithLeadingDelimiter(std::string text) {
  if (!text.starts_with('/')) text.insert(0, "/");
  return text;
}

}  // namespace

std::string TPath::ShortenPath(std::string_view path, std::size_t length, char32_t replacement) {
  if (Utf8Length(path) <= length) return std::string(path);
  if (path.find('/') == std::string_view::npos) return ShortenString(path, length, false);
  if (length <= 2) return Repeated(replacement, length);

  std::string head, rest;
  TURL url;
  if (TURL::IsURL(path) && TURL::TryParse(path, url)) {
    head = url.Protocol + "://" + url.Host + "/";
    rest = url.Path.empty() ? std::string() : url.Path.substr(1);
  } else {
    head = GetTopmostRootpath(path, false);
    if (!head.ends_with('/')) head += '/';
    rest = path.starts_with(head) ? std::string(path.substr(head.size())) : ExtractFullPathWithoutDrive(path);
  }

  std::vector<std::string> pieces = SplitQuoted(rest, '/', '\0', sqfSkipEmpty);
  std::string last = pieces.empty() ? std::string() : pieces.back();
  if (!pieces.empty()) pieces.pop_back();
  if (path.ends_with('/')) last += '/';
  std::string middle;
  for (const auto& piece : pieces) middle += piece + "/";

  if (Utf8Length(last) > length - 2) last = ShortenString(last, length - 2, false);
  const std::size_t lastLength = Utf8Length(last), headLength = Utf8Length(head);
  const std::string marker = Repeated(replacement, 1);
  if (!middle.empty()) {
    if (length < lastLength + headLength + 2) return marker + WithLeadingDelimiter(last);
    return head + ShortenString(middle, length - lastLength - headLength, true) + last;
  }
  if (length < lastLength + headLength) return marker + WithLeadingDelimiter(last);
  return WithLeadingDelimiter(head + last);
}

std::string TPath::RemoveDriveIndicatorChar(std::string_view path) {
  if (path.empty()) return {};
  if (path.starts_with("\\\\")) return "_UNC_" + std::string(path.substr(1));
  if (TPathUtils::StartsWithDriveLetter(path) && path.size() >= 3)
    return std::string(path.substr(0, 1)) + std::string(path.substr(2));
  if (path.starts_with('/')) return std::string(path.substr(1));
  const auto schemeEnd = path.find("://");
  if (TURL::IsURL(path) && schemeEnd != std::string_view::npos) {
    const std::string_view scheme = path.substr(0, schemeEnd);
    const std::string prefix = SameTextAscii(scheme, "smb") ? "_UNC_" : std::string(scheme);
    return prefix + "/" + std::string(path.substr(schemeEnd + 3));
  }
  return std::string(path);
}

}  // namespace qel
