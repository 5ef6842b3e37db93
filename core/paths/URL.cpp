/*
 * Turns URL text into a TURL and writes a TURL back as a URL or a UNC name. Create checks the raw
 * text, cracks it into parts, hands them to Construct and then applies scheme rules and
 * percent-decoding. A TURL from Create thus holds user, password and path decoded, except for file
 * URLs, while host and params stay as written. AsUrl encodes again on the way out. Texts for
 * errors and the debug log first pass through RemoveUserInfo.
 */
#include "core/paths/URL.h"

#include <optional>

#include "core/logging/CommonMessageManager.h"
#include "core/paths/HostNames.h"
#include "core/paths/Path.h"
#include "core/paths/PathForms.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

// The parts as they stand in the text, still percent-encoded. Params includes its leading "?" or
// "#", and Host the brackets of an IPv6 address.
struct TCrackedURL {
  std::string Protocol, Username, Password, Host, Path, Params;
  std::uint32_t Port = 0;
};

// The ports that the schemes of the web get when the text names none.
std::uint32_t CrackerDefaultPort(std::string_view scheme) {
  if (SameTextAscii(scheme, "http")) return 80;
  if (SameTextAscii(scheme, "https")) return 443;
  if (SameTextAscii(scheme, "ftp")) return 21;
  if (SameTextAscii(scheme, "gopher")) return 70;
  return 0;
}

// nullopt means an invalid port, 0 that none is given and the scheme has no default here. "host:"
// with nothing behind the colon counts as no port given.
std::optional<std::uint32_t> ParsePort(std::string_view text, std::string_view scheme) {
  if (text.empty()) return CrackerDefaultPort(scheme);
  // Five digits are enough for 65535, and the limit keeps the sum below from overflowing. "00080"
  // still gives 80.
  if (text.size() > 5) return std::nullopt;
  std::uint32_t port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (port > 65535) return std::nullopt;
  return port;
}

// Splits scheme:[//[user[:password]@]host[:port]]path[?query]; nullopt when
// the port or a bracketed host does not parse.
std::optional<TCrackedURL> Crack(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  TCrackedURL url;
  url.Protocol = std::string(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  std::string_view authority;
  const bool hasAuthority = rest.starts_with("//");
  if (hasAuthority) {
    rest.remove_prefix(2);
    const auto end = rest.find_first_of("/\\?#");
    authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  const auto queryStart = rest.find_first_of("?#");
  url.Path = std::string(rest.substr(0, queryStart));
  if (queryStart != std::string_view::npos) url.Params = std::string(rest.substr(queryStart));

  // Set before the early return, so that a URL without "//" gets the default of its scheme too.
  url.Port = CrackerDefaultPort(url.Protocol);
  if (!hasAuthority) return url;
  // The last "@" ends the user info, and the first ":" inside it ends the user name, so a password
  // may itself contain ":".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    const auto separator = userInfo.find(':');
    url.Username = std::string(userInfo.substr(0, separator));
    if (separator != std::string_view::npos) url.Password = std::string(userInfo.substr(separator + 1));
    authority.remove_prefix(at + 1);
  }
  std::string_view portText;
  // The colons inside the brackets are part of the address, so a port is looked for only behind
  // "]": "[::1]:8080" gives the host "[::1]" and port 8080.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    url.Host = std::string(authority.substr(0, close + 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    if (!after.empty()) portText = after.substr(1);
  } else {
    const auto portColon = authority.find(':');
    url.Host = std::string(authority.substr(0, portColon));
    if (portColon != std::string_view::npos) portText = authority.substr(portColon + 1);
  }
  const auto port = ParsePort(portText, url.Protocol);
  if (!port) return std::nullopt;
  url.Port = *port;
  return url;
}

// Error texts and logs name a URL by text alone: the text may not parse.
std::string Quoted(std::string_view text) { return "\"" + paths_detail::RemoveUserInfo(text) + "\""; }

[[noreturn]] void RaiseParseError(std::string_view url, std::string_view reason) {
  throw EConvertError("Failure parsing URL " + Quoted(url) + std::string(reason));
}

// Before the first "\" or "/" of the text behind the scheme.
std::string_view AuthorityForCheck(const std::string& withoutScheme) {
  // The view points into withoutScheme, so Create copies it into a string within the same
  // statement.
  return std::string_view(withoutScheme).substr(0, withoutScheme.find_first_of("\\/"));
}

