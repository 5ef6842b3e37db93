/*
 * Sends HTTP requests through libcurl with the client's headers, Basic credentials and cookies,
 * and checks https servers with its own certificate rule. Every transfer gets a fresh curl handle;
 * what survives between them is the client's members, above all fCookieLines, which is loaded into
 * the handle before a transfer and replaced from it afterwards. Post leaves redirects to libcurl,
 * while Send follows them itself, one handle per hop, so it can stay on one origin and choose verb
 * and body anew. Bodies and headers arrive through callbacks that write into locals of the sending
 * method.
 */
#include "cloud/SharePointHTTPClient.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "cloud/RESTErrors.h"
#include "core/logging/SecretMask.h"
#include <curl/curl.h>

#include "core/net/InternetErrors.h"
#include "core/security/Certificate.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace sharepointhttp {

// Gives the bare host, without port or path, or an empty string when libcurl cannot parse the
// address. The text libcurl hands out is its own allocation and must go back through curl_free.
std::string HostOfAddress(const std::string& address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return {};
  char* host = nullptr;
  if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr) return {};
  std::string text(host);
  curl_free(host);
  return text;
}

TCertContext SharedCertificate(X509* certificate) {
  // The callers pass certificates borrowed from OpenSSL. The added reference is the one the
  // returned context owns, so releasing it leaves OpenSSL's own reference intact.
  X509_up_ref(certificate);
  return TCertContext(openssl::TX509(certificate));
}

// The server's chain must validate against the trusted roots and cover the
// host; a refusal ends the handshake before the credentials are sent.
int VerifyServerChain(X509_STORE_CTX* store, void* argument) {
  const auto* host = static_cast<const std::string*>(argument);
  bool accepted = false;
  // Nothing may be thrown through OpenSSL's C frames, so every exception ends here and counts as a
  // refusal.
  try {
    X509* const leaf = X509_STORE_CTX_get0_cert(store);
    if (leaf != nullptr) {
      const TCertContext certificate = SharedCertificate(leaf);
      std::vector<TCertContext> chain;
      // The untrusted list holds what the server sent, which can include the leaf itself. It is
      // skipped by pointer, leaving the other certificates as the chain.
      if (STACK_OF(X509)* const untrusted = X509_STORE_CTX_get0_untrusted(store))
        for (int i = 0; i < sk_X509_num(untrusted); ++i)
          if (X509* const next = sk_X509_value(untrusted, i); next != leaf) chain.push_back(SharedCertificate(next));
      if (TCertificate::MatchesHost(*host, certificate)) {
        // A refusal by Validate arrives as an exception, so accepted is set only once the host has
        // matched and this call has returned.
        TCertificate::Validate(certificate, chain);
        accepted = true;
      }
    }
  } catch (...) {
    accepted = false;
  }
  // The error code has to agree with the return value, because it becomes the connection's verify
  // result, which can be read after the handshake.
  X509_STORE_CTX_set_error(store, accepted ? X509_V_OK : X509_V_ERR_APPLICATION_VERIFICATION);
  return accepted ? 1 : 0;
}

// libcurl calls this with the fresh SSL_CTX before the handshake. The argument is the host string
// given to SetUpTls and is passed on untouched to VerifyServerChain, which replaces OpenSSL's
// built-in chain check.
CURLcode SetUpTlsContext(CURL*, void* sslContext, void* argument) {
  auto* const context = static_cast<SSL_CTX*>(sslContext);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(context, VerifyServerChain, argument);
  return CURLE_OK;
}

std::size_t KeepText(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  // libcurl takes any count other than the one it delivered as a failure and aborts the transfer.
  return size * count;
}

