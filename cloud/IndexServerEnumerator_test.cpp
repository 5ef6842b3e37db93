/*
 * Runs searches against a fake HTTPS index server and compares the requests it receives and the
 * hits that come out with expected values. The fixture points the global options at that server
 * and maps /mnt/z to a share through a fake mount table, so that local paths can be translated to
 * server paths without a real mount. Each search goes through Search, where a null result means
 * that the index server was not used and the caller has to search in another way. The reachability
 * flag and the stored thumbprint live in the options, so every test starts with a fresh options
 * object.
 */
#include "cloud/IndexServerEnumerator.h"

#include <gtest/gtest.h>

#include "cloud/CloudTesting.h"
#include "cloud/IndexServerSettings.h"
#include "cloud/IndexServerTesting.h"
#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "filters/ExpressionTesting.h"
#include "model/ShellCommand.h"
#include "platform/RegistryTesting.h"
#include "product/Options.h"

namespace qel {
namespace {

using namespace qel::testing;

TShellColumnId IndexTestColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// One line in the format of Linux mountinfo: the cifs share //srv/share mounted at /mnt/z. Every
// expected server path below /mnt/z follows from it.
constexpr std::string_view kMountedShare = "3 1 0:50 / /mnt/z rw - cifs //srv/share rw\n";

// The file time of `date -u -d '1899-12-30 UTC +<days> days' +%s` plus seconds.
TQelFileTime OracleDate(int days, int extraSeconds = 0) {
  // The date tool supplies the expected value, so the test does not repeat the arithmetic of the
  // code it checks. Day 45000 is 2023-03-15, which is 1678838400 Unix seconds and the file time
  // 133233120000000000; 12 * 3600 extra seconds give noon of that day.
  const auto answer =
      RunToolForOutput({"date", "-u", "-d", "1899-12-30 UTC +" + std::to_string(days) + " days", "+%s"});
  const std::int64_t unixSeconds = std::stoll(answer.Output) + extraSeconds;
  return TQelFileTime::FromInt64(unixSeconds * 10'000'000 + 116'444'736'000'000'000);
}

// The JSON is stored as given and is later expected unchanged as the "query" of the request body.
std::shared_ptr<TFakeExpression> QueryWithJSON(std::string json) {
  auto query = New<TFakeExpression>("name");
  query->Json = std::move(json);
  return query;
}

// The members are destroyed in reverse order, so the options are released first, while the server,
// the mount table, the folder and the registry root still exist.
class IndexServerTest : public TCertificatesTest {
 protected:
  void SetUp() override {
    TCertificatesTest::SetUp();
    // A skip in the base class does not leave this function by itself; without the return the rest
    // would run in a skipped test.
    if (IsSkipped()) return;
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    // The test gets an empty path cache and TearDown takes it out again, so nothing cached under
    // this mount table reaches a later test.
    TPath::ReplaceLocalToUNCPathCache(New<TPath::TLocalToUNCPathCache>());
    fOptions = New<tolvane::TGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    // The index server settings are read through Instance, so the tests only have an effect when
    // that is this very object.
    ASSERT_EQ(TQelGlobalOptions::Instance(), fOptions.get());
    UseServer(*fServer);
  }
  // A poll on the pool reads the global options, so it has to end before the fixture releases
  // them.
  void TearDown() override {
    while (TIndexServerReachability::IsPolling()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TPath::ReplaceLocalToUNCPathCache(nullptr);
  }

  // The thumbprint is that of the self-signed certificate whichever server is passed, so a server
  // with another certificate needs its own setting afterwards.
  void UseServer(const TFakeIndexServer& server) {
    fOptions->SetUseIndexServer(true);
    fOptions->SetIndexServerName("127.0.0.1");
    fOptions->SetIndexServerPort(server.Port());
    fOptions->SetIndexServerCertificateThumbprint(Certificates().SelfSigned.FingerPrint());
  }

  // The query value contains an escaped quote, which shows that the expression's JSON reaches the
  // request without being escaped a second time. By default only files are searched for.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> Search(const std::string& path,
                                                                       TIndexServerSearchKinds kinds = {true, false},
                                                                       TExpressionPtr exclude = nullptr) {
    return TIndexServerEnumerator::CreateForSearch(QueryWithJSON(R"({"property":"Name","value":"a\"b"})"), exclude,
                                                   path, kinds);
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  TTemporaryFolder fFolder;
  TNoProxyForLoopback fNoProxy;
  TScopedMountTable fMounts{platform::ParseMountInfo(kMountedShare)};
  std::unique_ptr<TFakeIndexServer> fServer = std::make_unique<TFakeIndexServer>(Certificates().SelfSigned);
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
};

// These functions only build text, so the test needs no fixture and no server. The query is
// inserted as JSON, not as a quoted string, while the path is escaped.
TEST(IndexServerRequest, SearchTypeAndBody) {
  EXPECT_EQ(TIndexServerEnumerator::SearchType({false, false}), "");
  EXPECT_EQ(TIndexServerEnumerator::SearchType({true, false}), "Files");
  EXPECT_EQ(TIndexServerEnumerator::SearchType({false, true}), "Folders");
  EXPECT_EQ(TIndexServerEnumerator::SearchType({true, true}), "Files,Folders");
  EXPECT_EQ(TIndexServerEnumerator::SearchBody("\\\\srv\\share\\docs", {true, true}, "{\"a\":1}"),
            R"({ "searchPath": "\\\\srv\\share\\docs", "searchType": "Files,Folders", "query": {"a":1}})");
  // A quote in a share's name stays inside its string.
  const auto body = nlohmann::json::parse(TIndexServerEnumerator::SearchBody("\\\\srv\\a\"b", {}, "{}"));
  EXPECT_EQ(body["searchPath"], "\\\\srv\\a\"b");
}

TEST_F(IndexServerTest, ServerPathsOfMountedSharesAndURLs) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/mnt/z/docs", "\\\\srv\\share\\docs"},  {"/mnt/z/docs/", "\\\\srv\\share\\docs"},
      {"smb://srv/share/a%20b/", "\\\\srv\\share\\a b"}, {"/home/ann/docs", ""},
      {"sftp://host/x", ""},                    {"", ""},
  };
  // A trailing slash is dropped and %20 is decoded to a space. A folder outside the mounted share,
  // another URL scheme and the empty path have no server path and give an empty string.
  for (const auto& [path, expected] : cases) EXPECT_EQ(TIndexServerEnumerator::ServerPathOf(path), expected) << path;
}

TEST_F(IndexServerTest, HitsOfAMountedShareAppearUnderTheMountedFolder) {
  // Three of the six hits come out. outside.txt lies beside the searched folder, the fourth name
  // climbs out of its folder with "..", and the last hit has no folder. b.txt stays although its
  // folder differs from the searched one in letter case.
  fServer->SetSearchAnswer(R"({"total":42,"hits":[
    {"name":"a.txt","pathWithoutName":"\\\\srv\\share\\docs\\","creationDate":"45000.5","lastChange":45001,
     "attributes":32,"size":10,"owner":"ann","hardlinks":2},
    {"name":"Sub","pathWithoutName":"\\\\srv\\share\\docs\\deep\\","attributes":-1},
    {"name":"outside.txt","pathWithoutName":"\\\\srv\\share\\other\\"},
    {"name":"..\\evil.txt","pathWithoutName":"\\\\srv\\share\\docs\\"},
    {"name":"b.txt","pathWithoutName":"\\\\SRV\\Share\\Docs\\x\\","lastAccess":"45000,25"},
    {"name":"nofolder.txt"}
  ]})");
  const auto enumerator = std::dynamic_pointer_cast<TIndexServerEnumerator>(Search("/mnt/z/docs", {true, true}));
  ASSERT_NE(enumerator, nullptr);
  const auto bodies = fServer->SearchBodies();
  // Creating the enumerator already posts the search, once and before any Next.
  ASSERT_EQ(bodies.size(), 1u);
  const auto body = nlohmann::json::parse(bodies[0]);
  EXPECT_EQ(body["searchPath"], "\\\\srv\\share\\docs");
  EXPECT_EQ(body["searchType"], "Files,Folders");
  EXPECT_EQ(body["query"], nlohmann::json::parse(R"({"property":"Name","value":"a\"b"})"));
  // The total is the server's own number; it is neither the six hits in the answer nor the three
  // that are delivered.
  EXPECT_EQ(enumerator->GetPlainValue(kIndexServerTotalColumn), 42);

  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetFullPath(), "/mnt/z/docs/a.txt");
  EXPECT_EQ(enumerator->GetFormattedString(IndexTestColumn(TViewType::vt_PathWithoutName)), "/mnt/z/docs/");
  // Dates arrive as days since 1899-12-30, as text or as a number. The fraction is the time of
  // day: .5 is 12 hours.
  EXPECT_EQ(enumerator->GetCreationDate(), OracleDate(45000, 12 * 3600));
  EXPECT_EQ(enumerator->GetLastChangeDate(), OracleDate(45001));
  EXPECT_EQ(enumerator->GetPlainValue(IndexTestColumn(TViewType::vt_CreationDate)),
            static_cast<std::int64_t>(OracleDate(45000, 12 * 3600).Date()));
  EXPECT_EQ(enumerator->GetAttributes().Bits(), 32u);
  EXPECT_EQ(enumerator->GetSize(), 10);
  EXPECT_EQ(enumerator->GetFormattedString(IndexTestColumn(TViewType::vt_Owner)), "ann");
  EXPECT_EQ(enumerator->GetPlainValue(IndexTestColumn(TViewType::vt_Hardlinks)), 2);
  EXPECT_FALSE(enumerator->IsFolder());

  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetFullPath(), "/mnt/z/docs/deep/Sub");
  // An attributes value of -1 is expected as the top bit alone, not as all 32 bits, and the hit
  // counts as a folder.
  EXPECT_EQ(enumerator->GetAttributes().Bits(), 0x80000000u);
  EXPECT_TRUE(enumerator->IsFolder());

  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetFullPath(), "/mnt/z/docs/x/b.txt");
  // A comma is accepted as the decimal separator too: 45000,25 is 6 hours into day 45000.
  EXPECT_EQ(enumerator->GetLastAccessDate(), OracleDate(45000, 6 * 3600));
  EXPECT_FALSE(enumerator->Next());
}

