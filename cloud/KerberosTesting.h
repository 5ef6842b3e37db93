#pragma once
// A Kerberos realm of the tests' own: a KDC (krb5kdc) on a free TCP port of
// 127.0.0.1 with its database in a temporary folder, a user and an HTTP
// service principal for "localhost" with their keytabs, and the environment
// that points this process's GSS-API at it (configuration, ticket cache,
// service keytab, no replay cache). Start it once per test program, before
// any test runs threads: it spawns processes and sets the environment.
//
// The server side of the tests accepts tokens with AcceptNegotiateToken.

#include <gssapi/gssapi.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/security/CertificateTesting.h"
#include "tests/LoopbackPorts.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

class TKerberosRealm {
 public:
  static constexpr const char* kRealm = "TOLVANE.TEST";
  static constexpr const char* kUser = "ann@TOLVANE.TEST";

  TKerberosRealm() {
    char folder[] = "/tmp/tolvane-kdc-XXXXXX";
    if (!::mkdtemp(folder)) {
      fError = "no temporary folder";
      return;
    }
    fFolder = folder;
    fPort = FreeLoopbackPort();
    Write("krb5.conf", ClientConfiguration());
    Write("kdc.conf", KdcConfiguration());
    fEnvironment.emplace_back("KRB5_CONFIG", Path("krb5.conf"));
    fEnvironment.emplace_back("KRB5_KDC_PROFILE", Path("kdc.conf"));
    fEnvironment.emplace_back("KRB5CCNAME", "FILE:" + Path("ccache"));
    fEnvironment.emplace_back("KRB5_KTNAME", "FILE:" + Path("http.keytab"));
    fEnvironment.emplace_back("KRB5RCACHETYPE", "none");
    for (const auto& [name, value] : fEnvironment) fScoped.push_back(std::make_unique<TScopedEnvironment>(name, value));
    if (!Run({"kdb5_util", "create", "-s", "-r", kRealm, "-P", "master-of-tests"})) return;
    if (!Run({"kadmin.local", "-r", kRealm, "-q", std::string("addprinc -randkey ") + kUser}) ||
        !Run({"kadmin.local", "-r", kRealm, "-q", "addprinc -randkey HTTP/localhost"}) ||
        !Run({"kadmin.local", "-r", kRealm, "-q", "ktadd -k " + Path("user.keytab") + " " + kUser}) ||
        !Run({"kadmin.local", "-r", kRealm, "-q", "ktadd -k " + Path("http.keytab") + " HTTP/localhost"}))
      return;
    fPid = SpawnLoopbackServer("krb5kdc", {"krb5kdc", "-n", "-r", kRealm}, fPort, std::chrono::seconds(10));
    if (fPid == 0) fError = "krb5kdc did not start";
  }
  ~TKerberosRealm() {
    StopLoopbackServer(fPid);
    std::error_code ignored;
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ignored);
  }
  TKerberosRealm(const TKerberosRealm&) = delete;
  TKerberosRealm& operator=(const TKerberosRealm&) = delete;

  // Empty when the KDC runs with its principals.
  [[nodiscard]] const std::string& Error() const { return fError; }

  // A ticket for the user from its keytab, as a user's kinit gets one.
  [[nodiscard]] bool SignInUser() const {
    return RunToolForOutput({"kinit", "-k", "-t", Path("user.keytab"), kUser}).Status == 0;
  }
  // No ticket any more.
  void SignOutUser() const { static_cast<void>(RunToolForOutput({"kdestroy", "-q"})); }

 private:
  [[nodiscard]] std::string Path(const std::string& name) const { return (fFolder / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(fFolder / name, std::ios::binary) << text;
  }
  [[nodiscard]] bool Run(const std::vector<std::string>& command) {
    const auto answer = RunToolForOutput(command);
    if (answer.Status == 0) return true;
    if (fError.empty()) fError = command.front() + " ended with " + std::to_string(answer.Status);
    return false;
  }

  [[nodiscard]] std::string ClientConfiguration() const {
    const std::string kdc = "127.0.0.1:" + std::to_string(fPort);
    return std::string("[libdefaults]\n default_realm = ") + kRealm +
           "\n dns_lookup_kdc = false\n dns_lookup_realm = false\n rdns = false\n"
           " dns_canonicalize_hostname = false\n"
           // TCP only: the KDC's TCP port is the one known to be free.
           " udp_preference_limit = 1\n"
           "[realms]\n " + kRealm + " = {\n  kdc = " + kdc + "\n }\n"
           "[domain_realm]\n localhost = " + kRealm + "\n";
  }
  [[nodiscard]] std::string KdcConfiguration() const {
    const std::string port = std::to_string(fPort);
    const std::string address = "127.0.0.1:" + port;
    return std::string("[kdcdefaults]\n kdc_listen = ") + address + "\n kdc_tcp_listen = " + address +
           "\n[realms]\n " + kRealm + " = {\n  database_name = " + Path("principal") +
           "\n  key_stash_file = " + Path("stash") + "\n  acl_file = " + Path("kadm5.acl") + "\n }\n";
  }

  std::filesystem::path fFolder;
  unsigned fPort = 0;
  pid_t fPid = 0;
  std::string fError;
  std::vector<std::pair<std::string, std::string>> fEnvironment;
  std::vector<std::unique_ptr<TScopedEnvironment>> fScoped;
};

// The client principal of an "Authorization: Negotiate <token>" value as the
// service's keytab accepts it; nothing when the token is refused.
inline std::optional<std::string> AcceptNegotiateToken(const std::string& header) {
  constexpr std::string_view prefix = "Negotiate ";
  if (!header.starts_with(prefix)) return std::nullopt;
  const std::string encoded = header.substr(prefix.size());
  std::vector<unsigned char> token(encoded.size());
  const int decoded = EVP_DecodeBlock(token.data(), reinterpret_cast<const unsigned char*>(encoded.data()),
                                      static_cast<int>(encoded.size()));
  if (decoded < 0) return std::nullopt;
  std::size_t length = static_cast<std::size_t>(decoded);
  // EVP_DecodeBlock counts the padding as bytes.
  for (auto it = encoded.rbegin(); it != encoded.rend() && *it == '='; ++it) --length;
  OM_uint32 minor = 0;
  gss_ctx_id_t context = GSS_C_NO_CONTEXT;
  gss_buffer_desc input{length, token.data()};
  gss_buffer_desc output{0, nullptr};
  gss_name_t client = GSS_C_NO_NAME;
  const OM_uint32 major = gss_accept_sec_context(&minor, &context, GSS_C_NO_CREDENTIAL, &input,
                                                 GSS_C_NO_CHANNEL_BINDINGS, &client, nullptr, &output, nullptr,
                                                 nullptr, nullptr);
  std::optional<std::string> principal;
  if (major == GSS_S_COMPLETE) {
    gss_buffer_desc name{0, nullptr};
    if (gss_display_name(&minor, client, &name, nullptr) == GSS_S_COMPLETE) {
      principal = std::string(static_cast<const char*>(name.value), name.length);
      gss_release_buffer(&minor, &name);
    }
  }
  gss_release_buffer(&minor, &output);
  if (client != GSS_C_NO_NAME) gss_release_name(&minor, &client);
  if (context != GSS_C_NO_CONTEXT) gss_delete_sec_context(&minor, &context, GSS_C_NO_BUFFER);
  return principal;
}

}  // namespace qel::testing
