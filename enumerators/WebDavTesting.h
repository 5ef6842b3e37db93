#pragma once
// A WebDAV server for tests: lighttpd with mod_webdav on 127.0.0.1 at a free
// port, serving a folder, with its configuration in a temporary folder. The
// folder "secret" below the served root asks for a sign-in (basic
// authentication) with kWebDavTestUser and kWebDavTestPassword.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "tests/LoopbackPorts.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

inline constexpr std::string_view kWebDavTestUser = "scanner";
inline constexpr std::string_view kWebDavTestPassword = "s3cr3t-Pa55";
inline constexpr std::string_view kLighttpdProgram = "/usr/sbin/lighttpd";
inline constexpr std::string_view kLighttpdWebDavModule = "/usr/lib/lighttpd/mod_webdav.so";

class TWebDavTestServer {
 public:
  // Why no server can run here; empty when one can.
  [[nodiscard]] static std::string MissingReason() {
    if (!std::filesystem::exists(kLighttpdProgram)) return "lighttpd is not installed";
    if (!std::filesystem::exists(kLighttpdWebDavModule)) return "lighttpd's WebDAV module is not installed";
    return {};
  }

  // Starts the server over an empty folder (Root()); a few attempts, since
  // another process may take the free port first. Check Running().
  // extraConfiguration is appended to the server's configuration.
  explicit TWebDavTestServer(std::string extraConfiguration = {})
      : fExtraConfiguration(std::move(extraConfiguration)) {
    std::filesystem::create_directories(Root() + "/secret");
    fFolder.WriteFile("users", std::string(kWebDavTestUser) + ":" + std::string(kWebDavTestPassword) + "\n");
    for (int attempt = 0; attempt < 3 && fPid <= 0; ++attempt) Start();
  }
  ~TWebDavTestServer() { Stop(); }
  TWebDavTestServer(const TWebDavTestServer&) = delete;
  TWebDavTestServer& operator=(const TWebDavTestServer&) = delete;

  [[nodiscard]] bool Running() const { return fPid > 0; }
  [[nodiscard]] std::string Root() const { return fFolder / "root"; }
  [[nodiscard]] unsigned Port() const { return fPort; }
  // http://127.0.0.1:port/ followed by the path.
  [[nodiscard]] std::string Url(std::string_view path = {}) const {
    return "http://127.0.0.1:" + std::to_string(fPort) + "/" + std::string(path);
  }
  [[nodiscard]] std::string ErrorLog() const {
    std::ifstream in(fFolder / "error.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  void Start() {
    fPort = FreeLoopbackPort();
    if (fPort == 0) return;
    const std::string configuration = fFolder.WriteFile(
        "lighttpd.conf",
        "server.document-root = \"" + Root() + "\"\n" +
            "server.bind = \"127.0.0.1\"\n"
            "server.port = " + std::to_string(fPort) + "\n" +
            "server.errorlog = \"" + (fFolder / "error.log") + "\"\n" +
            "server.modules = (\"mod_auth\", \"mod_authn_file\", \"mod_webdav\")\n"
            "webdav.activate = \"enable\"\n"
            "auth.backend = \"plain\"\n"
            "auth.backend.plain.userfile = \"" + (fFolder / "users") + "\"\n" +
            "auth.require = (\"/secret/\" => (\"method\" => \"basic\", \"realm\" => \"tests\", "
            "\"require\" => \"valid-user\"))\n" +
            fExtraConfiguration);
    fPid = SpawnLoopbackServer(std::string(kLighttpdProgram), {"lighttpd", "-D", "-f", configuration}, fPort,
                               std::chrono::seconds(10));
  }

  void Stop() {
    StopLoopbackServer(fPid);
    fPid = 0;
  }

  const std::string fExtraConfiguration;
  TTemporaryFolder fFolder;
  unsigned fPort = 0;
  pid_t fPid = 0;
};

}  // namespace qel::testing
