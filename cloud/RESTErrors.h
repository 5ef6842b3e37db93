#pragma once
// The failures of REST requests. A transfer that did not complete is an
// ENetHTTPClientException, an address libcurl cannot use an ENetURIException,
// an answer the client refuses to read (too large, broken encoding) an
// ENetHTTPResponseException; the request helpers turn them into
// ERequestError, which carries the server's status and answer when there was
// one. Every message names the address without user name and password.

#include <cstdint>
#include <string>

#include "core/Exceptions.h"

namespace qel {

QEL_EXCEPTION_CLASS(ERESTException, Exception);
QEL_EXCEPTION_CLASS(ENetHTTPClientException, ERESTException);
QEL_EXCEPTION_CLASS(ENetHTTPResponseException, ERESTException);
QEL_EXCEPTION_CLASS(ENetURIException, ENetException);

class ERequestError : public ERESTException {
 public:
  ERequestError(std::int32_t statusCode, std::string statusText, std::string responseContent)
      : ERESTException(statusText), fStatusCode(statusCode), fStatusText(std::move(statusText)),
        fResponseContent(std::move(responseContent)) {}

  [[nodiscard]] std::int32_t StatusCode() const noexcept { return fStatusCode; }
  [[nodiscard]] const std::string& StatusText() const noexcept { return fStatusText; }
  [[nodiscard]] const std::string& ResponseContent() const noexcept { return fResponseContent; }

 private:
  std::int32_t fStatusCode;
  std::string fStatusText;
  std::string fResponseContent;
};

}  // namespace qel
