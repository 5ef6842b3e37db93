#pragma once
// The vocabulary of the certificate operations: the stores, what is told
// about a certificate, and why a server certificate was refused.

#include <string>
#include <string_view>

#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/dates/FileTime.h"

namespace qel {

// The machine-wide stores; each is a folder of the program's own (see
// CertificateStore.h), never the system's trust store.
QEL_ENUM(TCertStore, csTrustedRootCertificationAuthorities, csIntermediateCertificationAuthorities, csTrustedPublisher,
         csOwnCertification);

// "Root", "CA", "TrustedPublisher", "MY".
[[nodiscard]] std::string_view CertStoreName(TCertStore store);

struct TBasicCertInfo {
  std::string FingerPrint;  // SHA-1, 40 upper-case hexadecimal digits
  TQelFileTime ExpirationDate;
  std::string Issuer;      // X.500 string, at most 255 characters
  std::string Subject;     // X.500 string, at most 255 characters
  std::string CommonName;  // the subject's CN, or the whole subject without one
  std::string AltNames;    // "; "-joined alternative names, only without a CN

  [[nodiscard]] static TBasicCertInfo Empty() { return {}; }
  friend bool operator==(const TBasicCertInfo&, const TBasicCertInfo&) = default;
};

QEL_ENUM(TCertValidationErrorDetail, None, NotBefore, NotAfter, ChainBroken, WrongHost, WrongFingerPrint, Unknown);

struct TCertValidationExceptionInfo {
  std::string ErrorMessage;
  TCertValidationErrorDetail ErrorDetail = TCertValidationErrorDetail::None;
  std::string FingerPrint;

  // ECertValidationException unless the detail is None.
  void RaiseException() const;
};

class ECertValidationException : public Exception {
 public:
  ECertValidationException(std::string message, TCertValidationErrorDetail detail, std::string fingerPrint)
      : Exception(std::move(message)), fDetail(detail), fFingerPrint(std::move(fingerPrint)) {}

  [[nodiscard]] TCertValidationErrorDetail Detail() const noexcept { return fDetail; }
  [[nodiscard]] const std::string& FingerPrint() const noexcept { return fFingerPrint; }
  [[nodiscard]] TCertValidationExceptionInfo ToExceptionInfo() const { return {Message(), fDetail, fFingerPrint}; }

 private:
  TCertValidationErrorDetail fDetail;
  std::string fFingerPrint;
};

// The user's texts for a refused server certificate.
namespace certtexts {
inline constexpr std::string_view kNotYetValid =
    "The certificate reported from the server is not yet valid. Please wait until the certificate becomes valid, or "
    "change the certificate on the server.";
inline constexpr std::string_view kExpired =
    "The certificate reported from the server has expired. Please renew the certificate on the server.";
inline constexpr std::string_view kChainAccess =
    "Could not access certificate chain. Please validate the certificate manually and ensure access is possible.";
inline constexpr std::string_view kSelfSigned =
    "The server uses a self-signed certificate, which is not trusted on this system. Please install the certificate "
    "on the local system, exchange the certificate on the server with one using a trusted root certificate, or change "
    "the options to accept this certificate by its fingerprint.";
inline constexpr std::string_view kChainOfTrust =
    "The chain of trust of the certificate provided by the server could not be validated. Please ensure that all "
    "required certificates of the certificate chain are installed as trusted in the Windows certificate store.";
// Filled with the host name and the names the certificate covers.
inline constexpr std::string_view kWrongHost =
    "The servername %s is not covered by the certificate used by the server. Please address the server by a name "
    "covered by the certificate (%s), or exchange the certificate on the server with one containing the correct "
    "server name.";
inline constexpr std::string_view kWrongFingerPrint =
    "The configured fingerprint doesn't match the fingerprint of the certificate provided by the server. Please "
    "ensure that the configured fingerprint and server are correct and match each other.";
}  // namespace certtexts

}  // namespace qel
