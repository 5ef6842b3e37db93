#include "ui/locations/ScanTargetCards.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "enumerators/HierarchicalEnumeratorBase.h"
#include "enumerators/UserLoginHelper.h"

namespace qel {

namespace {

constexpr std::size_t kMaxClipboardTargetLength = 4096;

std::string WithoutLeadingText(std::string_view text, std::string_view prefix) {
  if (StartsTextAscii(text, prefix)) text.remove_prefix(prefix.size());
  return std::string(text);
}

std::string WithLeadingSlash(std::string_view path) {
  if (path.empty() || path.front() == '/') return std::string(path);
  return "/" + std::string(path);
}

std::string WithoutLeadingSlashes(std::string_view path) {
  const auto first = path.find_first_not_of('/');
  return first == std::string_view::npos ? std::string() : std::string(path.substr(first));
}

// "host:port" (or "[v6]:port") into host and port; a text whose end is no
// valid port stays the host.
void SplitServerText(std::string_view server, std::string& host, std::uint32_t& port) {
  host = std::string(server);
  port = 0;
  const auto colon = server.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == server.size()) return;
  const std::string_view before = server.substr(0, colon);
  // A bare IPv6 address has colons of its own and no port.
  if (before.find(':') != std::string_view::npos && !(before.starts_with('[') && before.ends_with(']'))) return;
  const std::string_view digits = server.substr(colon + 1);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) return;
  host = std::string(before);
  port = value;
}

std::string ServerText(const TURL& url) {
  if (url.Port == 0 || TURL::IsDefaultPort(url.Protocol, url.Port)) return url.Host;
  return url.Host + ":" + std::to_string(url.Port);
}

bool ContainsCloudWebHost(std::string_view text) {
  const std::string lower = AsciiLowerCase(text);
  return lower.find(kUrlPrefixAzureBlobHostSuffix) != std::string::npos ||
         lower.find(kUrlPrefixSharePointOnlineHostSuffix) != std::string::npos ||
         lower.find(kUrlPrefixGoogleDriveWebHost) != std::string::npos;
}

// A URL, or a cloud store's address typed without its scheme; empty (no
// scheme) for anything else, a broken percent escape included.
TURL ParseTargetText(std::string_view text) {
  TURL url;
  url.Protocol.clear();
  try {
    if (TURL::TryParse(text, url)) return url;
    if (ContainsCloudWebHost(text) && TURL::TryParse("https://" + std::string(text), url)) return url;
  } catch (const EEncodingError&) {
  }
  return TURL{};
}

bool HasControlCharacters(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::mutex& AzureConversionLock() {
  static std::mutex lock;
  return lock;
}

TAzureAddressConversion& AzureConversion() {
  static TAzureAddressConversion conversion;
  return conversion;
}

}  // namespace

