#include "cloud/SharePointStorageService.h"

#include <gtest/gtest.h>

#include "cloud/SharePointService.h"
#include "cloud/SharePointTesting.h"
#include "core/Exceptions.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace qel::testing;
using enum TSharepointEnumerationType;

TEST(SharePointEnumerationPhases, FollowEachOtherAndTellFoldersFromFiles) {
  const struct {
    TSharepointEnumerationType Phase;
    TSharepointEnumerationType Next;
    const char* Text;
  } cases[] = {{Initializing, Folders, "Initializing"},
               {Folders, Files, "Folders"},
               {FoldersFromList, FilesFromList, "Folders from a list"},
               {Files, Webs, "Files"},
               {FilesNoList, Webs, "Files not part of a list"},
               {FilesFromList, Webs, "Files from a list"},
               {Webs, Invalid, "Webs"},
               {WebFailure, WebFailure, "WebFailure"},
               {Versions, Invalid, "Versions"},
               {SiteCollection, Invalid, ""}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Text);
    EXPECT_EQ(NextEnumerationType(each.Phase), each.Next);
    EXPECT_EQ(EnumerationTypeToText(each.Phase), each.Text);
  }
  EXPECT_TRUE(EnumerationTypeIsFolder(Folders));
  EXPECT_TRUE(EnumerationTypeIsFolder(FoldersFromList));
  EXPECT_FALSE(EnumerationTypeIsFolder(FilesNoList));
  EXPECT_THROW(static_cast<void>(EnumerationTypeIsFolder(Webs)), EUnknownEnumException);
}

TEST(SharePointParameterAlias, MovesTheQuotedPathIntoTheAlias) {
  const struct {
    const char* Request;
    const char* Sent;
  } cases[] = {
      {"https://h/_api/Web/GetFileByServerRelativePath(decodedurl='/a/b%c')/$value",
       "https://h/_api/Web/GetFileByServerRelativePath(decodedurl=@v)/$value?@v='/a/b%c'"},
      {"https://h/_api/Web/GetFolderByServerRelativeUrl('/sites/a/Docs')/Files?$select=Name",
       "https://h/_api/Web/GetFolderByServerRelativeUrl(@v)/Files?$select=Name&@v='/sites/a/Docs'"},
      // A doubled apostrophe belongs to the path; the literal ends at the single one.
      {"https://h/_api/Web/GetFileByServerRelativeUrl('/a/it''s.txt')/Versions",
       "https://h/_api/Web/GetFileByServerRelativeUrl(@v)/Versions?@v='/a/it''s.txt'"},
      {"https://h/_api/Web/webs?$select=Name", "https://h/_api/Web/webs?$select=Name"},
  };
  for (const auto& each : cases) EXPECT_EQ(TSharePointStorageService::ApplyParameterAlias(each.Request), each.Sent);
}

TEST(SharePointServerRelativeAccessor, DoublesApostrophesAndSwitchesToDecodedPathsForPercentAndHash) {
  EXPECT_EQ(TSharePointStorageService::ServerRelativeAccessor("/sites/a/it's/", true),
            "GetFolderByServerRelativeUrl('/sites/a/it%27%27s')");
  EXPECT_EQ(TSharePointStorageService::ServerRelativeAccessor("/sites/a/50% off#1.txt", false),
            "GetFileByServerRelativePath(decodedurl='/sites/a/50%25%20off%231.txt')");
}

TEST(SharePointAnswers, AreReadByLocalNamesWithoutForbiddenCharactersOrEntities) {
  EXPECT_EQ(TSharePointStorageService::LocalXPath("//d:WebFullUrl"), "//*[local-name()='WebFullUrl']");
  EXPECT_EQ(TSharePointStorageService::LocalXPath("default:link[@rel=\"next\"]/m:inline"),
            "*[local-name()='link'][@rel=\"next\"]/*[local-name()='inline']");
  const std::string withControl = std::string(kAtomHead) +
                                  "<entry><content><m:properties><d:Title>A\x01"
                                  "B&#x1;C</d:Title></m:properties></content></entry></feed>";
  const TSharePointXMLDocument document = TSharePointStorageService::LoadXMLDocument(withControl);
  EXPECT_EQ(std::string(document->select_node(TSharePointStorageService::LocalXPath("//d:Title").c_str())
                            .node()
                            .text()
                            .as_string()),
            "ABC");
  // A document type's entities stay unexpanded.
  const TSharePointXMLDocument hostile = TSharePointStorageService::LoadXMLDocument(
      "<!DOCTYPE a [<!ENTITY e \"expanded\"><!ENTITY f SYSTEM \"file:///etc/passwd\">]><a>&e;&f;</a>");
  const std::string text = hostile->document_element().text().as_string();
  EXPECT_EQ(text.find("expanded"), std::string::npos);
  EXPECT_EQ(text.find("root"), std::string::npos);
}

