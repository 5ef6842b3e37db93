#pragma once
// The OAuth 2 pieces the Microsoft and Google sign-ins share: the PKCE pair
// (S256), form bodies, Base64URL, a loopback listener on 127.0.0.1 that
// takes the authorisation code the browser is redirected to, and token
// requests over the REST client.
//
//   TLoopbackListener listener(state);                 // port chosen by the system
//   OpenWebAddress(authorizationURL + "&redirect_uri=" + URLEncode(listener.RedirectURI()) ...);
//   const std::string code = listener.WaitForCode(cancel, SignInTimeout());
//   const TTokenAnswer answer = PostTokenRequest(tokenURL, FormBody({...}), {verifier});
//
// The listener only takes a code whose "state" is the one it was made with,
// so another page or program on the machine cannot slip a code of its own in.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/threading/ThreadingTypes.h"

namespace qel {

// Standard Base64 with "+" -> "-", "/" -> "_" and no trailing "=".
[[nodiscard]] std::string Base64URLEncode(std::string_view bytes);
// The bytes of a Base64URL text (padding optional); EConvertError when it is none.
[[nodiscard]] std::string Base64URLDecode(std::string_view text);
// Percent-encoding of everything but letters, digits and "-._~".
[[nodiscard]] std::string URLEncode(std::string_view text);
// "name=value&..." with every name and value URL-encoded.
[[nodiscard]] std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields);
// The value of the query parameter in the address; empty when missing.
[[nodiscard]] std::string QueryParameter(std::string_view address, std::string_view name);

// `length` characters drawn evenly from the PKCE alphabet
// "A-Z a-z 0-9 - . _ ~" by the system's strong random source.
[[nodiscard]] std::string RandomURLSafeText(std::size_t length);

struct TPKCEPair {
  std::string CodeVerifier;
  std::string CodeChallenge;
};
// 64 characters of verifier.
[[nodiscard]] std::string GenerateCodeVerifier();
// Base64URL of the verifier's SHA-256: 43 characters.
[[nodiscard]] std::string ComputeCodeChallenge(std::string_view codeVerifier);
[[nodiscard]] TPKCEPair CreatePKCEPair();

// How long a browser sign-in waits for the redirect (the policy value
// "OAuthSignInTimeout" in seconds; 5 minutes without one).
[[nodiscard]] std::chrono::milliseconds SignInTimeout();

// The redirect target of a browser sign-in. Answers every GET: with the
// expected state and a code it takes the code and shows the success page;
// with the expected state and an "error" it takes the error; anything else
// gets an error page and the sign-in keeps waiting.
class TLoopbackListener {
 public:
  explicit TLoopbackListener(std::string expectedState);
  ~TLoopbackListener();
  TLoopbackListener(const TLoopbackListener&) = delete;
  TLoopbackListener& operator=(const TLoopbackListener&) = delete;

  [[nodiscard]] int Port() const;
  // "http://127.0.0.1:<port>/".
  [[nodiscard]] std::string RedirectURI() const;
  // The state the authorisation request has to carry.
  [[nodiscard]] const std::string& ExpectedState() const;

  // Waits in 200 ms slices for the code. EOSError 1223 when the indicator
  // asks for cancellation, 1460 when the time runs out, 1244 when the
  // service answered with an error (its description in the message).
  [[nodiscard]] std::string WaitForCode(const ICancellationIndicator* cancellation, std::chrono::milliseconds timeout);
  // Ends listening; the destructor does it too.
  void Stop();

 private:
  struct TState;
  std::shared_ptr<TState> fState;
};

// A token endpoint's answer.
struct TTokenAnswer {
  std::int32_t StatusCode = 0;
  std::string StatusText;
  // The body as JSON; null when it was none.
  nlohmann::json Body;

  // The string member, empty when missing or not a string.
  [[nodiscard]] std::string Text(std::string_view name) const;
  // "error_description", else "error", else the status text.
  [[nodiscard]] std::string ErrorDescription() const;
};

// A form POST to the endpoint, its certificate fully validated; the secrets
// are masked in every message while it runs. Transfer failures pass as the
// REST client's exceptions.
[[nodiscard]] TTokenAnswer PostTokenRequest(const std::string& url, const std::string& body,
                                            std::vector<std::string> secrets);
// A GET with a bearer token, same rules.
[[nodiscard]] TTokenAnswer GetWithBearer(const std::string& url, const std::string& accessToken);

// Sleeps up to `duration` in 200 ms slices; false when cancelled meanwhile.
bool SleepUnlessCancelled(const ICancellationIndicator* cancellation, std::chrono::milliseconds duration);

}  // namespace qel
