// The Graph search of SharePoint targets against a fake Graph on 127.0.0.1
// (TLS with a test CA's certificate): the request bodies as Graph receives
// them, the paging, the columns of the hits, the region of certificate
// logins, the repeated sign-in after a refusal, and the recent sites.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "cloud/IADAuthenticationProvider.h"
#include "cloud/RESTTesting.h"
#include "cloud/SharePointAuthentication.h"
#include "cloud/SharePointSearchEnumerator.h"
#include "cloud/SharePointSearchService.h"
#include "cloud/SharepointEnumerator.h"
#include "cloud/SharepointLists.h"
#include "cloud/SharepointSiteCollectionsEnumerator.h"
#include "cloud/SharepointObject.h"
#include "columns/ShellColumns.h"
#include "columns/VariantMetaDataProvider.h"
#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/dates/DateTestSupport.h"
#include "core/security/Certificate.h"
#include "core/security/User.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/EnumeratorTesting.h"
#include "filters/ExpressionTesting.h"
#include "filters/MultiExpression.h"
#include "model/results/EnumeratorFactorySlot.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/roots/SharePointSearch.h"
#include "ntfs/roots/VirtualSharepointMftRoot.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "platform/OsError.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace graphsearchtest {

using namespace qel::testing;
using nlohmann::json;

// The fake provider hands this out at a sign-in, so a request that carries it must show the header
// "Bearer graph-token-1". The tests compare the recorded headers with exactly that text.
constexpr const char* kToken = "graph-token-1";

// What the fake provider was asked. It is kept outside the provider because the container creates
// the provider by its type and the tests hold no instance to ask. Being global it outlives a test,
// so SetUp clears the counter and both texts.
struct TProviderCalls {
  std::mutex Lock;
  int SignIns = 0;
  std::string UserName;
  std::string Scope;
};
TProviderCalls gProvider;

// Signs in without a network and keeps the user name and scope of the latest call, while SignIns
// counts the calls. The tests read the count to prove that a sign-in was reused or renewed.
class TFakeADProvider final : public IADAuthenticationProvider {
 public:
  std::string Authenticate(const std::string&, const std::string& scope, const std::string&, const std::string&,
                           bool, const std::string& userName, const std::string&) override {
    // Sign-ins can come from a background lookup as well as from the test's own thread.
    const std::lock_guard lock(gProvider.Lock);
    ++gProvider.SignIns;
    gProvider.UserName = userName;
    gProvider.Scope = scope;
    return kToken;
  }
  // No error text and result code 0: a sign-in succeeds here. Refusals are simulated by the fake
  // Graph, which answers 401 to a token it was sent.
  std::string ErrorMessage() override { return {}; }
  std::int32_t ResultCode() override { return 0; }
  std::string SerializeTokenCache() override { return {}; }
  void SetTokenCache(const std::string&) override {}
  // Application permissions (a certificate) sign in no account.
  std::string Account() override {
    const std::lock_guard lock(gProvider.Lock);
    // "certificate:/keys/app.pfx" gives an empty account, while a Windows user name gives the
    // fixed one. The prefix is the same one the certificate test puts into its target's user name.
    return gProvider.UserName.starts_with("certificate:") ? std::string() : "alice@contoso.example";
  }
};

// One hit of the fake's search answers.
struct TFakeHit {
  // Goes into the answer's resource.fields unchanged, so a test decides which columns a hit has at
  // all; a column left out here is missing from the JSON, not null.
  json Fields;
  std::string Summary;  // none when empty
};

// Graph's search, insights and recent items; every request is recorded.
struct TFakeGraph {
  // httplib runs the handlers on its own threads, so the records and switches below are shared
  // with the test's thread. HitAt takes no lock itself; the search handler calls it with the lock
  // held.
  std::mutex Lock;
  // Refused searches and region probes are in here too, since a body is stored before the handler
  // decides on its answer. A test's expected count must include them.
  std::vector<json> SearchBodies;
  // Filled by searches and by the other recorded requests alike, while Paths gets no entry for a
  // search. An index therefore means the same request in both lists only when a test sends no
  // searches.
  std::vector<std::string> Authorizations;
  std::vector<std::string> Paths;
  // Hits beyond the named ones are made up as "file<i>.txt".
  int TotalHits = 0;
  // Used by index before made-up hits begin. TotalHits still limits what is answered, so a test
  // that fills this list must set TotalHits as well.
  std::vector<TFakeHit> Hits;
  // Searches refused with 401 before the next one is answered.
  int Refusals = 0;
  // Claims more results on every page, also on empty ones.
  bool AlwaysMore = false;
  // Adds an "@odata.context" object with a restrictedSearchMode to a search answer. The enumerator
  // reacts by sending the same page's request once more.
  bool RestrictedMode = false;
  // The region named in the refusal of a probe; the service is expected to read it from the
  // message text and send it from then on.
  std::string ValidRegion = "EUR";
  // Raw answer text, not a JSON value, so that a test sets exactly what goes over the wire.
  std::string Insights = R"({"value": []})";
  std::chrono::milliseconds InsightsDelay{0};
  std::string Recent = R"({"value": []})";

