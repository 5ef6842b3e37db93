/*
 * Loads a certificate with its RSA key from a PFX file and turns the pair into a signed JWT.
 * LoadClientCertificate refuses a missing key or another key type up front, so
 * CreateClientAssertion signs without checking the type again. The latter hashes the certificate
 * for the header, encodes header and claims, and signs exactly the text it returns. Refusals
 * raised here go through RaiseRefused and carry error 1244.
 */
#include "cloud/ClientAssertion.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

#include "cloud/OAuthCore.h"
#include "core/Exceptions.h"
#include "core/security/Certificate.h"
#include "platform/OsError.h"

namespace qel {

namespace {

[[noreturn]] void RaiseRefused(const std::string& message) {
  throw EOSError(message, platform::winerror::ERROR_NOT_AUTHENTICATED);
}

std::string CertificateThumbprint(const TCertContext& certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (X509_digest(certificate.Get(), EVP_sha1(), digest, &length) != 1)
    RaiseRefused("The certificate's thumbprint could not be computed.");
  // The digest is binary and may hold zero bytes, so the string is built with its explicit length:
  // 20 bytes for SHA-1.
  return {reinterpret_cast<const char*>(digest), length};
}

std::string SignRS256(EVP_PKEY* key, std::string_view data) {
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::size_t length = 0;
  // With a null buffer EVP_DigestSign only reports how much room a signature needs; the second
  // call below signs.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
      EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) != 1)
    RaiseRefused("The sign-in assertion could not be signed with the certificate's key.");
  std::string signature(length, '\0');
  if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
    RaiseRefused("The sign-in assertion could not be signed with the certificate's key.");
  // The first length is an upper bound and the second call stores the real one, so surplus zero
  // bytes must go before encoding.
  signature.resize(length);
  return signature;
}

}  // namespace

TClientCertificate LoadClientCertificate(std::string_view pfxPath, std::string_view password) {
  TPfxContents contents = TCertificate::OpenPFXStoreFromFile(pfxPath, password);
  if (!contents.PrivateKey || contents.Certificates.empty())
    RaiseRefused("The certificate file holds no private key: " + std::string(pfxPath));
  if (EVP_PKEY_base_id(contents.PrivateKey.get()) != EVP_PKEY_RSA)
    RaiseRefused("The certificate's key is no RSA key; Azure AD accepts RSA keys only: " + std::string(pfxPath));
  return {contents.Certificates.front(), std::move(contents.PrivateKey)};
}

std::string CreateClientAssertion(const TClientCertificate& certificate, std::string_view clientID,
                                  std::string_view audience, const std::chrono::system_clock::time_point now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const nlohmann::json header = {
      {"alg", "RS256"}, {"typ", "JWT"}, {"x5t", Base64URLEncode(CertificateThumbprint(certificate.Certificate))}};
  // The random "jti" keeps two assertions made within the same second distinct. Times are whole
  // seconds since the epoch: 1700000000 in "nbf" and "iat" gives 1700000600 in "exp".
  const nlohmann::json claims = {
      {"aud", audience}, {"iss", clientID}, {"sub", clientID},         {"jti", RandomURLSafeText(32)},
      {"nbf", seconds},  {"iat", seconds},  {"exp", seconds + 10 * 60}};
  // The signature covers the encoded parts including the dot, so this one string must be both
  // signed and sent; dumping or encoding again could yield other bytes.
  const std::string signingInput = Base64URLEncode(header.dump()) + "." + Base64URLEncode(claims.dump());
  return signingInput + "." + Base64URLEncode(SignRS256(certificate.Key.get(), signingInput));
}

}  // namespace qel