// User, password and host must carry no unencoded "@" or ":"; a bracketed
// host must be an IPv6 address.
bool AuthorityIsWellFormed(std::string_view authority) {
  // Groups: 1 is the user info with its "@", 2 the user, 3 the password, 4 the host, 5 the address
  // inside brackets, 6 the port with its ":". The numbers used below depend on this order.
  constexpr std::string_view kPattern = "^(([^@:]*):?([^@:]*)@)?([^@:]*|\\[([^\\]@]*)\\])(:[^@:]*)?$";
  if (!IsRegExMatch(kPattern, authority)) return false;
  const std::string bracketed = GetRegExGroup(kPattern, authority, 5);
  const std::string host = GetRegExGroup(kPattern, authority, 4);
  return !host.starts_with('[') || IsValidIPv6Address(bracketed);
}

bool IsSchemeOnly(std::string_view text, bool& withSlashes) {
  constexpr std::string_view kPattern = "^([0-9a-zA-Z]+):(\\/\\/)?$";
  if (!IsRegExMatch(kPattern, text)) return false;
  withSlashes = text.ends_with("//");
  return true;
}

void ApplyS3Rules(TURL& url) {
  if (url.Protocol != "s3" && url.Protocol != "s3c") return;
  if (url.Host.empty()) url.Host = "*";
  if (url.Path == "//") url.Path.clear();
}

void MoveHostIntoPath(TURL& url) {
  // Does nothing once the host is empty, so AsUrl can call it again on a URL that Create has
  // already changed. The host "folder" and the path "/x" become the path "folder/x".
  if (url.Host.empty()) return;
  url.Path = url.Host + url.Path;
  url.Host.clear();
}

// A mailbox is one path: user@host\folder\subfolder.
void FoldMailbox(TURL& url) {
  // User "u", host "h" and path "/Inbox/Sub" give the path "u@h\Inbox\Sub". With neither user nor
  // path the host is kept, so the "*" that Create put there survives.
  std::string text;
  if (!url.Username.empty()) text = url.Username + "@" + url.Host;
  if (!url.Path.empty()) {
    std::string path = StringReplace(url.Path, "/", "\\", {TReplaceFlag::rfReplaceAll});
    if (!path.starts_with('\\')) path.insert(0, "\\");
    text += path;
  }
  if (!text.empty()) url.Host.clear();
  url.Path = text;
  url.Username.clear();
}

std::string DecodePart(std::string_view part, std::string_view url) {
  try {
    return PercentDecode(part);
  } catch (const EEncodingError& error) {
    // Logged here because the URL as a whole is known only at this level; the rethrow keeps Create
    // from returning a partly decoded result.
    TCommonMessageManager::WriteDebug("TURL.Create: failure decoding %s", {paths_detail::RemoveUserInfo(url)}, error);
    throw;
  }
}

bool IsOneOfSchemes(std::string_view scheme, std::initializer_list<std::string_view> schemes) {
  for (auto candidate : schemes)
    if (SameTextAscii(scheme, candidate)) return true;
  return false;
}

}  // namespace

TURL TURL::Create(std::string_view url) {
  if (!IsURL(url)) RaiseParseError(url, ": Input has to be a URL");
  // Checked while the text is still encoded: a "%40" in a password passes here and becomes "@"
  // only in DecodePart.
  const std::string authority(AuthorityForCheck(StripProtocol(url)));
  if (!authority.empty() && !AuthorityIsWellFormed(authority))
    RaiseParseError(url, ": Reserved characters in the username or password (\"@\", \":\") have to be encoded");

  bool withSlashes = false;
  if (IsSchemeOnly(url, withSlashes)) {
    TURL result;
    result.Protocol = std::string(url.substr(0, url.find(':')));
    if (withSlashes) result.Path = "//";
    result.UseSSL = IsOneOfSchemes(result.Protocol, {"https", "ftps"});
    ApplyS3Rules(result);
    return result;
  }

  std::string prepared(url);
  const bool isFile = StartsTextAscii(url, "file:");
  if (StartsTextAscii(url, "file:\\")) prepared = StringReplace(prepared, "\\", "/", {TReplaceFlag::rfReplaceAll});
  auto cracked = Crack(prepared);
  if (!cracked) {
    // An authority that does not parse as host and port is taken as a user name.
    const auto slashes = prepared.find("//", 1);
    if (slashes != std::string::npos && !isFile && !StartsTextAscii(prepared, "outlook:")) {
      auto end = prepared.find('/', slashes + 2);
      if (end == std::string::npos) end = prepared.size();
      if (prepared.substr(slashes + 2, end - slashes - 2).find('@') == std::string::npos) {
        prepared.insert(end, "@");
        cracked = Crack(prepared);
      }
    }
  }
  if (!cracked) throw EConvertError("Failure parsing URL " + Quoted(prepared) + " (Origin: + " + Quoted(url) + ")");

  TURL result = Construct(cracked->Host, cracked->Path, cracked->Port, cracked->Protocol, cracked->Username,
                          cracked->Password, cracked->Params);
  // File URLs keep their text as it is: no decoding, no scheme rules.
  if (isFile) return result;
  // Moved before the decoding below, so that the part Crack took for a host is decoded together
  // with the path.
  if (SameTextAscii(result.Protocol, "gdrive")) MoveHostIntoPath(result);
  if (result.Protocol == "outlook" && result.Host.empty()) result.Host = "*";

  result.Username = DecodePart(result.Username, url);
  result.Password = DecodePart(result.Password, url);
  result.Path = DecodePart(result.Path, url);
  // Runs after the decoding, since it writes the user name into Path as plain text and clears
  // Username.
  if (result.Protocol == "outlook") FoldMailbox(result);
  return result;
}