  json HitAt(int index) const {
    if (index < static_cast<int>(Hits.size())) {
      json hit = {{"hitId", "hit" + std::to_string(index)}, {"resource", {{"fields", Hits[index].Fields}}}};
      // The member is left out when there is no summary, which is a different answer from one
      // holding an empty text.
      if (!Hits[index].Summary.empty()) hit["summary"] = Hits[index].Summary;
      return hit;
    }
    const std::string name = "file" + std::to_string(index) + ".txt";
    return {{"hitId", "hit" + std::to_string(index)},
            {"resource", {{"fields", {{"filename", name}, {"path", "https://contoso/sites/a/" + name}}}}}};
  }

  // The handlers keep this object's address, so it must outlive the server. The fixture sees to
  // that by declaring fGraph before fServer, as members are destroyed in reverse order.
  void Routes(httplib::Server& server) {
    server.Post("/v1.0/search/query", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      Authorizations.push_back(request.get_header_value("Authorization"));
      const json body = json::parse(request.body, nullptr, false);
      SearchBodies.push_back(body);
      // Counts down per search: with 1 the first search gets 401 and its repetition an answer,
      // with 2 the repetition is refused as well. It stands before the region check, so a refusal
      // applies to a search with whatever region.
      if (Refusals > 0) {
        --Refusals;
        response.status = 401;
        response.set_content(R"({"error": {"code": "InvalidAuthenticationToken", "message": "expired"}})",
                             "application/json");
        return;
      }
      const json& search = body["requests"][0];
      // "XY" is the region the service probes with. The refusal lists the valid region in its
      // message; a search with another region, or with none, is answered normally.
      if (search.value("region", "") == "XY") {
        response.status = 400;
        response.set_content(json{{"error", {{"code", "BadRequest"},
                                             {"message", "Requested region  not found. Only valid regions are " +
                                                             ValidRegion + "."}}}}
                                 .dump(),
                             "application/json");
        return;
      }
      // Pages are cut from the range 0 to TotalHits. Of 1200 hits, from 500 with size 500 gives
      // hits 500 to 999 and claims more, as 1000 < 1200; from 1000 gives the last 200 and claims
      // none, as 1500 is past the end. An offset beyond the total gives an empty page, not an
      // error.
      const int from = search.value("from", 0);
      const int size = search.value("size", 0);
      json hits = json::array();
      for (int i = from; i < std::min(from + size, TotalHits); ++i) hits.push_back(HitAt(i));
      json container = {{"hits", hits}, {"total", TotalHits}, {"moreResultsAvailable", AlwaysMore || from + size < TotalHits}};
      // The hits lie at value[0].hitsContainers[0].hits, next to the total and the paging flag.
      json answer = {{"value", json::array({{{"searchTerms", json::array()}, {"hitsContainers", json::array({container})}}})}};
      if (RestrictedMode) answer["@odata.context"] = json{{"apiVersion", "2.0"}, {"restrictedSearchMode", "Off"}};
      response.set_content(answer.dump(), "application/json");
    });
    // The folder enumerator's probe of the site: a SharePoint refusal.
    server.Get("/_api/Web/", [](const httplib::Request&, httplib::Response& response) {
      response.status = 401;
      response.set_header("MicrosoftSharePointTeamServices", "16.0.0.0");
    });
    // A local lambda that the handlers below copy into themselves: they run long after Routes has
    // returned, so a reference to it would dangle.
    const auto record = [this](const httplib::Request& request, const std::string& answer, httplib::Response& response) {
      const std::lock_guard lock(Lock);
      Authorizations.push_back(request.get_header_value("Authorization"));
      // As sent, before the server decodes escapes.
      Paths.push_back(request.method + " " + request.target);
      response.set_content(answer, "application/json");
    };
    server.Get("/v1.0/me/insights/used", [this, record](const httplib::Request& request, httplib::Response& response) {
      // The delay comes before record takes the lock. A test can thus read the recorded requests
      // while a slow answer is pending, and the request shows up in Paths only after the delay.
      std::this_thread::sleep_for(InsightsDelay);
      record(request, Insights, response);
    });
    server.Get("/v1.0/me/drive/recent", [this, record](const httplib::Request& request, httplib::Response& response) {
      record(request, Recent, response);
    });
    // The pattern is matched against the decoded path, where an escaped slash in an id is a plain
    // slash again. The wide ".+" still matches then; whether the id was escaped is checked on the
    // recorded target.
    server.Post(R"(/v1.0/drives/.+/preview)",
                [record](const httplib::Request& request, httplib::Response& response) {
                  record(request, R"({"getUrl": "https://preview.example/p?id=1"})", response);
                });
    // Offers the small size alone, so that a question for another size meets an answer without it.
    server.Get(R"(/v1.0/drives/.+/thumbnails)",
               [record](const httplib::Request& request, httplib::Response& response) {
                 record(request, R"({"value": [{"small": {"url": "https://thumbs.example/s"}}]})", response);
               });
  }
};

// Gives a test its own fake Graph over TLS, the policy values that lead the service there, and a
// container whose sign-in goes to the fake provider. The code under test thus runs its real
// request path, certificate check included.
class SharePointSearchTest : public TCertificatesTest {
 protected:
  void SetUp() override {
    TCertificatesTest::SetUp();
    // A skip in the base class only returns from the base's SetUp. Without this check the setup
    // would go on without the certificates it needs.
    if (IsSkipped()) return;
    ASSERT_TRUE(fRoot.IsReady());
    // The service's client validates the server's certificate, so the test CA has to be trusted
    // before the first request; otherwise the TLS handshake would fail.
    ASSERT_FALSE(TCertificate::InstallCertFromFile(Certificates().Authority.CertificateFile,
                                                   TCertStore::csTrustedRootCertificationAuthorities, false)
                     .FingerPrint.empty());
    fServer = std::make_unique<TTestRESTServer>([this](httplib::Server& server) { fGraph.Routes(server); },
                                                &Certificates().Signed);
    {
      // The provider's record is global and may still hold the sign-ins of the test before.
      const std::lock_guard lock(gProvider.Lock);
      gProvider.SignIns = 0;
      gProvider.UserName.clear();
      gProvider.Scope.clear();
    }
    // Set after the server has started, because the Graph root must name the server's actual
    // address with its port.
    SetProcessArguments({"/AADApplicationID", "0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55", "/AADRedirectURI",
                         "http://localhost", "/MicrosoftGraphRoot", fServer->Url("")});
    RegisterSharePointAuthenticationTypes();
    TQelGlobalContainer::RegisterType<IADAuthenticationProvider, TFakeADProvider>();
    TQelGlobalContainer::Build();
  }
  // Later tests must not inherit a Graph root that points to this test's server.
  void TearDown() override { SetProcessArguments({}); }