TEST(SharePointDates, TheFirstSetFieldCountsAndItsZoneIsHonoured) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(
      "<e xmlns:d=\"x\"><d:A></d:A><d:B>2024-05-01T10:20:30Z</d:B><d:C>2024-05-01T12:20:30+02:00</d:C></e>"));
  const TQelFileTime second = TSharePointStorageService::ExtractDateValueFromXMLNode(document.document_element(),
                                                                                     {"d:A", "d:B", "d:C"});
  const TQelFileTime third =
      TSharePointStorageService::ExtractDateValueFromXMLNode(document.document_element(), {"d:Missing", "d:C"});
  // 2024-05-01T10:20:30Z in 100 ns ticks since 1601.
  EXPECT_EQ(second.Date(), 133590324300000000ULL);
  EXPECT_EQ(third.Date(), second.Date());
  EXPECT_EQ(TSharePointStorageService::ExtractDateValueFromXMLNode(document.document_element(), {"d:A"}).Date(), 0U);
  pugi::xml_document broken;
  ASSERT_TRUE(broken.load_string("<e xmlns:d=\"x\"><d:A>yesterday</d:A></e>"));
  EXPECT_THROW(
      static_cast<void>(TSharePointStorageService::ExtractDateValueFromXMLNode(broken.document_element(), {"d:A"})),
      EConvertError);
}

// The HTTP method as the container makes it: it signs in when the site is
// the fake's and the user is known, and rewrites the target's address.
class TRegisteredSignIn final : public IAuthenticationType {
 public:
  bool Authenticate(const TURL& url, const std::string& scope, bool) override {
    sScopes.push_back(scope);
    fBaseURL = url;
    fBaseURL.Path = "/sites/a";
    return url.Username == "alice";
  }
  std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& requestDigest) override {
    auto client = std::make_unique<TSharePointHTTPClient>();
    client->SetHeader("Authorization", "Bearer registered");
    client->SetHeader("X-RequestDigest", requestDigest);
    return client;
  }
  [[nodiscard]] TURL GetBaseURL() const override { return fBaseURL; }
  [[nodiscard]] std::shared_ptr<IAuthenticationType> Clone() const override {
    return std::make_shared<TRegisteredSignIn>();
  }

  static inline std::vector<std::string> sScopes;

 private:
  TURL fBaseURL;
};

class SharePointBaseTest : public SharePointServiceTest {
 protected:
  void SetUp() override {
    SharePointServiceTest::SetUp();
    TQelGlobalContainer::RegisterType<IAuthenticationType, TRegisteredSignIn>("atHTTP");
    TQelGlobalContainer::Build();
    TRegisteredSignIn::sScopes.clear();
  }
  TScopedServiceRemoval fRemoveHTTP{TQelGlobalContainer::ServiceName<IAuthenticationType>("atHTTP")};
};

TEST_F(SharePointBaseTest, SigningInKeepsTheMethodThatSucceededAndItsAddress) {
  TURL site = Site("/sites/a/Docs/Forms/AllItems.aspx");
  site.Username = "alice";
  site.Password = "secret";
  const auto service = New<TSharePointStorageService>(site, TAuthTypes{TAuthType::atHTTP}, nullptr);
  service->Authenticate(true);
  EXPECT_EQ(service->GetAuthenticationState(), TAuthenticationState::Authenticated);
  EXPECT_EQ(TRegisteredSignIn::sScopes, (std::vector<std::string>{"https://127.0.0.1"}));
  EXPECT_EQ(service->GetBaseURL().Path, "/sites/a");
  static_cast<void>(service->GetWebFullURL(Site()));
  EXPECT_EQ(fFake.Recorded().back().Header("Authorization"), "Bearer registered");

  site.Username = "mallory";
  const auto refused = New<TSharePointStorageService>(site, TAuthTypes{TAuthType::atHTTP}, nullptr);
  refused->Authenticate(true);
  EXPECT_EQ(refused->GetAuthenticationState(), TAuthenticationState::Failed);
  // Until it is reset, the failed service neither signs in nor makes clients.
  EXPECT_THROW(refused->Authenticate(true), EOSError);
  EXPECT_THROW(static_cast<void>(refused->CreateHTTPClient(Url("/sites/a"))), EOSError);
  EXPECT_EQ(TRegisteredSignIn::sScopes.size(), 2U);
}

TEST_F(SharePointBaseTest, AChildSharesItsParentsSignInAndAServiceWithoutOneRefusesClients) {
  const auto alone = New<TSharePointStorageService>(Site(), TAuthTypes{TAuthType::atHTTP}, nullptr);
  EXPECT_EQ(alone->GetAuthenticationState(), TAuthenticationState::None);
  try {
    static_cast<void>(alone->CreateHTTPClient(Url("/sites/a")));
    ADD_FAILURE() << "a client without sign-in";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_NOT_AUTHENTICATED);
  }
  const auto child = New<TSharePointStorageService>(Site("/sites/a/sub"), TAuthTypes{TAuthType::atHTTP}, fService);
  EXPECT_EQ(child->GetAuthenticationState(), TAuthenticationState::Authenticated);
  EXPECT_EQ(child->GetSharePointAuthenticationType(), fSignIn);
  EXPECT_FALSE(child->GetWebFullURL(Site("/sites/a/sub/Docs")).empty());
  EXPECT_EQ(fFake.Recorded().back().Header("Authorization"), "Bearer fake-token");
  // The scope leaves user name, port and path out.
  EXPECT_EQ(child->GetScope(TURL::Create("https://bob:pw@contoso.example:8443/sites/a/Docs")),
            "https://contoso.example");
}

}  // namespace
}  // namespace qel
