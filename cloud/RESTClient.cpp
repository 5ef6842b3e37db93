#include "cloud/RESTClient.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <chrono>

#include "cloud/RESTErrors.h"
#include "core/logging/SecretMask.h"
#include "core/net/CurlEasy.h"
#include "core/net/InternetErrors.h"
#include "core/security/Certificate.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {

// What the handshake's callback needs: the client to ask and the host the
// certificate must cover.
struct TTlsJudge {
  TRESTClientWithError* Client;
  std::string Host;
};

TCertContext SharedCertificate(X509* certificate) {
  X509_up_ref(certificate);
  return TCertContext(openssl::TX509(certificate));
}

// OpenSSL's whole-chain callback in place of its own verification: our rule
// alone decides, and a refusal ends the handshake before anything is sent.
int VerifyServerChain(X509_STORE_CTX* store, void* argument) {
  const auto* judge = static_cast<const TTlsJudge*>(argument);
  TServerCertificate certificate;
  certificate.Host = judge->Host;
  X509* const leaf = X509_STORE_CTX_get0_cert(store);
  if (leaf != nullptr) certificate.Leaf = SharedCertificate(leaf);
  if (STACK_OF(X509)* const untrusted = X509_STORE_CTX_get0_untrusted(store))
    for (int i = 0; i < sk_X509_num(untrusted); ++i)
      if (X509* const next = sk_X509_value(untrusted, i); next != leaf)
        certificate.Chain.push_back(SharedCertificate(next));
  bool accepted = false;
  try {
    accepted = judge->Client->JudgeCertificate(certificate);
  } catch (...) {
    // Whatever the rule could not decide is refused.
    accepted = false;
  }
  X509_STORE_CTX_set_error(store, accepted ? X509_V_OK : X509_V_ERR_APPLICATION_VERIFICATION);
  return accepted ? 1 : 0;
}

CURLcode SetUpTlsContext(CURL*, void* sslContext, void* argument) {
  auto* const context = static_cast<SSL_CTX*>(sslContext);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(context, VerifyServerChain, argument);
  return CURLE_OK;
}

// The host as libcurl will connect to it, IPv6 in brackets.
std::string HostOfAddress(const std::string& address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return {};
  char* host = nullptr;
  if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr) return {};
  std::string text(host);
  curl_free(host);
  return text;
}

class TScopedSecrets {
 public:
  explicit TScopedSecrets(const std::vector<std::string>& secrets) : fSecrets(secrets) {
    for (const std::string& secret : fSecrets) RegisterSecret(secret);
  }
  ~TScopedSecrets() {
    for (const std::string& secret : fSecrets) UnregisterSecret(secret);
  }
  TScopedSecrets(const TScopedSecrets&) = delete;
  TScopedSecrets& operator=(const TScopedSecrets&) = delete;

 private:
  const std::vector<std::string>& fSecrets;
};

struct TAnswerSink {
  TRESTResponse* Response;
  bool Keep;
  bool TooLarge = false;
};

// The read time-out: the longest the server may stay silent once connected.
// libcurl's low-speed check averages over seconds, so a request's own upload
// would hide a silent server; this watches the bytes themselves.
struct TSilenceWatch {
  std::chrono::milliseconds Limit;
  bool Connected = false;
  curl_off_t LastDown = 0;
  curl_off_t LastUp = 0;
  std::chrono::steady_clock::time_point LastActivity = std::chrono::steady_clock::now();
  bool TimedOut = false;
};

int WatchSilence(void* argument, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto* const watch = static_cast<TSilenceWatch*>(argument);
  const auto now = std::chrono::steady_clock::now();
  if (!watch->Connected || downloaded != watch->LastDown || uploaded != watch->LastUp) {
    watch->LastDown = downloaded;
    watch->LastUp = uploaded;
    watch->LastActivity = now;
    return 0;
  }
  if (now - watch->LastActivity < watch->Limit) return 0;
  watch->TimedOut = true;
  return 1;
}

// Called once the connection stands, before the request goes out.
int NoteConnected(void* argument, char*, char*, int, int) {
  auto* const watch = static_cast<TSilenceWatch*>(argument);
  watch->Connected = true;
  watch->LastActivity = std::chrono::steady_clock::now();
  return CURL_PREREQFUNC_OK;
}