  // The hits of a search for the keyword query below the site.
  std::vector<std::string> Names(const std::string& keywords, const std::string& site = "https://contoso/sites/a") {
    // Reads a search to its end, so the number of requests recorded afterwards covers the whole
    // paging. No service is passed in; the enumerator gets its own and signs in through the
    // container.
    auto expression = New<TFakeExpression>("search");
    expression->Query = keywords;
    const auto enumerator =
        New<TSharePointSearchEnumerator>(expression, site, THierarchicalEnumeratorOptions::Empty());
    std::vector<std::string> names;
    while (enumerator->Next()) names.push_back(enumerator->GetObjectName());
    return names;
  }

  platform::testing::TScopedRegistryRoot fRoot;
  TNoProxyForLoopback fNoProxy;
  // Must stay above fServer, whose handlers use it until the server is destroyed.
  TFakeGraph fGraph;
  std::unique_ptr<TTestRESTServer> fServer;
  // SetUp registers in a global container. These guards name the registrations of the sign-in
  // types and of the fake provider, so that they do not stay behind for other tests.
  TScopedServiceRemoval fRemoveHTTP{TQelGlobalContainer::ServiceName<IAuthenticationType>("atHTTP")};
  TScopedServiceRemoval fRemoveADAL{TQelGlobalContainer::ServiceName<IAuthenticationType>("atADAL")};
  TScopedServiceRemoval fRemoveWith{TQelGlobalContainer::ServiceName<IAuthenticationType>("atSTSWithAssertion")};
  TScopedServiceRemoval fRemoveWithout{
      TQelGlobalContainer::ServiceName<IAuthenticationType>("atSTSWithoutAssertion")};
  TScopedServiceRemoval fRemoveProvider{TQelGlobalContainer::ServiceName<IADAuthenticationProvider>()};
};

// --- the query and the request body ---

TEST(SharePointSearchQuery, TheSiteRestrictionFollowsTheKeywordsOrStandsAlone) {
  const TURL site = TURL::Create("https://contoso.sharepoint.com/sites/a/Shared%20Documents");
  // The two halves spell the same folder differently: path keeps the escaped "%20", parentlink has
  // the space decoded.
  const std::string restriction =
      R"(((path:"https://contoso.sharepoint.com/sites/a/Shared%20Documents") OR )"
      R"((parentlink:"https://contoso.sharepoint.com/sites/a/Shared Documents")))";
  // Without keywords the restriction stands by itself; a leading " AND " would be left without a
  // left operand.
  EXPECT_EQ(TSharePointSearchEnumerator::SearchQueryText("", site), restriction);
  EXPECT_EQ(TSharePointSearchEnumerator::SearchQueryText(R"("report*")", site), R"("report*" AND )" + restriction);
  // A port other than the scheme's own stays part of the site.
  EXPECT_EQ(TSharePointSearchEnumerator::SearchQueryText("", TURL::Create("https://127.0.0.1:8443/sites/b")),
            R"(((path:"https://127.0.0.1:8443/sites/b") OR (parentlink:"https://127.0.0.1:8443/sites/b")))");
}

TEST(SharePointSearchQuery, TheBodyHoldsOneRequestWithEveryMemberAndEscapesNonAscii) {
  // The query mixes a letter outside ASCII with a control character, the two kinds that must
  // arrive escaped.
  const std::string body = TSharePointSearchService::SearchRequestBody(
      "Ärger \x01", {"filename", "size"}, {"listItem"}, 500, 500, "");
  // Read as unsigned, so that a raw UTF-8 byte such as 0xC3 counts as 195 and fails the upper
  // bound.
  for (const unsigned char c : body) EXPECT_TRUE(c >= 32 && c < 128) << body;
  // Parsing the body again shows that the escapes still mean the same characters. The comparison
  // ignores the order of members but not their number, so it also proves that an empty region
  // leaves the member out.
  const json parsed = json::parse(body);
  EXPECT_EQ(parsed, json::parse(R"({"requests": [{"entityTypes": ["listItem"], "query": {"querystring": "Ärger \u0001"},
      "fields": ["filename", "size"], "sortProperties": [{"name": "FileName", "isDescending": false}],
      "from": 500, "size": 500}]})"));
  EXPECT_EQ(json::parse(TSharePointSearchService::SearchRequestBody("q", {}, {"listItem"}, 0, 1, "EUR"))["requests"][0]["region"],
            "EUR");
}

