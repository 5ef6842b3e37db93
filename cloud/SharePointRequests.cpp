// The road of every SharePoint request: throttling waits and retries, the
// silent re-sign-in after a 401, the parameter alias, the web address and
// form digest, and the loading of the OData answers.
#include <curl/curl.h>

#include <array>
#include <sstream>
#include <random>
#include <regex>

#include "cloud/HTTPStatus.h"
#include "cloud/RESTErrors.h"
#include "cloud/SharePointService.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/logging/WindowsEventLog.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "core/xml/XMLUtils.h"
#include "platform/OsError.h"

namespace qel {

namespace sharepointrequests {

using namespace platform::winerror;

inline constexpr std::uint32_t ERROR_NO_WEB = 267;

// Answers of 400 and 500 that no retry will change.
constexpr std::array<std::string_view, 10> kKnownErrorMarkers{
    "<m:code>-2130575257, Microsoft.SharePoint.SPException</m:code>",
    "<m:code>-2146232832, Microsoft.SharePoint.SPException</m:code>",
    "The length of the URL for this request exceeds the configured maxUrlLength value",
    "HTTP Error 400. The request URL is invalid.",
    "<m:code>-2130247139, Microsoft.SharePoint.SPException</m:code>",
    "<m:code>-2147024860, Microsoft.SharePoint.SPQueryThrottledException</m:code>",
    "<m:code>-2130575245, Microsoft.SharePoint.SPException</m:code>",
    "<m:code>-2113929210, Microsoft.SharePoint.SPException</m:code>",
    "<m:code>-1, Microsoft.SharePoint.Client.InvalidClientQueryException</m:code>",
    "<m:code>-1, Microsoft.Office.Server.Search.REST.SearchServiceException</m:code>"};

constexpr std::string_view kRetryAfterText = "Retry-After value is set to %s seconds.";
constexpr std::uint32_t kDefaultThrottleDelay = 120000;

bool HasKnownErrorMarker(const std::string& text) {
  for (const std::string_view marker : kKnownErrorMarkers)
    if (text.find(marker) != std::string::npos) return true;
  return false;
}

// "Retry-After" as delay seconds or as an HTTP date; none for other text.
std::optional<std::uint64_t> RetryAfterMilliseconds(const std::string& value,
                                                    const std::chrono::system_clock::time_point now) {
  std::string text = Trim(value);
  if (text.empty()) return std::nullopt;
  if (std::all_of(text.begin(), text.end(), [](const char c) { return c >= '0' && c <= '9'; })) {
    if (text.size() > 9) return std::uint64_t{999999999} * 1000;
    return std::stoull(text) * 1000;
  }
  const time_t date = curl_getdate(text.c_str(), nullptr);
  if (date < 0) return std::nullopt;
  const auto wait = std::chrono::system_clock::from_time_t(date) - now;
  if (wait <= std::chrono::system_clock::duration::zero()) return 0;
  return static_cast<std::uint64_t>(std::chrono::ceil<std::chrono::seconds>(wait).count()) * 1000;
}

// The server sent something that is no HTTP answer.
bool IsInvalidServerAnswer(const std::string& message) {
  return message.find("12152") != std::string::npos || message.find("Empty reply from server") != std::string::npos;
}

bool HasForbiddenXMLCharacters(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
  return text.find("&#") != std::string::npos;
}

std::string AddressWithoutCredentials(const TURL& url) { return url.AsUrl({TURLCompareOption::IgnoreCredentials}); }

// Seconds as the shortest decimal text ("120", "0.5").
std::string SecondsText(const std::uint32_t milliseconds) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << milliseconds / 1000.0;
  return text.str();
}

std::string RequestFailureLine(const TSharePointAnswer& answer, const std::string& url) {
  return "A request failed with ResponseCode " + std::to_string(answer.StatusCode) + ". Request was: \"" + url +
         "\". ResponseText: \"" + answer.StatusText + "\" + Result: \"" + answer.Text;
}

}  // namespace sharepointrequests

using namespace sharepointrequests;