size_t WriteAnswer(char* data, size_t size, size_t count, void* argument) {
  auto* const sink = static_cast<TAnswerSink*>(argument);
  const size_t bytes = size * count;
  if (!sink->Keep) return bytes;
  if (sink->Response->Content.size() + bytes > TRESTClientWithError::kMaxAnswerBytes) {
    sink->TooLarge = true;
    return 0;
  }
  sink->Response->Content.append(data, bytes);
  return bytes;
}

// Header lines of the final answer; a new status line (after "100 Continue"
// or a redirect) starts them afresh.
size_t ReadHeaderLine(char* data, size_t size, size_t count, void* argument) {
  auto* const response = static_cast<TRESTResponse*>(argument);
  const size_t bytes = size * count;
  std::string line(data, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.starts_with("HTTP/")) {
    response->Headers.clear();
    const auto code = line.find(' ');
    const auto reason = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
    response->StatusText = reason == std::string::npos ? std::string() : line.substr(reason + 1);
  } else if (!line.empty()) {
    response->Headers.push_back(std::move(line));
  }
  return bytes;
}

[[noreturn]] void RaiseTransferFailure(const TCurlEasy& transfer, CURLcode code, const std::string& address) {
  const std::string text = transfer.ErrorText(code) + " (" + std::to_string(InternetErrorOfCurl(code)) +
                           ") - Request: " + AddressForMessages(address);
  if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) throw ENetURIException(text);
  if (code == CURLE_BAD_CONTENT_ENCODING) throw ENetHTTPResponseException(text);
  throw ENetHTTPClientException(text);
}

void ApplyBody(TCurlEasy& transfer, const TRESTRequest& request) {
  if (!request.Body) return;
  transfer.SetOption(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body->size()));
  transfer.SetOption(CURLOPT_POSTFIELDS, request.Body->c_str());
  if (!request.ContentType.empty()) transfer.AddHeader(("Content-Type: " + request.ContentType).c_str());
  // Bodies are small: waiting for "100 Continue" only delays them.
  transfer.AddHeader("Expect:");
}

void ApplyMethod(TCurlEasy& transfer, const TRESTRequest& request) {
  const std::string method = AsciiUpperCase(request.Method);
  if (method == "GET") {
    transfer.SetOption(CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    transfer.SetOption(CURLOPT_NOBODY, 1L);
  } else if (method == "POST" && request.Body) {
    // POSTFIELDS makes it a POST.
  } else {
    transfer.SetOption(CURLOPT_CUSTOMREQUEST, method.c_str());
  }
}

}  // namespace

std::string TRESTResponse::Header(std::string_view name) const {
  for (const std::string& line : Headers) {
    const auto colon = line.find(':');
    if (colon != std::string::npos && SameTextAscii(std::string_view(line).substr(0, colon), name))
      return Trim(line.substr(colon + 1));
  }
  return {};
}

TRESTClientWithError::TRESTClientWithError(std::string restURL) : fBaseURL(std::move(restURL)) {}

bool TRESTClientWithError::JudgeCertificate(const TServerCertificate& certificate) {
  return AcceptCertificate(certificate);
}

