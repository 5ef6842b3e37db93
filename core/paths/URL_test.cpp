#include "core/paths/URL.h"

#include <gtest/gtest.h>

#include "core/logging/CommonMessageManager.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using enum TURLCompareOption;

TEST(TURL, RecognisesURLText) {
  for (const char* url : {"s3://bucket", "file:\\\\server", "https://host", "smb://srv/share", "gdrive://x"})
    EXPECT_TRUE(TURL::IsURL(url)) << url;
  for (const char* text : {"C:\\x", "\\\\server\\share", "ab", "/home/x", "x:y", "ab: x", "ab:|x", ""})
    EXPECT_FALSE(TURL::IsURL(text)) << text;
}

struct ParseCase {
  const char* Text;
  const char* Protocol;
  const char* Username;
  const char* Password;
  const char* Host;
  std::uint32_t Port;
  const char* Path;
  const char* Params;
  const char* Written;  // AsUrl without options
};

TEST(TURL, ParsesAndWritesBack) {
  const ParseCase cases[] = {
      {"https://user@host:8443/a b/?x=1", "https", "user", "", "host", 8443, "/a b/", "?x=1",
       "https://user@host:8443/a%20b/?x=1"},
      {"https://a%40b:p@host/", "https", "a@b", "p", "host", 443, "/", "", "https://a%40b:p@host/"},
      {"https://host:443/x", "https", "", "", "host", 443, "/x", "", "https://host/x"},
      {"https://host", "https", "", "", "host", 443, "", "", "https://host"},
      {"https://host/a+b?q=c+d", "https", "", "", "host", 443, "/a+b", "?q=c+d", "https://host/a+b?q=c+d"},
      {"https://[fe80::1]:8080/x", "https", "", "", "[fe80::1]", 8080, "/x", "", "https://[fe80::1]:8080/x"},
      {"http://[2001:db8::7]/", "http", "", "", "[2001:db8::7]", 80, "/", "", "http://[2001:db8::7]/"},
      {"smb://server/share/dir", "smb", "", "", "server", 0, "/share/dir", "", "smb://server/share/dir"},
      {"ssh://me@host:22/home/me", "ssh", "me", "", "host", 22, "/home/me", "", "ssh://me@host/home/me"},
      {"ssh://me@host:2222/x", "ssh", "me", "", "host", 2222, "/x", "", "ssh://me@host:2222/x"},
      {"https://cloud.example.com/remote.php/dav/files/me/", "https", "", "", "cloud.example.com", 443,
       "/remote.php/dav/files/me/", "", "https://cloud.example.com/remote.php/dav/files/me/"},
      {"https://contoso.sharepoint.com/sites/team/Shared%20Documents", "https", "", "", "contoso.sharepoint.com", 443,
       "/sites/team/Shared Documents", "", "https://contoso.sharepoint.com/sites/team/Shared%20Documents"},
      {"gdrive://folder/x", "gdrive", "", "", "", 0, "folder/x", "", "gdrive://folder/x"},
      {"gdrive://", "gdrive", "", "", "", 0, "//", "", "gdrive://"},
      {"s3://", "s3", "", "", "*", 0, "", "", "s3://*"},
      {"s3://bucket/key", "s3", "", "", "bucket", 0, "/key", "", "s3://bucket/key"},
      {"outlook://me@host/Inbox/Sub", "outlook", "", "", "", 0, "me@host\\Inbox\\Sub", "",
       "outlook://me@host\\Inbox\\Sub"},
      {"file:///home/me/x", "file", "", "", "", 0, "/home/me/x", "", "file:///home/me/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TURL url = TURL::Create(c.Text);
    EXPECT_EQ(url.Protocol, c.Protocol);
    EXPECT_EQ(url.Username, c.Username);
    EXPECT_EQ(url.Password, c.Password);
    EXPECT_EQ(url.Host, c.Host);
    EXPECT_EQ(url.Port, c.Port);
    EXPECT_EQ(url.Path, c.Path);
    EXPECT_EQ(url.Params, c.Params);
    EXPECT_EQ(url.AsUrl(), c.Written);
    EXPECT_EQ(TURL::Create(url.AsUrl()).AsUrl(), c.Written) << "second round";
  }
}

TEST(TURL, WritesUnderOptions) {
  const TURL url = TURL::Create("https://user:pw@host:8443/a b/?x=1");
  EXPECT_EQ(url.AsUrl({IgnoreCredentials}), "https://host:8443/a%20b/?x=1");
  EXPECT_EQ(url.AsUrl({IgnoreCredentials, IgnorePort, IgnoreParams}), "https://host/a%20b/");
  EXPECT_EQ(url.AsUrl({IgnoreCredentials, DontEncodePath}), "https://host:8443/a b/?x=1");
  EXPECT_EQ(url.AsUrl({IgnoreProtocol, IgnoreCredentials}), "host:8443/a%20b/?x=1");
  EXPECT_TRUE(TURL::Create("https://host/x").UseSSL);
  EXPECT_FALSE(TURL::Create("http://host/x").UseSSL);
}

TEST(TURL, AnAuthorityThatIsNoHostBecomesTheUserName) {
  const TURL url = TURL::Create("ssh://host:abc/x");
  EXPECT_EQ(url.Username, "host");
  EXPECT_EQ(url.Password, "abc");
  EXPECT_EQ(url.Host, "");
}

// Whatever fails, the password never appears in the message.
TEST(TURL, ParseErrorsNameTheURLWithoutCredentials) {
  struct Case {
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      {"no url at all", "Failure parsing URL \"no url at all\": Input has to be a URL"},
      {"https://us:er:secret@host/x",
       "Failure parsing URL \"https://host/x\": Reserved characters in the username or password (\"@\", \":\") "
       "have to be encoded"},
      {"https://user:secret@host:99999/x",
       "Failure parsing URL \"https://host:99999/x\" (Origin: + \"https://host:99999/x\")"},
      {"https://[fe80::1/x", nullptr},
      {"https://[nohost]/x", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    try {
      (void)TURL::Create(c.Text);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& error) {
      if (c.Expected) {
        EXPECT_EQ(error.Message(), c.Expected);
      }
      EXPECT_EQ(error.Message().find("secret"), std::string::npos);
    }
  }
  TURL url;
  EXPECT_FALSE(TURL::TryParse("https://us:er:secret@host/x", url));
}

TEST(TURL, BrokenEscapesAreLoggedWithoutCredentialsAndPassTryParse) {
  TMessageManager::Clear();
  auto handler = New<testing::TTestMessageHandler>();
  handler->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(handler);
  TURL url;
  EXPECT_THROW((void)TURL::TryParse("https://user:secret@host/100%zz", url), EEncodingError);
  TMessageManager::Clear();
  ASSERT_FALSE(handler->Lines().empty());
  for (const auto& line : handler->Lines()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_NE(line.find("host"), std::string::npos) << line;
  }
}

TEST(TURL, StripsCredentials) {
  EXPECT_EQ(TURL::StripCredentials("https://u:p@h/x"), "https://h/x");
  EXPECT_EQ(TURL::StripCredentials("no url"), "no url");
  EXPECT_EQ(TURL::StripCredentials("/home/x@y"), "/home/x@y");
  // Text that does not parse loses its user information all the same.
  EXPECT_EQ(TURL::StripCredentials("https://u:secret@h/%zz"), "https://h/%zz");
  EXPECT_EQ(TURL::StripCredentials("https://a:b:secret@h/x"), "https://h/x");
}

TEST(TURL, StripsProtocol) {
  EXPECT_EQ(TURL::StripProtocol("https://host/x"), "host/x");
  EXPECT_EQ(TURL::StripProtocol("mailto:me@x"), "me@x");
  EXPECT_EQ(TURL::StripProtocol("file://server/share"), "//server/share");
  EXPECT_EQ(TURL::StripProtocol("file:\\\\server\\share"), "\\\\server\\share");
  EXPECT_EQ(TURL::StripProtocol("file:////server/share"), "//server/share");
  EXPECT_EQ(TURL::StripProtocol("file://C:/x"), "C:/x");
  EXPECT_EQ(TURL::StripProtocol("file:///home/x"), "/home/x");
  EXPECT_EQ(TURL::StripProtocol("/home/x"), "/home/x");
}

TEST(TURL, ComparesUnderOptions) {
  EXPECT_TRUE(TURL::Equals("https://Host/a/", "https://host/a", {}));
  EXPECT_FALSE(TURL::Equals("https://host/A", "https://host/a", {ComparePathCaseSensitive}));
  EXPECT_TRUE(TURL::Equals("https://host/A", "https://host/a", {}));
  EXPECT_FALSE(TURL::Equals("https://u@host/a", "https://host/a", {}));
  EXPECT_TRUE(TURL::Equals("https://u@host/a", "https://host/a", {IgnoreCredentials}));
  EXPECT_FALSE(TURL::Equals("https://host/a", "http://host/a", {IgnoreSSL}));  // ports differ
  EXPECT_TRUE(TURL::Equals("https://host/a", "http://host/a", {IgnoreSSL, IgnorePort, IgnoreProtocol}));
  EXPECT_FALSE(TURL::Equals("https://host/a?x=1", "https://host/a", {}));
  EXPECT_TRUE(TURL::Equals("https://host/a?x=1", "https://host/a", {IgnoreParams}));
}

TEST(TURL, DefaultPorts) {
  EXPECT_TRUE(TURL::IsDefaultPort("ssh", 22));
  EXPECT_TRUE(TURL::IsDefaultPort("SSH", 22));
  EXPECT_TRUE(TURL::IsDefaultPort("https", 443));
  EXPECT_TRUE(TURL::IsDefaultPort("http", 80));
  EXPECT_FALSE(TURL::IsDefaultPort("http", 8080));
  EXPECT_FALSE(TURL::IsDefaultPort("ssh", 2));
  EXPECT_FALSE(TURL::IsDefaultPort("smb", 445));
  EXPECT_THROW((void)TURL::IsDefaultPort("x", 1), EConvertError);
}

TEST(TURL, Encoding) {
  EXPECT_EQ(TURL::EncodePath(""), "/");
  EXPECT_EQ(TURL::EncodePath("a b/c#d"), "/a%20b/c%23d");
  EXPECT_EQ(TURL::EncodePath("/x/100%/"), "/x/100%25/");
  EXPECT_EQ(TURL::EncodePath("/(a)!,=$'[b]"), "/%28a%29%21%2C%3D%24%27%5Bb%5D");
  EXPECT_EQ(TURL::EncodePath("/\xC3\xA4"), "/%C3%A4");
  EXPECT_EQ(TURL::EncodePath("/a+b~c", "+"), "/a%2Bb~c");
  EXPECT_EQ(TURL::EncodeAuth("a b@x"), "a%20b%40x");
  EXPECT_EQ(TURL::EncodeAuth("p:w/d"), "p%3Aw%2Fd");
  EXPECT_EQ(PercentDecode("a%20b+%2B"), "a b++");
  EXPECT_THROW((void)PercentDecode("100%"), EEncodingError);
}

TEST(TURL, UncForms) {
  EXPECT_EQ(TURL::Create("https://host/sites/x").AsUnc(), "\\\\host@SSL\\sites\\x");
  EXPECT_EQ(TURL::Create("https://host:8080").AsUnc(), "\\\\host@SSL@8080\\DavWWWRoot\\");
  EXPECT_EQ(TURL::Construct("fe80::1", "/x", 0, "http", "", "", "").AsUnc(), "\\\\fe80--1.ipv6-literal.net\\x");
  EXPECT_EQ(TURL::Create("http://[fe80::1]/x").AsUnc(), "\\\\fe80--1.ipv6-literal.net\\x");
}

TEST(TURL, EmptinessComputerNameAndParent) {
  EXPECT_TRUE(TURL{}.IsEmpty());
  EXPECT_TRUE(TURL::Empty().IsEmpty());
  EXPECT_FALSE(TURL::Create("s3://").IsEmpty());
  EXPECT_TRUE(TURL::Create("https://").IsEmpty());
  EXPECT_FALSE(TURL::Create("https://host").IsEmpty());
  TURL file;
  file.Assign("/home/x");
  EXPECT_FALSE(file.IsEmpty());
  EXPECT_EQ(file.AsUrl(), "file:///home/x");

  EXPECT_EQ(TURL::Create("https://srv.example.com/").GetComputerName(), "srv");
  EXPECT_EQ(TURL::Create("https://10.0.0.1/").GetComputerName(), "");
  EXPECT_EQ(TURL::Create("https://[::1]/").GetComputerName(), "");

  EXPECT_EQ(TURL::Create("https://host/a/b").GetParentFolderURL().AsUrl(), "https://host/a");
  EXPECT_TRUE(TURL::Create("https://host").GetParentFolderURL().IsEmpty());
}

TEST(TURL, QueryParametersAndWildcards) {
  EXPECT_EQ(TURL::Create("https://h/p?x=1&id=abc&y=2").GetParameterValueByName("id"), "abc");
  EXPECT_EQ(TURL::Create("https://h/p?id=abc").GetParameterValueByName("id"), "abc");
  EXPECT_EQ(TURL::Create("https://h/p?x=1").GetParameterValueByName("id"), "");
  EXPECT_EQ(TURL::Create("https://h/p?x=1").GetParameterValueByName(""), "");

  const TURL wildcard = TURL::CreateWithWildcards("https://host/dir/file?.txt");
  EXPECT_EQ(wildcard.Path, "/dir/file?.txt");
  EXPECT_EQ(wildcard.Params, "");
  const TURL page = TURL::CreateWithWildcards("https://host/page.aspx?id=5");
  EXPECT_EQ(page.Path, "/page.aspx");
  EXPECT_EQ(page.Params, "?id=5");

  std::string wild;
  EXPECT_EQ(TURL::SplitPathWithWildCards("https://host/dir/sub*/x.txt", wild), "https://host/dir/");
  EXPECT_EQ(wild, "sub*/x.txt");
  EXPECT_EQ(TURL::SplitPathWithWildCards("https://host/dir/x.txt", wild), "https://host/dir/x.txt");
  EXPECT_EQ(wild, "");
}

TEST(TURL, TrimsBrowserAddresses) {
  struct Case {
    const char* Address;
    const char* Path;
  };
  const Case cases[] = {
      {"https://c.sharepoint.com/sites/team/Shared%20Documents/Forms/AllItems.aspx"
       "?id=%2Fsites%2Fteam%2FShared%20Documents%2FSub&viewid=x",
       "/sites/team/Shared Documents/Sub"},
      {"https://c.sharepoint.com/sites/team/Docs/Forms/AllItems.aspx?RootFolder=%2Fsites%2Fteam%2FDocs%2FA",
       "/sites/team/Docs/A"},
      {"https://c.sharepoint.com/sites/team/Docs/Forms/AllItems.aspx?id=%2Fother", "/sites/team/Docs"},
      {"https://c-my.sharepoint.com/personal/me/_layouts/15/onedrive.aspx", "/personal/me/Documents"},
      {"https://c-my.sharepoint.com/personal/me/_layouts/15/onedrive.aspx?id=%2Fpersonal%2Fme%2FDocuments%2FX",
       "/personal/me/Documents/X"},
      {"https://c.sharepoint.com/:f:/r/s/team/Docs?csf=1", "/sites/team/Docs"},
      {"https://c.sharepoint.com/sites/team/_layouts/15/viewlsts.aspx?view=14", "/sites/team"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Address);
    const TURL trimmed = TURL::TrimBrowserURL(TURL::Create(c.Address));
    EXPECT_EQ(trimmed.Path, c.Path);
    EXPECT_EQ(trimmed.Params, "");
  }
}

}  // namespace
}  // namespace qel
