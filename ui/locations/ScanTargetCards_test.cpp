#include "ui/locations/ScanTargetCards.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace qel {
namespace {

std::string Text(const TURL& url) { return url.IsEmpty() ? std::string("<empty>") : url.AsUrl(); }

TEST(ScanTargetCards, SchemeDecidesTheCardOnlyForOfferedKinds) {
  const std::set<std::string_view> all{"ssh:",     "s3:",         "s3c:",   "azureblob:",
                                       "outlook:", "sharepoint:", "gdrive:", "webdav:"};
  const std::set<std::string_view> webDavOnly{"webdav:"};
  struct TCase {
    const char* Url;
    TScanTargetCard WithAll;
    TScanTargetCard WithWebDavOnly;
  };
  for (const TCase& c : {
           TCase{"file:///srv/data", TScanTargetCard::Directory, TScanTargetCard::Directory},
           TCase{"ssh://user@host/x", TScanTargetCard::SSH, TScanTargetCard::None},
           TCase{"s3://bucket/x", TScanTargetCard::S3, TScanTargetCard::None},
           TCase{"s3c://minio:9000/bucket", TScanTargetCard::S3, TScanTargetCard::None},
           TCase{"azureblob://container/x", TScanTargetCard::Azure, TScanTargetCard::None},
           TCase{"outlook://*/", TScanTargetCard::Outlook, TScanTargetCard::None},
           TCase{"webdav://server/x", TScanTargetCard::WebDAV, TScanTargetCard::WebDAV},
           TCase{"sharepoint://tenant.sharepoint.com/sites/a", TScanTargetCard::SharePoint, TScanTargetCard::None},
           TCase{"gdrive://", TScanTargetCard::GoogleDrive, TScanTargetCard::None},
           // Web addresses: the store whose host they name, else a WebDAV server.
           TCase{"https://acct.blob.core.windows.net/c", TScanTargetCard::Azure, TScanTargetCard::WebDAV},
           TCase{"https://tenant.sharepoint.com/sites/a", TScanTargetCard::SharePoint, TScanTargetCard::WebDAV},
           TCase{"https://drive.google.com/drive/my-drive", TScanTargetCard::GoogleDrive, TScanTargetCard::WebDAV},
           TCase{"http://127.0.0.1:8080/dav/", TScanTargetCard::WebDAV, TScanTargetCard::WebDAV},
           TCase{"ftp://host/x", TScanTargetCard::None, TScanTargetCard::None},
       }) {
    const TURL url = TURL::Create(c.Url);
    EXPECT_EQ(ScanTargetCardFor(url, [&](std::string_view p) { return all.contains(p); }), c.WithAll) << c.Url;
    EXPECT_EQ(ScanTargetCardFor(url, [&](std::string_view p) { return webDavOnly.contains(p); }), c.WithWebDavOnly)
        << c.Url;
  }
  TURL noScheme;
  EXPECT_EQ(ScanTargetCardFor(noScheme, [](std::string_view) { return true; }), TScanTargetCard::None);
}

TEST(ScanTargetCards, LocalPathsPickSuggestedDrivesOrDirectory) {
  const auto isRoot = [](std::string_view path) { return path == "/" || path == "/media/usb"; };
  EXPECT_EQ(ScanTargetLocalCard("\\Suggested paths", "Suggested paths", isRoot), TScanTargetCard::Suggested);
  EXPECT_EQ(ScanTargetLocalCard("Suggested paths", "Suggested paths", isRoot), TScanTargetCard::Suggested);
  EXPECT_EQ(ScanTargetLocalCard("/", "Suggested paths", isRoot), TScanTargetCard::Drives);
  EXPECT_EQ(ScanTargetLocalCard("/media/usb", "Suggested paths", isRoot), TScanTargetCard::Drives);
  EXPECT_EQ(ScanTargetLocalCard("/media/usb/photos", "Suggested paths", isRoot), TScanTargetCard::Directory);
  EXPECT_EQ(ScanTargetLocalCard("\\\\server\\share", "Suggested paths", isRoot), TScanTargetCard::Directory);
  EXPECT_EQ(ScanTargetLocalCard("", "Suggested paths", isRoot), TScanTargetCard::None);
}

TEST(ScanTargetCards, TypedTextBecomesUrlCloudAddressOrLocalPath) {
  struct TCase {
    const char* Typed;
    const char* Protocol;
    const char* HostOrPath;
  };
  for (const TCase& c : {
           TCase{"/home/me/added", "file", "/home/me/added"},
           TCase{"ssh://me@box/srv", "ssh", "box"},
           TCase{"tenant.sharepoint.com/sites/a", "https", "tenant.sharepoint.com"},
           TCase{"relative/folder", "file", "relative/folder"},
           // A broken escape is no URL; it is kept as typed, as a path.
           TCase{"http://host/%zz", "file", "http://host/%zz"},
       }) {
    const TURL url = ScanTargetFromTypedText(c.Typed);
    EXPECT_EQ(url.Protocol, c.Protocol) << c.Typed;
    EXPECT_EQ(url.Protocol == "file" ? url.Path : url.Host, c.HostOrPath) << c.Typed;
  }
}

TEST(ScanTargetCards, ClipboardTakesRemoteTargetsAndCloudAddressesOnly) {
  struct TCase {
    std::string Text;
    bool Taken;
  };
  for (const TCase& c : {
           TCase{"s3://bucket/prefix", true},
           TCase{"https://acct.blob.core.windows.net/container", true},
           TCase{"acct.blob.core.windows.net/container", true},
           TCase{"https://tenant.sharepoint.com/sites/a\n", true},
           TCase{"http://example.org/page", false},
           TCase{"file:///etc", false},
           TCase{"/etc/passwd", false},
           TCase{"", false},
           TCase{"s3://bucket/a\nb", false},
           TCase{"s3://bucket/" + std::string(4100, 'a'), false},
       }) {
    EXPECT_EQ(ScanTargetFromClipboardText(c.Text).has_value(), c.Taken) << c.Text.substr(0, 60);
  }
}

TEST(ScanTargetCards, DisplayTextNeverShowsCredentialsAndStoredTextKeepsOnlyTheUser) {
  const TURL url = TURL::Create("ssh://me:secret@box:2222/srv/a b");
  EXPECT_EQ(ScanTargetDisplayText(url), "ssh://box:2222/srv/a b");
  EXPECT_EQ(ScanTargetTextWithoutPassword(url).find("secret"), std::string::npos);
  EXPECT_NE(ScanTargetTextWithoutPassword(url).find("me@box"), std::string::npos);
  TURL local;
  local.Assign("/srv/data");
  EXPECT_EQ(ScanTargetDisplayText(local), "/srv/data");
}

TEST(ScanTargetCards, SharePointFieldsAndUrlBothWays) {
  using enum TSharePointLogin;
  struct TCase {
    TSharePointCardFields Fields;
    const char* Url;
  };
  for (const TCase& c : {
           // Site collections: the server text carries host and path.
           TCase{{"tenant.sharepoint.com/site", "", "", "", "", WindowsAccount, true, true},
                 "sharepoint://auth%3AMSAL@tenant.sharepoint.com/site"},
           // Without them and with the path row: the whole text is the host.
           TCase{{"tenant.sharepoint.com", "/sites/a", "me", "", "pw", UserName, false, true},
                 "https://me:pw@tenant.sharepoint.com/sites/a"},
           TCase{{"tenant.sharepoint.com/sites/a", "", "", "/keys/a.pfx", "pw", Certificate, false, false},
                 "https://certificate%3A%2Fkeys%2Fa.pfx:pw@tenant.sharepoint.com/sites/a"},
           TCase{{"https://tenant.sharepoint.com", "", "me", "", "", UserName, false, false},
                 "https://me@tenant.sharepoint.com/"},
       }) {
    const TURL read = ReadSharePointCard(c.Fields);
    EXPECT_EQ(Text(read), c.Url) << c.Fields.Server;
    TSharePointCardFields written;
    written.Login = c.Fields.Login;
    written.PathRowShown = c.Fields.PathRowShown;
    WriteSharePointCard(read, written);
    EXPECT_EQ(Text(ReadSharePointCard(written)), c.Url) << c.Fields.Server;
  }
  // The path row's text with site collections on counts for nothing.
  TSharePointCardFields split{"host.sharepoint.com/site", "/ignored", "", "", "", WindowsAccount, true, true};
  EXPECT_EQ(ReadSharePointCard(split).Path, "/site");
  EXPECT_TRUE(ReadSharePointCard({}).IsEmpty());
}

TEST(ScanTargetCards, SshFieldsAndUrlBothWays) {
  struct TCase {
    TSshCardFields Fields;
    const char* Url;
  };
  for (const TCase& c : {
           TCase{{"box", "/srv", "me", "pw"}, "ssh://me:pw@box/srv"},
           TCase{{"box:2222", "srv", "me", ""}, "ssh://me@box:2222/srv"},
           TCase{{"[::1]:2200", "", "", ""}, "ssh://[::1]:2200"},
           TCase{{"", "/srv", "me", "pw"}, "<empty>"},
       }) {
    const TURL read = ReadSshCard(c.Fields);
    EXPECT_EQ(Text(read), c.Url) << c.Fields.Server;
    if (read.IsEmpty()) continue;
    TSshCardFields written;
    WriteSshCard(TURL::Create(c.Url), written);
    EXPECT_EQ(Text(ReadSshCard(written)), c.Url);
  }
}

TEST(ScanTargetCards, S3FieldsAndUrlBothWays) {
  struct TCase {
    TS3CardFields Fields;
    const char* Url;
  };
  for (const TCase& c : {
           TCase{{false, "bucket", "", "photos/2024", "AK", "SK"}, "s3://AK:SK@bucket/photos/2024"},
           TCase{{false, "", "", "photos", "AK", "SK"}, "<empty>"},
           // An endpoint typed with its scheme and a port: the port stays in the host.
           TCase{{true, "bucket", "https://minio.local:9000", "", "AK", "SK"}, "s3c://AK:SK@minio.local:9000/bucket"},
           TCase{{true, "bucket", "minio.local", "a/b", "", ""}, "s3c://minio.local/bucket/a/b"},
           TCase{{true, "", "minio.local", "a", "", ""}, "<empty>"},
           TCase{{true, "bucket", "", "a", "", ""}, "<empty>"},
       }) {
    const TURL read = ReadS3Card(c.Fields);
    EXPECT_EQ(Text(read), c.Url) << c.Fields.Bucket << " " << c.Fields.Endpoint;
    if (read.IsEmpty()) continue;
    TS3CardFields written;
    WriteS3Card(TURL::Create(c.Url), written);
    EXPECT_EQ(Text(ReadS3Card(written)), c.Url);
  }
  // An endpoint whose name starts like a scheme keeps its name.
  EXPECT_EQ(ReadS3Card({true, "b", "httpstore.local", "", "", ""}).Host, "httpstore.local");
}

TEST(ScanTargetCards, AzureFieldsAndUrlBothWaysAndWebAddressesNeedTheConversion) {
  const TAzureCardFields fields{"container", "virtual/dir", "account", "key"};
  const TURL read = ReadAzureCard(fields);
  EXPECT_EQ(Text(read), "azureblob://account:key@container/virtual/dir");
  TAzureCardFields written;
  WriteAzureCard(read, written);
  EXPECT_EQ(written, fields);
  EXPECT_TRUE(ReadAzureCard({"", "x", "a", "k"}).IsEmpty());

  // Without a conversion a web address leaves the card empty.
  written = fields;
  WriteAzureCard(TURL::Create("https://account.blob.core.windows.net/container/dir"), written);
  EXPECT_EQ(written, TAzureCardFields{});
  SetConvertToInternalURL([](const TURL& web, TURL& internal) {
    internal = TURL::Create("azureblob://" + web.GetComputerName() + "@container/dir");
    return true;
  });
  WriteAzureCard(TURL::Create("https://account.blob.core.windows.net/container/dir"), written);
  EXPECT_EQ(written, (TAzureCardFields{"container", "dir", "account", ""}));
  SetConvertToInternalURL(nullptr);
}

TEST(ScanTargetCards, WebDavFieldsAndUrlBothWays) {
  struct TCase {
    TWebDavCardFields Fields;
    const char* Url;
  };
  for (const TCase& c : {
           TCase{{"http://x", "/dav/"}, "http://x/dav/"},
           TCase{{"x", "/dav"}, "https://x/dav"},
           TCase{{"https://x", ""}, "https://x"},
           // The card has no port field: the port stays with the server.
           TCase{{"http://127.0.0.1:8080", "/dav/"}, "http://127.0.0.1:8080/dav/"},
           TCase{{"", "/dav"}, "<empty>"},
       }) {
    const TURL read = ReadWebDavCard(c.Fields);
    EXPECT_EQ(Text(read), c.Url) << c.Fields.Server;
    if (read.IsEmpty()) continue;
    TWebDavCardFields written;
    WriteWebDavCard(TURL::Create(c.Url), written);
    EXPECT_EQ(Text(ReadWebDavCard(written)), c.Url);
  }
  EXPECT_FALSE(ReadWebDavCard({"http://x", ""}).UseSSL);
  EXPECT_TRUE(ReadWebDavCard({"x", ""}).UseSSL);
}

TEST(ScanTargetCards, OutlookMailboxesAndSubpaths) {
  EXPECT_EQ(ReadOutlookCard({std::string(kAllMailboxes), "ignored"}).Path, "*");
  EXPECT_TRUE(ReadOutlookCard({std::string(kCannotConnectToOutlook), ""}).IsEmpty());
  EXPECT_EQ(ReadOutlookCard({"me@example.org", "Inbox"}).Path, "me@example.org\\Inbox");
  TOutlookCardFields fields{"old", "old"};
  TURL url = TURL::Empty();
  url.Protocol = "outlook";
  url.Path = "me@example.org\\Inbox\\Deeper";
  WriteOutlookCard(url, fields);
  EXPECT_EQ(fields, (TOutlookCardFields{"me@example.org", "Inbox"}));
  url.Path = "*";
  WriteOutlookCard(url, fields);
  EXPECT_EQ(fields.Mailbox, kAllMailboxes);
}

TEST(ScanTargetCards, GoogleDriveTakesTheSignedInAccount) {
  const TURL read = ReadGoogleDriveCard({"  ", "me@example.org", "token"});
  EXPECT_EQ(read.Protocol, "gdrive");
  EXPECT_EQ(read.Username, "me@example.org");
  EXPECT_EQ(read.Password, "token");
  TGoogleDriveCardFields fields;
  WriteGoogleDriveCard(read, fields);
  EXPECT_EQ(fields.UrlText.find("token"), std::string::npos);
}

TEST(ScanTargetCards, TrimmingRemovesBlanksAndTabsOnly) {
  EXPECT_EQ(TrimBlanksAndTabs(" \thost \t"), "host");
  EXPECT_EQ(TrimBlanksAndTabs("\nhost"), "\nhost");
  EXPECT_EQ(TrimBlanksAndTabs(" \t "), "");
}

}  // namespace
}  // namespace qel
