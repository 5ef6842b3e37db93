#pragma once
// URLs of scan targets that are no local paths (smb, sftp/ssh, WebDAV and
// SharePoint over http(s), s3, gdrive, outlook, file): a value type that
// holds a URL split into its parts, parses text into it, writes it back,
// compares two URLs under options, and static helpers on URL text.
//
// Credentials never reach a log line or an error message: every such text
// goes through StripCredentials first.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/Exceptions.h"

namespace qel {

// Steers both Equals and AsUrl; as bits 1, 2, 4, ... in declaration order.
QEL_ENUM(TURLCompareOption, IgnoreCredentials, IgnoreProtocol, IgnoreSSL, IgnoreParams, IgnorePort, DontEncodePath,
         ComparePathCaseSensitive);
using TURLCompareOptions = EnumSet<TURLCompareOption>;

// A percent escape that does not decode.
QEL_EXCEPTION_CLASS(EEncodingError, Exception);

struct TURL {
  std::string Host;        // "*" for s3, s3c and outlook URLs without host; IPv6 hosts keep their brackets
  std::string Path;        // percent-decoded after parsing, except for file URLs
  std::uint32_t Port = 0;  // the scheme's default after parsing when none is named; 0 = none
  std::string Protocol;    // the scheme without ":"
  std::string Password;    // percent-decoded
  std::string Username;    // percent-decoded
  std::string Params;      // from "?" (or "#") on, as written
  bool UseSSL = false;     // https and ftps

  // Parses text; raises EConvertError for text that is no URL or whose user
  // name or password holds unencoded reserved characters, EEncodingError
  // for a broken percent escape.
  [[nodiscard]] static TURL Create(std::string_view url);
  // As Create, but a "?" stays in the path as a wildcard unless it starts
  // the real query of a web page.
  [[nodiscard]] static TURL CreateWithWildcards(std::string_view url);
  [[nodiscard]] static TURL Construct(std::string_view host, std::string_view path, std::uint32_t port,
                                      std::string_view protocol, std::string_view userName, std::string_view password,
                                      std::string_view params);
  // A file URL without path.
  [[nodiscard]] static TURL Empty();

  // Makes this a file URL of the path; every other part empty.
  void Assign(std::string_view fileSystemPath);

  [[nodiscard]] std::string AsUrl(TURLCompareOptions options = {}) const;
  // The URL in the WebDAV form of a Windows UNC name (\\host@SSL@port\path),
  // for the formats that store it.
  [[nodiscard]] std::string AsUnc() const;
  // The URL text of the folder part; the wildcard part of the path separately.
  [[nodiscard]] std::string SplitWithWildcards(std::string& wildcardPart) const;
  // The first label of the host; empty for no host or an IP address.
  [[nodiscard]] std::string GetComputerName() const;
  [[nodiscard]] bool Equals(const TURL& url, TURLCompareOptions options) const;
  [[nodiscard]] bool IsEmpty() const;
  // A copy whose path is the parent folder of the path; Empty() without path.
  [[nodiscard]] TURL GetParentFolderURL() const;
  // The value of a query parameter; empty when absent.
  [[nodiscard]] std::string GetParameterValueByName(std::string_view name) const;

  // A scheme of two or more letters or digits, ":" and a character that may
  // follow it; texts of 3 characters or less and drive or UNC forms are none.
  [[nodiscard]] static bool IsURL(std::string_view url);
  // False instead of EConvertError; other errors pass.
  [[nodiscard]] static bool TryParse(std::string_view text, TURL& url);
  [[nodiscard]] static std::string StripProtocol(std::string_view url);
  // The text without user name and password. Never raises.
  [[nodiscard]] static std::string StripCredentials(std::string_view urlOrPath);
  [[nodiscard]] static bool IsDefaultPort(std::string_view protocol, std::uint32_t port);
  // http(s) URLs, mounted WebDAV shares and the WebDAV UNC forms.
  [[nodiscard]] static bool LooksLikeWebDavOrHTTP(std::string_view url);
  [[nodiscard]] static std::string SplitPathWithWildCards(std::string_view url, std::string& wildCardPath);
  [[nodiscard]] static bool Equals(std::string_view left, std::string_view right, TURLCompareOptions options);
  [[nodiscard]] static std::string EncodePath(std::string_view path, std::string_view additionalUnsafe = {});
  [[nodiscard]] static std::string EncodeAuth(std::string_view user, std::string_view additionalUnsafe = {});
  // The URL of the document library behind a SharePoint or OneDrive browser address.
  [[nodiscard]] static TURL TrimBrowserURL(const TURL& url);
};

// Percent escapes decoded ("+" stays "+"); raises EEncodingError for a
// "%" that is not followed by two hexadecimal digits.
[[nodiscard]] std::string PercentDecode(std::string_view text);

}  // namespace qel