// --- paging and the sign-in ---

TEST_F(SharePointSearchTest, AThousandTwoHundredHitsArriveInThreePagesOfFiveHundred) {
  // 1200 hits make pages of 500, 500 and 200. The third page claims no more results, so a fourth
  // request would be a paging error.
  fGraph.TotalHits = 1200;
  const std::vector<std::string> names = Names(R"("file*")");
  ASSERT_EQ(names.size(), 1200u);
  EXPECT_EQ(names.front(), "file0.txt");
  EXPECT_EQ(names.back(), "file1199.txt");
  ASSERT_EQ(fGraph.SearchBodies.size(), 3u);
  const std::vector<int> offsets{0, 500, 1000};
  for (std::size_t page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    const json& body = fGraph.SearchBodies[page];
    ASSERT_EQ(body["requests"].size(), 1u);
    const json& search = body["requests"][0];
    EXPECT_EQ(search["from"], offsets[page]);
    EXPECT_EQ(search["size"], 500);
    EXPECT_EQ(search["entityTypes"], json::array({"listItem"}));
    EXPECT_EQ(search["fields"], json(TSharePointSearchEnumerator::SearchFields()));
    EXPECT_EQ(search["fields"].front(), "filename");
    EXPECT_EQ(search["fields"].back(), "driveId");
    EXPECT_EQ(search["query"]["querystring"],
              R"("file*" AND ((path:"https://contoso/sites/a") OR (parentlink:"https://contoso/sites/a")))");
    EXPECT_EQ(search["sortProperties"], json::parse(R"([{"name": "FileName", "isDescending": false}])"));
    // A Windows-account login sends no region.
    EXPECT_FALSE(search.contains("region"));
    EXPECT_EQ(fGraph.Authorizations[page], std::string("Bearer ") + kToken);
  }
  // One sign-in serves the three pages; the token is kept between requests.
  EXPECT_EQ(gProvider.SignIns, 1);
  // The Windows account signs in.
  EXPECT_EQ(gProvider.UserName, TUser::GetLoggedOnUser());
  // The scope is the Graph root itself, which here is the fake server's address without a path.
  EXPECT_EQ(gProvider.Scope, fServer->Url(""));
}

TEST_F(SharePointSearchTest, AnEmptyExpressionSendsTheSiteRestrictionAlone) {
  fGraph.TotalHits = 2;
  // An expression without operands yields no keywords. The location carries the
  // "sharepoint_search:" prefix, which must reach neither the query nor the enumerated path.
  const auto enumerator = New<TSharePointSearchEnumerator>(New<TExpressionAnd>(), "sharepoint_search:https://contoso/sites/a",
                                                           THierarchicalEnumeratorOptions::Empty());
  EXPECT_TRUE(enumerator->Next());
  ASSERT_EQ(fGraph.SearchBodies.size(), 1u);
  EXPECT_EQ(fGraph.SearchBodies[0]["requests"][0]["query"]["querystring"],
            R"(((path:"https://contoso/sites/a") OR (parentlink:"https://contoso/sites/a")))");
  EXPECT_EQ(enumerator->GetEnumeratedPath(), "https://contoso/sites/a");
}

// A server that claims more on every page, or asks every time for the
// restricted mode's repetition, cannot make a search run without end.
TEST_F(SharePointSearchTest, AServerThatAlwaysClaimsMoreOrAsksAgainEndsTheSearch) {
  fGraph.TotalHits = 3;
  fGraph.AlwaysMore = true;
  fGraph.RestrictedMode = true;
  // Three and not six: the repetition of page 1 replaces its first answer, so the hits are not
  // listed twice. Page 2 still claims more, but being empty it ends the search.
  EXPECT_EQ(Names(R"("x")").size(), 3u);
  // Page 1 and its one repetition, page 2 (empty) and its repetition.
  EXPECT_EQ(fGraph.SearchBodies.size(), 4u);
  // The repetition asks for the same offset again; the next page moves on by the page size, not by
  // the three hits received.
  EXPECT_EQ(fGraph.SearchBodies[1]["requests"][0]["from"], 0);
  EXPECT_EQ(fGraph.SearchBodies[2]["requests"][0]["from"], 500);
}

// A SharePoint address as search location: the factory's enumerator lists
// the root, and the root's search goes to Graph restricted to the site. A
// host target lists its site collections, or with site collections
// disabled the host's own site; either searches the host over https.
TEST_F(SharePointSearchTest, ASharePointLocationGetsARootThatSearchesThroughGraph) {
  const TScopedEnumeratorRegistrations registrations;
  THierarchicalEnumeratorFactory::RegisterEnumerator<TSharepointEnumerator>(true);
  // The roots reach the factory through their slot, as in the program.
  struct TFactorySlot {
    // A guard object, so the slot is cleared even when an ASSERT leaves the test early. The slot
    // is global and would otherwise keep the factory for later tests.
    TFactorySlot() { SetHierarchicalEnumeratorFactory(&THierarchicalEnumeratorFactory::CreateForPath); }
    ~TFactorySlot() { SetHierarchicalEnumeratorFactory({}); }
  } const factorySlot;
  RegisterMftServices();
  // SetUp has built the container already; the services registered since then need another build.
  TQelGlobalContainer::Build();
  // The program's options, which read the switch of site collections.
  const TTemporaryFolder folder;
  const auto options = New<TQELDiskSpaceGlobalOptions>(
      TGlobalOptionsConfig::Create(folder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  // The host targets name the port themselves, because the fake server does not listen on the
  // default https port and the searches must keep it.
  const std::string host = "127.0.0.1:" + std::to_string(TURL::Create(fServer->Url("")).Port);
  struct TCase {
    std::string Path;
    bool DisableSiteCollections;
    std::string RootEnumerator;
    std::string Restriction;
  };
  const std::string site = "https://" + host + "/sites/a";
  // For a bare host the path half ends in a slash and the parentlink half does not; for a site
  // neither does.
  const std::string hostRestriction = "((path:\"https://" + host + "/\") OR (parentlink:\"https://" + host + "\"))";
  for (const TCase& c :
       {TCase{fServer->Url("/sites/a"), false, "TSharepointEnumerator",
              "((path:\"" + site + "\") OR (parentlink:\"" + site + "\"))"},
        TCase{"sharepoint://" + host, false, "TSharepointSiteCollectionsEnumerator", hostRestriction},
        TCase{"sharepoint://" + host, true, "TSharepointEnumerator", hostRestriction}}) {
    SCOPED_TRACE(c.Path + (c.DisableSiteCollections ? " without site collections" : ""));
    // The call replaces the whole argument list, so the values from SetUp are repeated here and
    // the switch is added to them.
    std::vector<std::string> arguments{"/AADApplicationID", "0b7f4c61-5a3e-4c2b-9d11-2f0c1e9a7b55", "/AADRedirectURI",
                                       "http://localhost", "/MicrosoftGraphRoot", fServer->Url("")};
    if (c.DisableSiteCollections) arguments.insert(arguments.end(), {"/DisableSharePointSiteCollections", "1"});
    SetProcessArguments(arguments);
    {
      // The cases share one fixture, so bodies and sign-ins are reset to make the counts below
      // apply to one case.
      const std::lock_guard lock(fGraph.Lock);
      fGraph.SearchBodies.clear();
      fGraph.TotalHits = 3;
    }
    {
      const std::lock_guard lock(gProvider.Lock);
      gProvider.SignIns = 0;
    }
    // New roots for a case, made after its arguments are set; a root kept from the previous case
    // would already have its enumerator choice and sign-in.
    const auto roots = New<TMftRoots>();
    std::shared_ptr<IHierarchicalRoot> root;
    ASSERT_NO_THROW(root = roots->CreateRootIfNotExists(c.Path, true));
    ASSERT_NE(std::dynamic_pointer_cast<TVirtualSharepointMftRoot>(root), nullptr);
    const auto rootEnumerator = root->GetItemEnumerator({}, nullptr);
    ASSERT_NE(rootEnumerator, nullptr);
    // typeid of a reference to a polymorphic object gives the class of the object behind it, here
    // the enumerator really created.
    const IHierarchicalEnumerator& listing = *rootEnumerator;
    EXPECT_EQ(ShortTypeName(typeid(listing)), c.RootEnumerator);
    const auto searching = std::dynamic_pointer_cast<IHasSearchEnumerator>(root);
    ASSERT_NE(searching, nullptr);
    // A second search and the root's own service keep the first sign-in.
    for (int search = 0; search < 2; ++search) {
      std::shared_ptr<IHierarchicalEnumerator> hits;
      ASSERT_NO_THROW(hits = searching->GetSearchEnumerator(root->GetPath()));
      std::vector<std::string> names;
      while (hits->Next()) names.push_back(hits->GetObjectName());
      EXPECT_EQ(names, (std::vector<std::string>{"file0.txt", "file1.txt", "file2.txt"}));
    }
    const auto provider = std::dynamic_pointer_cast<IRemoteStorageServiceProvider>(root);
    ASSERT_NE(provider, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ISharePointSearchService>(provider->GetRemoteStorageService()), nullptr);
    // Two searches and the root's own service add up to one sign-in, so they must share it instead
    // of signing in separately.
    EXPECT_EQ(gProvider.SignIns, 1);
    const std::lock_guard lock(fGraph.Lock);
    // Three hits fit into one page, hence one request per search.
    ASSERT_EQ(fGraph.SearchBodies.size(), 2u);
    // Every name: the site restriction alone.
    EXPECT_EQ(fGraph.SearchBodies[0]["requests"][0]["query"]["querystring"], c.Restriction);
    roots->Dispose();
  }
}

// No hits: the REST service of the same sign-in tells whether the target
// is there at all.
TEST_F(SharePointSearchTest, NoHitsOnATargetThatIsNotThereIsAPathNotFound) {
  fGraph.TotalHits = 0;
  // The site lies on the fake server, since the check after an empty search has to reach a host
  // that answers. The server has no route for this path and replies 404.
  const std::string gone = fServer->Url("/sites/gone");
  try {
    static_cast<void>(Names(R"("x")", gone));
    ADD_FAILURE() << "no error";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_PATH_NOT_FOUND);
    // The message names the target, so a user can tell which address was not found.
    EXPECT_NE(std::string(error.what()).find(gone), std::string::npos) << error.what();
  }
  // One search and one sign-in: the REST service signed in with it.
  EXPECT_EQ(fGraph.SearchBodies.size(), 1u);
  EXPECT_EQ(gProvider.SignIns, 1);
}

TEST_F(SharePointSearchTest, ARefusedSearchSignsInOnceMoreAndRepeatsOnce) {
  fGraph.TotalHits = 1;
  // The first search gets 401, the service signs in again and the same body is sent once more: two
  // bodies and two sign-ins for a single hit.
  fGraph.Refusals = 1;
  EXPECT_EQ(Names(R"("x")"), std::vector<std::string>{"file0.txt"});
  EXPECT_EQ(fGraph.SearchBodies.size(), 2u);
  EXPECT_EQ(gProvider.SignIns, 2);

  // Refused twice: the second refusal reaches the caller.
  fGraph.Refusals = 2;
  try {
    static_cast<void>(Names(R"("x")"));
    ADD_FAILURE() << "no error";
  } catch (const EOSError& error) {
    // The error tells a refused sign-in apart from a target that is missing, which the test above
    // expects as ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_NOT_AUTHENTICATED);
  }
}

TEST_F(SharePointSearchTest, ACertificateLoginProbesTheRegionOnceAndSendsIt) {
  // Two pages of 500 and 100, so the second page shows whether the region found for the first one
  // is reused.
  fGraph.TotalHits = 600;
  TURL site = TURL::Create("https://contoso/sites/a");
  // The prefix in the user name makes this a certificate login. The target has to carry it, which
  // is why the service is made by hand here and given to the enumerator.
  site.Username = "certificate:/keys/app.pfx";
  auto service = New<TSharePointSearchService>(site, TAuthTypes{TAuthType::atADAL}, nullptr);
  auto expression = New<TFakeExpression>("search");
  expression->Query = R"("file*")";
  const auto enumerator = New<TSharePointSearchEnumerator>(expression, "https://contoso/sites/a",
                                                           THierarchicalEnumeratorOptions::Empty(), service);
  int count = 0;
  while (enumerator->Next()) ++count;
  EXPECT_EQ(count, 600);
  // One probe and two pages. The probe with "XY" is refused, its message names "EUR", and that
  // region goes into both pages; a second probe would make a fourth body.
  ASSERT_EQ(fGraph.SearchBodies.size(), 3u);
  EXPECT_EQ(fGraph.SearchBodies[0]["requests"][0]["region"], "XY");
  EXPECT_EQ(fGraph.SearchBodies[1]["requests"][0]["region"], "EUR");
  EXPECT_EQ(fGraph.SearchBodies[2]["requests"][0]["region"], "EUR");
  EXPECT_EQ(service->GetRegion(), "EUR");
  EXPECT_EQ(gProvider.UserName, "certificate:/keys/app.pfx");
}

// --- the columns of the hits ---

TEST_F(SharePointSearchTest, HitsShowTheirColumnsAndDatesAtTheAnswersInstants) {
  // A zone away from UTC, with summer time in July, reveals a date that was shifted by the local
  // offset on its way into the columns.
  const TScopedTimeZone zone("America/New_York");
  fGraph.Hits = {
      {{{"filename", "Report.docx"},
        {"path", "https://contoso/sites/a/Shared Documents/Report.docx"},
        {"parentlink", "https://contoso/sites/a/Shared Documents/Forms/AllItems.aspx"},
        {"size", 1234},
        {"isContainer", false},
        {"created", "2024-03-01T10:00:00Z"},
        {"lastModifiedTime", "2024-07-15T08:30:00+02:00"},
        {"displayDate", "not a date"},
        {"driveId", "b!drive"}},
       "the <ddd/> summary"},
      {{{"filename", "Plans"},
        {"path", "https://contoso/sites/a/Shared Documents/Plans"},
        {"parentlink", "https://contoso/sites/a/Shared Documents/forms/allitems.ASPX"},
        {"isContainer", true}},
       ""},
  };
  fGraph.TotalHits = 2;
  auto expression = New<TFakeExpression>("search");
  expression->Query = R"("x")";
  const auto enumerator =
      New<TSharePointSearchEnumerator>(expression, "https://contoso/sites/a", THierarchicalEnumeratorOptions::Empty());
  const auto column = [](TViewType type) { return TViewTypeHelper::ToMetaData(type); };

  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetObjectName(), "Report.docx");
  EXPECT_EQ(enumerator->GetFullPath(), "https://contoso/sites/a/Shared Documents/Report.docx");
  // The parentlink ends in the library's view page "/Forms/AllItems.aspx", which is cut off to
  // give the folder.
  EXPECT_EQ(enumerator->GetFormattedString(column(TViewType::vt_PathWithoutName)),
            "https://contoso/sites/a/Shared Documents");
  EXPECT_EQ(enumerator->GetSize(), 1234);
  EXPECT_FALSE(enumerator->IsFolder());
  EXPECT_EQ(enumerator->GetFormattedString(TShellColumns::SearchSummary()), "the <ddd/> summary");
  EXPECT_EQ(enumerator->GetFormattedString(SharePointHitIDColumn()), "hit0");
  EXPECT_EQ(enumerator->GetFormattedString(SharePointDriveIDColumn()), "b!drive");
  // The total the service reports for the search, not the number of hits read so far, which is one
  // at this point.
  EXPECT_EQ(enumerator->GetPlainValue(SharePointSearchTotalColumn()), 2);
  // 2024-03-01 10:00 UTC and 2024-07-15 06:30 UTC as file times.
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  // Seconds from 1601, where file times start, to 1970. Unix seconds are added to it and then
  // scaled to ticks of 100 ns.
  constexpr std::int64_t kUnixEpoch = 11'644'473'600;
  EXPECT_EQ(enumerator->GetCreationDate(), TQelFileTime::FromInt64((kUnixEpoch + 1709287200) * kTicksPerSecond));
  // 08:30 at +02:00 is 06:30 UTC; the offset in the text is applied, not dropped.
  EXPECT_EQ(enumerator->GetLastChangeDate(), TQelFileTime::FromInt64((kUnixEpoch + 1721025000) * kTicksPerSecond));
  // The unreadable displayDate raises no error, and the last access stays empty.
  EXPECT_EQ(enumerator->GetLastAccessDate(), TQelFileTime{});

  ASSERT_TRUE(enumerator->Next());
  EXPECT_TRUE(enumerator->IsFolder());
  // The view page is written "forms/allitems.ASPX" in this hit and is still cut off, so the
  // comparison ignores case.
  EXPECT_EQ(enumerator->GetFormattedString(column(TViewType::vt_PathWithoutName)),
            "https://contoso/sites/a/Shared Documents");
  // Without a summary of its own the hit's text comes from the fields.
  EXPECT_EQ(enumerator->GetFormattedString(TShellColumns::SearchSummary()), "");
  EXPECT_EQ(enumerator->GetCreationDate(), TQelFileTime{});

  // The result item of a folder hit leaves its size and last access empty.
  const auto item = TSharepointObject::Create(enumerator, nullptr);
  EXPECT_EQ(item->GetFormattedString(column(TViewType::vt_Size)), "");
  EXPECT_EQ(item->GetPlainValue(column(TViewType::vt_Size)), NoValue);
  EXPECT_EQ(item->GetPlainValue(column(TViewType::vt_Allocated)), NoValue);
  EXPECT_EQ(item->GetFormattedString(column(TViewType::vt_LastAccess)), "");
  EXPECT_EQ(item->GetPlainValue(column(TViewType::vt_LastAccess)), 1);

  EXPECT_FALSE(enumerator->Next());
  // Search results are a flat list. Even after a folder hit there is no level below to enumerate,
  // and asking for one is an error rather than an empty listing.
  EXPECT_THROW(static_cast<void>(enumerator->GetChildHierarchicalEnumerator()), EInvalidOperation);
}

TEST_F(SharePointSearchTest, PreviewAndThumbnailAddressesComeFromTheItemsDrive) {
  auto service = New<TSharePointSearchService>(TURL::Create("https://contoso/sites/a"), TAuthTypes{TAuthType::atADAL},
                                               nullptr);
  // The Graph calls below are made directly on the service, without an enumerator that would sign
  // in first.
  service->EnsureSignedIn();
  // Both ids would change the address if inserted as they are: one holds a slash, the other climbs
  // a level with "..".
  EXPECT_EQ(service->GetPreview("b!dr/ive", "../x"), "https://preview.example/p?id=1");
  EXPECT_EQ(service->GetThumbnail("b!drive", "item1", TThumbnailSize::small), "https://thumbs.example/s");
  // No medium size in the answer.
  EXPECT_EQ(service->GetThumbnail("b!drive", "item1", TThumbnailSize::medium), "");
  // One preview and two thumbnail requests: a question for another size of the same item goes to
  // Graph again.
  ASSERT_EQ(fGraph.Paths.size(), 3u);
  // The ids stay single path segments, whatever they hold.
  EXPECT_EQ(fGraph.Paths[0], "POST /v1.0/drives/b!dr%2Five/items/..%2Fx/preview");
  EXPECT_EQ(fGraph.Paths[1], "GET /v1.0/drives/b!drive/items/item1/thumbnails");
}

TEST(SharePointSearchHostile, ATargetThatIsNoAddressIsAPathNotFound) {
  try {
    // The constructor already judges the address and throws, so neither an expression nor a server
    // is needed.
    static_cast<void>(New<TSharePointSearchEnumerator>(nullptr, "not an address", THierarchicalEnumeratorOptions::Empty()));
    ADD_FAILURE() << "no error";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_PATH_NOT_FOUND);
  }
}

// --- recent sites ---

json UsedItem(const std::string& type, const std::string& site) {
  // One element of an insights answer, reduced to the two members that decide whether it is a site
  // and which one.
  return {{"resourceReference", {{"type", type}, {"webUrl", site}}}};
}

TEST(SharePointRecentSites, SitesComeOnceInOrderOfFirstUseUpToFifteen) {
  const std::string site = "microsoft.graph.siteItem";
  json twenty = {{"value", json::array()}};
  // Twenty elements that name four sites in turn, s0 to s3: repetitions are dropped and the order
  // of first use stays.
  for (int i = 0; i < 20; ++i) twenty["value"].push_back(UsedItem(site, "https://c/sites/s" + std::to_string(i % 4)));
  // "x/" and "x" become one site because the slash is removed before comparing. The document's
  // element is passed over and the list goes on to "y".
  json slashes = {{"value", json::array({UsedItem(site, "https://c/sites/x/"), UsedItem(site, "https://c/sites/x"),
                                         UsedItem("microsoft.graph.driveItem", "https://c/sites/doc"),
                                         UsedItem(site, "https://c/sites/y")})}};
  json many = {{"value", json::array()}};
  // Twenty different sites, of which m0 to m14 are kept; the limit cuts the end of the list, not
  // its start.
  for (int i = 0; i < 20; ++i) many["value"].push_back(UsedItem(site, "https://c/sites/m" + std::to_string(i)));
  // The middle element lacks the expected members. Unlike an element of another type it stops the
  // collection, so "q" is not reached while "p" is kept.
  json broken = {{"value", json::array({UsedItem(site, "https://c/sites/p"), {{"other", 1}}, UsedItem(site, "https://c/sites/q")})}};
  const struct {
    const char* name;
    json answer;
    std::vector<std::string> sites;
  } cases[] = {
      {"four sites", twenty, {"https://c/sites/s0", "https://c/sites/s1", "https://c/sites/s2", "https://c/sites/s3"}},
      {"trailing slash, other type", slashes, {"https://c/sites/x", "https://c/sites/y"}},
      {"broken element ends the list", broken, {"https://c/sites/p"}},
      {"no value array", json{{"value", 3}}, {}},
  };
  for (const auto& row : cases) EXPECT_EQ(TSharepointLists::SitesOfInsights(row.answer), row.sites) << row.name;
  const std::vector<std::string> first15 = TSharepointLists::SitesOfInsights(many);
  ASSERT_EQ(first15.size(), 15u);
  EXPECT_EQ(first15.back(), "https://c/sites/m14");
}

TEST_F(SharePointSearchTest, RecentSitesAreAskedOfGraphWithTheBearerToken) {
  fGraph.Insights = json{{"value", json::array({UsedItem("microsoft.graph.siteItem", "https://c/sites/a/"),
                                                UsedItem("microsoft.graph.siteItem", "https://c/sites/b")})}}
                        .dump();
  // Here the site address lies deeper, at remoteItem.sharepointIds.siteUrl. The two elements
  // differ in the trailing slash alone and give one site.
  fGraph.Recent = R"({"value": [{"remoteItem": {"sharepointIds": {"siteUrl": "https://c/sites/r/"}}},
                                {"remoteItem": {"sharepointIds": {"siteUrl": "https://c/sites/r"}}}]})";
  EXPECT_EQ(TSharepointLists::InsightsUsed("https://contoso/sites/a"),
            (std::vector<std::string>{"https://c/sites/a", "https://c/sites/b"}));
  EXPECT_EQ(TSharepointLists::RecentElements("https://contoso/sites/a"), std::vector<std::string>{"https://c/sites/r"});
  // An empty target gives no sites and sends nothing, which the count of two paths below confirms.
  EXPECT_EQ(TSharepointLists::InsightsUsed(""), std::vector<std::string>{});
  ASSERT_EQ(fGraph.Paths.size(), 2u);
  EXPECT_EQ(fGraph.Paths[0], "GET /v1.0/me/insights/used");
  EXPECT_EQ(fGraph.Paths[1], "GET /v1.0/me/drive/recent");
  EXPECT_EQ(fGraph.Authorizations[0], std::string("Bearer ") + kToken);
  EXPECT_EQ(gProvider.UserName, TUser::GetLoggedOnUser());

  // An HTTP error gives no sites rather than an error.
  fServer.reset();
  // The server is gone, so the request cannot even connect; the caller still gets an empty list.
  EXPECT_EQ(TSharepointLists::InsightsUsed("https://contoso/sites/a"), std::vector<std::string>{});
}

