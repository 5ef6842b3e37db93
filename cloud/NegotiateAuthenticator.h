#pragma once
// Negotiate sign-in of REST requests as the user's Kerberos identity: before
// each request a fresh first-leg SPNEGO token for "HTTP@<host>" is made
// through GSS-API and sent as "Authorization: Negotiate <Base64>". Only the
// first leg is sent; a challenge in the answer is not answered.
//
// A user without Kerberos credentials (no ticket cache, or an expired
// ticket) sends no header at all, and the server's answer decides.

#include <cstdint>
#include <optional>
#include <string>

#include "cloud/RESTClient.h"
#include "cloud/RESTErrors.h"

namespace qel {

class ENegotiateAuthenticatorException : public ERESTException {
 public:
  ENegotiateAuthenticatorException(std::string message, std::uint32_t status)
      : ERESTException(std::move(message)), fStatus(status) {}

  // The GSS-API major status that failed.
  [[nodiscard]] std::uint32_t Status() const noexcept { return fStatus; }

 private:
  std::uint32_t fStatus;
};

class TNegotiateAuthenticator final : public IRESTAuthenticator {
 public:
  void Authenticate(const std::string& url, TRESTRequest& request) override;

  // The Base64 token for the host, one line; nothing without credentials.
  // ENegotiateAuthenticatorException when GSS-API fails otherwise.
  [[nodiscard]] static std::optional<std::string> FirstLegToken(const std::string& host);
};

}  // namespace qel
