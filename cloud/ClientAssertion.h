#pragma once
// The signed JWT with which an application proves it holds its certificate
// when it signs in by client credentials: RS256 over header and claims, the
// header naming the certificate by its SHA-1 thumbprint ("x5t").

#include <chrono>
#include <string>
#include <string_view>

#include "core/security/CertificateContext.h"
#include "core/security/OpenSslHandles.h"

namespace qel {

struct TClientCertificate {
  TCertContext Certificate;
  openssl::TPrivateKey Key;
};

// The certificate and key of the PFX file. EOSError 1244 when the file holds
// no private key or the key is no RSA key (the service takes RSA only);
// the PFX reader's errors (missing file, wrong password) pass.
[[nodiscard]] TClientCertificate LoadClientCertificate(std::string_view pfxPath, std::string_view password);

// "<header>.<claims>.<signature>", each Base64URL: issuer and subject the
// client, the audience the token endpoint, valid for ten minutes from now.
[[nodiscard]] std::string CreateClientAssertion(
    const TClientCertificate& certificate, std::string_view clientID, std::string_view audience,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace qel
