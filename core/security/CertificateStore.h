#pragma once
// The program's machine-wide certificate stores. Each store is a folder below
// platform::MachineCertificatesFolder() named after it ("Root", "CA",
// "TrustedPublisher", "MY"), holding one "<FINGERPRINT>.pem" per certificate
// and, for a certificate that came with one, its private key beside it as
// "<FINGERPRINT>.key" readable by the owner only. The system's own trust
// store is never written; validation reads these folders beside it.

#include <openssl/evp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/security/CertificateContext.h"
#include "core/security/CertificateTypes.h"

namespace qel {

class TCertificateStoreFolder {
 public:
  // A store to read: a folder that does not exist yet is an empty store.
  [[nodiscard]] static TCertificateStoreFolder OpenForReading(TCertStore store);
  // A store to add to, its folders made when missing; 0 or the error number
  // of the folder that could not be made.
  [[nodiscard]] static std::uint32_t OpenForWriting(TCertStore store, std::optional<TCertificateStoreFolder>& folder);

  [[nodiscard]] const std::string& Path() const noexcept { return fPath; }

  // The certificates in store order (by fingerprint). A file that is no
  // certificate is passed over; EOSError when the folder cannot be read.
  [[nodiscard]] std::vector<TCertContext> Certificates() const;

  // Adds the certificate (and its private key, when given); 0 or the error
  // number. Without replaceExisting a certificate already in the store gives
  // ERROR_ALREADY_EXISTS and nothing changes. Files appear whole or not at all.
  [[nodiscard]] std::uint32_t Add(const TCertContext& certificate, EVP_PKEY* privateKey, bool replaceExisting) const;

  // Where the private key of the certificate with this fingerprint lies.
  [[nodiscard]] std::string KeyPath(std::string_view fingerPrint) const;

 private:
  explicit TCertificateStoreFolder(std::string path) : fPath(std::move(path)) {}

  std::string fPath;
};

// The store opened for writing, or EInvalidOperation "Failed to open the
// local cert store. ..." with the system's text.
[[nodiscard]] TCertificateStoreFolder OpenStoreForChanges(TCertStore store);

// The whole file; 0 or the error number, ERROR_INVALID_DATA for a file of
// more than maxBytes (certificate files are small; nothing reads a huge one).
[[nodiscard]] std::uint32_t ReadBoundedFile(std::string_view path, std::size_t maxBytes, std::string& data);

}  // namespace qel
