#include "core/net/InternetErrors.h"

#include "core/Exceptions.h"
#include "core/paths/URL.h"
#include "platform/OsError.h"

namespace qel {

using namespace interneterror;

std::uint32_t InternetErrorOfCurl(const CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_OUT_OF_MEMORY:
      return platform::winerror::ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_ABORTED_BY_CALLBACK:
      return platform::winerror::ERROR_CANCELLED;
    default:
      // Lost, reset or truncated connections and whatever else breaks a
      // transfer on the way.
      return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

std::uint32_t InternetErrorOfHttpStatus(const long status) {
  switch (status) {
    case 404:
    case 410:
      return platform::winerror::ERROR_FILE_NOT_FOUND;
    case 401:
    case 403:
    case 407:
      return platform::winerror::ERROR_ACCESS_DENIED;
    default:
      return platform::winerror::ERROR_INVALID_FUNCTION;
  }
}

std::string AddressForMessages(const std::string_view address) { return TURL::StripCredentials(address); }

void RaiseTransferError(const CURLcode code, const std::string_view reason, const std::string_view address) {
  // libcurl's texts may quote what it was given; user information goes in any case.
  throw EOSError(TURL::StripCredentials(reason) + " - Request: " + AddressForMessages(address),
                 InternetErrorOfCurl(code));
}

void RaiseHttpStatusError(const long status, const std::string_view address) {
  throw EOSError("HTTP status " + std::to_string(status) + " - Request: " + AddressForMessages(address),
                 InternetErrorOfHttpStatus(status));
}

}  // namespace qel