TURL TURL::Construct(std::string_view host, std::string_view path, std::uint32_t port, std::string_view protocol,
                     std::string_view userName, std::string_view password, std::string_view params) {
  TURL url;
  url.Host = std::string(host);
  url.Path = std::string(path);
  url.Port = port;
  url.Protocol = std::string(protocol);
  url.Username = std::string(userName);
  url.Password = std::string(password);
  url.Params = std::string(params);
  // Derived from the protocol alone; the port plays no part. The values passed in are stored
  // without decoding.
  url.UseSSL = IsOneOfSchemes(protocol, {"https", "ftps"});
  ApplyS3Rules(url);
  return url;
}

TURL TURL::Empty() {
  TURL url;
  // A file URL with an empty path, which IsEmpty reports as empty.
  url.Assign("");
  return url;
}

// All parts are reset first, so no host or params of an earlier value remain. fileSystemPath must
// not view this object's own strings, as they are cleared before it is read.
void TURL::Assign(std::string_view fileSystemPath) {
  *this = TURL{};
  Protocol = "file";
  Path = std::string(fileSystemPath);
}

// url changes only on success, because Create throws before the assignment. Exceptions that are
// not an EConvertError reach the caller.
bool TURL::TryParse(std::string_view text, TURL& url) {
  try {
    url = Create(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

std::string TURL::AsUrl(TURLCompareOptions options) const {
  using enum TURLCompareOption;
  // A copy, because moving the host for gdrive changes it.
  TURL url = *this;
  const bool isGDrive = SameTextAscii(url.Protocol, "gdrive");
  if (isGDrive) MoveHostIntoPath(url);
  const bool keepsRawPath = IsOneOfSchemes(url.Protocol, {"file", "outlook", "gdrive"});

  std::string text;
  if (!options.Contains(IgnoreProtocol)) text = url.Protocol + ":";
  // Credentials bring their own "//", even when the protocol is left out. Without them, "//" is
  // left out for a URL that has a path but no host, unless its scheme is one of the three above.
  if (!options.Contains(IgnoreCredentials) && !url.Username.empty()) {
    text += "//" + EncodeAuth(url.Username);
    if (!url.Password.empty()) text += ":" + EncodeAuth(url.Password);
    text += "@";
  } else if (!options.Contains(IgnoreProtocol) && (!url.Host.empty() || url.Path.empty() || keepsRawPath)) {
    text += "//";
  }
  text += url.Host;
  // 0 stands for no port; a port that is the default of the protocol is not written either.
  if (!options.Contains(IgnorePort) && url.Port != 0 && !IsDefaultPort(url.Protocol, url.Port))
    text += ":" + std::to_string(url.Port);

  std::string path = url.Path;
  if (keepsRawPath) path = StringReplace(path, "\\", "/", {TReplaceFlag::rfReplaceAll});
  if (!options.Contains(DontEncodePath) && !path.empty() && !IsOneOfSchemes(url.Protocol, {"file", "outlook"}))
    path = EncodePath(path);
  if (isGDrive) {
    if (path == "//" && url.Host.empty())
      path.clear();
    else if (url.Host.empty() && path.starts_with('/'))
      path.erase(0, 1);
  }
  if (url.Path.find('\\') != std::string::npos && url.Path.find('/') == std::string::npos)
    path = StringReplace(path, "/", "\\", {TReplaceFlag::rfReplaceAll});
  // Separates host and path: "h" and "dir" give "h/dir". The raw-path schemes are left out, as
  // their path may start with a drive or a mailbox name.
  if (!path.empty() && path.front() != '\\' && path.front() != '/' && !keepsRawPath) path.insert(0, "/");
  text += path;

  if (!options.Contains(IgnoreParams)) {
    // Params need a path in front of them: host "h" with "?x" is written as "h/?x".
    if (path.empty() && !url.Params.empty()) text += "/";
    text += url.Params;
  }
  return text;
}

std::string TURL::AsUnc() const {
  std::string host = Host;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // A UNC name cannot contain ":", so "::1" is written as "--1.ipv6-literal.net". The brackets
  // have to go first for the address to be recognised.
  if (IsValidIPv6Address(host))
    host = StringReplace(host, ":", "-", {TReplaceFlag::rfReplaceAll}) + ".ipv6-literal.net";
  std::string text = "\\\\" + host;
  if (UseSSL) text += "@SSL";
  if (Port != 0 && !IsDefaultPort(Protocol, Port)) text += "@" + std::to_string(Port);
  const auto firstNonSlash = Path.find_first_not_of('/');
  // An empty path or one of slashes alone has no first folder to name, so the WebDAV root name
  // takes its place.
  if (firstNonSlash == std::string::npos)
    text += "\\DavWWWRoot\\";
  else
    text += "\\" + StringReplace(Path.substr(firstNonSlash), "/", "\\", {TReplaceFlag::rfReplaceAll});
  return text;
}

std::string TURL::GetComputerName() const {
  // Cutting an IP address at its first "." would return a mere number as the name, so addresses
  // give an empty text.
  if (Host.empty() || IsValidIPAddress(Host) || (Host.front() == '[' && Host.back() == ']')) return {};
  return Host.substr(0, Host.find('.'));
}

// Host and path are compared whatever the options are. Each Ignore option drops one further check,
// while ComparePathCaseSensitive makes the path check stricter.
bool TURL::Equals(const TURL& url, TURLCompareOptions options) const {
  using enum TURLCompareOption;
  if (!SameTextAscii(Host, url.Host)) return false;
  const auto comparablePath = [](const TURL& value) {
    std::string path = value.Path;
    const bool isFile = SameTextAscii(value.Protocol, "file");
    // Drops one trailing delimiter, so "/a/" equals "/a"; "\" counts as one only in file URLs.
    if (!path.empty() && (path.back() == '/' || (isFile && path.back() == '\\'))) path.pop_back();
    return path;
  };
  const std::string left = comparablePath(*this), right = comparablePath(url);
  if (options.Contains(ComparePathCaseSensitive) ? left != right : !SameTextAscii(left, right)) return false;
  if (!options.Contains(IgnorePort) && Port != url.Port) return false;
  if (!options.Contains(IgnoreCredentials) &&
      (!SameTextAscii(Password, url.Password) || !SameTextAscii(Username, url.Username)))
    return false;
  if (!options.Contains(IgnoreParams) && !SameTextAscii(Params, url.Params)) return false;
  if (!options.Contains(IgnoreSSL) && UseSSL != url.UseSSL) return false;
  if (!options.Contains(IgnoreProtocol) && !SameTextAscii(Protocol, url.Protocol)) return false;
  return true;
}

// Both texts must parse: Create throws for one that is not a URL, and no result is returned.
bool TURL::Equals(std::string_view left, std::string_view right, TURLCompareOptions options) {
  return Create(left).Equals(Create(right), options);
}

bool TURL::IsEmpty() const {
  if (Protocol.empty()) return true;
  if (Protocol == "s3" || Protocol == "gdrive") return false;
  if (Protocol == "file") return Path.empty();
  if (Protocol != "outlook") return Host.empty();
  // "*" is what Create puts in for a missing outlook host, and it counts as content. Otherwise the
  // mailbox path decides, and slashes alone are not enough.
  if (Host == "*") return false;
  return Path.find_first_not_of('/') == std::string::npos;
}

TURL TURL::GetParentFolderURL() const {
  // Without a path there is no parent, and the result is one for which IsEmpty is true. Otherwise
  // the copy keeps the other parts, Params included.
  if (Path.empty()) return Empty();
  TURL parent = *this;
  parent.Path = TPath::GetParentFolder(Path);
  return parent;
}

}  // namespace qel
