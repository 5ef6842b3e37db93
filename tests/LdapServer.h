#pragma once
// A directory server for the tests: slapd on a free port of 127.0.0.1 with
// its configuration and data in a temporary folder, the memberof overlay
// keeping "memberOf" of users and groups, and a small schema with the
// account attributes of a Windows domain (sAMAccountName, primaryGroupID,
// objectSid; classes "user" and "group"). Start it once per test program,
// before any test runs threads: it spawns processes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
    if (fPid) {
      ::kill(fPid, SIGTERM);
      int status = 0;
      ::waitpid(fPid, &status, 0);
    }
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

  // A port that was free a moment ago.
  static int FreePort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    ::close(socket);
    return port;
  }

  static bool Accepts(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
  }

  static pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The tools' chatter stays out of the test output, and a server orphaned
    // by a test program that died must not keep ctest waiting for its end.
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
  }

  static int RunLdapTool(const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(arguments);
    int status = 0;
    if (!pid || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // slapd in the foreground (-d 0), so that it stays our child.
  void Start() {
    fPort = FreePort();
    const pid_t pid = Spawn({"slapd", "-d", "0", "-f", (fFolder / "slapd.conf").string(), "-h", Uri()});
    if (!pid) {
      fError = "slapd cannot be started";
      return;
    }
    for (int wait = 0; wait < 100; ++wait) {
      if (Accepts(fPort)) {
        fPid = pid;
        fError.clear();
        return;
      }
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        fError = "slapd ended at once (port " + std::to_string(fPort) + ")";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    fError = "slapd did not listen on port " + std::to_string(fPort);
  }

  std::filesystem::path fFolder;
  pid_t fPid = 0;
  int fPort = 0;
  std::string fError;
};

}  // namespace qel::testing