TSharePointStorageService::TSharePointStorageService(const TURL& pURL, const TAuthTypes pAuthTypesToTest,
                                                     const std::shared_ptr<IRemoteStorageService>& pParentService)
    : TBaseSharePointStorageService(pURL, pAuthTypesToTest, pParentService) {}

TSharePointAnswer TSharePointStorageService::ExecuteRequest(const std::string& pURL, const bool pPost,
                                                            TSharePointHTTPClient& pClient,
                                                            const TSharePointSource* pBody,
                                                            const TSharePointSink& pSink) {
  static thread_local std::minstd_rand random(std::random_device{}());
  std::uint64_t elapsed = 0;
  std::optional<TSharePointAnswer> answer;
  std::string lastResponse;
  bool retriedEncoding = false;
  // Content that reached the sink cannot be taken back: a broken answer
  // after it is not sent again.
  bool contentArrived = false;
  const TSharePointSink tracking = [&pSink, &contentArrived](const std::string_view data) {
    contentArrived = true;
    pSink(data);
  };
  for (;;) {
    if (fTuning.IsCancelled && fTuning.IsCancelled()) throw EOSError(ERROR_CANCELLED);
    const std::int32_t maxWait = fTuning.MaxThrottleWaitTime();
    const bool mainThread = fTuning.IsMainThread();
    if (const std::uint32_t delay = fThrottleDelay.load(); delay != 0) {
      const bool giveUpOnThrottling =
          maxWait >= 0 && (mainThread || elapsed >= static_cast<std::uint64_t>(maxWait) * 60000);
      const bool giveUpOnErrors = (mainThread && elapsed >= 20000) || elapsed >= 300000;
      if (!answer) {
        if (giveUpOnThrottling) CheckHTTPStatus(429, "Too Many Requests", lastResponse);
      } else if (const bool throttled = answer->StatusCode == 429 || answer->StatusCode == 503;
                 (throttled && giveUpOnThrottling) || (!throttled && giveUpOnErrors)) {
        CheckHTTPStatus(answer->StatusCode, answer->StatusText, lastResponse);
      }
      elapsed += delay;
      fTuning.Sleep(std::chrono::milliseconds(delay));
      if (fTuning.IsCancelled && fTuning.IsCancelled()) throw EOSError(ERROR_CANCELLED);
    }
    try {
      if (pBody != nullptr && pBody->Rewind) pBody->Rewind();
      TSharePointBody body;
      if (pBody != nullptr) body = TSharePointBody{pBody->Size, pBody->Read};
      answer = pClient.Send(pPost ? "POST" : "GET", pURL, pPost && pBody != nullptr ? &body : nullptr,
                            pPost || !pSink ? TSharePointSink() : tracking);
    } catch (const ENetHTTPResponseException&) {
      // An answer whose encoding the client could not read: once more with
      // every encoding the client decodes.
      if (retriedEncoding) throw;
      retriedEncoding = true;
      pClient.SetHeader("Accept-Encoding", "*");
      continue;
    } catch (const ENetHTTPClientException& failure) {
      const std::string message = failure.Message();
      if (!IsInvalidServerAnswer(message) || contentArrived ||
          (maxWait >= 0 && elapsed >= static_cast<std::uint64_t>(maxWait) * 60000)) {
        EOSError error(message.find(" - Request: ") != std::string::npos ? message : message + " - Request: " + pURL,
                       0);
        error.SetInnerException(std::current_exception());
        throw error;
      }
      const std::uint32_t wait = 900 + static_cast<std::uint32_t>(random() % 200);
      elapsed += wait;
      fTuning.Sleep(std::chrono::milliseconds(wait));
      continue;
    }
    const std::int32_t status = answer->StatusCode;
    if (status == 429 || status == 503) {
      std::uint64_t wanted = kDefaultThrottleDelay;
      if (const auto header = answer->Headers.find("retry-after"); header != answer->Headers.end())
        wanted = RetryAfterMilliseconds(header->second, fTuning.Now()).value_or(kDefaultThrottleDelay);
      const auto capped = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, 0xFFFFFFFFULL));
      std::uint32_t current = fThrottleDelay.load();
      while (current < capped && !fThrottleDelay.compare_exchange_weak(current, capped)) {
      }
      std::string retryText(kRetryAfterText);
      retryText.replace(retryText.find("%s"), 2, SecondsText(fThrottleDelay.load()));
      TWindowsEventLog::LogError(std::string(kThrottledText) + " " + retryText, platform::TEventType::Information, 0);
      lastResponse = answer->StatusText;
      continue;
    }
    if (status != 400 && status != 500) {
      fThrottleDelay.store(0);
      return *answer;
    }
    if (HasKnownErrorMarker(answer->Text)) {
      TDebug::DebugLog("Skip without retry for known error: ");
      TDebug::DebugLog(RequestFailureLine(*answer, pURL));
      return *answer;
    }
    TDebug::DebugLog("Retry for error: ");
    TDebug::DebugLog(RequestFailureLine(*answer, pURL));
    std::uint32_t current = fThrottleDelay.load();
    while (current < 1000 && !fThrottleDelay.compare_exchange_weak(current, 1000)) {
    }
    lastResponse = answer->Text;
  }
}

