#pragma once
// A directory server for the tests: slapd on a free port of 127.0.0.1 with
// its configuration and data in a temporary folder, the memberof overlay
// keeping "memberOf" of users and groups, and a small schema with the
// account attributes of a Windows domain (sAMAccountName, primaryGroupID,
// objectSid; classes "user" and "group"). Start it once per test program,
// before any test runs threads: it spawns processes.

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/LoopbackPorts.h"

namespace qel::testing {

class TLdapServer {
 public:
  static constexpr const char* kSuffix = "dc=tolvane,dc=test";
  static constexpr const char* kAdminDn = "cn=admin,dc=tolvane,dc=test";
  static constexpr const char* kAdminPassword = "secret";

  // Starts the server and adds the entries of the LDIF text (users before
  // the groups that name them, so that the overlay sees the members).
  explicit TLdapServer(const std::string& ldif) {
    char folder[] = "/tmp/tolvane-ldap-XXXXXX";
    if (!::mkdtemp(folder)) {
      fError = "no temporary folder";
      return;
    }
    fFolder = folder;
    std::filesystem::create_directory(fFolder / "data");
    WriteFile("ad.schema", kDirectorySchema);
    WriteFile("slapd.conf", Configuration());
    WriteFile("entries.ldif", BaseEntries() + ldif);
    for (int attempt = 0; attempt < 5 && !fPid; ++attempt) Start();
    if (!fPid) return;
    const int added = RunLdapTool({"ldapadd", "-x", "-H", Uri(), "-D", kAdminDn, "-w", kAdminPassword, "-f",
                                   (fFolder / "entries.ldif").string()});
    if (added != 0) fError = "ldapadd ended with " + std::to_string(added);
  }

  ~TLdapServer() {
    StopLoopbackServer(fPid);
    std::error_code ignored;
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ignored);
  }
  TLdapServer(const TLdapServer&) = delete;
  TLdapServer& operator=(const TLdapServer&) = delete;

  // Empty when the server runs with its entries.
  [[nodiscard]] const std::string& Error() const { return fError; }
  [[nodiscard]] std::string Uri() const { return "ldap://127.0.0.1:" + std::to_string(fPort); }

 private:
  static constexpr const char* kDirectorySchema = R"(
attributetype ( 1.3.6.1.4.1.55555.1.1 NAME 'sAMAccountName' EQUALITY caseIgnoreMatch
  SUBSTR caseIgnoreSubstringsMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )
attributetype ( 1.3.6.1.4.1.55555.1.2 NAME 'primaryGroupID' EQUALITY integerMatch
  SYNTAX 1.3.6.1.4.1.1466.115.121.1.27 SINGLE-VALUE )
attributetype ( 1.3.6.1.4.1.55555.1.3 NAME 'objectSid' EQUALITY caseIgnoreMatch
  SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )
objectclass ( 1.3.6.1.4.1.55555.2.1 NAME 'user' SUP top STRUCTURAL MUST cn
  MAY ( sAMAccountName $ primaryGroupID $ objectSid ) )
objectclass ( 1.3.6.1.4.1.55555.2.2 NAME 'group' SUP top STRUCTURAL MUST cn
  MAY ( sAMAccountName $ objectSid $ member ) )
)";

  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(fFolder / name, std::ios::binary) << text;
  }

  std::string Configuration() const {
    const std::string folder = fFolder.string();
    return "include /etc/ldap/schema/core.schema\n"
           "include " + folder + "/ad.schema\n"
           "pidfile " + folder + "/slapd.pid\n"
           "modulepath /usr/lib/ldap\n"
           "moduleload back_mdb\n"
           "moduleload memberof\n"
           "database mdb\n"
           "maxsize 16777216\n"
           "suffix \"" + kSuffix + "\"\n"
           "rootdn \"" + kAdminDn + "\"\n"
           "rootpw " + kAdminPassword + "\n"
           "directory " + folder + "/data\n"
           "overlay memberof\n"
           "memberof-group-oc group\n"
           "memberof-member-ad member\n"
           "memberof-memberof-ad memberOf\n"
           "memberof-refint true\n"
           "access to * by * read\n";
  }

  static std::string BaseEntries() {
    return std::string("dn: ") + kSuffix + "\nobjectClass: dcObject\nobjectClass: organization\ndc: tolvane\no: tolvane\n\n";
  }

  static int RunLdapTool(std::vector<std::string> arguments) {
    const std::string program = arguments.front();
    const pid_t pid = SpawnQuietProcess(program, std::move(arguments), false);
    int status = 0;
    if (!pid || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // slapd in the foreground (-d 0), so that it stays our child.
  void Start() {
    fPort = FreeLoopbackPort();
    fPid = SpawnLoopbackServer("slapd", {"slapd", "-d", "0", "-f", (fFolder / "slapd.conf").string(), "-h", Uri()},
                               fPort, std::chrono::seconds(5));
    fError = fPid ? "" : "slapd did not listen on port " + std::to_string(fPort);
  }

  std::filesystem::path fFolder;
  pid_t fPid = 0;
  unsigned fPort = 0;
  std::string fError;
};

}  // namespace qel::testing
