#include "enumerators/WebDavClient.h"

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/logging/SecretMask.h"
#include "core/text/TextCompare.h"
#include "enumerators/StorageServiceAuthentication.h"
#include "platform/OsError.h"

namespace qel {

namespace {

constexpr long kWebDavConnectTimeoutSeconds = 20;
// A server that sends less than one byte per second for a minute is taken as hung.
constexpr long kWebDavLowSpeedSeconds = 60;
constexpr long kWebDavMaxRedirects = 5;
constexpr long kHttpMultiStatus = 207;
// A probe that has no answer by then is given up: whoever waits for it (the
// scan's reachability check) has given up as well.
constexpr long kWebDavProbeTimeoutSeconds = 5;

struct TCurlEasyDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct TCurlListDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using TCurlEasyHandle = std::unique_ptr<CURL, TCurlEasyDeleter>;
using TCurlHeaderList = std::unique_ptr<curl_slist, TCurlListDeleter>;

void EnsureCurlInitialised() {
  // curl_global_init is not safe to race with other threads' first use.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK)
    throw EOSError(curl_easy_strerror(initialised), platform::winerror::ERROR_NOT_SUPPORTED);
}

std::size_t AppendWebDavAnswer(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

std::uint32_t WebDavErrorOfCurl(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return platform::winerror::ERROR_BAD_NETPATH;
    case CURLE_COULDNT_CONNECT:
      return platform::winerror::ERROR_CONNECTION_REFUSED;
    case CURLE_OPERATION_TIMEDOUT:
      return platform::winerror::ERROR_SEM_TIMEOUT;
    case CURLE_LOGIN_DENIED:
      return kStorageSignInRejected;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return platform::winerror::ERROR_NETWORK_ACCESS_DENIED;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return platform::winerror::ERROR_NOT_SUPPORTED;
    default:
      return platform::winerror::ERROR_BAD_NET_NAME;
  }
}

[[noreturn]] void RaiseWebDavHttpError(long status, const std::string& url) {
  const std::string statusText = "HTTP " + std::to_string(status) + ".";
  switch (status) {
    case 401:
      throw EOSError("The server rejected the sign-in (" + statusText + ")", kStorageSignInRejected, url);
    case 403:
      throw EOSError(statusText, platform::winerror::ERROR_ACCESS_DENIED, url);
    case 404:
    case 410:
      throw EOSError(platform::winerror::ERROR_PATH_NOT_FOUND, url);
    case 408:
    case 504:
      throw EOSError(statusText, platform::winerror::ERROR_SEM_TIMEOUT, url);
    default:
      if ((status >= 200 && status < 300) || status == 405 || status == 501)
        throw EOSError("The address is no WebDAV folder (" + statusText + ")", platform::winerror::ERROR_NOT_SUPPORTED, url);
      throw EOSError(statusText, platform::winerror::ERROR_BAD_NET_NAME, url);
  }
}

template <class T>
void SetWebDavOption(CURL* handle, CURLoption option, T value) {
  if (const CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK)
    throw EOSError(curl_easy_strerror(code), platform::winerror::ERROR_NOT_SUPPORTED);
}

}  // namespace

TWebDavClient::TWebDavClient(TURL folder) : fFolder(std::move(folder)) {
  if (!SameTextAscii(fFolder.Protocol, "http") && !SameTextAscii(fFolder.Protocol, "https"))
    throw EInvalidArgumentValue("A WebDAV folder needs an http or https address: " + FolderUrl());
  // Error texts carry the URL without credentials; the password is masked
  // wherever else it may turn up.
  if (!fFolder.Password.empty()) RegisterSecret(fFolder.Password);
}

TWebDavClient TWebDavClient::ForChild(std::string_view name) const {
  TURL child = fFolder;
  if (!child.Path.ends_with('/')) child.Path += '/';
  child.Path += name;
  child.Path += '/';
  return TWebDavClient(std::move(child));
}

std::string TWebDavClient::FolderUrl() const {
  TURL folder = fFolder;
  if (!folder.Path.ends_with('/')) folder.Path += '/';
  return folder.AsUrl({TURLCompareOption::IgnoreCredentials});
}

std::string TWebDavClient::RequestUrl() const { return fFolder.AsUrl({TURLCompareOption::IgnoreCredentials}); }

TWebDavListing TWebDavClient::ListFolder() const {
  TWebDavListing listing = Propfind("Depth: 1", 0);
  if (listing.RequestedIsFolder == false) throw EOSError(platform::winerror::ERROR_PATH_NOT_FOUND, RequestUrl());
  return listing;
}

TWebDavResourceKind TWebDavClient::Probe() const {
  try {
    const TWebDavListing answer = Propfind("Depth: 0", kWebDavProbeTimeoutSeconds);
    return answer.RequestedIsFolder == false ? TWebDavResourceKind::File : TWebDavResourceKind::Folder;
  } catch (const EOSError& error) {
    if (error.ErrorCode() == platform::winerror::ERROR_PATH_NOT_FOUND) return TWebDavResourceKind::Missing;
    throw;
  }
}

TWebDavListing TWebDavClient::Propfind(const char* depthHeader, const long timeoutSeconds) const {
  EnsureCurlInitialised();
  // The folder as it was given: a server may refuse a file's path that ends
  // with "/", and one that wants the "/" redirects there.
  const std::string url = RequestUrl();
  const TCurlEasyHandle handle(curl_easy_init());
  if (!handle) throw EOSError(platform::winerror::ERROR_NOT_ENOUGH_MEMORY, url);
  CURL* const curl = handle.get();

  TCurlHeaderList headers;
  for (const char* header : {depthHeader, "Content-Type: application/xml; charset=utf-8"}) {
    curl_slist* const extended = curl_slist_append(headers.get(), header);
    if (extended == nullptr) throw EOSError(platform::winerror::ERROR_NOT_ENOUGH_MEMORY, url);
    if (!headers) headers.reset(extended);  // appending keeps the list's head
  }
  const std::string_view body = WebDavListingRequestBody();
  std::string answer;
  char errorText[CURL_ERROR_SIZE] = {};

  SetWebDavOption(curl, CURLOPT_URL, url.c_str());
  SetWebDavOption(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  SetWebDavOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  SetWebDavOption(curl, CURLOPT_CUSTOMREQUEST, "PROPFIND");
  SetWebDavOption(curl, CURLOPT_POSTFIELDS, body.data());
  SetWebDavOption(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  SetWebDavOption(curl, CURLOPT_HTTPHEADER, headers.get());
  SetWebDavOption(curl, CURLOPT_WRITEFUNCTION, &AppendWebDavAnswer);
  SetWebDavOption(curl, CURLOPT_WRITEDATA, static_cast<void*>(&answer));
  SetWebDavOption(curl, CURLOPT_ERRORBUFFER, errorText);
  SetWebDavOption(curl, CURLOPT_NOSIGNAL, 1L);
  SetWebDavOption(curl, CURLOPT_FOLLOWLOCATION, 1L);
  SetWebDavOption(curl, CURLOPT_MAXREDIRS, kWebDavMaxRedirects);
  // A redirected PROPFIND stays a PROPFIND with its body.
  SetWebDavOption(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  SetWebDavOption(curl, CURLOPT_CONNECTTIMEOUT, kWebDavConnectTimeoutSeconds);
  SetWebDavOption(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  SetWebDavOption(curl, CURLOPT_LOW_SPEED_TIME, kWebDavLowSpeedSeconds);
  SetWebDavOption(curl, CURLOPT_ACCEPT_ENCODING, "");
  if (timeoutSeconds > 0) SetWebDavOption(curl, CURLOPT_TIMEOUT, timeoutSeconds);
  if (!fFolder.Username.empty() || !fFolder.Password.empty()) {
    SetWebDavOption(curl, CURLOPT_USERNAME, fFolder.Username.c_str());
    SetWebDavOption(curl, CURLOPT_PASSWORD, fFolder.Password.c_str());
    SetWebDavOption(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
  }

  TDebug::DebugLog("WebDAV PROPFIND (" + std::string(depthHeader) + ") " + url);
  if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) {
    const std::string reason = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
    throw EOSError(TURL::StripCredentials(reason), WebDavErrorOfCurl(code), url);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != kHttpMultiStatus) RaiseWebDavHttpError(status, url);

  // After a redirect the hrefs are relative to where the request ended.
  char* effectiveUrl = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
  const std::string answeredUrl = effectiveUrl != nullptr ? std::string(effectiveUrl) : url;
  TWebDavListing listing;
  try {
    listing = ParseWebDavMultiStatus(answer, answeredUrl);
  } catch (const EOSError& error) {
    throw EOSError(error.Message(), error.ErrorCode(), url);
  }
  return listing;
}

}  // namespace qel
