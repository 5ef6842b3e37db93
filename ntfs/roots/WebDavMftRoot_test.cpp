// A WebDAV address as an index root, against a real server (lighttpd with
// mod_webdav): the scan's reachability check asks the server, and the fill
// lists what it serves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "enumerators/EnumeratorFactory.h"
#include "enumerators/EnumeratorTesting.h"
#include "enumerators/FileSystemRootOperations.h"
#include "enumerators/WebDavEnumerator.h"
#include "enumerators/WebDavTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "options/locator/ServiceLocator.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class WebDavMftRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = testing::TWebDavTestServer::MissingReason(); !missing.empty())
      GTEST_SKIP() << missing;
    fServer = std::make_unique<testing::TWebDavTestServer>("server.modules += (\"mod_accesslog\")\n"
                                                           "accesslog.filename = \"" +
                                                           fLogs / "access.log" + "\"\n");
    ASSERT_TRUE(fServer->Running()) << fServer->ErrorLog();
    fs::create_directories(fServer->Root() + "/sub");
    std::ofstream(fServer->Root() + "/a.txt") << "alpha";
    std::ofstream(fServer->Root() + "/sub/b.txt") << "beta";
    std::ofstream(fServer->Root() + "/secret/hidden.txt") << "hidden";

    const std::vector<TEnumeratorRegistration> table{
        {THierarchicalEnumeratorClass::Of<TWebDavEnumerator>(), true}};
    RegisterEnumerators(table);
    RegisterFileSystemRootOperations();
    TQelGlobalContainer::Build();
  }

  [[nodiscard]] std::string AccessLog() const {
    std::ifstream in(fLogs / "access.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static void Scan(TBaseMftRoot& root) {
    root.Scan();
    ASSERT_TRUE(testing::WaitForFillEnd(root));
  }

  testing::TTemporaryFolder fLogs;
  std::unique_ptr<testing::TWebDavTestServer> fServer;
  testing::TScopedEnumeratorRegistrations fRegistrations;
};

TEST_F(WebDavMftRootTest, TheServerIsAskedAndWhatItServesIsIndexed) {
  const auto root = New<TVirtualMftRoot>(fServer->Url());
  Scan(*root);

  EXPECT_TRUE(HasState(root->GetState(), rsAccessible)) << root->GetUnreachableReason();
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  EXPECT_EQ(root->GetUnreachableReason(), "");
  EXPECT_THAT(AccessLog(), HasSubstr("\"PROPFIND / HTTP/1.1\""));
  std::map<std::string, bool> listed;
  for (const auto& [path, entry] : testing::ListIndex(*root->GetFolders(), *root->GetFiles()))
    listed[path] = entry.IsFolder;
  EXPECT_EQ(listed.count("a.txt"), 1u);
  EXPECT_EQ(listed.count("sub/b.txt"), 1u);
  EXPECT_EQ(listed["sub"], true);
}

TEST_F(WebDavMftRootTest, AServerThatWantsASignInIsUnreachableWithItsAddressAndStatus) {
  const auto root = New<TVirtualMftRoot>(fServer->Url("secret/"));
  Scan(*root);

  EXPECT_FALSE(HasState(root->GetState(), rsAccessible));
  EXPECT_FALSE(HasState(root->GetState(), rsScanned));
  const std::string reason = root->GetUnreachableReason();
  EXPECT_THAT(reason, HasSubstr(fServer->Url("secret/")));
  EXPECT_THAT(reason, HasSubstr("HTTP 401"));
  EXPECT_THAT(AccessLog(), HasSubstr("\"PROPFIND /secret/ HTTP/1.1\" 401"));
}

TEST_F(WebDavMftRootTest, AClosedPortIsUnreachable) {
  const unsigned port = testing::FreeLoopbackPort();
  ASSERT_NE(port, 0u);
  const auto root = New<TVirtualMftRoot>("http://127.0.0.1:" + std::to_string(port) + "/");
  Scan(*root);
  EXPECT_FALSE(HasState(root->GetState(), rsAccessible));
  EXPECT_FALSE(HasState(root->GetState(), rsScanned));
}

}  // namespace
}  // namespace qel