TRESTResponse TRESTClientWithError::Execute(const TRESTRequest& request) {
  // Requests run on pool threads that the program never joins: OpenSSL's
  // state of this thread (its error queue above all) goes with the request.
  struct TOpenSslThreadRelease {
    ~TOpenSslThreadRelease() {
      ERR_clear_error();
      OPENSSL_thread_stop();
    }
  } const releaseOpenSslThreadState;
  TRESTRequest signedRequest = request;
  if (fAuthenticator) fAuthenticator->Authenticate(fBaseURL, signedRequest);
  const TScopedSecrets secrets(signedRequest.Secrets);
  TCurlEasy transfer = TCurlEasy::ForAddress(fBaseURL);
  ApplyMethod(transfer, signedRequest);
  ApplyBody(transfer, signedRequest);
  for (const std::string& header : signedRequest.Headers) transfer.AddHeader(header.c_str());
  if (!signedRequest.AcceptEncoding.empty())
    transfer.SetOption(CURLOPT_ACCEPT_ENCODING, signedRequest.AcceptEncoding.c_str());
  if (signedRequest.ConnectTimeout > 0)
    transfer.SetOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(signedRequest.ConnectTimeout));
  TSilenceWatch silence{std::chrono::milliseconds(signedRequest.ReadTimeout)};
  if (signedRequest.ReadTimeout > 0) {
    transfer.SetOption(CURLOPT_PREREQFUNCTION, &NoteConnected);
    transfer.SetOption(CURLOPT_PREREQDATA, static_cast<void*>(&silence));
    transfer.SetOption(CURLOPT_XFERINFOFUNCTION, &WatchSilence);
    transfer.SetOption(CURLOPT_XFERINFODATA, static_cast<void*>(&silence));
    transfer.SetOption(CURLOPT_NOPROGRESS, 0L);
  }
  TTlsJudge judge{this, HostOfAddress(fBaseURL)};
  if (StartsTextAscii(fBaseURL, "https")) {
    transfer.SetOption(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3));
    transfer.SetOption(CURLOPT_SSL_VERIFYPEER, 1L);
    // The host is matched by our rule, against the names TCertificate reads.
    transfer.SetOption(CURLOPT_SSL_VERIFYHOST, 0L);
    transfer.SetOption(CURLOPT_SSL_CTX_FUNCTION, &SetUpTlsContext);
    transfer.SetOption(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&judge));
  }
  TRESTResponse response;
  TAnswerSink sink{&response, signedRequest.ReadAnswer};
  transfer.SetOption(CURLOPT_WRITEFUNCTION, &WriteAnswer);
  transfer.SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
  transfer.SetOption(CURLOPT_HEADERFUNCTION, &ReadHeaderLine);
  transfer.SetOption(CURLOPT_HEADERDATA, static_cast<void*>(&response));
  const CURLcode code = transfer.Perform();
  if (sink.TooLarge)
    throw ENetHTTPResponseException("The answer exceeds " + std::to_string(kMaxAnswerBytes) +
                                    " bytes - Request: " + AddressForMessages(fBaseURL));
  if (silence.TimedOut)
    throw ENetHTTPClientException("The server did not answer within " + std::to_string(signedRequest.ReadTimeout) +
                                  " ms (" + std::to_string(InternetErrorOfCurl(CURLE_OPERATION_TIMEDOUT)) +
                                  ") - Request: " + AddressForMessages(fBaseURL));
  if (code != CURLE_OK) RaiseTransferFailure(transfer, code, fBaseURL);
  response.StatusCode = static_cast<std::int32_t>(transfer.ResponseCode());
  return response;
}

bool TFingerprintedRESTClient::AcceptCertificate(const TServerCertificate& certificate) {
  const std::string thumbprint = certificate.Leaf ? TCertificate::GetFingerPrintFromCertContext(certificate.Leaf) : "";
  if (!thumbprint.empty() && SameFingerPrint(thumbprint, fFingerPrint)) return true;
  fLastValidationError = {std::string(certtexts::kWrongFingerPrint), TCertValidationErrorDetail::WrongFingerPrint,
                          thumbprint};
  return false;
}

namespace {

// The certificate's name (its CN, else its whole subject) and its
// alternative names, as the wrong-host message lists them.
std::string NamesOfCertificate(const TCertContext& certificate) {
  const std::string subject = CertNameToString(X509_get_subject_name(certificate.Get()));
  std::vector<std::string> names{CommonNameOfSubject(subject).value_or(subject)};
  for (const std::string& name : TCertificate::GetAltNamesFromCert(certificate)) names.push_back(Trim(name));
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

bool TSecureRestClient::AcceptCertificate(const TServerCertificate& certificate) {
  if (!certificate.Leaf) return false;
  if (!TCertificate::MatchesHost(certificate.Host, certificate.Leaf)) {
    fLastValidationError = {Format(certtexts::kWrongHost, {certificate.Host, NamesOfCertificate(certificate.Leaf)}),
                            TCertValidationErrorDetail::WrongHost,
                            TCertificate::GetFingerPrintFromCertContext(certificate.Leaf)};
    return false;
  }
  try {
    TCertificate::Validate(certificate.Leaf, certificate.Chain);
    return true;
  } catch (const ECertValidationException& refusal) {
    fLastValidationError = refusal.ToExceptionInfo();
    return false;
  }
}

std::unique_ptr<TRESTClientWithError> CreateRESTClient(const std::string& restURL,
                                                       const std::string& acceptCertificateFingerprint) {
  if (acceptCertificateFingerprint == "*") return std::make_unique<TInsecureRESTClient>(restURL);
  if (acceptCertificateFingerprint.empty() || acceptCertificateFingerprint.starts_with('~'))
    return std::make_unique<TSecureRestClient>(restURL);
  return std::make_unique<TFingerprintedRESTClient>(restURL, acceptCertificateFingerprint);
}

}  // namespace qel
