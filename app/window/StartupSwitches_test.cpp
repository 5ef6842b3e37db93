/*
 * Checks both functions with tables of cases, each run in a loop with EXPECT so that one failing
 * case doesn't hide the others. The switch cases start from one of two states, one that still uses
 * the default server and one with its own name and port, and describe the wanted result as edits
 * to an empty change set.
 */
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
  // The last two values have the form of a following switch and must not be stored as a
  // thumbprint.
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
  // Only name and port differ from the defaults here; the defaults stay "old" and 5149, so a new
  // default must leave "mine" and 6000 alone.
  TStartupIndexServer ownServer = usingDefault;
  ownServer.Name = "mine";
  ownServer.Port = 6000;

  struct TCase {
    std::string Name;
    TStartupIndexServer Current;
    std::vector<std::string> Entries;
    // A plain function pointer is enough because the lambdas capture nothing; each fills in just
    // the members its case should change.
    void (*Expect)(TStartupIndexServerChanges&);
  };
  const std::vector<TCase> cases = {
      {"nothing", usingDefault, {"/TRAY"}, [](TStartupIndexServerChanges&) {}},
      {"new default carries the name along", usingDefault, {"/DefaultIndexServerName", "new"},
       [](TStartupIndexServerChanges& c) { c.UseIndexServer = true; c.Name = "new"; c.DefaultName = "new"; }},
      {"new default leaves an own name", ownServer, {"/DefaultIndexServerName", "new"},
       [](TStartupIndexServerChanges& c) { c.UseIndexServer = true; c.DefaultName = "new"; }},
      {"an empty default switches the server off", usingDefault, {"/DefaultIndexServerName"},
       [](TStartupIndexServerChanges& c) { c.UseIndexServer = false; c.Name = ""; c.DefaultName = ""; }},
      {"new default port carries the port along", usingDefault, {"-DefaultIndexServerPort", "7000"},
       [](TStartupIndexServerChanges& c) { c.Port = 7000; c.DefaultPort = 7000; }},
      {"new default port leaves an own port", ownServer, {"/DefaultIndexServerPort", "7000"},
       [](TStartupIndexServerChanges& c) { c.DefaultPort = 7000; }},
      {"a port that is no number changes nothing", usingDefault, {"/DefaultIndexServerPort", "70x"},
       [](TStartupIndexServerChanges&) {}},
      {"thumbprint pins the certificate", usingDefault, {"/IndexServerCertificateThumbprint", "\"AB12\""},
       [](TStartupIndexServerChanges& c) { c.CertificateThumbprint = "AB12"; c.AllowInsecureCertificates = false; }},
      {"thumbprint followed by a switch is empty", usingDefault,
       {"/IndexServerCertificateThumbprint", "/IndexServerAcceptAnyCertificate", "true"},
       [](TStartupIndexServerChanges& c) { c.CertificateThumbprint = ""; c.AllowInsecureCertificates = true; }},
      {"explicit values win over the defaults' effects", usingDefault,
       {"/DefaultIndexServerName", "new", "/UseIndexServer", "false", "/IndexServerName", "x", "/IndexServerPort",
        "8000"},
       [](TStartupIndexServerChanges& c) {
         // The new default name had turned this on, since "new" isn't empty; the UseIndexServer
         // switch is applied later and turns it off.
         c.UseIndexServer = false;
         c.Name = "x";
         c.Port = 8000;
         // IndexServerName replaces the name carried along from the default, but the default
         // itself stays "new".
         c.DefaultName = "new";
       }},
      {"a name switch without a value empties the name", ownServer, {"/IndexServerName", "/TRAY"},
       [](TStartupIndexServerChanges& c) { c.Name = ""; }},
  };
  for (const auto& test : cases) {
    const auto changes = IndexServerSwitchChanges(test.Current, test.Entries);
    // Starts with every member empty, so a member the case doesn't mention must stay unset in the
    // result.
    TStartupIndexServerChanges expected;
    test.Expect(expected);
    // Comparing the optionals tells an unset member from one set to false or to an empty string; a
    // change that merely repeats the current value still fails the case.
    EXPECT_EQ(changes.UseIndexServer, expected.UseIndexServer) << test.Name;
    EXPECT_EQ(changes.Name, expected.Name) << test.Name;
    EXPECT_EQ(changes.Port, expected.Port) << test.Name;
    EXPECT_EQ(changes.DefaultName, expected.DefaultName) << test.Name;
    EXPECT_EQ(changes.DefaultPort, expected.DefaultPort) << test.Name;
    EXPECT_EQ(changes.CertificateThumbprint, expected.CertificateThumbprint) << test.Name;
    EXPECT_EQ(changes.AllowInsecureCertificates, expected.AllowInsecureCertificates) << test.Name;
  }
}

}  // namespace
}  // namespace qel
