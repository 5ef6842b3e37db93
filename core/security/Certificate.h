#pragma once
// Certificates: installing them from files, resources and PFX files into the
// program's machine-wide stores (CertificateStore.h), making self-signed
// ones, looking them up, granting a user read access to a private key, and
// checking a server's certificate (its host name and its chain).
//
// Revocation is not checked: no revocation list or OCSP answer is fetched.

#include <openssl/evp.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/security/CertificateContext.h"
#include "core/security/CertificateTypes.h"
#include "core/security/OpenSslHandles.h"

namespace qel {

// What a PFX file holds: its certificates, the one its private key belongs
// to first.
struct TPfxContents {
  std::vector<TCertContext> Certificates;
  openssl::TPrivateKey PrivateKey;  // of Certificates.front(); empty without one
};

// A resource the program was built with that names no certificate.
QEL_EXCEPTION_CLASS(EResNotFound, Exception);

class TCertificate {
 public:
  // The certificates the build ships for trusting the program's own signed
  // components (root, intermediate, publisher), each into its store; one
  // already present is no failure.
  static void InstallDefaultCertificates();
  // A shipped certificate by its resource name; True when it was added.
  // EResNotFound for a name the build does not ship.
  static bool InstallCertFromRessource(std::string_view resourceId, TCertStore store);
  // A DER or Base64 (PEM) certificate file, relative to the current folder;
  // empty when the file is missing, holds no certificate or the certificate
  // is in the store already (logged). The file is deleted afterwards when asked.
  static TBasicCertInfo InstallCertFromFile(std::string_view certificateFileName, TCertStore store,
                                            bool deleteFileAfterInstallation);
  // Every certificate of the PFX file into the store (replacing the same
  // one), its private key beside it; the data of the first.
  static TBasicCertInfo InstallPFXCertificate(std::string_view filePath, TCertStore store, std::string_view password);
  // EInvalidArgumentValue for "pFilePath" when it is no PFX file; EOSError
  // (86) ending with the path for a wrong password; EInvalidOperation else.
  [[nodiscard]] static TPfxContents OpenPFXStoreFromFile(std::string_view filePath, std::string_view password);
  // RSA 2048 with SHA-256, valid from now for the days; "CN=" is put in
  // front of the subject unless it is there. Its key lies beside it.
  static TBasicCertInfo InstallSelfSignedCertificate(std::string_view subject, TCertStore store, int expiresAfterDays);

  // The first certificate with the fingerprint (any letter case) and its data.
  [[nodiscard]] static std::optional<TCertContext> CertFromFingerPrint(std::string_view fingerPrint, TCertStore store,
                                                                       TBasicCertInfo& basicCertInfo);
  // EInvalidOperation when none matches.
  [[nodiscard]] static TBasicCertInfo GetCertInfoByFingerprint(std::string_view fingerPrint, TCertStore store);
  // The subject compared without regard to case, "CN=" put in front first.
  [[nodiscard]] static TBasicCertInfo GetCertInfoBySubject(std::string_view subject, TCertStore store);
  [[nodiscard]] static std::vector<TBasicCertInfo> ListAllCertificatesInStore(TCertStore store);

  // Grants the user read access to the certificate's private key file.
  static void SetPrivateKeyPermissions(std::string_view fingerPrint, std::string_view userName, TCertStore store);

  [[nodiscard]] static std::string GetFingerPrintFromCertContext(const TCertContext& context) {
    return qel::GetFingerPrintFromCertContext(context);
  }
  [[nodiscard]] static std::vector<std::string> GetAltNamesFromCert(const TCertContext& context) {
    return qel::GetAltNamesFromCert(context);
  }
  // Whether the certificate covers the host: an IP address (IPv6 also in
  // brackets) against its IP alternative names, a DNS name against its DNS
  // names (its CN only without any), a wildcard standing for exactly one
  // whole leftmost label.
  [[nodiscard]] static bool MatchesHost(std::string_view host, const TCertContext& context);
  // The validity period, then the chain up to a root of the system's trust
  // store or of the program's Root store, through intermediates of the
  // program's CA store and the untrusted ones given (the server's), for a
  // TLS server. ECertValidationException with the fingerprint when refused.
  static void Validate(const TCertContext& context, std::span<const TCertContext> untrusted = {});
};

// Installs the bytes as one certificate into the store (the quiet path of the
// file and resource installs): empty when they hold none, the store cannot be
// opened or the certificate is there already (logged).
[[nodiscard]] TBasicCertInfo InstallCertificateBytes(std::string_view bytes, TCertStore store);

}  // namespace qel
