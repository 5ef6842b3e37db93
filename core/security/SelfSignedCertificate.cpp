// Self-signed certificates: an RSA key and a certificate signed with it.

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <array>

#include "core/Exceptions.h"
#include "core/security/Certificate.h"
#include "core/security/CertificateStore.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

constexpr int kKeyBits = 2048;
constexpr long kSecondsPerDay = 24L * 60 * 60;

std::string LastOpenSslError() {
  std::array<char, 256> buffer{};
  ERR_error_string_n(ERR_peek_last_error(), buffer.data(), buffer.size());
  ERR_clear_error();
  return buffer.data();
}

[[noreturn]] void RaiseCreationFailed() {
  throw EInvalidOperation("Certificate creation failed. " + LastOpenSslError());
}

openssl::TPrivateKey NewRsaKey() {
  const openssl::TKeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
  EVP_PKEY* key = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), kKeyBits) != 1 || EVP_PKEY_keygen(context.get(), &key) != 1)
    RaiseCreationFailed();
  return openssl::TPrivateKey(key);
}

// A random positive serial of 16 bytes, as certificate authorities give.
bool SetRandomSerial(X509* certificate) {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return false;
  bytes[0] &= 0x7F;
  bytes[0] |= 0x01;
  const std::unique_ptr<BIGNUM, openssl::TFreeWith<BIGNUM, BN_free>> number(
      BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
  return number && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate)) != nullptr;
}

openssl::TX509 SignedCertificate(X509_NAME* name, EVP_PKEY* key, int expiresAfterDays) {
  openssl::TX509 certificate(X509_new());
  const bool made = certificate && X509_set_version(certificate.get(), 2) == 1 && SetRandomSerial(certificate.get()) &&
                    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0) != nullptr &&
                    X509_gmtime_adj(X509_getm_notAfter(certificate.get()),
                                    static_cast<long>(expiresAfterDays) * kSecondsPerDay) != nullptr &&
                    X509_set_subject_name(certificate.get(), name) == 1 &&
                    X509_set_issuer_name(certificate.get(), name) == 1 &&
                    X509_set_pubkey(certificate.get(), key) == 1 && X509_sign(certificate.get(), key, EVP_sha256()) > 0;
  if (!made) RaiseCreationFailed();
  return certificate;
}

}  // namespace

TBasicCertInfo TCertificate::InstallSelfSignedCertificate(std::string_view subject, TCertStore store,
                                                          int expiresAfterDays) {
  const std::string fullSubject = EnsurePrefix(subject, "CN=");
  const TCertificateStoreFolder folder = OpenStoreForChanges(store);
  const auto name = X500StringToName(fullSubject);
  if (!name || fullSubject.empty())
    throw EInvalidArgumentValue("pSubject", subject, "Failed to convert string to X.500 string. ");
  const openssl::TPrivateKey key = NewRsaKey();
  const TCertContext certificate(SignedCertificate(name->get(), key.get(), expiresAfterDays));
  if (const std::uint32_t error = folder.Add(certificate, key.get(), false); error != 0)
    throw EInvalidOperation("Certificate could not be added to the given store. " + SysErrorMessage(error));
  return BasicCertInfo(certificate);
}

}  // namespace qel
