#include "app/window/StartupCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "core/Exceptions.h"
#include "core/logging/SecretMask.h"
#include "core/security/Certificate.h"
#include "core/security/CertificateTesting.h"
#include "platform/RegistryLocations.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TEST(StartupCertificates, TheSwitchesNameTheFileAndThePassword) {
  const struct {
    std::vector<std::string> Entries;
    std::optional<std::string> Path;
    std::string Password;
  } cases[] = {
      {{"/IndexServerName", "index"}, std::nullopt, ""},
      {{"/IndexServerCertificate", "/tmp/a b.pfx"}, "/tmp/a b.pfx", ""},
      {{"-IndexServerCertificatePassword", "-starts-with-dash", "/indexservercertificate", "c.pfx"},
       "c.pfx",
       "-starts-with-dash"},
  };
  for (const auto& test : cases) {
    const auto import = StartupCertificateImport(test.Entries);
    ASSERT_EQ(import.has_value(), test.Path.has_value()) << test.Entries[0];
    if (!import) continue;
    EXPECT_EQ(import->FilePath, *test.Path);
    EXPECT_EQ(import->Password, test.Password);
  }
}

class StartupCertificateImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string key = fTemp / "server.key";
    const std::string certificate = fTemp / "server.pem";
    if (testing::RunToolForOutput({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj",
                                   "/CN=index.example", "-days", "30", "-keyout", key, "-out", certificate})
            .Status != 0)
      GTEST_SKIP() << "no openssl command";
    ASSERT_EQ(testing::RunToolForOutput({"openssl", "pkcs12", "-export", "-in", certificate, "-inkey", key, "-out",
                                         fPfx, "-passout", "pass:" + std::string(kPassword)})
                  .Status,
              0);
    fFingerPrint = testing::OpensslFingerPrint(certificate);
  }

  static constexpr std::string_view kPassword = "Index-Pfx-Password-5";
  platform::testing::TScopedRegistryRoot fRoot;
  testing::TTemporaryFolder fTemp;
  std::string fPfx = fTemp / "server.pfx";
  std::string fFingerPrint;
};

// The file lands in the Root store, and the stored thumbprint asks for full
// validation; a wrong password raises (the caller reports it) and leaves
// the store alone, without the password reaching any text.
TEST_F(StartupCertificateImportTest, ImportsIntoTheRootStoreAndMarksTheThumbprint) {
  try {
    (void)ImportStartupCertificate({fPfx, "not the password"}, "AB12");
    ADD_FAILURE() << "a wrong password was accepted";
  } catch (const EOSError& e) {
    EXPECT_TRUE(std::string_view(e.Message()).ends_with(fPfx)) << e.Message();
  }
  const std::string stored = platform::MachineCertificatesFolder() + "/Root/" + fFingerPrint + ".pem";
  EXPECT_FALSE(std::filesystem::exists(stored));
  EXPECT_EQ(MaskSecrets("tried not the password").find("not the password"), std::string::npos);

  for (const auto& [current, expected] : {std::pair{"", "~"}, std::pair{"AB12", "~AB12"}, std::pair{"~AB12", "~AB12"}})
    EXPECT_EQ(ImportStartupCertificate({fPfx, std::string(kPassword)}, current), expected) << current;
  EXPECT_TRUE(std::filesystem::exists(stored));
  EXPECT_EQ(MaskSecrets(std::string(kPassword)).find(kPassword), std::string::npos);
  EXPECT_THROW((void)ImportStartupCertificate({fTemp.WriteFile("text.pfx", "plain text"), ""}, ""),
               EInvalidArgumentValue);
}

TEST(StartupCertificates, InstallingPublisherCertificatesSucceedsOnlyWhenDoneInTime) {
  const platform::testing::TScopedRegistryRoot root;
  // The build ships none: nothing is installed, and that is success.
  EXPECT_TRUE(InstallPublisherCertificates());
  EXPECT_FALSE(std::filesystem::exists(platform::MachineCertificatesFolder()));
  EXPECT_FALSE(InstallPublisherCertificates([] { throw EInvalidOperation("refused"); }));
  EXPECT_FALSE(InstallPublisherCertificates([] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }, 100));
  // The slow install is left to finish on its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
}

}  // namespace
}  // namespace qel
