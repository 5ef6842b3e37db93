// Connections to the shares of an smbd that this test program starts.

#include <gtest/gtest.h>

#include <string>

#include "core/Core.h"
#include "core/logging/MessageManager.h"
#include "core/security/NetworkServices.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"
#include "tests/SambaServer.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using testing::kSambaTestPassword;
using testing::kSambaTestUser;
using testing::SambaTestServer;
using testing::TSambaServerEnvironment;
using testing::TSambaTestServer;

const auto* const kSambaEnvironment = ::testing::AddGlobalTestEnvironment(new TSambaServerEnvironment);

class SambaConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string reason = TSambaTestServer::MissingReason(); !reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(SambaTestServer() && SambaTestServer()->Running()) << "smbd did not start";
    TNetworkServicesSettings settings;
    settings.ConfigurationFolder = fConfiguration.Path();
    TNetwork::Install(New<TSmbNetworkServices>(std::move(settings)));
  }
  void TearDown() override { TNetwork::Install(nullptr); }

  [[nodiscard]] static TSambaTestServer& Server() { return *SambaTestServer(); }

  testing::TTemporaryFolder fConfiguration;
};

TEST_F(SambaConnectionsTest, TheCredentialsOfAConnectionGoToItsServerOnly) {
  const std::string share = Server().Url("private");
  ASSERT_EQ(TNetwork::ConnectToNetworkResource(share, kSambaTestUser, kSambaTestPassword, "", CONNECT_TEMPORARY), 0U);
  const auto credentials = TNetwork::FindConnectionCredentials(Server().Url("public/docs/readme.txt"));
  ASSERT_TRUE(credentials.has_value());
  EXPECT_EQ(credentials->UserName, kSambaTestUser);
  EXPECT_EQ(credentials->Password, kSambaTestPassword);
  // The same address at another port, or another name of this computer, is another server.
  EXPECT_FALSE(TNetwork::FindConnectionCredentials("smb://127.0.0.1:1/private").has_value());
  EXPECT_FALSE(TNetwork::FindConnectionCredentials("smb://localhost:" + std::to_string(Server().Port()) + "/private")
                   .has_value());

  EXPECT_EQ(TNetwork::DisconnectNetworkResource(share + "/", false), platform::winerror::ERROR_NOT_CONNECTED);
  EXPECT_FALSE(TNetwork::FindConnectionCredentials(share).has_value());
}

TEST_F(SambaConnectionsTest, AFailedConnectionKeepsNothingAndLogsNoPassword) {
  TMessageManager::Clear();
  const auto log = New<testing::TTestMessageHandler>();
  log->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(log);
  const std::string wrongPassword = "Wr0ng-pa55word";
  struct TCase {
    std::string Resource;
    std::string Password;
    std::uint32_t Error;
  };
  const std::vector<TCase> cases = {
      {Server().Url("private"), wrongPassword, platform::winerror::ERROR_ACCESS_DENIED},
      {Server().Url("missing"), std::string(kSambaTestPassword), platform::winerror::ERROR_BAD_NET_NAME},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Resource);
    EXPECT_EQ(TNetwork::ConnectToNetworkResource(test.Resource, kSambaTestUser, test.Password, "", 0), test.Error);
    EXPECT_FALSE(TNetwork::FindConnectionCredentials(test.Resource).has_value());
  }
  TMessageManager::Clear();
  ASSERT_EQ(log->Messages().size(), cases.size());
  for (const auto& line : log->Lines()) {
    EXPECT_EQ(line.find(wrongPassword), std::string::npos) << line;
    EXPECT_EQ(line.find(kSambaTestPassword), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace qel
