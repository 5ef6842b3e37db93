/*
 * Supplies the parts of an OAuth 2 sign-in: text encodings, PKCE values, a loopback web server
 * that catches the browser's redirect, and token requests. The listener serves on a thread of its
 * own; its handler and WaitForCode meet in a mutex-guarded state, where the first answer carrying
 * the expected state wins. Token answers are handed back with status and parsed body, and judging
 * them is left to the caller. The sign-in state, the code and the tokens received are registered
 * as secrets as soon as they are known, to keep them out of the logs.
 */
#include "cloud/OAuthCore.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cloud/RESTClient.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/logging/SecretMask.h"
#include "platform/OsError.h"
#include "product/PolicyValues.h"

namespace qel {

namespace {

// RandomURLSafeText relies on these being 66 characters: a change of the alphabet also needs a new
// cut-off there, a multiple of the new length.
constexpr std::string_view kPKCEAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~";
// Cancellation can only be polled, so this is roughly how late a waiting loop notices it.
constexpr auto kListenerWaitSlice = std::chrono::milliseconds(200);
constexpr std::int64_t kDefaultSignInTimeoutSeconds = 300;

constexpr const char* kCodeReceivedPage =
    "<html><body><h2>Authorization code received.</h2><p>You can close this window now.</p></body></html>";
constexpr const char* kNoCodePage =
    "<html><body><h2>Error</h2><p>No authorization code found in the request.</p></body></html>";
constexpr const char* kSignInErrorPage =
    "<html><body><h2>Error</h2><p>The sign-in was refused. You can close this window now.</p></body></html>";

int QueryHexValue(const char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Query decoding: "+" is a blank, "%XX" the byte; a broken escape stays as it is.
std::string QueryDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && QueryHexValue(text[i + 1]) >= 0 &&
               QueryHexValue(text[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, the "/". The two digits are skipped here and the "%" by the
      // loop itself.
      decoded += static_cast<char>(QueryHexValue(text[i + 1]) * 16 + QueryHexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

std::string Base64URLEncode(std::string_view bytes) {
  // The NUL that EVP_EncodeBlock appends falls on the string's own terminator, so no extra byte is
  // reserved. A 32-byte digest takes 4 * 11 = 44 characters, 43 once its "=" is dropped.
  std::string encoded(4 * ((bytes.size() + 2) / 3), '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  encoded.resize(static_cast<std::size_t>(written));
  while (!encoded.empty() && encoded.back() == '=') encoded.pop_back();
  for (char& c : encoded) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return encoded;
}

std::string Base64URLDecode(std::string_view text) {
  // EVP_DecodeBlock knows only the standard alphabet and wants whole groups of four, so the text
  // is translated and padded first. Text that already has its padding gets no more.
  std::string standard(text);
  for (char& c : standard) {
    if (c == '-')
      c = '+';
    else if (c == '_')
      c = '/';
  }
  while (standard.size() % 4 != 0) standard += '=';
  std::string bytes(3 * standard.size() / 4, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                      reinterpret_cast<const unsigned char*>(standard.data()), static_cast<int>(standard.size()));
  if (length < 0) throw EConvertError("The text is no Base64URL.");
  // Example: 43 characters, padded to 44, decode to 33 bytes; the one "=" takes off the last,
  // leaving 32.
  std::size_t size = static_cast<std::size_t>(length);
  // EVP_DecodeBlock counts the padding as zero bytes.
  for (auto it = standard.rbegin(); it != standard.rend() && *it == '=' && size > 0; ++it) --size;
  bytes.resize(size);
  return bytes;
}

std::string URLEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    // A plain char may be negative from 0x80 on, which std::isalnum must not be given and which
    // would spoil the digit index below. The UTF-8 byte 0xC3 becomes "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kDigits[byte >> 4];
      encoded += kDigits[byte & 0x0F];
    }
  }
  return encoded;
}

std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // Even a field with empty name and value adds "=", so a non-empty body means that a separator
    // is due.
    if (!body.empty()) body += '&';
    body += URLEncode(name) + "=" + URLEncode(value);
  }
  return body;
}

std::string QueryParameter(std::string_view address, std::string_view name) {
  const auto question = address.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = address.substr(question + 1);
  // The fragment is not part of the query: "?a=1&code=x%2Fy#z" yields "x/y" for "code".
  if (const auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto equals = pair.find('=');
    // Names are decoded before the comparison, and the first match wins. A parameter without "="
    // gives the same empty result as a missing one.
    if (QueryDecode(pair.substr(0, equals)) == name)
      return equals == std::string_view::npos ? std::string() : QueryDecode(pair.substr(equals + 1));
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return {};
}

std::string RandomURLSafeText(const std::size_t length) {
  std::string text;
  text.reserve(length);
  // Bytes of 198 or more are dropped, so each of the 66 characters is
  // equally likely (198 = 3 * 66).
  while (text.size() < length) {
    // About 198 of 256 byte values are usable, some 49 of each 64 drawn, so a 64-character
    // verifier usually takes two rounds.
    unsigned char bytes[64];
    // Without strong random bytes the call fails; there is no weaker source to fall back on.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw EOSError("No random bytes from the system.", 1);
    for (const unsigned char byte : bytes) {
      if (byte >= 198 || text.size() == length) continue;
      text += kPKCEAlphabet[byte % kPKCEAlphabet.size()];
    }
  }
  return text;
}

// PKCE allows 43 to 128 characters.
std::string GenerateCodeVerifier() { return RandomURLSafeText(64); }

// The hash covers the verifier's characters as they are sent, not any decoded form, since the
// service repeats the same calculation on the text it receives.
std::string ComputeCodeChallenge(std::string_view codeVerifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(codeVerifier.data()), codeVerifier.size(), digest);
  return Base64URLEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// Both halves have to stay together: the challenge goes out with the authorisation request, the
// verifier only later with the code.
TPKCEPair CreatePKCEPair() {
  TPKCEPair pair;
  pair.CodeVerifier = GenerateCodeVerifier();
  pair.CodeChallenge = ComputeCodeChallenge(pair.CodeVerifier);
  return pair;
}

std::chrono::milliseconds SignInTimeout() {
  std::int64_t seconds = kDefaultSignInTimeoutSeconds;
  const std::string value = ReadPolicyString(kOAuthSignInTimeoutName);
  try {
    // std::stoll reads leading digits and ignores the rest, so "90s" means 90. When it throws, for
    // no digits or too large a number, the assignment does not happen and the default stands.
    if (!value.empty()) seconds = std::stoll(value);
  } catch (const std::exception&) {
    TDebug::DebugLog("The sign-in time-out is no number, 5 minutes apply: " + value);
  }
  // Zero and negative values also fall back to 300 seconds, without a log line.
  if (seconds <= 0) seconds = kDefaultSignInTimeoutSeconds;
  return std::chrono::seconds(seconds);
}

bool SleepUnlessCancelled(const ICancellationIndicator* cancellation, const std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (true) {
    // Checked before the deadline, so a cancelled wait returns false even with a duration of zero.
    // A null indicator means the sleep cannot be cancelled.
    if (cancellation && cancellation->IsCancellationRequested()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return true;
    // The last slice is cut to what is left: 500 ms are slept as 200, 200 and 100.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kListenerWaitSlice, deadline - now));
  }
}

// ---- The loopback listener

struct TLoopbackListener::TState {
  httplib::Server Server;
  std::thread Thread;
  int Port = 0;
  std::string ExpectedState;
  // Guards Code, Error and Done, which the server thread writes and WaitForCode reads.
  // ExpectedState and Port are set before that thread starts and stay unchanged. Done never goes
  // back to false.
  std::mutex Lock;
  std::condition_variable Arrived;
  std::string Code;
  std::string Error;
  bool Done = false;
};

TLoopbackListener::TLoopbackListener(std::string expectedState) : fState(std::make_shared<TState>()) {
  fState->ExpectedState = std::move(expectedState);
  RegisterSecret(fState->ExpectedState);
  // A raw pointer on purpose: the server is a member of the state, so a shared_ptr captured in its
  // handler would keep the state alive for good. Stop joins the thread before the state goes.
  TState* const state = fState.get();
  fState->Server.Get(".*", [state](const httplib::Request& request, httplib::Response& response) {
    const std::string code = request.get_param_value("code");
    const std::string error = request.get_param_value("error");
    // An empty expected state matches nothing; otherwise a request without any "state" would pass
    // as ours.
    const bool ours = !state->ExpectedState.empty() && request.get_param_value("state") == state->ExpectedState;
    std::string page = kNoCodePage;
    if (ours && (!code.empty() || !error.empty())) {
      const std::lock_guard lock(state->Lock);
      // Only the first answer counts. A reloaded page still gets its text below but cannot replace
      // the code or error already taken.
      if (!state->Done) {
        state->Done = true;
        if (!code.empty()) {
          RegisterSecret(code);
          state->Code = code;
        } else {
          const std::string description = request.get_param_value("error_description");
          state->Error = description.empty() ? error : error + ": " + description;
        }
      }
      page = code.empty() ? kSignInErrorPage : kCodeReceivedPage;
      state->Arrived.notify_all();
    } else if (!code.empty()) {
      TDebug::DebugLog("A code without the sign-in's state reached the listener; it is ignored.");
    }
    response.status = 200;
    response.set_content(page, "text/html; charset=UTF-8");
  });
  // Binding happens here and not on the thread, so Port and RedirectURI are valid once the
  // constructor returns. The address limits the listener to connections from this machine.
  fState->Port = fState->Server.bind_to_any_port("127.0.0.1");
  if (fState->Port <= 0) throw EOSError("No port on 127.0.0.1 for the sign-in's redirect.", 1);
  fState->Thread = std::thread([state] { state->Server.listen_after_bind(); });
}

TLoopbackListener::~TLoopbackListener() {
  // The thread has to end first: it uses the state, and destroying a std::thread that is still
  // joinable terminates the process.
  Stop();
  UnregisterSecret(fState->ExpectedState);
}

void TLoopbackListener::Stop() {
  fState->Server.stop();
  // After the join the thread is no longer joinable, which makes a second Stop, such as the
  // destructor's, harmless.
  if (fState->Thread.joinable()) fState->Thread.join();
}

int TLoopbackListener::Port() const { return fState->Port; }

const std::string& TLoopbackListener::ExpectedState() const { return fState->ExpectedState; }

std::string TLoopbackListener::RedirectURI() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/"; }

std::string TLoopbackListener::WaitForCode(const ICancellationIndicator* cancellation,
                                           const std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(fState->Lock);
  // Done is tested ahead of cancellation and deadline, so an answer that has already arrived is
  // delivered even then.
  while (!fState->Done) {
    if (cancellation && cancellation->IsCancellationRequested())
      throw EOSError("The sign-in was cancelled.", platform::winerror::ERROR_CANCELLED);
    if (std::chrono::steady_clock::now() >= deadline)
      throw EOSError("The sign-in in the browser was not completed in time.", platform::winerror::ERROR_TIMEOUT);
    // Waiting releases the lock, without which the handler could not store its answer. Early or
    // spurious wake-ups only repeat the checks.
    fState->Arrived.wait_for(lock, kListenerWaitSlice);
  }
  // The handler fills either Error or Code, so past this check the code is not empty.
  if (!fState->Error.empty())
    throw EOSError("The sign-in was refused: " + fState->Error, platform::winerror::ERROR_NOT_AUTHENTICATED);
  return fState->Code;
}

// ---- Token requests

std::string TTokenAnswer::Text(std::string_view name) const {
  if (!Body.is_object()) return {};
  const auto member = Body.find(name);
  // Numbers are not converted: a member sent as a JSON number reads as empty here and has to be
  // taken from Body.
  return member != Body.end() && member->is_string() ? member->get<std::string>() : std::string();
}

std::string TTokenAnswer::ErrorDescription() const {
  if (std::string description = Text("error_description"); !description.empty()) return description;
  if (std::string error = Text("error"); !error.empty()) return error;
  // The last resort when the body explains nothing, for example "HTTP status 502".
  return StatusText.empty() ? "HTTP status " + std::to_string(StatusCode) : StatusText;
}

namespace {

TTokenAnswer RunTokenRequest(const std::string& url, TRESTRequest request) {
  const auto client = CreateRESTClient(url, "");
  const TRESTResponse response = client->Execute(request);
  TTokenAnswer answer;
  answer.StatusCode = response.StatusCode;
  answer.StatusText = response.StatusText;
  // The false turns parse exceptions off: a body that is no JSON, such as an HTML error page,
  // comes back as "discarded" and is turned into null below, so the status still reaches the
  // caller.
  answer.Body = nlohmann::json::parse(response.Content, nullptr, false);
  if (answer.Body.is_discarded()) answer.Body = nullptr;
  // Every token of the answer stays out of the logs from now on.
  if (answer.Body.is_object())
    for (const char* const name : {"access_token", "refresh_token", "id_token", "device_code"})
      if (const std::string token = answer.Text(name); !token.empty()) RegisterSecret(token);
  return answer;
}

}  // namespace

TTokenAnswer PostTokenRequest(const std::string& url, const std::string& body, std::vector<std::string> secrets) {
  TRESTRequest request;
  request.Method = "POST";
  request.Body = body;
  request.ContentType = "application/x-www-form-urlencoded";
  request.Headers.push_back("Accept: application/json");
  request.ConnectTimeout = 30000;
  request.ReadTimeout = 60000;
  request.Secrets = std::move(secrets);
  return RunTokenRequest(url, std::move(request));
}

TTokenAnswer GetWithBearer(const std::string& url, const std::string& accessToken) {
  // The method is left at the request's default.
  TRESTRequest request;
  request.Headers.push_back("Authorization: Bearer " + accessToken);
  request.Headers.push_back("Accept: application/json");
  request.ConnectTimeout = 30000;
  request.ReadTimeout = 60000;
  // The token is listed here, so callers need not pass it as a secret as they do for
  // PostTokenRequest.
  request.Secrets = {accessToken};
  return RunTokenRequest(url, std::move(request));
}

}  // namespace qel
