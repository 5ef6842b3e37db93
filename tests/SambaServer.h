#pragma once
// An SMB server for tests: smbd on 127.0.0.1 at a free port, bound to the
// loopback interface only, with its configuration, state and shares in a
// temporary folder, and the client settings (platform/SmbClient.h) that
// reach it with short time-outs and without broadcasts.
//
// Shares: "public" (guest, read-only) holds notes.txt (5 bytes), docs/readme.txt
// and the empty folder "empty"; "hidden$" (guest) holds one file;
// "private" admits kSambaTestUser with kSambaTestPassword only.
//
// A test program starts one server for all its tests before any test runs
// (so before any thread), by registering TSambaServerEnvironment:
//   const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TSambaServerEnvironment);

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SmbClient.h"
#include "tests/LoopbackPorts.h"
#include "tests/PathsTesting.h"

extern char** environ;

namespace qel::testing {

inline constexpr std::string_view kSambaTestUser = "root";
inline constexpr std::string_view kSambaTestPassword = "Sm8-t3st-pass";
inline constexpr std::string_view kSmbdProgram = "/usr/sbin/smbd";
inline constexpr std::string_view kSmbPasswdProgram = "/usr/bin/smbpasswd";
inline constexpr std::string_view kSmbclientProgram = "/usr/bin/smbclient";

class TSambaTestServer {
 public:
  // Why no server can run here; empty when one can.
  [[nodiscard]] static std::string MissingReason() {
    if (!std::filesystem::exists(kSmbdProgram)) return "smbd is not installed (package samba)";
    if (!std::filesystem::exists(kSmbPasswdProgram)) return "smbpasswd is not installed (package samba-common-bin)";
    if (!std::filesystem::exists(kSmbclientProgram)) return "smbclient is not installed";
    if (::geteuid() != 0) return "smbd needs to run as root here";
    return {};
  }

  TSambaTestServer() {
    // The guest account reads the shares.
    ::chmod(fFolder.Path().c_str(), 0755);
    for (const char* folder : {"public", "public/docs", "public/empty", "hidden", "private", "run", "lock", "state",
                               "cache", "private-db", "ncalrpc"})
      std::filesystem::create_directories(fFolder / folder);
    fFolder.WriteFile("public/notes.txt", "hello");
    fFolder.WriteFile("public/docs/readme.txt", "read me first");
    fFolder.WriteFile("hidden/admin.txt", "admin");
    fFolder.WriteFile("private/secret.txt", "secret");
    for (int attempt = 0; attempt < 3 && fPid <= 0; ++attempt) Start();
    if (!Running()) return;
    const std::string clientConfiguration = fFolder.WriteFile("client.conf", ClientConfiguration());
    platform::SetSmbClientSettings({clientConfiguration, 3000});
    // smbclient's view of the shares, taken now, before the tests start threads.
    fFolder.WriteFile("nothing", "");
    RunToEnd(kSmbclientProgram,
             {"smbclient", "-s", clientConfiguration, "-p", std::to_string(fPort), "-N", "-g", "-L", "127.0.0.1"},
             fFolder / "nothing", fFolder / "smbclient-shares");
  }
  ~TSambaTestServer() {
    Stop();
    platform::SetSmbClientSettings({});
  }
  TSambaTestServer(const TSambaTestServer&) = delete;
  TSambaTestServer& operator=(const TSambaTestServer&) = delete;

  [[nodiscard]] bool Running() const { return fPid > 0; }
  [[nodiscard]] unsigned Port() const { return fPort; }
  [[nodiscard]] std::string Folder() const { return fFolder.Path(); }
  // The server as the program names it: 127.0.0.1:port.
  [[nodiscard]] std::string Host() const { return "127.0.0.1:" + std::to_string(fPort); }
  // The shares that `smbclient -L` lists, IPC$ included.
  [[nodiscard]] std::vector<std::string> SmbclientShareNames() const {
    std::vector<std::string> names;
    std::ifstream in(fFolder / "smbclient-shares");
    // Grepable lines: type|name|comment.
    for (std::string line; std::getline(in, line);) {
      const auto first = line.find('|');
      const auto second = first == std::string::npos ? first : line.find('|', first + 1);
      if (second != std::string::npos) names.push_back(line.substr(first + 1, second - first - 1));
    }
    return names;
  }
  // smb://127.0.0.1:port/ followed by the path.
  [[nodiscard]] std::string Url(std::string_view path = {}) const { return "smb://" + Host() + "/" + std::string(path); }

