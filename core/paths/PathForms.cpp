#include "core/system/SysUtils.h"
#include "core/paths/PathForms.h"

#include "core/paths/URL.h"
#include "core/text/StringUtils.h"
#include "platform/PathsEnvironment.h"

namespace qel::paths_detail {
namespace {

constexpr std::string_view kSmbPrefix = "smb://";

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace

bool LooksLikeURL(std::string_view text, bool blankAfterScheme) {
  if (text.size() <= 3 || text[1] == ':' || text[1] == '\\') return false;
  // Most texts here are local paths: they fail before the pattern runs.
  if (text.front() == '/' || text.find(':') == std::string_view::npos) return false;
  const std::string_view pattern = blankAfterScheme ? "^[a-z0-9]{2,}:[^\\\\{}|^~\\[\\]`<>#%\"]"
                                                    : "^[a-z0-9]{2,}:[^\\\\{}|^~\\[\\]`<>#%\" ]";
  return IsRegExMatch(pattern, text) || StartsTextAscii(text, "file:\\");
}

bool IsSmbServerURL(std::string_view path) {
  if (!StartsTextAscii(path, kSmbPrefix)) return false;
  std::string_view host = path.substr(kSmbPrefix.size());
  if (host.ends_with('/')) host.remove_suffix(1);
  return !host.empty() && host.find('/') == std::string_view::npos && !HasWildcard(host);
}

std::string SmbShareRoot(std::string_view path) {
  if (!StartsTextAscii(path, kSmbPrefix)) return {};
  const std::string_view rest = path.substr(kSmbPrefix.size());
  const auto hostEnd = rest.find('/');
  if (hostEnd == std::string_view::npos || hostEnd == 0) return {};
  const std::string_view host = rest.substr(0, hostEnd);
  if (HasWildcard(host)) return {};
  const std::string_view afterHost = rest.substr(hostEnd + 1);
  const std::string_view share = afterHost.substr(0, afterHost.find('/'));
  if (share.empty()) return {};
  const std::string server = std::string(path.substr(0, kSmbPrefix.size())) + std::string(host);
  return HasWildcard(share) ? server + "/" : server + "/" + std::string(share);
}

std::string RemoveUserInfo(std::string_view text) {
  const auto slashes = text.find("//");
  if (slashes == std::string_view::npos) return std::string(text);
  const auto start = slashes + 2;
  const auto end = text.find_first_of("/\\?#", start);
  const std::string_view authority = text.substr(start, end == std::string_view::npos ? end : end - start);
  const auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, start)) + std::string(text.substr(start + at + 1));
}

std::string LocalHostName() { return TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname); }

std::string ShowablePath(std::string_view path) {
  return TURL::IsURL(path) ? TURL::StripCredentials(path) : std::string(path);
}

}  // namespace qel::paths_detail
