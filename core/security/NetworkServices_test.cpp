#include "core/security/NetworkServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/paths/PathForms.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using platform::winerror::ERROR_ALREADY_ASSIGNED;
using platform::winerror::ERROR_BAD_NET_NAME;
using platform::winerror::ERROR_NOT_CONNECTED;
using platform::winerror::ERROR_NOT_SUPPORTED;

// A configuration folder with sssd/sssd.conf and samba/smb.conf as given (none when empty).
struct TNetworkConfigurationFolder {
  testing::TTemporaryFolder Folder;

  TNetworkConfigurationFolder(const std::string& sssd, const std::string& samba) {
    std::filesystem::create_directories(Folder / "sssd");
    std::filesystem::create_directories(Folder / "samba");
    if (!sssd.empty()) Folder.WriteFile("sssd/sssd.conf", sssd);
    if (!samba.empty()) Folder.WriteFile("samba/smb.conf", samba);
  }
};

TEST(NetworkJoinInformationTest, ComesFromSssdThenSamba) {
  using enum TNetSetupJoinStatus;
  struct TCase {
    std::string Name;
    std::string Sssd;
    std::string Samba;
    std::string Domain;
    TNetSetupJoinStatus Status;
  };
  const std::vector<TCase> cases = {
      {"sssd with an ad provider and its DNS domain",
       "[sssd]\nservices = nss, pam\ndomains = LOCAL, Corp\n[domain/LOCAL]\nid_provider = files\n"
       "[domain/Corp]\nid_provider = ad\nad_domain = Corp.Example.COM\n",
       "[global]\nworkgroup = OFFICE\n", "corp.example.com", jsNetSetupDomainName},
      {"sssd with an ad provider, the domain named by its section",
       "[sssd]\ndomains = corp.example\n[domain/corp.example]\naccess_provider = ad\n", "", "corp.example",
       jsNetSetupDomainName},
      {"sssd over LDAP only, Samba joined to a realm written over two lines",
       "[sssd]\ndomains = ldap\n[domain/ldap]\nid_provider = ldap\n",
       "# comment\n[Global]\n  Security = ADS\n  realm = \\\nEXAMPLE.ORG\n", "example.org", jsNetSetupDomainName},
      {"Samba in a workgroup", "", "[global]\n; security = ads\nrealm = IGNORED.ORG\nwork   group = OFFICE\n",
       "OFFICE", jsNetSetupWorkgroupName},
      {"Samba without a workgroup", "", "[global]\nserver string = files\n", "WORKGROUP", jsNetSetupWorkgroupName},
      {"neither", "", "", "", jsNetSetupUnjoined},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    const TNetworkConfigurationFolder folder(test.Sssd, test.Samba);
    const auto information = ReadNetJoinInformation(folder.Folder.Path());
    EXPECT_EQ(information.DomainOrWorkgroupName, test.Domain);
    EXPECT_EQ(information.JoinStatus, test.Status);
  }
}

class NetworkServicesTest : public ::testing::Test {
 protected:
  void TearDown() override { TNetwork::Install(nullptr); }

  // Services over the folder whose resolver answers from answers and records the questions.
  void InstallServices(const TNetworkConfigurationFolder& folder, std::vector<std::string> answers) {
    TNetworkServicesSettings settings;
    settings.ConfigurationFolder = folder.Folder.Path();
    settings.ResolveService = [this, answers](const std::string& name) {
      fQuestions.push_back(name);
      return answers;
    };
    TNetwork::Install(New<TSmbNetworkServices>(std::move(settings)));
  }

  std::vector<std::string> fQuestions;
};

TEST_F(NetworkServicesTest, TheMembershipIsReadOnceAndKept) {
  const TNetworkConfigurationFolder folder("", "[global]\nsecurity = ads\nrealm = CORP.EXAMPLE\n");
  InstallServices(folder, {});
  EXPECT_TRUE(TNetwork::IsPartOfDomain());
  EXPECT_FALSE(TNetwork::IsPartOfAAD());
  EXPECT_EQ(TNetwork::GetMachineDomainName(), "corp.example");
  // Leaving the domain is seen by the next program run only.
  folder.Folder.WriteFile("samba/smb.conf", "[global]\nworkgroup = OFFICE\n");
  EXPECT_EQ(TNetwork::GetJoinInformation().JoinStatus, TNetSetupJoinStatus::jsNetSetupDomainName);
  EXPECT_EQ(TNetwork::GetJoinInformation(paths_detail::LocalHostName()).JoinStatus,
            TNetSetupJoinStatus::jsNetSetupWorkgroupName);
  // Another computer's membership cannot be told.
  EXPECT_THROW((void)TNetwork::GetJoinInformation("elsewhere"), EOSError);
  EXPECT_EQ(TNetwork::GetJoinStatus("elsewhere"), TNetSetupJoinStatus::jsNetSetupUnknownStatus);
  EXPECT_EQ(TNetwork::GetMachineDomainName("elsewhere"), "");
}