// The main thread asks: the first answer comes at once, empty, and the
// sites follow once Graph has answered the background lookup.
TEST_F(SharePointSearchTest, TheRecentSitesOfTheMainThreadArriveWithoutWaiting) {
  // Longer than the 1000 ms allowed for the first call below, so a call that waited for Graph
  // would fail that check.
  fGraph.InsightsDelay = std::chrono::milliseconds(1500);
  fGraph.Insights = json{{"value", json::array({UsedItem("microsoft.graph.siteItem", "https://c/sites/late")})}}.dump();
  // Answers are remembered per target, so the test uses an address of its own; the port in it sets
  // it apart from other runs of the fake server.
  const std::string tenant = "https://contoso/sites/background-" + std::to_string(fServer->Port());
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(TRecentSharePointSites::Get(tenant), std::vector<std::string>{});
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1000));
  std::vector<std::string> sites;
  // Bounds the polling: if the background lookup yields nothing, the test fails after 20 seconds
  // instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (sites.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sites = TRecentSharePointSites::Get(tenant);
  }
  EXPECT_EQ(sites, std::vector<std::string>{"https://c/sites/late"});
  // Asked once, however often the main thread asks.
  const std::lock_guard lock(fGraph.Lock);
  // The loop asks every 50 ms during a delay of 1500 ms, so many calls fall into the pending
  // lookup; they must join it and not start another.
  EXPECT_EQ(std::count(fGraph.Paths.begin(), fGraph.Paths.end(), "GET /v1.0/me/insights/used"), 1);
  EXPECT_EQ(TRecentSharePointSites::Get(""), std::vector<std::string>{});
}

}  // namespace graphsearchtest
}  // namespace qel
