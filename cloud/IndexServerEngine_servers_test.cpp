// The index server through the search engine: a folder root on a share
// mounted by the seam is answered by the server signed in with Negotiate
// (a KDC of the tests' own), its hits appear under the mounted folder; a
// local folder posts nothing; without a ticket the server answers 401 and
// the search walks the folder itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "cloud/IndexServerEnumerator.h"
#include "cloud/IndexServerSettings.h"
#include "cloud/IndexServerTesting.h"
#include "cloud/KerberosTesting.h"
#include "core/CommandLine.h"
#include "core/containers/ConcurrentList.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "enumerators/EnumeratorFactory.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/search/SearchResultList.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/RemoteSearchWorkItems.h"
#include "ntfs/search/SearchWorkItems.h"
#include "options/global/GlobalOptionsConfig.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

using namespace qel::testing;
using namespace std::chrono_literals;

// Redeclaring Add in the public part lets the fixture register a search root directly, with no
// volumes to scan.
class TIndexEngineRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

// The expected date is worked out by the system's date tool, so the test does not lean on the
// conversion it checks. For 45000 days the tool prints 1678838400, which is 2023-03-15 00:00 UTC.
TQelFileTime IndexEngineOracleDate(int days) {
  const auto answer = RunToolForOutput({"date", "-u", "-d", "1899-12-30 UTC +" + std::to_string(days) + " days", "+%s"});
  // File times count 100 ns steps from 1601, so the Unix seconds are scaled by 10,000,000 and
  // shifted by the span from 1601 to 1970: 1678838400 becomes 133233120000000000.
  return TQelFileTime::FromInt64(std::stoll(answer.Output) * 10'000'000 + 116'444'736'000'000'000);
}

// Each test gets its own server, folder, options and search, while the Kerberos realm is shared by
// the suite. The mount table, the path cache, the enumerator factory and the result list are
// process-wide, so SetUp installs them and TearDown has to put them back for the next test.
class IndexServerEngineTest : public TCertificatesTest {
 protected:
  static void SetUpTestSuite() {
    // The search walks a folder the server does not answer for itself.
    RegisterProgramEnumerators();
    sRealm = std::make_unique<TKerberosRealm>();
    TCertificatesTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    TCertificatesTest::TearDownTestSuite();
    sRealm.reset();
  }
  void SetUp() override {
    // A skip here still runs TearDown, which is why fRoots and fSearch are built by their member
    // initializers and not further down in SetUp.
    if (!sRealm->Error().empty()) GTEST_SKIP() << sRealm->Error();
    TCertificatesTest::SetUp();
    // A skip inside the base SetUp returns only from that function, so it has to be asked for here
    // before the set-up goes on.
    if (IsSkipped()) return;
    std::filesystem::create_directories(fFolder / "mnt/docs");
    std::filesystem::create_directories(fFolder / "local");
    static_cast<void>(fFolder.WriteFile("mnt/docs/report on disk.txt", "x"));
    static_cast<void>(fFolder.WriteFile("local/report here.txt", "x"));
    // The table makes the temporary "mnt" folder look like a cifs mount of //srv/share. A search
    // of mnt/docs is therefore sent as \\srv\share\docs, while mnt/docs/report on disk.txt stays
    // readable as an ordinary file.
    fMounts = std::make_unique<TScopedMountTable>(
        platform::ParseMountInfo("3 1 0:50 / " + (fFolder / "mnt") + " rw - cifs //srv/share rw\n"));
    TPath::ReplaceLocalToUNCPathCache(New<TPath::TLocalToUNCPathCache>());
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    fOptions->SetUseIndexServer(true);
    fOptions->SetIndexServerName("localhost");
    fOptions->SetIndexServerPort(fServer->Port());
    // The fake server presents a self-signed certificate, which a plain validity check would
    // refuse before any search is posted.
    fOptions->SetIndexServerAllowInsecureCertificates(true);
    fServer->SetAuthorize([](const std::string& header) { return AcceptNegotiateToken(header).has_value(); });
    // The two hits cover both forms of a date, text and number, and both places of a hit, the sent
    // folder itself and a folder below it. The raw string keeps the JSON escapes, so the parsed
    // path starts with two backslashes.
    fServer->SetSearchAnswer(R"({"total":2,"hits":[
      {"name":"report 1.txt","pathWithoutName":"\\\\srv\\share\\docs\\","lastChange":"45000","attributes":32},
      {"name":"report 2.txt","pathWithoutName":"\\\\srv\\share\\docs\\2024\\","lastChange":45001,"attributes":32}]})");
    SetIndexServerEnumeratorFactory([](const TExpressionPtr& search, const TExpressionPtr& exclude,
                                       const std::string& path, const THierarchicalEnumeratorOptions&,
                                       TSearchFilterFlags flags) {
      return TIndexServerEnumerator::CreateForSearch(
          search, exclude, path,
          {flags.Contains(TSearchFilterFlag::FilesFilter), flags.Contains(TSearchFilterFlag::FoldersFilter)});
    });
    // The result list is static and outlives a test; hits left over from an earlier search would
    // otherwise be counted with this one's.
    TBaseSearchWorkItem::ResultList()->Clear();
  }
  void TearDown() override {
    SetIndexServerEnumeratorFactory(nullptr);
    // The search was built on fRoots, so it is discarded before the roots are disposed.
    if (fSearch) fSearch->DiscardSearch();
    fRoots->Dispose();
    TBaseSearchWorkItem::ResultList()->Clear();
    TPath::ReplaceLocalToUNCPathCache(nullptr);
    sRealm->SignOutUser();
  }

  // The full paths of the hits of a search for "report" below the folder.
  std::vector<std::string> SearchFolder(const std::string& folder) {
    fRoots->Add(New<TVirtualMftRoot>(folder));
    const auto paths = TConcurrentList<std::string>::CreateList();
    paths->Add(folder);
    auto query = New<TExpressionAnd>();
    query->Add(New<TStringExpression>(TStringExpressionParameters::Create(
        "report", TStringOperator::Contains, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
    fSearch->StartSearch(New<TMftSearchOptions>(query, nullptr, nullptr, paths, TSearchFlags{},
                                                TSearchFilterFlags{TSearchFilterFlag::FilesFilter}));
    // A search that hangs ends the wait after 60 s; the hits found so far are returned and the
    // caller's comparison reports the failure.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (fSearch->GetState() != TSearchState::ssFinished && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    std::vector<std::string> found;
    for (const auto& hit : TBaseSearchWorkItem::ResultList()->ToArray()) found.push_back(hit->GetFullPath());
    // Sorting makes the comparison independent of the order in which hits arrive. Expected lists
    // must be in byte order too: "/2024/..." comes before "/report..." because "2" is less than
    // "r".
    std::sort(found.begin(), found.end());
    return found;
  }

  static inline std::unique_ptr<TKerberosRealm> sRealm;
  TTemporaryFolder fFolder;
  TNoProxyForLoopback fNoProxy;
  std::unique_ptr<TScopedMountTable> fMounts;
  std::unique_ptr<TFakeIndexServer> fServer = std::make_unique<TFakeIndexServer>(Certificates().SelfSigned);
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  const std::shared_ptr<TIndexEngineRoots> fRoots = New<TIndexEngineRoots>();
  // It takes fRoots in its initializer, so it must stay declared after it.
  std::shared_ptr<TMftSearch> fSearch = New<TMftSearch>(fRoots);
};

// The file on disk also contains "report" but is missing from the expected list, which shows that
// the server's answer replaced the walk of the folder.
TEST_F(IndexServerEngineTest, AMountedShareIsAnsweredByTheServerUnderTheMountedFolder) {
  ASSERT_TRUE(sRealm->SignInUser());
  const std::string docs = fFolder / "mnt/docs";
  EXPECT_EQ(SearchFolder(docs), (std::vector<std::string>{docs + "/2024/report 2.txt", docs + "/report 1.txt"}));
  const auto bodies = fServer->SearchBodies();
  ASSERT_EQ(bodies.size(), 1u);
  const auto body = nlohmann::json::parse(bodies[0]);
  EXPECT_EQ(body["searchPath"], "\\\\srv\\share\\docs");
  EXPECT_EQ(body["searchType"], "Files");
  EXPECT_EQ(body["query"], nlohmann::json::parse(New<TStringExpression>(TStringExpressionParameters::Create(
                                                     "report", TStringOperator::Contains,
                                                     TViewTypeHelper::ToMetaData(TViewType::vt_Name)))
                                                     ->ToJSON()));
  for (const auto& hit : TBaseSearchWorkItem::ResultList()->ToArray())
    if (hit->GetObjectName() == "report 1.txt") EXPECT_EQ(hit->GetLastChangeDate(), IndexEngineOracleDate(45000));
}

// Signing in first rules out a missing ticket as the reason for the silence: the path has no
// server form, so no request is built.
TEST_F(IndexServerEngineTest, ALocalFolderPostsNothing) {
  ASSERT_TRUE(sRealm->SignInUser());
  const std::string local = fFolder / "local";
  EXPECT_EQ(SearchFolder(local), std::vector<std::string>{local + "/report here.txt"});
  EXPECT_TRUE(fServer->SearchBodies().empty());
}

TEST_F(IndexServerEngineTest, WithoutATicketTheServerRefusesAndTheSearchWalksTheFolder) {
  sRealm->SignOutUser();
  const std::string docs = fFolder / "mnt/docs";
  EXPECT_EQ(SearchFolder(docs), std::vector<std::string>{docs + "/report on disk.txt"});
  // Only a lower bound is checked, as the number of attempts is not what this test is about; one
  // post proves that the server was asked before the folder was walked.
  EXPECT_GE(fServer->Count("POST /api/v1/search"), 1);
  for (const std::string& header : fServer->AuthorizationHeaders()) EXPECT_EQ(header, "");
}

}  // namespace
}  // namespace qel
