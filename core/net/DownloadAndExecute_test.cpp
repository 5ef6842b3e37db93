#include "core/net/DownloadAndExecute.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/CommandLine.h"
#include "core/files/FilesTesting.h"
#include "core/net/DetachedSignature.h"
#include "core/net/NetTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::ReadFileBytes;
using testing::TLoopbackHttpServer;
using testing::TNoProxyEnvironment;
using testing::TTemporaryFolder;

// A program that leaves a mark where its first argument says.
constexpr std::string_view kProgram = "#!/bin/sh\ntouch \"$1\"\n";

// Two key pairs and signatures made by the openssl command, as a publisher
// signs an update.
class DownloadAndExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fProgram = fFolder.WriteFile("update", kProgram);
    fOtherProgram = fFolder.WriteFile("other", "#!/bin/sh\nexit 0\n");
    for (const char* name : {"key", "stranger"}) {
      const std::string key = fFolder / name;
      ASSERT_EQ(Run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out '" + key + ".pem'"), 0);
      ASSERT_EQ(Run("openssl pkey -in '" + key + ".pem' -pubout -out '" + key + ".pub'"), 0);
    }
    ASSERT_EQ(Run("openssl dgst -sha256 -sign '" + (fFolder / "key.pem") + "' -out '" + (fFolder / "update.sig") +
                  "' '" + fProgram + "'"),
              0);
    ASSERT_EQ(Run("openssl dgst -sha256 -sign '" + (fFolder / "key.pem") + "' -out '" + (fFolder / "other.sig") +
                  "' '" + fOtherProgram + "'"),
              0);
  }

  static int Run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }
  [[nodiscard]] std::string PublicKey(const char* name) const {
    return ReadFileBytes(fFolder / (std::string(name) + ".pub"));
  }
  [[nodiscard]] std::string Mark() const { return fFolder / "ran"; }

  TTemporaryFolder fFolder;
  std::string fProgram;
  std::string fOtherProgram;
  TNoProxyEnvironment fNoProxy;
};

TEST_F(DownloadAndExecuteTest, OnlyAProgramWhoseSignatureVerifiesRuns) {
  struct Case {
    const char* name;
    const char* signatureFile;  // what the server answers for ".sig"; null: 404
    const char* key;            // which public key the build has; null: none
    bool runs;
  };
  const Case cases[] = {
      {"signed by the update key", "update.sig", "key", true},
      {"signature of another file", "other.sig", "key", false},
      {"signed by a key the build does not know", "update.sig", "stranger", false},
      {"no signature on the server", nullptr, "key", false},
      {"a build without an update key", "update.sig", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Mark());
    std::atomic<int> requests = 0;
    const std::string program(kProgram);
    const std::string signature = c.signatureFile ? ReadFileBytes(fFolder / c.signatureFile) : std::string();
    const TLoopbackHttpServer server([&](httplib::Server& routes) {
      routes.Get("/update", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.set_content(program, "application/octet-stream");
      });
      routes.Get("/update.sig", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        if (c.signatureFile == nullptr) {
          response.status = 404;
          return;
        }
        response.set_content(signature, "application/octet-stream");
      });
    });
    const std::string key = c.key ? PublicKey(c.key) : std::string();
    EXPECT_EQ(DownloadAndExecute(server.Url("/update"), QuoteArgumentForShell(Mark()), key), c.runs);
    EXPECT_EQ(std::filesystem::exists(Mark()), c.runs);
    if (c.key == nullptr) EXPECT_EQ(requests.load(), 0) << "nothing is downloaded without a key";
  }
}

TEST_F(DownloadAndExecuteTest, ASignatureIsCheckedOverTheWholeFile) {
  const std::string key = PublicKey("key");
  const std::string signature = fFolder / "update.sig";
  EXPECT_TRUE(VerifyDetachedSignature(fProgram, signature, key));
  const std::string changed = fFolder.WriteFile("changed", std::string(kProgram) + "rm -rf \"$HOME\"\n");
  EXPECT_FALSE(VerifyDetachedSignature(changed, signature, key));
  EXPECT_FALSE(VerifyDetachedSignature(fProgram, fFolder / "missing.sig", key));
  EXPECT_FALSE(VerifyDetachedSignature(fProgram, signature, "not a key"));
}

TEST(UpdatePublicKey, ABuildWithoutAKeyRunsNothing) {
  if (!UpdatePublicKey().empty()) GTEST_SKIP() << "this build was made with an update key";
  EXPECT_FALSE(DownloadAndExecute("http://127.0.0.1:9/update", ""));
}

}  // namespace
}  // namespace qel