std::string TSharePointStorageService::ApplyParameterAlias(const std::string& pURL) {
  static constexpr std::array<std::string_view, 4> kMarkers{
      "GetFolderByServerRelativePath(decodedurl=", "GetFileByServerRelativePath(decodedurl=",
      "GetFolderByServerRelativeUrl(", "GetFileByServerRelativeUrl("};
  for (const std::string_view marker : kMarkers) {
    const auto at = pURL.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t restStart = at + marker.size();
    if (restStart >= pURL.size() || pURL[restStart] != '\'') return pURL;
    // The quoted path ends at the first single quote that is not doubled.
    std::size_t close = restStart + 1;
    for (;; ++close) {
      if (close >= pURL.size()) return pURL;
      if (pURL[close] != '\'') continue;
      if (close + 1 < pURL.size() && pURL[close + 1] == '\'') {
        ++close;
        continue;
      }
      break;
    }
    const std::string literal = pURL.substr(restStart, close + 1 - restStart);
    const std::string result = pURL.substr(0, restStart) + "@v" + pURL.substr(close + 1);
    return result + (pURL.find('?') != std::string::npos ? "&@v=" : "?@v=") + literal;
  }
  return pURL;
}

std::string TSharePointStorageService::ServerRelativeAccessor(const std::string& pPath, const bool pFolder) {
  std::string accessor = pFolder ? "GetFolderByServerRelative" : "GetFileByServerRelative";
  accessor += pPath.find_first_of("%#") != std::string::npos ? "Path(decodedurl='" : "Url('";
  std::string encoded = TURL::EncodePath(StringReplace(pPath, "'", "''", {TReplaceFlag::rfReplaceAll}), "&+");
  if (encoded.ends_with('/')) encoded.pop_back();
  return accessor + encoded + "')";
}

std::string TSharePointStorageService::LocalXPath(const std::string_view pXPath) {
  static const std::regex prefixed(R"((^|[^\w@:'"-])(default|d|m|georss|gml):([A-Za-z_][\w.\-]*))");
  return std::regex_replace(std::string(pXPath), prefixed, "$1*[local-name()='$3']");
}

TSharePointXMLDocument TSharePointStorageService::LoadXMLDocument(const std::string& pText) {
  // Neither a document type nor entities are read: only the five XML
  // escapes and character references are expanded.
  constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_doctype;
  auto document = std::make_shared<pugi::xml_document>();
  if (HasForbiddenXMLCharacters(pText) || !document->load_buffer(pText.data(), pText.size(), kParseOptions)) {
    const std::string filtered = TXMLUtils::FilterInvalidChars(pText);
    document->reset();
    static_cast<void>(document->load_buffer(filtered.data(), filtered.size(), kParseOptions));
  }
  return document;
}

std::string TSharePointStorageService::SendRequestOnce(const std::string& pURL, const bool pPost) {
  const std::unique_ptr<TSharePointHTTPClient> client = CreateHTTPClient(pURL);
  const TSharePointAnswer answer = ExecuteRequest(ApplyParameterAlias(pURL), pPost, *client, nullptr, {});
  CheckHTTPStatus(answer.StatusCode, answer.StatusText, answer.Text);
  return answer.Text;
}