 private:
  [[nodiscard]] std::string ServerConfiguration() const {
    const std::string folder = fFolder.Path();
    return "[global]\n"
           "workgroup = TOLVANETEST\n"
           "netbios name = TOLVANESMBD\n"
           "server role = standalone server\n"
           "interfaces = lo\n"
           "bind interfaces only = yes\n"
           "smb ports = " + std::to_string(fPort) + "\n" +
           "disable netbios = yes\n"
           "pid directory = " + folder + "/run\n" +
           "lock directory = " + folder + "/lock\n" +
           "state directory = " + folder + "/state\n" +
           "cache directory = " + folder + "/cache\n" +
           "private dir = " + folder + "/private-db\n" +
           "ncalrpc dir = " + folder + "/ncalrpc\n" +
           "passdb backend = tdbsam:" + folder + "/private-db/passdb.tdb\n" +
           "log file = " + folder + "/smbd.log\n" +
           "map to guest = Bad User\n"
           "load printers = no\n"
           "printcap name = /dev/null\n"
           "disable spoolss = yes\n"
           "usershare max shares = 0\n"
           "[public]\n"
           "path = " + folder + "/public\n" +
           "guest ok = yes\n"
           "read only = yes\n"
           "[hidden$]\n"
           "path = " + folder + "/hidden\n" +
           "guest ok = yes\n"
           "[private]\n"
           "path = " + folder + "/private\n" +
           "valid users = " + std::string(kSambaTestUser) + "\n";
  }

  [[nodiscard]] static std::string ClientConfiguration() {
    return "[global]\n"
           "workgroup = TOLVANETEST\n"
           "interfaces = lo\n"
           "bind interfaces only = yes\n"
           "name resolve order = host\n"
           "client min protocol = SMB2_02\n";
  }

  // Runs a program to its end with stdin read from a file and stdout written
  // to one; its exit code, -1 when it could not run.
  static int RunToEnd(std::string_view program, std::vector<std::string> arguments, const std::string& input,
                      const std::string& output = "/dev/null") {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const std::string path(program);
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Start() {
    fPort = FreeLoopbackPort();
    if (fPort == 0) return;
    const std::string configuration = fFolder.WriteFile("smb.conf", ServerConfiguration());
    const std::string password(kSambaTestPassword);
    const std::string passwords = fFolder.WriteFile("passwords", password + "\n" + password + "\n");
    if (RunToEnd(kSmbPasswdProgram,
                 {"smbpasswd", "-c", configuration, "-s", "-a", std::string(kSambaTestUser)}, passwords) != 0)
      return;
    fPid = SpawnLoopbackServer(std::string(kSmbdProgram),
                               {"smbd", "--foreground", "--no-process-group", "--configfile=" + configuration}, fPort,
                               std::chrono::seconds(20));
  }

  void Stop() {
    StopLoopbackServer(fPid);
    fPid = 0;
    // smbd starts its RPC server on demand in a session of its own, which
    // outlives smbd; its pid file is in our folder.
    std::ifstream pidFile(fFolder / "run/samba-dcerpcd.pid");
    pid_t rpcServer = 0;
    if (pidFile >> rpcServer && rpcServer > 1) ::kill(-rpcServer, SIGTERM);
  }

  TTemporaryFolder fFolder;
  unsigned fPort = 0;
  pid_t fPid = 0;
};

// The one server of a test program; nothing before the environment's set-up
// or when smbd cannot run here (MissingReason says why).
inline std::unique_ptr<TSambaTestServer>& SambaTestServerSlot() {
  static std::unique_ptr<TSambaTestServer> server;
  return server;
}

inline TSambaTestServer* SambaTestServer() { return SambaTestServerSlot().get(); }

class TSambaServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (TSambaTestServer::MissingReason().empty()) SambaTestServerSlot() = std::make_unique<TSambaTestServer>();
  }
  void TearDown() override { SambaTestServerSlot().reset(); }
};

}  // namespace qel::testing