TEST_F(IndexServerTest, ALocalFolderPostsNothing) {
  // The capture has to exist before the search, whose log line it looks for.
  const TDebugLogCapture log;
  EXPECT_EQ(Search(fFolder.Path()), nullptr);
  EXPECT_TRUE(log.Holds("Prevent request to Corehold service for local path \"" + fFolder.Path() + "\"."));
  // The path is refused before any connection, so not even a health request is logged.
  EXPECT_TRUE(fServer->Requests().empty());
}

TEST_F(IndexServerTest, TheExcludeFilterKeepsOnlyMatchingHits) {
  fServer->SetSearchAnswer(R"({"hits":[{"name":"a.txt","pathWithoutName":"\\\\srv\\share\\"}]})");
  // The expression acts as a condition to pass: Match keeps a.txt and NoMatch drops it. Because
  // the search began with an smb URL, the hit's path is an smb URL as well.
  const auto kept = Search("smb://srv/share", {}, New<TFakeExpression>("x", TMatchResultValue::Match));
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->Next());
  EXPECT_EQ(kept->GetFullPath(), "smb://srv/share/a.txt");
  const auto dropped = Search("smb://srv/share", {}, New<TFakeExpression>("x", TMatchResultValue::NoMatch));
  // A search whose hits are all filtered out still gives an enumerator, so the caller sees an
  // empty result and not a refusal.
  ASSERT_NE(dropped, nullptr);
  EXPECT_FALSE(dropped->Next());
}

