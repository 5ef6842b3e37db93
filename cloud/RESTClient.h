#pragma once
// The REST clients: one HTTP request at a time over libcurl, with the rule
// that judges the server's TLS certificate chosen by the accept-certificate
// fingerprint:
//   "*"                        every certificate (TInsecureRESTClient)
//   empty, or beginning "~"    the host must be covered and the chain must
//                              validate (TSecureRestClient)
//   anything else              the SHA-1 thumbprint must equal it, in any
//                              letter case (TFingerprintedRESTClient)
// The rule runs inside the TLS handshake (an OpenSSL verify callback), so a
// refused server never receives the request, its headers or a token.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/security/CertificateContext.h"
#include "core/security/CertificateTypes.h"

namespace qel {

struct TRESTRequest {
  std::string Method = "GET";
  // "Name: value" lines.
  std::vector<std::string> Headers;
  // Sent (with ContentType) when present; an empty body is still a body.
  std::optional<std::string> Body;
  std::string ContentType;
  // The answer encodings offered ("gzip"); libcurl decodes the answer.
  std::string AcceptEncoding;
  // Milliseconds; 0 keeps libcurl's default. The read time-out is the
  // longest time the server may stay silent once connected (checked about
  // every second).
  std::int32_t ConnectTimeout = 0;
  std::int32_t ReadTimeout = 0;
  // False: the answer's body is not kept.
  bool ReadAnswer = true;
  // Values masked in every message while the request runs (tokens, keys).
  std::vector<std::string> Secrets;
};

struct TRESTResponse {
  std::int32_t StatusCode = 0;
  std::string StatusText;
  std::string Content;
  // The final answer's header lines, "Name: value" without line ends.
  std::vector<std::string> Headers;

  // The value of the first header of that name (any letter case); empty without.
  [[nodiscard]] std::string Header(std::string_view name) const;
};

// Signs one request in before it is sent (adds its header).
class IRESTAuthenticator {
 public:
  virtual ~IRESTAuthenticator() = default;
  virtual void Authenticate(const std::string& url, TRESTRequest& request) = 0;
};

// What the certificate rule is shown of the server.
struct TServerCertificate {
  TCertContext Leaf;
  // The further certificates the server sent, untrusted.
  std::vector<TCertContext> Chain;
  std::string Host;
};

class TRESTClientWithError {
 public:
  explicit TRESTClientWithError(std::string restURL);
  virtual ~TRESTClientWithError() = default;
  TRESTClientWithError(const TRESTClientWithError&) = delete;
  TRESTClientWithError& operator=(const TRESTClientWithError&) = delete;

  [[nodiscard]] const std::string& BaseURL() const noexcept { return fBaseURL; }
  // Why the last certificate was refused; detail None when none was.
  [[nodiscard]] const TCertValidationExceptionInfo& LastValidationError() const noexcept {
    return fLastValidationError;
  }
  void SetAuthenticator(std::unique_ptr<IRESTAuthenticator> authenticator) {
    fAuthenticator = std::move(authenticator);
  }

  // Runs the request against the base URL. ENetHTTPClientException when the
  // transfer fails (a time-out's message carries "12002"), ENetURIException
  // for an address libcurl cannot use, ENetHTTPResponseException for an
  // answer above MaxAnswerBytes; the authenticator's exceptions pass.
  [[nodiscard]] TRESTResponse Execute(const TRESTRequest& request);

  // Answers are outside input: a larger one is refused, not kept.
  static constexpr std::size_t kMaxAnswerBytes = std::size_t{512} << 20;

  // Called by the TLS layer; public for the callback's sake.
  [[nodiscard]] bool JudgeCertificate(const TServerCertificate& certificate);

 protected:
  // True to accept; a refusal sets fLastValidationError (or leaves it, when
  // the certificate could not be read).
  [[nodiscard]] virtual bool AcceptCertificate(const TServerCertificate& certificate) = 0;

  TCertValidationExceptionInfo fLastValidationError;

 private:
  std::string fBaseURL;
  std::unique_ptr<IRESTAuthenticator> fAuthenticator;
};

class TInsecureRESTClient final : public TRESTClientWithError {
 public:
  using TRESTClientWithError::TRESTClientWithError;

 protected:
  [[nodiscard]] bool AcceptCertificate(const TServerCertificate&) override { return true; }
};

class TFingerprintedRESTClient final : public TRESTClientWithError {
 public:
  TFingerprintedRESTClient(std::string restURL, std::string fingerPrint)
      : TRESTClientWithError(std::move(restURL)), fFingerPrint(std::move(fingerPrint)) {}

 protected:
  [[nodiscard]] bool AcceptCertificate(const TServerCertificate& certificate) override;

 private:
  std::string fFingerPrint;
};

class TSecureRestClient final : public TRESTClientWithError {
 public:
  using TRESTClientWithError::TRESTClientWithError;

 protected:
  [[nodiscard]] bool AcceptCertificate(const TServerCertificate& certificate) override;
};

// The client of the fingerprint's rule for the URL.
[[nodiscard]] std::unique_ptr<TRESTClientWithError> CreateRESTClient(const std::string& restURL,
                                                                     const std::string& acceptCertificateFingerprint);

}  // namespace qel