std::string TrimBlanksAndTabs(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string_view ScanTargetCardPrefix(TScanTargetCard card) {
  switch (card) {
    case TScanTargetCard::Suggested: return "suggested:";
    case TScanTargetCard::Outlook: return "outlook:";
    case TScanTargetCard::SharePoint: return "sharepoint:";
    case TScanTargetCard::GoogleDrive: return "gdrive:";
    case TScanTargetCard::S3: return "s3:";
    case TScanTargetCard::Azure: return "azureblob:";
    case TScanTargetCard::SSH: return "ssh:";
    case TScanTargetCard::WebDAV: return "webdav:";
    case TScanTargetCard::None:
    case TScanTargetCard::Drives:
    case TScanTargetCard::Directory: return {};
  }
  return {};
}

TScanTargetCard ScanTargetCardFor(const TURL& url, const std::function<bool(std::string_view prefix)>& available) {
  const std::string scheme = AsciiLowerCase(url.Protocol);
  if (scheme.empty()) return TScanTargetCard::None;
  if (scheme == "file") return TScanTargetCard::Directory;
  struct TSchemeCard {
    std::string_view Scheme;
    std::string_view Prefix;
    TScanTargetCard Card;
  };
  static constexpr TSchemeCard kSchemeCards[] = {
      {"ssh", "ssh:", TScanTargetCard::SSH},
      {"s3", "s3:", TScanTargetCard::S3},
      {"s3c", "s3c:", TScanTargetCard::S3},
      {"azureblob", "azureblob:", TScanTargetCard::Azure},
      {"outlook", "outlook:", TScanTargetCard::Outlook},
      {"webdav", "webdav:", TScanTargetCard::WebDAV},
      {"sharepoint", "sharepoint:", TScanTargetCard::SharePoint},
      {"gdrive", "gdrive:", TScanTargetCard::GoogleDrive},
  };
  for (const TSchemeCard& entry : kSchemeCards)
    if (scheme == entry.Scheme) return available(entry.Prefix) ? entry.Card : TScanTargetCard::None;
  if (!scheme.starts_with("http")) return TScanTargetCard::None;
  // A web address: the store whose host it names, else a WebDAV server.
  const std::string prefix = TBaseHierarchicalEnumerator::GetPrefixFromUrl(url);
  static constexpr TSchemeCard kWebCards[] = {
      {"", "azureblob:", TScanTargetCard::Azure},
      {"", "sharepoint:", TScanTargetCard::SharePoint},
      {"", "gdrive:", TScanTargetCard::GoogleDrive},
  };
  for (const TSchemeCard& entry : kWebCards)
    if (prefix == entry.Prefix && available(entry.Prefix)) return entry.Card;
  return available("webdav:") ? TScanTargetCard::WebDAV : TScanTargetCard::None;
}

TScanTargetCard ScanTargetLocalCard(std::string_view path, std::string_view suggestedCaption,
                                    const std::function<bool(std::string_view path)>& isVolumeRoot) {
  if (path.empty()) return TScanTargetCard::None;
  // The drive list names its suggested-paths entry by the bare caption.
  if (path == suggestedCaption) return TScanTargetCard::Suggested;
  if (path.starts_with('\\')) {
    if (path.substr(1) == suggestedCaption) return TScanTargetCard::Suggested;
    return TScanTargetCard::Directory;
  }
  return isVolumeRoot(path) ? TScanTargetCard::Drives : TScanTargetCard::Directory;
}

TURL ScanTargetFromTypedText(std::string_view text) {
  TURL url = ParseTargetText(text);
  if (url.Protocol.empty() || url.IsEmpty()) url.Assign(text);
  return url;
}

std::optional<TURL> ScanTargetFromClipboardText(std::string_view text) {
  if (text.size() > kMaxClipboardTargetLength) return std::nullopt;
  const std::string trimmed = Trim(text);
  if (trimmed.empty() || HasControlCharacters(trimmed)) return std::nullopt;
  const TURL url = ParseTargetText(trimmed);
  if (url.Protocol.empty() || url.IsEmpty() || StartsTextAscii(url.Protocol, "file")) return std::nullopt;
  if (!StartsTextAscii(url.Protocol, "http")) return url;
  if (EndsTextAscii(url.Host, kUrlPrefixSharePointOnlineHostSuffix) ||
      EndsTextAscii(url.Host, kUrlPrefixAzureBlobHostSuffix) || SameTextAscii(url.Host, kUrlPrefixGoogleDriveWebHost))
    return url;
  return std::nullopt;
}

std::string ScanTargetDisplayText(const TURL& target) {
  if (target.Protocol.empty()) return {};
  if (SameTextAscii(target.Protocol, "file")) return target.Path;
  return target.AsUrl(TURLCompareOptions{TURLCompareOption::IgnoreCredentials, TURLCompareOption::DontEncodePath});
}

std::string ScanTargetTextWithoutPassword(const TURL& target) {
  TURL withoutPassword = target;
  withoutPassword.Password.clear();
  return withoutPassword.AsUrl();
}

// ---- SharePoint

TURL ReadSharePointCard(const TSharePointCardFields& fields) {
  TURL url = TURL::Empty();
  url.Protocol = fields.SiteCollections ? "sharepoint" : "https";
  url.UseSSL = true;
  switch (fields.Login) {
    case TSharePointLogin::Certificate: url.Username = std::string(kCertificateUserPrefix) + fields.CertificatePath; break;
    case TSharePointLogin::WindowsAccount: url.Username = std::string(kMsalUser) + fields.CertificatePath; break;
    case TSharePointLogin::UserName: url.Username = fields.UserName; break;
  }
  const std::string server = WithoutLeadingText(fields.Server, "https://");
  if (fields.PathRowShown && !fields.SiteCollections) {
    url.Host = server;
    url.Path = fields.Path;
  } else {
    const std::string withSlash = server.find('/') == std::string::npos ? server + "/" : server;
    const auto slash = withSlash.find('/');
    url.Host = withSlash.substr(0, slash);
    url.Path = withSlash.substr(slash);
  }
  url.Password = fields.Password;
  if (url.Host.empty()) return TURL::Empty();
  return url;
}

void WriteSharePointCard(const TURL& url, TSharePointCardFields& fields) {
  const TURL library = TURL::TrimBrowserURL(url);
  fields.SiteCollections = SameTextAscii(library.Protocol, "sharepoint");
  if (StartsTextAscii(library.Username, kCertificateUserPrefix))
    fields.CertificatePath = library.Username.substr(kCertificateUserPrefix.size());
  else if (StartsTextAscii(library.Username, kMsalUser))
    fields.CertificatePath = library.Username.substr(kMsalUser.size());
  else
    fields.UserName = library.Username;
  // The path field only where reading takes it from there.
  if (fields.PathRowShown && !fields.SiteCollections) {
    fields.Server = library.Host;
    fields.Path = library.Path;
  } else {
    fields.Server = library.Host + library.Path;
    fields.Path.clear();
  }
  fields.Password = library.Password;
}

// ---- SSH

TURL ReadSshCard(const TSshCardFields& fields) {
  TURL url = TURL::Empty();
  url.Protocol = "ssh";
  SplitServerText(fields.Server, url.Host, url.Port);
  url.Path = WithLeadingSlash(fields.Path);
  url.Username = fields.UserName;
  url.Password = fields.Password;
  if (url.Host.empty()) return TURL::Empty();
  return url;
}

void WriteSshCard(const TURL& url, TSshCardFields& fields) {
  fields.Server = ServerText(url);
  fields.Path = url.Path;
  fields.UserName = url.Username;
  fields.Password = url.Password;
}

// ---- S3

TURL ReadS3Card(const TS3CardFields& fields) {
  TURL url = TURL::Empty();
  url.Username = fields.AccessKey;
  url.Password = fields.SecretKey;
  if (!fields.Compatible) {
    url.Protocol = fields.Bucket.empty() ? "https" : "s3";
    url.Host = fields.Bucket;
    url.Path = WithLeadingSlash(fields.Prefix);
  } else {
    // The endpoint may be typed as a web address; its scheme is dropped.
    const std::string endpoint = WithoutLeadingText(WithoutLeadingText(fields.Endpoint, "https://"), "http://");
    const bool complete = !endpoint.empty() && !fields.Bucket.empty();
    url.Protocol = complete ? "s3c" : "https";
    url.Host = complete ? endpoint : std::string();
    url.Path = fields.Bucket.empty() ? std::string() : "/" + fields.Bucket;
    if (!fields.Prefix.empty()) url.Path += WithLeadingSlash(fields.Prefix);
  }
  if (url.Host.empty()) return TURL::Empty();
  return url;
}

void WriteS3Card(const TURL& url, TS3CardFields& fields) {
  fields.AccessKey = url.Username;
  fields.SecretKey = url.Password;
  if (SameTextAscii(url.Protocol, "s3")) {
    fields.Compatible = false;
    fields.Bucket = url.Host;
    fields.Prefix = WithoutLeadingSlashes(url.Path);
    return;
  }
  // The bucket is the path's first folder, the prefix the rest.
  fields.Compatible = true;
  fields.Endpoint = ServerText(url);
  const std::string path = WithoutLeadingSlashes(url.Path);
  const auto slash = path.find('/');
  fields.Bucket = path.substr(0, slash);
  fields.Prefix = slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

// ---- Azure

void SetConvertToInternalURL(TAzureAddressConversion conversion) {
  const std::lock_guard guard(AzureConversionLock());
  AzureConversion() = std::move(conversion);
}

bool ConvertToInternalURL(const TURL& webAddress, TURL& internalURL) {
  TAzureAddressConversion conversion;
  {
    const std::lock_guard guard(AzureConversionLock());
    conversion = AzureConversion();
  }
  return conversion && conversion(webAddress, internalURL);
}

TURL ReadAzureCard(const TAzureCardFields& fields) {
  TURL url = TURL::Empty();
  url.Protocol = "azureblob";
  url.Host = fields.Container;
  url.Path = WithLeadingSlash(fields.Prefix);
  url.Username = fields.AccountName;
  url.Password = fields.AccessKey;
  if (url.Host.empty()) return TURL::Empty();
  return url;
}

void WriteAzureCard(const TURL& url, TAzureCardFields& fields) {
  TURL internal = url;
  if (StartsTextAscii(url.Protocol, "http") && !ConvertToInternalURL(url, internal)) {
    fields = {};
    return;
  }
  fields.Container = internal.Host;
  fields.Prefix = WithoutLeadingSlashes(internal.Path);
  fields.AccountName = internal.Username;
  fields.AccessKey = internal.Password;
}

// ---- WebDAV

TURL ReadWebDavCard(const TWebDavCardFields& fields) {
  TURL url = TURL::Empty();
  const bool plain = StartsTextAscii(fields.Server, "http://");
  url.Protocol = plain ? "http" : "https";
  url.UseSSL = !plain;
  SplitServerText(WithoutLeadingText(WithoutLeadingText(fields.Server, "https://"), "http://"), url.Host, url.Port);
  url.Path = WithLeadingSlash(fields.Path);
  if (url.Host.empty()) return TURL::Empty();
  return url;
}

void WriteWebDavCard(const TURL& url, TWebDavCardFields& fields) {
  const std::string server = ServerText(url);
  fields.Server = SameTextAscii(url.Protocol, "http") ? "http://" + server : server;
  fields.Path = url.Path;
}

// ---- Outlook

TURL ReadOutlookCard(const TOutlookCardFields& fields) {
  TURL url = TURL::Empty();
  url.Protocol = "outlook";
  if (fields.Mailbox == kAllMailboxes)
    url.Path = "*";
  else if (fields.Mailbox != kCannotConnectToOutlook)
    url.Path = fields.Mailbox + "\\" + fields.Subpath;
  return url;
}

void WriteOutlookCard(const TURL& url, TOutlookCardFields& fields) {
  if (url.Path == "*") {
    fields.Mailbox = std::string(kAllMailboxes);
    return;
  }
  if (url.Path.empty()) return;
  const auto backslash = url.Path.find('\\');
  fields.Mailbox = url.Path.substr(0, backslash);
  if (backslash == std::string::npos) return;
  const auto next = url.Path.find('\\', backslash + 1);
  fields.Subpath = url.Path.substr(backslash + 1, next == std::string::npos ? std::string::npos : next - backslash - 1);
}

// ---- Google Drive

TURL ReadGoogleDriveCard(const TGoogleDriveCardFields& fields) {
  TURL url = ParseTargetText(Trim(fields.UrlText));
  if (url.Protocol.empty()) url = TURL::Create("gdrive://");
  url.Username = fields.Email;
  url.Password = fields.RefreshToken;
  return url;
}

void WriteGoogleDriveCard(const TURL& url, TGoogleDriveCardFields& fields) {
  fields.UrlText = url.AsUrl(TURLCompareOptions{TURLCompareOption::IgnoreCredentials});
}

}  // namespace qel
