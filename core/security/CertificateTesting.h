#pragma once
// For the certificate tests: certificates made on the spot (OpenSSL's API
// for dates and names the openssl command cannot give, the command for the
// files a user would make), the command's own answers as the oracle, and a
// store root of its own.

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/security/CertificateContext.h"
#include "core/security/OpenSslHandles.h"
#include "platform/RegistryTesting.h"

namespace qel::testing {

struct TTestCertificateRequest {
  std::string Subject = "CN=leaf.example";  // X.500 string
  long NotBeforeDays = -1;                  // from now
  long NotAfterDays = 30;
  bool IsAuthority = false;
  std::string AltNames;  // "DNS:a.example,IP:10.0.0.1" as openssl writes them
};

struct TTestCertificate {
  TCertContext Certificate;
  openssl::TPrivateKey Key;

  [[nodiscard]] std::string Pem() const { return Certificate.ToPem(); }
};

inline openssl::TPrivateKey NewTestKey() {
  // EC keys are made in an instant, RSA ones are not.
  return openssl::TPrivateKey(EVP_EC_gen("P-256"));
}

inline void AddTestExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (extension == nullptr) return;
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// Signed by the issuer, or by itself without one.
inline TTestCertificate MakeTestCertificate(const TTestCertificateRequest& request,
                                            const TTestCertificate* issuer = nullptr) {
  TTestCertificate made{{}, NewTestKey()};
  openssl::TX509 certificate(X509_new());
  X509_set_version(certificate.get(), 2);
  static long serial = 1000;
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), ++serial);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), request.NotBeforeDays * 86400);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), request.NotAfterDays * 86400);
  const auto name = X500StringToName(request.Subject);
  X509_set_subject_name(certificate.get(), name->get());
  X509* signer = issuer ? issuer->Certificate.Get() : certificate.get();
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
  X509_set_pubkey(certificate.get(), made.Key.get());
  if (request.IsAuthority) {
    AddTestExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddTestExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  if (!request.AltNames.empty()) AddTestExtension(certificate.get(), signer, NID_subject_alt_name, request.AltNames);
  X509_sign(certificate.get(), issuer ? issuer->Key.get() : made.Key.get(), EVP_sha256());
  made.Certificate = TCertContext(std::move(certificate));
  return made;
}

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command's standard output and its exit status (standard error dropped).
struct TToolAnswer {
  int Status = -1;
  std::string Output;
};

inline TToolAnswer RunToolForOutput(const std::vector<std::string>& arguments) {
  std::string command;
  for (const auto& argument : arguments) command += ShellQuoted(argument) + " ";
  command += "2>/dev/null";
  TToolAnswer answer;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return answer;
  char buffer[512];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) answer.Output.append(buffer, read);
  const int status = ::pclose(pipe);
  answer.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return answer;
}

// "SHA1 Fingerprint=AB:CD:..." of `openssl x509 -fingerprint -sha1`, without colons.
inline std::string OpensslFingerPrint(const std::string& certificateFile, const std::string& form = "PEM") {
  const auto answer =
      RunToolForOutput({"openssl", "x509", "-inform", form, "-in", certificateFile, "-noout", "-fingerprint", "-sha1"});
  std::string digits;
  const auto equals = answer.Output.find('=');
  if (equals == std::string::npos) return digits;
  for (const char c : answer.Output.substr(equals + 1))
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  return digits;
}

}  // namespace qel::testing
