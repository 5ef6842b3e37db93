#include "options/common/TelemetrySender.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <regex>

#include "core/ProductInfo.h"
#include "core/net/NetTesting.h"
#include "core/threading/QuietEnvironment.h"
#include "core/threading/ThreadingTestSupport.h"
#include "options/common/CommonGlobalOptions.h"
#include "tests/LoopbackPorts.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

struct TPost {
  std::string Path;
  std::string Body;
};

// What python3's json module reads of a body: the value of the expression
// over the document d, printed; "error: ..." when the body is no JSON.
std::string PythonJson(const std::string& body, const std::string& expression) {
  const testing::TTemporaryFolder folder;
  const std::string file = folder.WriteFile("body.json", body);
  const std::string script = folder.WriteFile(
      "read.py", "import json, sys\ntry:\n    d = json.load(open(sys.argv[1], encoding='ascii'))\n"
                 "except Exception as e:\n    print('error:', e)\n    sys.exit()\nprint(" +
                     expression + ")\n");
  const std::string command = "python3 '" + script + "' '" + file + "'";
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
  std::string output;
  std::array<char, 4096> buffer{};
  while (pipe && std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
    output += buffer.data();
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

class TelemetrySenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fSavedProduct = TProductInfo::Data();
    TProductInfoData data = fSavedProduct;
    data.MatomoShortName = "XQT";
    data.StatisticsURL = fServer.Url("");
    TProductInfo::Set(data);
    fOptions = New<TQELCommonGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    (void)TTelemetry::TakeEvents();
    TTelemetry::SetOptIn(true);
    TTelemetry::SetInstallMode(false);
    InstallTelemetrySender();
  }
  void TearDown() override {
    testing::WaitForIdleWorkerPool();
    UninstallTelemetrySender();
    (void)TTelemetry::TakeEvents();
    TTelemetry::SetOptIn(true);
    TTelemetry::SetInstallMode(false);
    TTelemetry::SetUserIDState(TUserIDState::Unassigned);
    fOptions.reset();
    TProductInfo::Set(fSavedProduct);
  }

  void PointStatisticsAt(const std::string& url) {
    TProductInfoData data = TProductInfo::Data();
    data.StatisticsURL = url;
    TProductInfo::Set(data);
  }
  // A stored installation whose report the server accepted.
  static void LoadAcceptedInstallation() {
    TTelemetry::SetUserID("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    TTelemetry::SetUserIDState(TUserIDState::Completed);
  }
  std::vector<TPost> Posts() {
    const std::lock_guard lock(fLock);
    return fPosts;
  }
  std::vector<TPost> PostsTo(const std::string& path) {
    std::vector<TPost> matching;
    for (auto& post : Posts())
      if (post.Path == path) matching.push_back(post);
    return matching;
  }
  bool WaitForPosts(std::size_t count) {
    return testing::WaitUntil([&] { return Posts().size() >= count; });
  }

  std::mutex fLock;
  std::vector<TPost> fPosts;
  testing::TNoProxyEnvironment fNoProxy;
  testing::TLoopbackHttpServer fServer{[this](httplib::Server& routes) {
    routes.Post(R"(/(events|metadata)/)", [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(fLock);
      fPosts.push_back({request.path, request.body});
      response.status = 200;
    });
  }};
  testing::TTemporaryFolder fFolder;
  TProductInfoData fSavedProduct;
  std::shared_ptr<TQELCommonGlobalOptions> fOptions;
};

TEST_F(TelemetrySenderTest, AFreshInstallationReportsItselfThenItsFirstEventAtOnce) {
  TTelemetry::SetUserIDState(TUserIDState::Unassigned);
  TTelemetry::AddEvent("AppStart_Main", 0);
  ASSERT_TRUE(WaitForPosts(2));
  const auto posts = Posts();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].Path, "/metadata/");
  EXPECT_EQ(posts[1].Path, "/events/");
  const std::string id = PythonJson(posts[0].Body, "d['ID']");
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{32}"))) << id;
  EXPECT_EQ(PythonJson(posts[0].Body, "d['Product'], d['IsWindowsServer'], type(d['IsPartOfDomain']).__name__"),
            "XQT False bool");
  EXPECT_EQ(PythonJson(posts[1].Body, "d['ID']"), id);
  EXPECT_EQ(PythonJson(posts[1].Body, "[(e['EventName'], e['Value']) for e in d['Events']]"),
            "[('AppStart_Main', 0)]");
  EXPECT_TRUE(std::regex_match(PythonJson(posts[1].Body, "d['Events'][0]['Time']"),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
  // Accepted: the next events wait for a batch.
  EXPECT_EQ(TTelemetry::GetUserIDState(), TUserIDState::Completed);
  TTelemetry::AddEvent("Search", 1);
  testing::WaitForIdleWorkerPool();
  EXPECT_EQ(Posts().size(), 2u);
}

TEST_F(TelemetrySenderTest, AnAcceptedInstallationPostsByFiftyAndAForcedFlushPostsTheRest) {
  LoadAcceptedInstallation();
  for (int i = 1; i < 50; ++i) TTelemetry::AddEvent("Event", i);
  testing::WaitForIdleWorkerPool();
  EXPECT_TRUE(PostsTo("/events/").empty());
  TTelemetry::AddEvent("Event", 50);
  ASSERT_TRUE(testing::WaitUntil([&] { return !PostsTo("/events/").empty(); }));
  const auto batch = PostsTo("/events/");
  EXPECT_EQ(PythonJson(batch[0].Body, "len(d['Events']), d['Events'][49]['Value'], d['ID']"),
            "50 50 0F8FAD5BD9CB469FA16570867728950E");

  TTelemetry::AddEvent("Late", 1);
  TTelemetry::AddEvent("Later", 2);
  // Forced: posted before Flush returns.
  TTelemetry::Flush(true);
  const auto rest = PostsTo("/events/");
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(PythonJson(rest[1].Body, "[e['EventName'] for e in d['Events']]"), "['Late', 'Later']");
  EXPECT_EQ(TTelemetry::QueuedEventCount(), 0u);
}

TEST_F(TelemetrySenderTest, StatisticsOffOrAnInstallersStartSendNothing) {
  TTelemetry::SetUserIDState(TUserIDState::Unassigned);
  TTelemetry::SetOptIn(false);
  TTelemetry::AddEvent("AppStart_Main", 0);
  TMatomo::Log("Start", "App", "Started");
  TTelemetry::Flush(true);
  TTelemetry::SetOptIn(true);
  TTelemetry::SetInstallMode(true);
  TTelemetry::AddEvent("AppStart_Main", 0);
  TTelemetry::Flush(true);
  testing::WaitForIdleWorkerPool();
  EXPECT_TRUE(Posts().empty());
  EXPECT_EQ(TTelemetry::QueuedEventCount(), 0u);
}

TEST_F(TelemetrySenderTest, ARefusedConnectionDropsTheBatchSilently) {
  LoadAcceptedInstallation();
  PointStatisticsAt("http://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()));
  TTelemetry::AddEvent("Lost", 1);
  EXPECT_NO_THROW(TTelemetry::Flush(true));
  EXPECT_EQ(TTelemetry::QueuedEventCount(), 0u);
  // The new-user report is tried again at the next report.
  PointStatisticsAt(fServer.Url(""));
  TTelemetry::AddEvent("Kept", 2);
  TTelemetry::Flush(true);
  testing::WaitForIdleWorkerPool();
  const auto events = PostsTo("/events/");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(PythonJson(events[0].Body, "[e['EventName'] for e in d['Events']]"), "['Kept']");
}

TEST_F(TelemetrySenderTest, TextsOutsidePrintableAsciiAreEscaped) {
  const std::string name = std::string("tab\there \"quoted\" \x01 caf\xC3\xA9 \xF0\x9F\x98\x80 back\\slash");
  const std::string json = TelemetryEventsToJSON({{name, -7, std::chrono::system_clock::now()}}, "XQT");
  for (const char c : json) EXPECT_TRUE(c >= 32 && static_cast<unsigned char>(c) < 128) << json;
  EXPECT_NE(json.find("caf\\u00e9"), std::string::npos) << json;
  EXPECT_NE(json.find("\\ud83d\\ude00"), std::string::npos) << json;
  EXPECT_EQ(PythonJson(json, "d['Events'][0]['EventName'].encode('utf-8').hex(), d['Events'][0]['Value']"),
            [&] {
              std::string hex;
              static constexpr char kHex[] = "0123456789abcdef";
              for (const char c : name) {
                hex += kHex[static_cast<unsigned char>(c) >> 4];
                hex += kHex[static_cast<unsigned char>(c) & 0xF];
              }
              return hex + " -7";
            }());
}

TEST(TMatomoTest, TheTrackingAddressEncodesItsTexts) {
  const std::string address = TMatomo::TrackingAddress("Open file", "Results&Co", "name=1", 4711);
  EXPECT_NE(address.find("/matomo.php?idsite=1&rec=1&lang="), std::string::npos) << address;
  EXPECT_NE(address.find("&action_name=Open%20file&rand=4711&e_c=Results%26Co&e_a="), std::string::npos) << address;
  EXPECT_NE(address.find("&e_n=name%3D1&apiv=1"), std::string::npos) << address;
}

}  // namespace
}  // namespace qel