TEST_F(NetworkServicesTest, TheDomainControllerComesFromTheDomainsServiceRecord) {
  const TNetworkConfigurationFolder folder("[sssd]\ndomains = corp\n[domain/corp]\nid_provider = ad\n", "");
  InstallServices(folder, {"dc1.corp", "dc2.corp"});
  EXPECT_EQ(TNetwork::GetDomainController({}), "\\\\dc1.corp");
  EXPECT_EQ(TNetwork::GetDomainController("other.example"), "\\\\dc1.corp");
  EXPECT_EQ(fQuestions, (std::vector<std::string>{"_ldap._tcp.dc._msdcs.corp", "_ldap._tcp.dc._msdcs.other.example"}));
  // The own domain's controller is remembered.
  EXPECT_EQ(TNetwork::GetDomainController({}), "\\\\dc1.corp");
  EXPECT_EQ(fQuestions.size(), 2U);
}

TEST_F(NetworkServicesTest, AFailedControllerLookupIsRememberedToo) {
  const TNetworkConfigurationFolder folder("", "[global]\nsecurity = ads\nrealm = corp\n");
  InstallServices(folder, {});
  EXPECT_EQ(TNetwork::GetDomainController({}), "");
  EXPECT_EQ(TNetwork::GetDomainController({}), "");
  EXPECT_EQ(fQuestions.size(), 1U);

  // Outside a domain nothing is asked.
  const TNetworkConfigurationFolder workgroup("", "[global]\nworkgroup = OFFICE\n");
  fQuestions.clear();
  InstallServices(workgroup, {"dc1.corp"});
  EXPECT_EQ(TNetwork::GetDomainController({}), "");
  EXPECT_TRUE(fQuestions.empty());
}

TEST_F(NetworkServicesTest, ConnectionsAreNeitherMappedNorRemembered) {
  const TNetworkConfigurationFolder folder("", "");
  InstallServices(folder, {});
  EXPECT_EQ(TNetwork::ConnectToNetworkResource("smb://server/share", "user", "pass", "/mnt/share", 0),
            ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(TNetwork::FindConnectionCredentials("smb://server/share").has_value());
  EXPECT_EQ(TNetwork::DisconnectNetworkResource("smb://server/share", true), ERROR_NOT_CONNECTED);
  EXPECT_EQ(TNetwork::DisconnectNetworkResource("\\\\never\\connected\\", false), ERROR_NOT_CONNECTED);
}

TEST(NetworkDriveMappingTest, TellsLocalFoldersFromMissingOnes) {
  const testing::TTemporaryFolder folder;
  EXPECT_EQ(TNetwork::RefreshNetworkDriveMapping(folder.Path()), ERROR_ALREADY_ASSIGNED);
  EXPECT_EQ(TNetwork::RefreshNetworkDriveMapping(folder / "missing"), ERROR_BAD_NET_NAME);
  EXPECT_EQ(TNetwork::RefreshNetworkDriveMapping(""), ERROR_BAD_NET_NAME);
}

TEST(LocalSambaSharesTest, ListsTheSharesAndUserSharesButNoPrinters) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "samba");
  std::filesystem::create_directories(folder / "usershares");
  folder.WriteFile("samba/smb.conf", "[global]\nusershare path = " + (folder / "usershares") +
                                         "\n[homes]\npath = /home\n[printers]\npath = /var/spool\n"
                                         "[Data]\npath = /srv/data\n[laser]\npath = /var/spool/laser\nprintable = yes\n"
                                         "[nopath]\ncomment = none\n");
  folder.WriteFile("usershares/music", "#VERSION 2\npath=/home/user/Music\ncomment=\nusershare_acl=S-1-1-0:R\n");
  const std::string host = paths_detail::LocalHostName();
  const auto shares = ReadLocalSambaShares(folder.Path());
  ASSERT_EQ(shares.size(), 2U);
  EXPECT_EQ(shares[0].LocalFolder, "/srv/data");
  EXPECT_EQ(shares[0].URL, "smb://" + host + "/Data");
  EXPECT_EQ(shares[1].LocalFolder, "/home/user/Music");
  EXPECT_EQ(shares[1].URL, "smb://" + host + "/music");
}

TEST(LocalSambaSharesTest, InstalledTheyMapTheirUrlsToLocalFolders) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "samba");
  std::filesystem::create_directories(folder / "shared/reports");
  folder.WriteFile("samba/smb.conf", "[global]\nusershare path = " + (folder / "none") + "\n[team]\npath = " +
                                         (folder / "shared") + "\n");
  TNetworkServicesSettings settings;
  settings.ConfigurationFolder = folder.Path();
  InstallNetworkServices(settings);
  TPath::ReplaceLocalToUNCPathCache(New<TPath::TLocalToUNCPathCache>());
  const std::string local = TPath::ToLocal("smb://" + paths_detail::LocalHostName() + "/team/reports");
  TNetwork::Install(nullptr);
  SetLocalSharesSource(nullptr);
  TPath::ReplaceLocalToUNCPathCache(nullptr);
  EXPECT_EQ(local, folder / "shared/reports");
}

}  // namespace
}  // namespace qel