// A Netscape cookie line: domain, subdomains, path, secure, expiry, name, value.
TSharePointCookie CookieOfLine(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Splitting stops after six tabs, so the seventh field keeps the rest of the line, including any
  // tab within the value.
  for (std::size_t tab = line.find('\t'); fields.size() < 6 && tab != std::string::npos;
       start = tab + 1, tab = line.find('\t', start))
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  TSharePointCookie cookie;
  // A short line gives a cookie without a name, which Cookies() then drops.
  if (fields.size() < 7) return cookie;
  constexpr std::string_view kHttpOnly = "#HttpOnly_";
  // libcurl marks HttpOnly cookies by a prefix on the domain: "#HttpOnly_.example.com" becomes
  // ".example.com" here and "example.com" after the next step.
  cookie.Domain = fields[0].starts_with(kHttpOnly) ? fields[0].substr(kHttpOnly.size()) : fields[0];
  if (cookie.Domain.starts_with('.')) cookie.Domain.erase(0, 1);
  cookie.Path = fields[2];
  cookie.Secure = fields[3] == "TRUE";
  cookie.Name = fields[5];
  cookie.Value = fields[6];
  return cookie;
}

struct TEasyDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct TListDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

// curl_easy_setopt is variadic and converts nothing, so T must be exactly the type the option
// reads. That is why callers write 1L or cast to long or curl_off_t; a plain int would be read
// wrongly where long is wider.
template <class T>
void SetOption(CURL* handle, CURLoption option, T value) {
  if (const CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK)
    throw ENetHTTPClientException(std::string("libcurl refused an option: ") + curl_easy_strerror(code));
}

// Status line and header lines of the answer; a new status line (after a
// 100 Continue or a redirect) starts the record afresh.
struct TAnswerHead {
  long StatusCode = 0;
  std::string StatusText;
  std::map<std::string, std::string> Headers;
};

// Called once per header line. Names are stored in lower case, so lookups must use lower case too,
// and when a header is repeated the last value wins.
std::size_t KeepHeader(char* data, std::size_t size, std::size_t count, void* target) {
  auto* const head = static_cast<TAnswerHead*>(target);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.starts_with("HTTP/")) {
    head->Headers.clear();
    // For "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, giving status 404 and text "Not
    // Found". Without a second space the text is empty.
    const auto first = line.find(' ');
    const auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    head->StatusText = second == std::string::npos ? std::string() : line.substr(second + 1);
    head->StatusCode = first == std::string::npos ? 0 : std::atol(line.c_str() + first + 1);
  } else if (const auto colon = line.find(':'); colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    head->Headers[AsciiLowerCase(line.substr(0, colon))] = value;
  }
  return size * count;
}

