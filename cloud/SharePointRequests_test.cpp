/*
 * Checks how the SharePoint service reacts to throttling, failures, lost sign-ins, redirects and
 * cancelled waits, against a local fake server. A test scripts answers with fFake.Push, runs a
 * folder listing and compares the error code, the waits that were recorded and the number of
 * listings the fake saw. One request uses up one scripted answer, and once the script is empty the
 * fake answers well. Where listings are counted, GetWebFullURL runs first, so that the lookup of
 * the web address is over before the measured part.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "cloud/SharePointService.h"
#include "cloud/SharePointTesting.h"
#include "core/Exceptions.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace qel::testing;
using namespace platform::winerror;

// The folder is passed as the parameter @v and not spelled out in the path, so this ending fits a
// listing of whatever folder. A path that names the folder literally, like the redirect target
// further down, ends differently and is not counted by FolderListings.
constexpr const char* kFolderPath = "/GetFolderByServerRelativeUrl(@v)/Folders";

class SharePointRequestsTest : public SharePointServiceTest {
 protected:
  // A folder listing; the code of the EOSError it raised, 0 when none.
  std::uint32_t ListFolders() {
    // Code 0 also comes back for an EOSError that itself carries 0, as a network failure does, so
    // a test of such a failure has to catch the error itself.
    try {
      static_cast<void>(fService->QueryItems(TSharepointEnumerationType::Folders, Site(), Url("/sites/a"), ""));
    } catch (const EOSError& error) {
      return error.ErrorCode();
    }
    return 0;
  }
  [[nodiscard]] int FolderListings() {
    // Retries count too, and the number runs on until the fake is cleared, so a test with two
    // phases compares running totals or clears in between.
    int count = 0;
    for (const TRecordedRequest& request : fFake.Recorded())
      if (request.Path.ends_with(kFolderPath)) ++count;
    return count;
  }
  // An HTTP date seconds after the fake clock's now.
  [[nodiscard]] std::string HTTPDate(const int seconds) const {
    // HTTP dates are in GMT with whole seconds, hence gmtime_r and not local time.
    const std::time_t when = std::chrono::system_clock::to_time_t(fService->Now) + seconds;
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
  }
};

// Where a row ends with code 0, Requests is the number of scripted answers plus the good one that
// follows. Where it ends in an error, no wait follows the last answer: three 429s under a limit of
// 4 give two waits of 120 s, 4 minutes in all, and then ERROR_BUSY.
TEST_F(SharePointRequestsTest, ThrottledAndFailedAnswersAreWaitedForAsTheRulesSay) {
  // With this text in the body a 400 is final after one request, while the same status with
  // another body is tried again.
  const std::string known = "<m:error><m:code>-2146232832, Microsoft.SharePoint.SPException</m:code></m:error>";
  const struct {
    const char* Name;
    bool MainThread;
    std::int32_t MaxWait;
    std::vector<TScriptedAnswer> Answers;
    std::uint32_t Error;
    std::vector<std::int64_t> Sleeps;
    int Requests;
  } cases[] = {
      {"429 without Retry-After waits 120 s", false, 10, {{429, "", {}}}, 0, {120000}, 2},
      {"Retry-After 7 after a 503 keeps the longer wait",
       false,
       10,
       {{503, "", {}}, {429, "", {{"Retry-After", "7"}}}},
       0,
       {120000, 120000},
       3},
      {"Retry-After in seconds", false, 10, {{429, "", {{"Retry-After", "7"}}}}, 0, {7000}, 2},
      {"Retry-After as an HTTP date", false, 10, {{503, "", {{"Retry-After", HTTPDate(30)}}}}, 0, {30000}, 2},
      {"the main thread gives up on its second pass", true, 10, {{429, "", {}}}, ERROR_BUSY, {}, 1},
      {"a negative limit waits on the main thread too",
       true,
       -1,
       {{429, "", {}}, {429, "", {}}, {503, "", {}}},
       0,
       {120000, 120000, 120000},
       4},
      {"a worker gives up after the limit", false, 4, {{429, "", {}}, {429, "", {}}, {429, "", {}}}, ERROR_BUSY,
       {120000, 120000}, 3},
      {"400 with a known marker is not retried", false, 10, {{400, known, {}}}, ERROR_INVALID_FUNCTION, {}, 1},
      {"400 without a marker is retried after 1 s", false, 10, {{400, "<x/>", {}}}, 0, {1000}, 2},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    // The throttle delay is kept in the service, so each row gets a new one; a delay left over
    // could change the next row's waits. HTTPDate in the table used the clock of the fixture's
    // first service, so the row with a date needs the new clock to start at the same time.
    fService = New<TTestSharePointService>(Site("/sites/a"), fSignIn);
    fService->MainThread = each.MainThread;
    fService->MaxThrottleWaitTime = each.MaxWait;
    // The order matters: look up the web address, drop that traffic, then script the answers, so
    // that the expectations see the listing alone.
    static_cast<void>(fService->GetWebFullURL(Site()));
    fFake.Clear();
    for (const TScriptedAnswer& answer : each.Answers) fFake.Push(kFolderPath, answer);
    EXPECT_EQ(ListFolders(), each.Error);
    EXPECT_EQ(fService->TakeSleeps(), each.Sleeps);
    EXPECT_EQ(FolderListings(), each.Requests);
    // Answers left over would confuse the next case.
    fFake.Script.clear();
  }
}

TEST_F(SharePointRequestsTest, ErrorsWithoutMarkerAreRetriedLongerOnAWorkerAndTheDelayFallsAfterSuccess) {
  // The main thread gives up after 20 s of retries.
  fService->MainThread = true;
  static_cast<void>(fService->GetWebFullURL(Site()));
  // More answers than the main thread can use: the first request and 20 repeats a second apart
  // take 21 of the 30, and the rest must be dropped before the worker's part.
  for (int i = 0; i < 30; ++i) fFake.Push(kFolderPath, {500, "<x/>", {}});
  EXPECT_EQ(ListFolders(), ERROR_FILE_NOT_FOUND);
  std::vector<std::int64_t> sleeps = fService->TakeSleeps();
  EXPECT_EQ(std::accumulate(sleeps.begin(), sleeps.end(), std::int64_t{0}), 20000);
  EXPECT_EQ(FolderListings(), 21);
  fFake.Script.clear();

  // A worker goes on past them (its limit is 300 s).
  fService = New<TTestSharePointService>(Site("/sites/a"), fSignIn);
  static_cast<void>(fService->GetWebFullURL(Site()));
  fFake.Clear();
  // This time all 30 failures are used up and request 31 gets the good answer, so the listing
  // succeeds after 30 waits of 1 s.
  for (int i = 0; i < 30; ++i) fFake.Push(kFolderPath, {500, "<x/>", {}});
  EXPECT_EQ(ListFolders(), 0U);
  sleeps = fService->TakeSleeps();
  EXPECT_EQ(std::accumulate(sleeps.begin(), sleeps.end(), std::int64_t{0}), 30000);
  EXPECT_EQ(FolderListings(), 31);
  EXPECT_EQ(fService->GetThrottleDelay(), 0U);

  // 400 and 500 alike are tried again a second apart; the good answer ends
  // the waits of every later request.
  fFake.Push(kFolderPath, {400, "<x/>", {}});
  fFake.Push(kFolderPath, {500, "<x/>", {}});
  EXPECT_EQ(ListFolders(), 0U);
  EXPECT_EQ(fService->TakeSleeps(), (std::vector<std::int64_t>{1000, 1000}));
  EXPECT_EQ(ListFolders(), 0U);
  EXPECT_TRUE(fService->TakeSleeps().empty());
}

TEST_F(SharePointRequestsTest, CancellationEndsTheWaits) {
  TSharePointServiceTuning tuning = fService->Tuning();
  std::atomic<bool> cancelled{false};
  // The hook returns at once and raises the flag during the first wait. With -1 as the limit the
  // service does not give up by itself, so the flag has to end the listing. One recorded request
  // shows that the flag is looked at between the wait and the next request.
  tuning.Sleep = [&cancelled](std::chrono::milliseconds) { cancelled = true; };
  tuning.IsCancelled = [&cancelled] { return cancelled.load(); };
  tuning.MaxThrottleWaitTime = [] { return -1; };
  fService->SetTuning(tuning);
  static_cast<void>(fService->GetWebFullURL(Site()));
  for (int i = 0; i < 5; ++i) fFake.Push(kFolderPath, {429, "", {}});
  EXPECT_EQ(ListFolders(), ERROR_CANCELLED);
  EXPECT_EQ(FolderListings(), 1);
}

TEST_F(SharePointRequestsTest, A401WhileSignedInSignsInSilentlyOnceAndRepeatsOnce) {
  static_cast<void>(fService->GetWebFullURL(Site()));
  fFake.Push(kFolderPath, {401, "", {}});
  EXPECT_EQ(ListFolders(), 0U);
  // ASSERT, because the next lines read element 0, which an empty vector does not have. The
  // expected scope is scheme and host without the port.
  ASSERT_EQ(fSignIn->SignIns.size(), 1U);
  EXPECT_TRUE(fSignIn->SignIns[0].Silent);
  EXPECT_EQ(fSignIn->SignIns[0].Scope, "https://127.0.0.1");
  EXPECT_EQ(FolderListings(), 2);
  EXPECT_EQ(fService->GetAuthenticationState(), TAuthenticationState::Authenticated);

  // A refused re-sign-in leaves the service failed with the 401's error.
  fSignIn->Grant = false;
  // The totals run on from the first half: this listing is the third and its refused sign-in the
  // second. The listing is not repeated, so one of the two answers stays in the script.
  fFake.Push(kFolderPath, {401, "", {}});
  fFake.Push(kFolderPath, {401, "", {}});
  EXPECT_EQ(ListFolders(), ERROR_NOT_AUTHENTICATED);
  EXPECT_EQ(fSignIn->SignIns.size(), 2U);
  EXPECT_EQ(FolderListings(), 3);
  EXPECT_EQ(fService->GetAuthenticationState(), TAuthenticationState::Failed);
}

TEST_F(SharePointRequestsTest, TheWebAddressIsAskedOnceAndItsDigestGoesWithTheNextRequests) {
  EXPECT_EQ(fService->GetWebFullURL(Site()), Url("/sites/a"));
  EXPECT_EQ(fService->GetWebFullURL(Site()), Url("/sites/a"));
  EXPECT_EQ(fFake.Count("/_api/contextinfo"), 1);
  const std::string digest = fService->GetXRequestDigest();
  EXPECT_TRUE(digest.starts_with("digest-"));
  EXPECT_EQ(ListFolders(), 0U);
  EXPECT_EQ(fFake.Recorded().back().Header("X-RequestDigest"), digest);
  // A new address costs a second lookup. The listing before it cost none, or the count would be
  // higher than 2.
  EXPECT_EQ(fService->GetWebFullURL(Site("/sites/a/sub/Docs")), Url("/sites/a/sub"));
  EXPECT_EQ(fFake.Count("/_api/contextinfo"), 2);
  // Credentials are no part of the key.
  TURL withUser = Site("/sites/a/sub/Docs");
  withUser.Username = "bob";
  static_cast<void>(fService->GetWebFullURL(withUser));
  EXPECT_EQ(fFake.Count("/_api/contextinfo"), 2);
}

TEST_F(SharePointRequestsTest, RedirectsAreFollowedOnTheSameHostOnlyAndWithoutLeavingHttps) {
  static_cast<void>(fService->GetWebFullURL(Site()));
  // Another host name for the same server: nothing is sent there.
  fFake.Push(kFolderPath, {302, "", {{"Location", fServer->Url("/elsewhere", "localhost")}}});
  EXPECT_EQ(ListFolders(), 0U);
  EXPECT_EQ(fFake.Count("/elsewhere"), 0);
  fFake.Push(kFolderPath,
             {302, "", {{"Location", Url("/sites/a/_api/Web/GetFolderByServerRelativeUrl('/sites/a/Docs')/Folders")}}});
  EXPECT_EQ(ListFolders(), 0U);
  const std::vector<TRecordedRequest> requests = fFake.Recorded();
  ASSERT_TRUE(requests.back().Path.ends_with("GetFolderByServerRelativeUrl('/sites/a/Docs')/Folders"));
  EXPECT_EQ(requests.back().Header("Authorization"), "Bearer fake-token");
  // A plain-http address on the same host and port is another origin.
  fFake.Push(kFolderPath, {302, "", {{"Location", "http://127.0.0.1:" + std::to_string(fServer->Port()) + "/x"}}});
  EXPECT_EQ(ListFolders(), 0U);
  EXPECT_EQ(fFake.Count("/x"), 0);
}

TEST_F(SharePointRequestsTest, FurtherSitesSignInOnceAndTheirRequestsUseTheirOwnMethod) {
  fSignIn->Grant = false;
  // A refused sign-in does not throw here; the error comes when a client for that site is asked
  // for.
  fService->AuthenticateSite(Site("/sites/b"));
  fService->AuthenticateSite(Site("/sites/b"));
  EXPECT_EQ(fSignIn->SignIns.size(), 0U) << "clones sign in, not the target's method";
  try {
    static_cast<void>(fService->CreateHTTPClient(Url("/sites/b/_api/Web/")));
    ADD_FAILURE() << "a client for a site whose sign-in failed";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_NOT_AUTHENTICATED);
  }
  // Other addresses keep the target's method; "/sites/bb" is another site.
  EXPECT_NE(fService->CreateHTTPClient(Url("/sites/bb/_api/Web/")), nullptr);
  EXPECT_NE(fService->CreateHTTPClient(Url("/sites/a/_api/Web/")), nullptr);
}

TEST_F(SharePointRequestsTest, ANetworkFailureNamesTheRequestAndIsNotRetried) {
  // Read before reset destroys the server, as the address is still needed afterwards.
  const int port = fServer->Port();
  fServer.reset();
  try {
    static_cast<void>(fService->GetWebFullURL(TURL::Create("https://127.0.0.1:" + std::to_string(port) + "/sites/a")));
    ADD_FAILURE() << "a stopped server answered";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), 0U);
    EXPECT_NE(std::string(error.what()).find(" - Request: https://127.0.0.1:"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(fService->TakeSleeps().empty());
}

// An http site is reached by its own http address and port.
TEST(SharePointPlainHTTPSite, KeepsItsSchemeAndPort) {
  TNoProxyForLoopback noProxy;
  TFakeSharePoint fake;
  // The routes refer to fake, so it is declared first and outlives the server. Its Origin follows
  // afterwards, because the address is known once the server exists.
  TTestRESTServer server([&fake](httplib::Server& routes) { fake.Routes(routes); });
  fake.Origin = server.Url("");
  const auto signIn = std::make_shared<TFakeSharePointSignIn>(TURL::Create(server.Url("/sites/a")));
  const auto service = New<TTestSharePointService>(TURL::Create(server.Url("/sites/a")), signIn);
  EXPECT_EQ(service->GetWebFullURL(TURL::Create(server.Url("/sites/a/Docs"))), server.Url("/sites/a"));
  // The lookup goes to the address that was asked for, Docs included; the answer names the web
  // above it.
  EXPECT_EQ(fake.Count("/sites/a/Docs/_api/contextinfo"), 1);
}

}  // namespace
}  // namespace qel
