/*
 * Sorts web addresses by scheme and tells whether a page has moved away from the one it started
 * on. The scheme checks look only at the text before the first colon, without parsing the rest,
 * while the start page check parses both addresses in full.
 */
#include "ui/web/WebNavigation.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>
#include <string_view>

#include "core/paths/URL.h"

namespace qel {
namespace {

std::string LowerAscii(std::string text) {
  // Taking unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
  // which it does not accept.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](const unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

// The result points into the argument's text, which must outlive it.
std::string_view TrimSlashes(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

bool TryParseWebAddress(const std::string& address, TURL& url) {
  try {
    return TURL::TryParse(address, url);
  } catch (const std::exception&) {
    return false;  // a broken percent escape
  }
}

}  // namespace

TWebLinkTarget WebLinkTarget(const std::string& address) {
  const auto colon = address.find(':');
  if (colon == std::string::npos) return TWebLinkTarget::Ignore;
  const std::string scheme = LowerAscii(address.substr(0, colon));
  if (scheme == "http" || scheme == "https") return TWebLinkTarget::View;
  if (scheme == "mailto") return TWebLinkTarget::Shell;
  return TWebLinkTarget::Ignore;
}

bool IsWebFrameContent(const std::string& address) {
  const auto colon = address.find(':');
  if (colon == std::string::npos) return false;
  const std::string scheme = LowerAscii(address.substr(0, colon));
  return scheme == "about" || scheme == "data" || scheme == "blob";
}

bool HasLeftStartPage(const std::string& current, const std::string& start) {
  TURL now;
  TURL first;
  // An address that cannot be parsed counts as not having left.
  if (!TryParseWebAddress(current, now) || !TryParseWebAddress(start, first)) return false;
  if (LowerAscii(now.Host) != LowerAscii(first.Host)) return true;
  // Outer slashes do not matter, so "/login/" equals "/login", but letter case in the path does.
  return TrimSlashes(now.Path) != TrimSlashes(first.Path);
}

}  // namespace qel
