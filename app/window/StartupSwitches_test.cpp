#include "app/window/StartupSwitches.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(StartupSwitches, ThumbprintIsStoredWithoutQuotesAndEmptyWhenTheNextSwitchFollows) {
  struct TCase {
    std::string Value;
    std::string Stored;
  };
  for (const TCase& test : std::vector<TCase>{{"AB12", "AB12"},
                                              {"\"AB 12\"", "AB 12"},
                                              {"\"\"", ""},
                                              {"", ""},
                                              {"/UseIndexServer", ""},
                                              {"-IndexServerPort", ""}})
    EXPECT_EQ(StartupCertificateThumbprint(test.Value), test.Stored) << test.Value;
}

TEST(StartupSwitches, IndexServerSwitchesFollowTheDefaultsOnlyWhileTheyAreInUse) {
  TStartupIndexServer usingDefault;
  usingDefault.Name = "old";
  usingDefault.DefaultName = "old";
  usingDefault.Port = 5149;
  usingDefault.DefaultPort = 5149;
  usingDefault.UseIndexServer = true;
  usingDefault.AllowInsecureCertificates = true;
  TStartupIndexServer ownServer = usingDefault;
  ownServer.Name = "mine";
  ownServer.Port = 6000;

  struct TCase {
    std::string Name;
    TStartupIndexServer Current;
    std::vector<std::string> Entries;
    TStartupIndexServerChanges Expected;
  };
  const std::vector<TCase> cases = {
      {"nothing", usingDefault, {"/TRAY"}, {}},
      {"new default carries the name along", usingDefault, {"/DefaultIndexServerName", "new"},
       {.UseIndexServer = true, .Name = "new", .DefaultName = "new"}},
      {"new default leaves an own name", ownServer, {"/DefaultIndexServerName", "new"},
       {.UseIndexServer = true, .DefaultName = "new"}},
      {"an empty default switches the server off", usingDefault, {"/DefaultIndexServerName"},
       {.UseIndexServer = false, .Name = "", .DefaultName = ""}},
      {"new default port carries the port along", usingDefault, {"-DefaultIndexServerPort", "7000"},
       {.Port = 7000, .DefaultPort = 7000}},
      {"new default port leaves an own port", ownServer, {"/DefaultIndexServerPort", "7000"},
       {.DefaultPort = 7000}},
      {"a port that is no number changes nothing", usingDefault, {"/DefaultIndexServerPort", "70x"}, {}},
      {"thumbprint pins the certificate", usingDefault, {"/IndexServerCertificateThumbprint", "\"AB12\""},
       {.CertificateThumbprint = "AB12", .AllowInsecureCertificates = false}},
      {"thumbprint followed by a switch is empty", usingDefault,
       {"/IndexServerCertificateThumbprint", "/IndexServerAcceptAnyCertificate", "true"},
       {.CertificateThumbprint = "", .AllowInsecureCertificates = true}},
      {"explicit values win over the defaults' effects", usingDefault,
       {"/DefaultIndexServerName", "new", "/UseIndexServer", "false", "/IndexServerName", "x", "/IndexServerPort",
        "8000"},
       {.UseIndexServer = false, .Name = "x", .Port = 8000, .DefaultName = "new"}},
      {"a name switch without a value empties the name", ownServer, {"/IndexServerName", "/TRAY"}, {.Name = ""}},
  };
  for (const auto& test : cases) {
    const auto changes = IndexServerSwitchChanges(test.Current, test.Entries);
    EXPECT_EQ(changes.UseIndexServer, test.Expected.UseIndexServer) << test.Name;
    EXPECT_EQ(changes.Name, test.Expected.Name) << test.Name;
    EXPECT_EQ(changes.Port, test.Expected.Port) << test.Name;
    EXPECT_EQ(changes.DefaultName, test.Expected.DefaultName) << test.Name;
    EXPECT_EQ(changes.DefaultPort, test.Expected.DefaultPort) << test.Name;
    EXPECT_EQ(changes.CertificateThumbprint, test.Expected.CertificateThumbprint) << test.Name;
    EXPECT_EQ(changes.AllowInsecureCertificates, test.Expected.AllowInsecureCertificates) << test.Name;
  }
}

}  // namespace
}  // namespace qel