std::string TSharePointStorageService::SendRequest(const std::string& pURL, const bool pPost) {
  try {
    return SendRequestOnce(pURL, pPost);
  } catch (const EOSError& error) {
    if (error.ErrorCode() != ERROR_NOT_AUTHENTICATED || GetAuthenticationState() != TAuthenticationState::Authenticated)
      throw;
    {
      const std::unique_lock lock(fAuthLock);
      if (GetAuthenticationState() == TAuthenticationState::Authenticated) {
        bool signedIn = false;
        try {
          if (fSharePointAuthentiontype) {
            const TURL methodURL = fSharePointAuthentiontype->GetBaseURL();
            signedIn = fSharePointAuthentiontype->Authenticate(methodURL, GetScope(methodURL), true);
          }
        } catch (const EOSError&) {
          signedIn = false;
        }
        if (!signedIn) SetAuthenticationState(TAuthenticationState::Failed);
      }
    }
    if (GetAuthenticationState() != TAuthenticationState::Authenticated) throw;
  }
  return SendRequestOnce(pURL, pPost);
}

std::unique_ptr<TSharePointHTTPClient> TSharePointStorageService::CreateHTTPClient(const std::string& pURL) {
  CheckAuthenticated();
  std::shared_ptr<IAuthenticationType> method = GetSharePointAuthenticationType();
  std::vector<std::pair<std::string, std::shared_ptr<IAuthenticationType>>> sites;
  {
    const std::lock_guard lock(fSiteAuthenticatorsLock);
    sites.assign(fSiteAuthenticators.begin(), fSiteAuthenticators.end());
  }
  for (const auto& [key, siteMethod] : sites) {
    if (pURL.starts_with(key + "/") || pURL.starts_with(key + "?") || SameTextAscii(pURL, key)) {
      if (!siteMethod) throw EOSError(ERROR_NOT_AUTHENTICATED);
      method = siteMethod;
      break;
    }
  }
  return method->CreateHTTPClient(GetXRequestDigest());
}

void TSharePointStorageService::AuthenticateSite(const TURL& pSiteURL) {
  const std::string key = AddressWithoutCredentials(pSiteURL);
  {
    const std::lock_guard lock(fSiteAuthenticatorsLock);
    if (fSiteAuthenticators.contains(key)) return;
  }
  std::shared_ptr<IAuthenticationType> method;
  if (const auto current = GetSharePointAuthenticationType()) {
    method = current->Clone();
    try {
      if (!method->Authenticate(pSiteURL, pSiteURL.Protocol + "://" + pSiteURL.Host, true)) method.reset();
    } catch (const EOSError&) {
      method.reset();
    } catch (const ENetException&) {
      method.reset();
    } catch (const ERESTException&) {
      method.reset();
    }
  }
  const std::lock_guard lock(fSiteAuthenticatorsLock);
  fSiteAuthenticators.emplace(key, std::move(method));
}

std::string TSharePointStorageService::GetWebFullURL(const TURL& pURL) {
  const std::string key = AddressWithoutCredentials(pURL);
  {
    const std::shared_lock lock(fAuthLock);
    if (!fLastWebFullURLQuery.empty() && key == fLastWebFullURLQuery) return fLastWebFullURLResult;
  }
  const TSharePointXMLDocument document =
      LoadXMLDocument(PostRequest(IncludeTrailingPathDelimiter(key) + "_api/contextinfo"));
  if (!document || !document->document_element()) throw EOSError(ERROR_NO_WEB, key);
  const pugi::xml_node web = document->select_node(LocalXPath("//d:WebFullUrl").c_str()).node();
  if (!web) throw EOSError("Failed to query the WebFullURL for: " + key, 0);
  std::string result = web.text().as_string();
  const pugi::xml_node digest = document->select_node(LocalXPath("//d:FormDigestValue").c_str()).node();
  const std::unique_lock lock(fAuthLock);
  fLastWebFullURLQuery = key;
  fLastWebFullURLResult = result;
  // An answer without a digest keeps the one known.
  if (digest) fXRequestDigest = digest.text().as_string();
  return result;
}

}  // namespace qel
