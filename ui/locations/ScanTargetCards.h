#pragma once
// What the cards of the scan-target dialog hold and how their fields become
// one target URL and back, as pure functions: the dialog copies its edits
// into these records and out of them, so that every mapping can be checked
// without a window. Also which card shows a URL, and which typed or pasted
// texts count as a target.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/paths/URL.h"

namespace qel {

// The cards of the dialog, one per kind of target.
enum class TScanTargetCard { None, Suggested, Drives, Directory, Outlook, SharePoint, GoogleDrive, S3, Azure, SSH, WebDAV };

// The scheme prefix ("ssh:") whose enumerator a card needs; empty for the
// local cards, which are always there.
[[nodiscard]] std::string_view ScanTargetCardPrefix(TScanTargetCard card);

// The card that shows a URL; None leaves the dialog as it is. available
// answers whether a kind (its prefix, "s3c:" for S3-compatible stores) may
// be offered. A "file" URL answers Directory here; ScanTargetLocalCard tells
// its local cards apart.
[[nodiscard]] TScanTargetCard ScanTargetCardFor(const TURL& url,
                                                const std::function<bool(std::string_view prefix)>& available);

// The local card of a path: the suggested-paths entry (its caption, also
// after "\\") the Suggested card, a volume root the Drives card, any other
// non-empty path the Directory card.
[[nodiscard]] TScanTargetCard ScanTargetLocalCard(std::string_view path, std::string_view suggestedCaption,
                                                  const std::function<bool(std::string_view path)>& isVolumeRoot);

// The target of text typed into the "Selected path:" edit: a URL, a cloud
// store's browser address without scheme, else a local path.
[[nodiscard]] TURL ScanTargetFromTypedText(std::string_view text);

// The target a clipboard text preselects: a URL of a remote kind, or a cloud
// store's web address; a plain web address of any other host, a local path,
// a text above 4 KiB or one with control characters is none.
[[nodiscard]] std::optional<TURL> ScanTargetFromClipboardText(std::string_view text);

// The text the "Selected path:" edit shows: no credentials, the path as
// written, a "file" target as its bare path.
[[nodiscard]] std::string ScanTargetDisplayText(const TURL& target);

// The URL text a scan or a destination is stored as: everything but the
// password. The user name stays, since it picks the account whose stored
// password the store's sign-in finds.
[[nodiscard]] std::string ScanTargetTextWithoutPassword(const TURL& target);

// ---- SharePoint

enum class TSharePointLogin { WindowsAccount, UserName, Certificate };

struct TSharePointCardFields {
  std::string Server;
  std::string Path;
  std::string UserName;
  std::string CertificatePath;
  std::string Password;
  TSharePointLogin Login = TSharePointLogin::WindowsAccount;
  bool SiteCollections = false;
  // The optional path row is offered (the caller may hide it).
  bool PathRowShown = true;
  friend bool operator==(const TSharePointCardFields&, const TSharePointCardFields&) = default;
};

[[nodiscard]] TURL ReadSharePointCard(const TSharePointCardFields& fields);
// Keeps the login choice and whether the path row is shown.
void WriteSharePointCard(const TURL& url, TSharePointCardFields& fields);

// ---- SSH

struct TSshCardFields {
  std::string Server;  // the host, with ":port" for a port other than 22
  std::string Path;
  std::string UserName;
  std::string Password;
  friend bool operator==(const TSshCardFields&, const TSshCardFields&) = default;
};

[[nodiscard]] TURL ReadSshCard(const TSshCardFields& fields);
void WriteSshCard(const TURL& url, TSshCardFields& fields);

// ---- S3 and S3-compatible stores

struct TS3CardFields {
  bool Compatible = false;  // "S3 Compatible" chosen instead of "Amazon S3"
  std::string Bucket;
  std::string Endpoint;  // S3-compatible only
  std::string Prefix;
  std::string AccessKey;
  std::string SecretKey;
  friend bool operator==(const TS3CardFields&, const TS3CardFields&) = default;
};

[[nodiscard]] TURL ReadS3Card(const TS3CardFields& fields);
void WriteS3Card(const TURL& url, TS3CardFields& fields);

// ---- Azure blob storage

struct TAzureCardFields {
  std::string Container;
  std::string Prefix;
  std::string AccountName;
  std::string AccessKey;
  friend bool operator==(const TAzureCardFields&, const TAzureCardFields&) = default;
};

[[nodiscard]] TURL ReadAzureCard(const TAzureCardFields& fields);
// A web address goes through the Azure address conversion first; without
// one (or when it fails) the card stays empty.
void WriteAzureCard(const TURL& url, TAzureCardFields& fields);

// Turns an Azure web address into its "azureblob" form; false when it cannot.
using TAzureAddressConversion = std::function<bool(const TURL& webAddress, TURL& internalURL)>;
// The Azure storage service installs its conversion here; null removes it.
void SetConvertToInternalURL(TAzureAddressConversion conversion);
[[nodiscard]] bool ConvertToInternalURL(const TURL& webAddress, TURL& internalURL);

// ---- WebDAV

struct TWebDavCardFields {
  // "http://" before the host for a server without TLS; a port other than
  // the scheme's default follows the host, as the card has no port field.
  std::string Server;
  std::string Path;
  friend bool operator==(const TWebDavCardFields&, const TWebDavCardFields&) = default;
};

[[nodiscard]] TURL ReadWebDavCard(const TWebDavCardFields& fields);
void WriteWebDavCard(const TURL& url, TWebDavCardFields& fields);

// ---- Outlook

inline constexpr std::string_view kAllMailboxes = "All mailboxes";
inline constexpr std::string_view kCannotConnectToOutlook =
    "Cannot connect to Outlook. Please make sure that Outlook is running.";

struct TOutlookCardFields {
  std::string Mailbox{kAllMailboxes};
  std::string Subpath;
  friend bool operator==(const TOutlookCardFields&, const TOutlookCardFields&) = default;
};

[[nodiscard]] TURL ReadOutlookCard(const TOutlookCardFields& fields);
void WriteOutlookCard(const TURL& url, TOutlookCardFields& fields);

// ---- Google Drive

struct TGoogleDriveCardFields {
  std::string UrlText;  // the "Selected path:" edit
  std::string Email;
  std::string RefreshToken;
  friend bool operator==(const TGoogleDriveCardFields&, const TGoogleDriveCardFields&) = default;
};

[[nodiscard]] TURL ReadGoogleDriveCard(const TGoogleDriveCardFields& fields);
// Only the URL text: the account is the signed-in one.
void WriteGoogleDriveCard(const TURL& url, TGoogleDriveCardFields& fields);

// Blanks and tabs off both ends, as the fields are trimmed on confirmation.
[[nodiscard]] std::string TrimBlanksAndTabs(std::string_view text);

}  // namespace qel
