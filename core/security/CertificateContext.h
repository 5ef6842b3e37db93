#pragma once
// One X.509 certificate as a value, and what the program reads from it:
// fingerprint, names, alternative names, the basic data of a store listing.

#include <openssl/x509.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/security/CertificateTypes.h"
#include "core/security/OpenSslHandles.h"

namespace qel {

// Copies share the one parsed certificate, which nothing changes after parsing.
class TCertContext {
 public:
  TCertContext() = default;
  explicit TCertContext(openssl::TX509 certificate);

  [[nodiscard]] X509* Get() const noexcept { return fCertificate.get(); }
  [[nodiscard]] explicit operator bool() const noexcept { return fCertificate != nullptr; }

  // DER bytes, or Base64 text with or without PEM header lines; nothing for
  // anything else.
  [[nodiscard]] static std::optional<TCertContext> FromBytes(std::string_view bytes);

  [[nodiscard]] std::string ToPem() const;

 private:
  std::shared_ptr<X509> fCertificate;
};

// 40 upper-case hexadecimal digits of the SHA-1 thumbprint; EInvalidOperation
// "Failed to obtain certificate fingerprint" without one.
[[nodiscard]] std::string GetFingerPrintFromCertContext(const TCertContext& context);

// Fingerprints compare without regard to (ASCII) case.
[[nodiscard]] bool SameFingerPrint(std::string_view a, std::string_view b) noexcept;

// The name as an X.500 string: "CN=x, O=y" in the order of the encoding; a
// value with a separator, quote or outer blank in double quotes (inner ones
// doubled). At most 255 characters.
[[nodiscard]] std::string CertNameToString(const X509_NAME* name);

// The X.500 string read back into a name: "KEY=value" items separated by
// commas, a value in double quotes may hold any of them; nothing when an item
// has no key or a key OpenSSL does not know.
[[nodiscard]] std::optional<openssl::TX509Name> X500StringToName(std::string_view text);

// The subject alternative names: DNS names as they are, IPv4 addresses
// dotted, IPv6 addresses as 32 upper-case hexadecimal digits; other kinds
// are left out. Empty without the extension or when it cannot be decoded.
[[nodiscard]] std::vector<std::string> GetAltNamesFromCert(const TCertContext& context);

// Fingerprint, names, common name (or alternative names) and expiry.
[[nodiscard]] TBasicCertInfo BasicCertInfo(const TCertContext& context);

// The CN value of an X.500 string: the first comma-separated item (double
// quotes quoting) that starts with "CN=", unquoted; nothing without one.
[[nodiscard]] std::optional<std::string> CommonNameOfSubject(std::string_view subject);

}  // namespace qel