// Other 3xx codes, such as 304, are not redirects to follow and go back to the caller as ordinary
// answers.
bool IsRedirectStatus(const long status) noexcept {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Borrowed pointers to the locals of one round in Send, valid only while that round's transfer
// runs.
struct TSinkTarget {
  const TSharePointSink* Sink;
  const TAnswerHead* Head;
  std::string* Text;
};

// Only a successful answer's body is content; the body of an error or a
// redirect is kept as the answer's text.
std::size_t PassToSink(char* data, std::size_t size, std::size_t count, void* target) {
  const auto* const sink = static_cast<const TSinkTarget*>(target);
  // The headers arrive before the body, so KeepHeader has already recorded the status when the
  // first piece comes in.
  if (sink->Head->StatusCode >= 200 && sink->Head->StatusCode < 300)
    (*sink->Sink)(std::string_view(data, size * count));
  else
    sink->Text->append(data, size * count);
  return size * count;
}

std::size_t ReadBody(char* buffer, std::size_t size, std::size_t count, void* source) {
  // A return of 0 tells libcurl that the body has ended, so Read may give 0 only when nothing is
  // left.
  return static_cast<const TSharePointBody*>(source)->Read(buffer, size * count);
}

// Scheme, host (any letter case) and port of an address, "" when it has none.
std::string OriginOfAddress(const std::string& address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return {};
  std::string origin;
  for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* text = nullptr;
    if (curl_url_get(url.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || text == nullptr) return {};
    origin += AsciiLowerCase(std::string(text)) + "|";
    curl_free(text);
  }
  return origin;
}

// Request texts are built by joining parts ("$orderby=Id asc"): what may
// not stand in an address is percent-encoded, as browsers send it.
std::string EncodeUnsafeCharacters(const std::string& address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // The percent sign is left alone, so parts that are already encoded are not encoded twice. A
    // space (0x20) becomes "%20", and a UTF-8 letter is encoded byte by byte, as in "%C3%A9".
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}') {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

// Basic credentials when the client has a user name.
void SetCredentials(CURL* handle, const std::string& userName, const std::string& password) {
  if (userName.empty()) return;
  SetOption(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  SetOption(handle, CURLOPT_USERNAME, userName.c_str());
  SetOption(handle, CURLOPT_PASSWORD, password.c_str());
}

// The client's headers and the given empty ones ("Name:" takes away a
// header libcurl would send) on the transfer; the list must live as long as
// the transfer. Without a Content-Type of ours libcurl would name a form;
// "Accept-Encoding" becomes libcurl's own decoding ("*": every encoding it
// decodes).
std::unique_ptr<curl_slist, TListDeleter> SetHeaders(CURL* handle, const std::map<std::string, std::string>& fields,
                                                     std::initializer_list<const char*> removed) {
  std::unique_ptr<curl_slist, TListDeleter> headers;
  const auto addHeader = [&headers](const std::string& line) {
    curl_slist* const extended = curl_slist_append(headers.get(), line.c_str());
    if (extended == nullptr) throw ENetHTTPClientException("libcurl could not add a header");
    // curl_slist_append returns the head of the same list, so the old pointer has to be let go
    // before reset, which would otherwise free the list just extended. On failure the list is
    // still owned and is freed by the throw.
    static_cast<void>(headers.release());
    headers.reset(extended);
  };
  // The lookup is case-sensitive, so the header must have been set under exactly this spelling.
  if (!fields.contains("Content-Type")) addHeader("Content-Type:");
  for (const char* const line : removed) addHeader(line);
  for (const auto& [name, value] : fields) {
    if (name == "Accept-Encoding") {
      // For this option libcurl reads an empty string as all the encodings it was built with.
      SetOption(handle, CURLOPT_ACCEPT_ENCODING, value == "*" ? "" : value.c_str());
      continue;
    }
    addHeader(name + ": " + value);
  }
  SetOption(handle, CURLOPT_HTTPHEADER, headers.get());
  return headers;
}

// Certificates are checked for an https address; the host is matched by our
// rule, against the names TCertificate reads. `host` must live as long as
// the transfer.
void SetUpTls(CURL* handle, const std::string& address, const std::string& host) {
  if (!StartsTextAscii(address, "https")) return;
  SetOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  // libcurl's own host check is off because VerifyServerChain does the matching. Peer checking
  // must stay on, since that is what makes a refusal there end the connection.
  SetOption(handle, CURLOPT_SSL_VERIFYHOST, 0L);
  SetOption(handle, CURLOPT_SSL_CTX_FUNCTION, &SetUpTlsContext);
  // Only the address of the string is handed over; the cast drops const for the option's void
  // pointer, and the callback reads it as const again.
  SetOption(handle, CURLOPT_SSL_CTX_DATA, static_cast<void*>(const_cast<std::string*>(&host)));
}

}  // namespace sharepointhttp

TSharePointBody TSharePointBody::OfText(const std::string& text) {
  // The position is shared, so copies of the reader continue from one another instead of starting
  // over. The text is held by reference and must outlive the body.
  auto position = std::make_shared<std::size_t>(0);
  return TSharePointBody{text.size(), [&text, position](char* buffer, std::size_t count) {
                           // With 10 characters and room for 4 at a time, the calls give 4, 4, 2
                           // and then 0, which ends the body.
                           const std::size_t given = std::min(count, text.size() - *position);
                           std::copy_n(text.data() + *position, given, buffer);
                           *position += given;
                           return given;
                         }};
}



TSharePointHTTPClient::~TSharePointHTTPClient() {
  // The password stays registered as a secret for as long as the client holds it, and no longer.
  if (!fPassword.empty()) UnregisterSecret(fPassword);
}

// An empty value removes the header, so a header cannot be sent with an empty value this way.
void TSharePointHTTPClient::SetHeader(const std::string& name, std::string value) {
  if (value.empty())
    fHeaders.erase(name);
  else
    fHeaders[name] = std::move(value);
}

std::string TSharePointHTTPClient::Header(const std::string& name) const {
  const auto found = fHeaders.find(name);
  return found == fHeaders.end() ? std::string() : found->second;
}

void TSharePointHTTPClient::SetBasicCredentials(std::string userName, std::string password) {
  // The old password must be unregistered before it is overwritten, as its text is the key for
  // that. The new one is registered after the move, from the member.
  if (!fPassword.empty()) UnregisterSecret(fPassword);
  fUserName = std::move(userName);
  fPassword = std::move(password);
  if (!fPassword.empty()) RegisterSecret(fPassword);
}

void TSharePointHTTPClient::AddServerCookie(const TSharePointCookie& cookie) {
  // Writes the seven tab-separated fields that CookieOfLine reads back. Expiry 0 makes it a
  // session cookie, and FALSE limits it to the exact domain. It takes effect with the next
  // transfer.
  fCookieLines.push_back(cookie.Domain + "\tFALSE\t" + (cookie.Path.empty() ? "/" : cookie.Path) + "\t" +
                         (cookie.Secure ? "TRUE" : "FALSE") + "\t0\t" + cookie.Name + "\t" + cookie.Value);
}

std::vector<TSharePointCookie> TSharePointHTTPClient::Cookies() const {
  std::vector<TSharePointCookie> cookies;
  for (const std::string& line : fCookieLines)
    if (TSharePointCookie cookie = sharepointhttp::CookieOfLine(line); !cookie.Name.empty()) cookies.push_back(std::move(cookie));
  return cookies;
}

bool TSharePointHTTPClient::HasCookie(const std::string_view name) const {
  for (const TSharePointCookie& cookie : Cookies())
    if (SameTextAscii(cookie.Name, name)) return true;
  return false;
}

// Sends a text body and returns the whole answer text whatever the status; an HTTP error code is
// not an exception, only a failed transfer is. StatusText and Headers of the answer stay unset
// here.
TSharePointAnswer TSharePointHTTPClient::Post(const std::string& address, const std::string& body) {
  const std::unique_ptr<CURL, sharepointhttp::TEasyDeleter> owned(curl_easy_init());
  if (!owned) throw ENetHTTPClientException("libcurl could not start a transfer");
  CURL* const handle = owned.get();
  char errorText[CURL_ERROR_SIZE] = {};
  sharepointhttp::SetOption(handle, CURLOPT_URL, address.c_str());
  // No other scheme may reach the disk or another service, neither from the
  // address nor from a server's redirect.
  sharepointhttp::SetOption(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  sharepointhttp::SetOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  sharepointhttp::SetOption(handle, CURLOPT_ERRORBUFFER, errorText);
  sharepointhttp::SetOption(handle, CURLOPT_NOSIGNAL, 1L);
  // An empty cookie file switches the engine on without reading a file.
  sharepointhttp::SetOption(handle, CURLOPT_COOKIEFILE, "");
  for (const std::string& line : fCookieLines) sharepointhttp::SetOption(handle, CURLOPT_COOKIELIST, line.c_str());
  sharepointhttp::SetOption(handle, CURLOPT_POST, 1L);
  // The size must be set before the body is copied: libcurl then copies that many bytes, whereas
  // otherwise it would stop at the first zero byte.
  sharepointhttp::SetOption(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  sharepointhttp::SetOption(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
  sharepointhttp::SetOption(handle, CURLOPT_FOLLOWLOCATION, fFollowRedirects ? 1L : 0L);
  sharepointhttp::SetCredentials(handle, fUserName, fPassword);
  const auto headers = sharepointhttp::SetHeaders(handle, fHeaders, {});
  const std::string host = sharepointhttp::HostOfAddress(address);
  sharepointhttp::SetUpTls(handle, address, host);
  TSharePointAnswer answer;
  sharepointhttp::SetOption(handle, CURLOPT_WRITEFUNCTION, &sharepointhttp::KeepText);
  sharepointhttp::SetOption(handle, CURLOPT_WRITEDATA, static_cast<void*>(&answer.Text));
  const CURLcode code = curl_easy_perform(handle);
  // The error buffer usually says more than the general text for the code, but it may be empty,
  // hence the fallback.
  if (code != CURLE_OK)
    throw ENetHTTPClientException(std::string(errorText[0] != 0 ? errorText : curl_easy_strerror(code)) +
                                  " - Request: " + AddressForMessages(address));
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  answer.StatusCode = static_cast<std::int32_t>(status);
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
    const std::unique_ptr<curl_slist, sharepointhttp::TListDeleter> cookies(list);
    // The handle's list is complete, with the cookies loaded before and those the server set, so
    // it replaces the stored lines instead of being added to them.
    fCookieLines.clear();
    for (const curl_slist* item = list; item != nullptr; item = item->next) fCookieLines.emplace_back(item->data);
  }
  return answer;
}

// Sends a request with any verb, optionally with a streamed body and a sink for the content. Each
// round of the loop is one full transfer, ending in a return, an exception or a redirect to the
// next address.
TSharePointAnswer TSharePointHTTPClient::Send(const std::string& method, const std::string& firstAddress,
                                             const TSharePointBody* body, const TSharePointSink& sink) {
  constexpr int kMaxRedirects = 5;
  std::string address = sharepointhttp::EncodeUnsafeCharacters(firstAddress);
  std::string verb = method;
  const TSharePointBody* content = body;
  for (int redirects = 0;; ++redirects) {
    const std::unique_ptr<CURL, sharepointhttp::TEasyDeleter> owned(curl_easy_init());
    if (!owned) throw ENetHTTPClientException("libcurl could not start a transfer");
    CURL* const handle = owned.get();
    char errorText[CURL_ERROR_SIZE] = {};
    sharepointhttp::SetOption(handle, CURLOPT_URL, address.c_str());
    sharepointhttp::SetOption(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    sharepointhttp::SetOption(handle, CURLOPT_ERRORBUFFER, errorText);
    sharepointhttp::SetOption(handle, CURLOPT_NOSIGNAL, 1L);
    sharepointhttp::SetOption(handle, CURLOPT_FOLLOWLOCATION, 0L);
    sharepointhttp::SetOption(handle, CURLOPT_COOKIEFILE, "");
    for (const std::string& line : fCookieLines) sharepointhttp::SetOption(handle, CURLOPT_COOKIELIST, line.c_str());
    constexpr long kDefaultWait = 60000;
    // A connect timeout of 0 means the default of one minute.
    sharepointhttp::SetOption(handle, CURLOPT_CONNECTTIMEOUT_MS,
                              fConnectTimeout != 0 ? static_cast<long>(std::max(fConnectTimeout, 0)) : kDefaultWait);
    // A positive total timeout limits each hop, not the whole chain. Zero sets the stall check
    // below instead of a limit, so a long but moving download can finish; a negative value sets
    // neither.
    if (fTotalTimeout > 0) sharepointhttp::SetOption(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(fTotalTimeout));
    if (fTotalTimeout == 0) {
      // Less than a byte a second for a minute: the server has stopped.
      sharepointhttp::SetOption(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
      sharepointhttp::SetOption(handle, CURLOPT_LOW_SPEED_TIME, kDefaultWait / 1000);
    }
    if (verb == "POST") {
      sharepointhttp::SetOption(handle, CURLOPT_POST, 1L);
      if (content != nullptr) {
        // With the size known in advance libcurl can announce a Content-Length, so Size must match
        // what Read delivers.
        sharepointhttp::SetOption(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(content->Size));
        sharepointhttp::SetOption(handle, CURLOPT_READFUNCTION, &sharepointhttp::ReadBody);
        sharepointhttp::SetOption(handle, CURLOPT_READDATA, static_cast<void*>(const_cast<TSharePointBody*>(content)));
      } else {
        // Without an explicit empty body, libcurl would ask its default read function, which reads
        // standard input.
        sharepointhttp::SetOption(handle, CURLOPT_POSTFIELDSIZE, 0L);
        sharepointhttp::SetOption(handle, CURLOPT_COPYPOSTFIELDS, "");
      }
    } else if (verb != "GET") {
      // Only the verb is replaced here; content is attached for POST alone.
      sharepointhttp::SetOption(handle, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    sharepointhttp::SetCredentials(handle, fUserName, fPassword);
    // Large bodies go at once, without waiting for a 100 Continue.
    const auto headers = sharepointhttp::SetHeaders(handle, fHeaders, {"Expect:"});
    const std::string host = sharepointhttp::HostOfAddress(address);
    sharepointhttp::SetUpTls(handle, address, host);
    TSharePointAnswer answer;
    sharepointhttp::TAnswerHead head;
    sharepointhttp::SetOption(handle, CURLOPT_HEADERFUNCTION, &sharepointhttp::KeepHeader);
    sharepointhttp::SetOption(handle, CURLOPT_HEADERDATA, static_cast<void*>(&head));
    sharepointhttp::TSinkTarget target{&sink, &head, &answer.Text};
    // With a sink, successful content goes straight to it and the answer's Text stays empty;
    // without one, Text collects every body.
    if (sink) {
      sharepointhttp::SetOption(handle, CURLOPT_WRITEFUNCTION, &sharepointhttp::PassToSink);
      sharepointhttp::SetOption(handle, CURLOPT_WRITEDATA, static_cast<void*>(&target));
    } else {
      sharepointhttp::SetOption(handle, CURLOPT_WRITEFUNCTION, &sharepointhttp::KeepText);
      sharepointhttp::SetOption(handle, CURLOPT_WRITEDATA, static_cast<void*>(&answer.Text));
    }
    const CURLcode code = curl_easy_perform(handle);
    // Here the server did answer but its body could not be decoded, so the caller gets a different
    // exception type than for a failed connection.
    if (code == CURLE_BAD_CONTENT_ENCODING)
      throw ENetHTTPResponseException(std::string(errorText[0] != 0 ? errorText : curl_easy_strerror(code)) +
                                      " - Request: " + AddressForMessages(address));
    if (code != CURLE_OK)
      throw ENetHTTPClientException(std::string(errorText[0] != 0 ? errorText : curl_easy_strerror(code)) +
                                    " - Request: " + AddressForMessages(address));
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    answer.StatusCode = static_cast<std::int32_t>(status);
    answer.StatusText = std::move(head.StatusText);
    answer.Headers = std::move(head.Headers);
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
      const std::unique_ptr<curl_slist, sharepointhttp::TListDeleter> cookies(list);
      // Storing the cookies before the redirect check lets the next hop send what this answer set.
      fCookieLines.clear();
      for (const curl_slist* item = list; item != nullptr; item = item->next) fCookieLines.emplace_back(item->data);
    }
    char* location = nullptr;
    // Redirects 0 to 4 are followed, so at most six requests go out; the sixth answer is returned
    // even if it redirects again. libcurl has already resolved a relative Location against the
    // current address.
    if (!sharepointhttp::IsRedirectStatus(status) || redirects >= kMaxRedirects ||
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr)
      return answer;
    const std::string next(location);
    const std::string origin = sharepointhttp::OriginOfAddress(address);
    // Every hop sends the client's headers and credentials again, so only the same scheme, host
    // and port are followed. A step from http to https also counts as another origin, and the
    // caller gets the redirect answer itself.
    if (origin.empty() || sharepointhttp::OriginOfAddress(next) != origin) return answer;
    // A 303, and a 301 or 302 after a POST, continue as GET without body.
    if (status == 303 || ((status == 301 || status == 302) && verb == "POST")) {
      verb = "GET";
      content = nullptr;
    } else if (content != nullptr) {
      // A body that was read once is not sent again.
      return answer;
    }
    address = next;
  }
}

}  // namespace qel
