#pragma once
// Test support for the REST clients: certificates made with the openssl
// command as an administrator makes them (self-signed, signed by a test CA,
// made out to another host), an HTTPS (or plain HTTP) server on 127.0.0.1
// with the routes a test gives it that counts the requests it saw, and the
// environment that keeps every request off the machine's proxies. The
// server library is built with TLS and zlib (its pkg-config flags say so).

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/security/CertificateTesting.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

// The files of one certificate and its key.
struct TTestServerCertificate {
  std::string CertificateFile;
  std::string KeyFile;

  [[nodiscard]] std::string FingerPrint() const { return OpensslFingerPrint(CertificateFile); }
};

inline int RunOpenssl(const std::vector<std::string>& arguments) { return RunToolForOutput(arguments).Status; }

// Certificates in a folder of their own: a self-signed one for localhost and
// 127.0.0.1, a CA, one the CA signed for the same names, and one the CA
// signed for other names only.
class TTestCertificates {
 public:
  TTestCertificates() {
    SelfSigned = MakeSelfSigned("self", "/CN=localhost", "subjectAltName=DNS:localhost,IP:127.0.0.1");
    Authority = MakeSelfSigned("ca", "/CN=Tolvane Test CA",
                               "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign");
    Signed = MakeSigned("signed", "/CN=localhost", "subjectAltName=DNS:localhost,IP:127.0.0.1");
    WrongHost = MakeSigned("wronghost", "/CN=files.example", "subjectAltName=DNS:files.example,DNS:backup.example");
  }

  [[nodiscard]] bool IsReady() const { return std::filesystem::exists(WrongHost.CertificateFile); }

  TTestServerCertificate SelfSigned;
  TTestServerCertificate Authority;
  TTestServerCertificate Signed;
  TTestServerCertificate WrongHost;

 private:
  [[nodiscard]] std::string File(const std::string& name) const { return fFolder / name; }

  [[nodiscard]] TTestServerCertificate MakeSelfSigned(const std::string& name, const std::string& subject,
                                                      const std::string& extensions) const {
    TTestServerCertificate made{File(name + ".pem"), File(name + ".key")};
    std::vector<std::string> command{"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                     "ec_paramgen_curve:P-256", "-nodes", "-subj", subject, "-days", "30",
                                     "-keyout", made.KeyFile, "-out", made.CertificateFile};
    for (const std::string& extension : Lines(extensions)) {
      command.push_back("-addext");
      command.push_back(extension);
    }
    RunOpenssl(command);
    return made;
  }

  [[nodiscard]] TTestServerCertificate MakeSigned(const std::string& name, const std::string& subject,
                                                  const std::string& extensions) const {
    TTestServerCertificate made{File(name + ".pem"), File(name + ".key")};
    const std::string request = File(name + ".csr");
    const std::string extensionFile = File(name + ".ext");
    static_cast<void>(fFolder.WriteFile(name + ".ext", extensions + "\n"));
    RunOpenssl({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
                subject, "-keyout", made.KeyFile, "-out", request});
    RunOpenssl({"openssl", "x509", "-req", "-in", request, "-CA", Authority.CertificateFile, "-CAkey",
                Authority.KeyFile, "-CAcreateserial", "-days", "30", "-extfile", extensionFile, "-out",
                made.CertificateFile});
    return made;
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
      const auto end = text.find('\n', start);
      const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty()) lines.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }

  TTemporaryFolder fFolder;
};

// A suite whose tests share one set of openssl-made certificates, made once
// per suite. SetUp skips a test when the openssl command made none; a
// suite's own SetUp calls it first and returns when the test is skipped.
class TCertificatesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sCertificates = std::make_unique<TTestCertificates>(); }
  static void TearDownTestSuite() { sCertificates.reset(); }
  void SetUp() override {
    if (!sCertificates->IsReady()) GTEST_SKIP() << "the openssl command made no certificates";
  }
  [[nodiscard]] static const TTestCertificates& Certificates() { return *sCertificates; }

 private:
  static inline std::unique_ptr<TTestCertificates> sCertificates;
};

// A server on 127.0.0.1: HTTPS with the certificate, plain HTTP without one.
// Requests() counts the requests that reached a handler.
class TTestRESTServer {
 public:
  using TRoutes = std::function<void(httplib::Server&)>;

  explicit TTestRESTServer(const TRoutes& routes, const TTestServerCertificate* certificate = nullptr) {
    if (certificate)
      fServer = std::make_unique<httplib::SSLServer>(certificate->CertificateFile.c_str(), certificate->KeyFile.c_str());
    else
      fServer = std::make_unique<httplib::Server>();
    fSecure = certificate != nullptr;
    fServer->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++fRequests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    routes(*fServer);
    fPort = fServer->bind_to_any_port("127.0.0.1");
    if (fPort <= 0) throw std::runtime_error("no port on 127.0.0.1 for the test server");
    fThread = std::thread([this] { fServer->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fServer->is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TTestRESTServer() {
    fServer->stop();
    fThread.join();
  }
  TTestRESTServer(const TTestRESTServer&) = delete;
  TTestRESTServer& operator=(const TTestRESTServer&) = delete;

  [[nodiscard]] int Port() const { return fPort; }
  [[nodiscard]] int Requests() const { return fRequests; }
  // The address of the path by the host name or address given.
  [[nodiscard]] std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return std::string(fSecure ? "https" : "http") + "://" + host + ":" + std::to_string(fPort) + path;
  }

 private:
  std::unique_ptr<httplib::Server> fServer;
  bool fSecure = false;
  int fPort = 0;
  std::atomic<int> fRequests{0};
  std::thread fThread;
};

// Requests to 127.0.0.1 and localhost go past any proxy the machine names.
class TNoProxyForLoopback {
 public:
  TNoProxyForLoopback() : fLower("no_proxy", "127.0.0.1,localhost"), fUpper("NO_PROXY", "127.0.0.1,localhost") {}

 private:
  TScopedEnvironment fLower;
  TScopedEnvironment fUpper;
};

}  // namespace qel::testing
