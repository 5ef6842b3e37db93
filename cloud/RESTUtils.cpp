#include "cloud/RESTUtils.h"

#include "cloud/JSONAnswer.h"
#include "cloud/NegotiateAuthenticator.h"
#include "cloud/RESTClient.h"
#include "cloud/RESTErrors.h"
#include "core/logging/Debug.h"
#include "core/net/InternetErrors.h"
#include "core/text/Placeholders.h"
#include "model/ShellCommand.h"

namespace qel {

namespace {

constexpr std::int32_t kStatusOK = 200;

std::unique_ptr<TRESTClientWithError> ClientFor(const std::string& restURL, const std::string& fingerprint,
                                                const bool useAuthentication) {
  auto client = CreateRESTClient(restURL, fingerprint);
  if (useAuthentication) client->SetAuthenticator(std::make_unique<TNegotiateAuthenticator>());
  return client;
}

TRESTRequest RequestWithTimeouts(std::string method, const std::int32_t connectTimeout,
                                 const std::int32_t readTimeout) {
  TRESTRequest request;
  request.Method = std::move(method);
  request.ConnectTimeout = connectTimeout;
  request.ReadTimeout = readTimeout;
  return request;
}

// A refused certificate as ECertValidationException; any other failed
// transfer as ERequestError around it, its answer text followed by
// contentSuffix.
TRESTResponse ExecuteTranslated(TRESTClientWithError& client, const TRESTRequest& request,
                                const std::string& contentSuffix) {
  try {
    return client.Execute(request);
  } catch (const ERESTException& failure) {
    if (client.LastValidationError().ErrorDetail != TCertValidationErrorDetail::None)
      client.LastValidationError().RaiseException();
    ERequestError error(0, failure.Message(), contentSuffix);
    error.SetInnerException(std::current_exception());
    throw error;
  }
}

}  // namespace

std::string TQelRESTUtils::GetDataFromREST(const std::string& restURL, const std::int32_t connectTimeout,
                                           const std::int32_t readTimeout,
                                           const std::string& acceptCertificateFingerprint,
                                           const bool useAuthentication) {
  const auto client = ClientFor(restURL, acceptCertificateFingerprint, useAuthentication);
  const TRESTRequest request = RequestWithTimeouts("GET", connectTimeout, readTimeout);
  const std::string address = AddressForMessages(restURL);
  TRESTResponse response = ExecuteTranslated(*client, request, " " + address);
  if (response.StatusCode != kStatusOK)
    throw ERequestError(response.StatusCode, response.StatusText, std::move(response.Content));
  return std::move(response.Content);
}

std::optional<nlohmann::json> TQelRESTUtils::GetJSONFromREST(const std::string& restURL,
                                                             const std::int32_t connectTimeout,
                                                             const std::int32_t readTimeout,
                                                             const std::string& acceptCertificateFingerprint) {
  auto parsed =
      ParseJSONAnswer(GetDataFromREST(restURL, connectTimeout, readTimeout, acceptCertificateFingerprint, false));
  if (parsed && !parsed->is_object()) throw EInvalidCast("The answer of " + AddressForMessages(restURL) + " is no JSON object");
  return parsed;
}

std::string TQelRESTUtils::PostJSONToREST(const std::string& restURL, const std::string& json,
                                          const std::int32_t connectTimeout, const std::int32_t readTimeout,
                                          const bool useAuthentication,
                                          const std::string& acceptCertificateFingerprint,
                                          const std::string& compressionMethod) {
  TDebug::DebugLog("TQelRESTUtils.PostJSONToREST start...");
  const auto client = ClientFor(restURL, acceptCertificateFingerprint, useAuthentication);
  TRESTRequest request = RequestWithTimeouts("POST", connectTimeout, readTimeout);
  request.AcceptEncoding = compressionMethod;
  request.Body = json;
  request.ContentType = "application/json";
  TDebug::DebugLog("TQelRESTUtils.PostJSONToREST: lRestRequest.Execute start...");
  TRESTResponse response = ExecuteTranslated(*client, request, {});
  TDebug::DebugLog("TQelRESTUtils.PostJSONToREST: lRestRequest.Execute end.");
  if (response.StatusCode != kStatusOK)
    // The server's answer says what went wrong; the request's body is the
    // caller's own and may be large.
    throw ERESTException(FormatPlaceholders("Error in RestRequest: {0}. StatusCode = {1}. Request body = {2}",
                                            {response.StatusText, std::to_string(response.StatusCode),
                                             response.Content}));
  TDebug::DebugLog("TQelRESTUtils.PostJSONToREST: lRESTResponse.Content start...");
  std::string content = std::move(response.Content);
  TDebug::DebugLog("TQelRESTUtils.PostJSONToREST: lRESTResponse.Content end.");
  return content;
}

std::string TQelRESTUtils::PostJSONToREST(const std::string& restURL, const nlohmann::json& json,
                                          const std::int32_t connectTimeout, const std::int32_t readTimeout,
                                          const bool useAuthentication,
                                          const std::string& acceptCertificateFingerprint,
                                          const std::string& compressionMethod) {
  return PostJSONToREST(restURL, json.dump(), connectTimeout, readTimeout, useAuthentication,
                        acceptCertificateFingerprint, compressionMethod);
}

std::string TQelRESTUtils::DeleteFromREST(const std::string& restURL, const std::string& acceptCertificateFingerprint) {
  const auto client = CreateRESTClient(restURL, acceptCertificateFingerprint);
  TRESTRequest request = RequestWithTimeouts("DELETE", 0, 0);
  request.Body = std::string();
  request.ContentType = "application/json";
  return client->Execute(request).Content;
}

void TQelRESTUtils::PATCHFireAndForgetToREST(const std::string& restURL, const std::string& body,
                                             const std::string& acceptCertificateFingerprint) {
  const auto client = CreateRESTClient(restURL, acceptCertificateFingerprint);
  TRESTRequest request = RequestWithTimeouts("PATCH", 5000, 1000);
  if (!body.empty()) {
    request.Body = body;
    request.ContentType = "application/json";
  }
  request.ReadAnswer = false;
  static_cast<void>(client->Execute(request));
}

}  // namespace qel