TEST_F(IndexServerTest, AnswersThatAreNoObjectFallBack) {
  const TDebugLogCapture log;
  // The text is valid JSON but an array, so the search returns null and the caller falls back.
  fServer->SetSearchAnswer("[]");
  EXPECT_EQ(Search("/mnt/z/docs"), nullptr);
  EXPECT_TRUE(log.Holds("Result is not a JSON object: []"));
  // Text that cannot be parsed is treated differently from a wrong type: it gives an enumerator
  // without hits.
  fServer->SetSearchAnswer("no json at all");
  const auto none = Search("/mnt/z/docs");
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->Next());
  fServer->SearchStatus = 401;
  EXPECT_EQ(Search("/mnt/z/docs"), nullptr);
  EXPECT_TRUE(log.Holds("Switching back to regular Tolvane search method."));
}

TEST_F(IndexServerTest, ATimeOutStopsSearchesUntilTheHealthCheckAnswers) {
  // The client gives up after 1000 ms while the server waits 2500 ms, so the first search is
  // certain to time out. Health status 500 keeps the poll from setting the flag back too early.
  fOptions->SetIndexServerRequestReadTimeout(1000);
  fServer->SearchDelayMs = 2500;
  fServer->HealthStatus = 500;
  EXPECT_EQ(Search("/mnt/z/docs"), nullptr);
  EXPECT_FALSE(TIndexServerReachability::IsReachable());
  // The server would answer at once now, but the flag already stops the search. The count stays at
  // 1, as the fake logs a request before its delay and so includes the one that timed out.
  fServer->SearchDelayMs = 0;
  EXPECT_EQ(Search("/mnt/z/docs"), nullptr);
  EXPECT_EQ(fServer->Count("POST /api/v1/search"), 1);
  // The poll has met the broken server once before it recovers.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (fServer->Count("GET /healthz") == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(TIndexServerReachability::IsReachable());
  // 503 counts as an answer of a reachable server, so the next check sets the flag.
  fServer->HealthStatus = 503;
  while (!TIndexServerReachability::IsReachable() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(TIndexServerReachability::IsReachable());
  EXPECT_NE(Search("/mnt/z/docs"), nullptr);
  EXPECT_EQ(fServer->Count("POST /api/v1/search"), 2);
  EXPECT_GE(fServer->Count("GET /healthz"), 2);
}

TEST_F(IndexServerTest, AcceptFirstTrustsTheFirstCertificateOnceAndNoOtherAfterwards) {
  fOptions->SetIndexServerCertificateThumbprint(std::string(kAcceptFirstThumbprint));
  ASSERT_EQ(TIndexServerSettings::Thumbprint(), kAcceptFirstThumbprint);
  EXPECT_NE(Search("/mnt/z/docs"), nullptr);
  // The first successful contact replaces the placeholder setting with the fingerprint of the
  // certificate it met; from then on only that certificate is accepted.
  EXPECT_EQ(TIndexServerSettings::Thumbprint(), Certificates().SelfSigned.FingerPrint());
  EXPECT_EQ(fServer->Count("POST /api/v1/search"), 1);
  // Another server behind the same name: refused, and not repeated.
  TFakeIndexServer other(Certificates().Signed);
  fOptions->SetIndexServerPort(other.Port());
  EXPECT_EQ(Search("/mnt/z/docs"), nullptr);
  // The certificate is rejected during the TLS handshake, so no HTTP request reaches the second
  // server, and the stored fingerprint stays as it was.
  EXPECT_TRUE(other.Requests().empty());
  EXPECT_EQ(TIndexServerSettings::Thumbprint(), Certificates().SelfSigned.FingerPrint());
}

TEST_F(IndexServerTest, IndexedPathsAreTheSharesTheServerNames) {
  // The empty path and the element without scanPath are skipped, and the trailing backslash is
  // dropped.
  fServer->SetIndexAnswer(R"([{"scanPath":"\\\\srv\\share\\docs\\"},{"scanPath":""},{"other":1},
                              {"scanPath":"\\\\srv\\data"}])");
  // The old entry shows that the list is replaced and not appended to.
  std::vector<std::string> paths{"stale"};
  EXPECT_TRUE(TIndexServerEnumerator::GetIndexedPaths(paths));
  EXPECT_EQ(paths, (std::vector<std::string>{"smb://srv/share/docs", "smb://srv/data"}));
  fServer->SetIndexAnswer(R"({"scanPath":"x"})");
  // An answer that is no array is an error for the caller, unlike a server that is not in use,
  // which gives False and an emptied list.
  EXPECT_THROW(static_cast<void>(TIndexServerEnumerator::GetIndexedPaths(paths)), EInvalidCast);
  fOptions->SetUseIndexServer(false);
  EXPECT_FALSE(TIndexServerEnumerator::GetIndexedPaths(paths));
  EXPECT_TRUE(paths.empty());
}

}  // namespace
}  // namespace qel
