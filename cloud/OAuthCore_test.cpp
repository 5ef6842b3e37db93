#include "cloud/OAuthCore.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <set>

#include "core/Exceptions.h"
#include "core/security/CertificateTesting.h"
#include "core/threading/CancellationToken.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// What openssl makes of the verifier: the oracle of the challenge.
std::string OpensslCodeChallenge(const std::string& verifier) {
  return testing::RunToolForOutput({"sh", "-c",
                                    "printf %s \"$0\" | openssl dgst -sha256 -binary | base64 | tr '+/' '-_' | "
                                    "tr -d '=\\n'",
                                    verifier})
      .Output;
}

TEST(OAuthPKCE, VerifiersAreLongRandomAndTheirChallengeIsTheSHA256InBase64URL) {
  const TPKCEPair first = CreatePKCEPair();
  const TPKCEPair second = CreatePKCEPair();
  EXPECT_NE(first.CodeVerifier, second.CodeVerifier);
  for (const TPKCEPair& pair : {first, second}) {
    ASSERT_EQ(pair.CodeVerifier.size(), 64U);
    EXPECT_EQ(pair.CodeVerifier.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~"),
              std::string::npos);
    EXPECT_EQ(pair.CodeChallenge.size(), 43U);
    EXPECT_EQ(pair.CodeChallenge.find('='), std::string::npos);
    EXPECT_EQ(pair.CodeChallenge, OpensslCodeChallenge(pair.CodeVerifier));
  }
  // Over many draws every character of the alphabet turns up.
  std::set<char> seen;
  for (int i = 0; i < 40; ++i)
    for (const char c : GenerateCodeVerifier()) seen.insert(c);
  EXPECT_EQ(seen.size(), 66U);
}

TEST(OAuthForms, ValuesAreEncodedAndDecodedBack) {
  const std::string tricky = "a b&c=d+e/%~ü";
  EXPECT_EQ(URLEncode(tricky), "a%20b%26c%3Dd%2Be%2F%25~%C3%BC");
  const std::string body = FormBody({{"redirect_uri", "http://127.0.0.1:5/"}, {"password", tricky}});
  EXPECT_EQ(body, "redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2F&password=a%20b%26c%3Dd%2Be%2F%25~%C3%BC");
  EXPECT_EQ(QueryParameter("/?" + body, "password"), tricky);
  EXPECT_EQ(QueryParameter("/?a=1&b=x+y#frag", "b"), "x y");
  EXPECT_EQ(QueryParameter("/?a=1", "b"), "");
  for (const std::string& bytes : {std::string(""), std::string("\xFB\xFF", 2), std::string("abcd"), std::string("ab")})
    EXPECT_EQ(Base64URLDecode(Base64URLEncode(bytes)), bytes);
  EXPECT_EQ(Base64URLEncode("\xFB\xFF"), "-_8");
  EXPECT_THROW(static_cast<void>(Base64URLDecode("a!b")), EConvertError);
}

// The browser's side of the redirect.
httplib::Result ListenerRedirect(const TLoopbackListener& listener, const std::string& query) {
  httplib::Client client("127.0.0.1", listener.Port());
  return client.Get("/?" + query);
}

std::uint32_t ListenerWaitError(TLoopbackListener& listener, const ICancellationIndicator* cancel,
                                std::chrono::milliseconds timeout) {
  try {
    static_cast<void>(listener.WaitForCode(cancel, timeout));
  } catch (const EOSError& error) {
    return error.ErrorCode();
  }
  return 0;
}

// Only the answer that carries the sign-in's state ends the wait: an empty
// code and a foreign state get the error page and the wait goes on.
TEST(OAuthLoopbackListener, TakesOnlyTheCodeWithItsStateAndShowsPagesForTheRest) {
  TLoopbackListener listener("state-123");
  EXPECT_EQ(listener.RedirectURI(), "http://127.0.0.1:" + std::to_string(listener.Port()) + "/");
  auto waited = std::async(std::launch::async, [&] { return listener.WaitForCode(nullptr, 10s); });

  const auto empty = ListenerRedirect(listener, "code=&state=state-123");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 200);
  EXPECT_EQ(empty->get_header_value("Content-Type"), "text/html; charset=UTF-8");
  EXPECT_NE(empty->body.find("No authorization code found in the request."), std::string::npos);
  const auto forged = ListenerRedirect(listener, "code=forged&state=other");
  ASSERT_TRUE(forged);
  EXPECT_NE(forged->body.find("No authorization code found in the request."), std::string::npos);
  const auto stateless = ListenerRedirect(listener, "code=forged");
  ASSERT_TRUE(stateless);
  EXPECT_EQ(waited.wait_for(300ms), std::future_status::timeout);

  const auto good = ListenerRedirect(listener, "code=the%20code&state=state-123");
  ASSERT_TRUE(good);
  EXPECT_NE(good->body.find("Authorization code received."), std::string::npos);
  EXPECT_EQ(waited.get(), "the code");
}

TEST(OAuthLoopbackListener, RefusalTimeOutAndCancellationEndTheWaitWithTheirCodes) {
  {
    TLoopbackListener listener("s");
    ASSERT_TRUE(ListenerRedirect(listener, "error=access_denied&error_description=no&state=s"));
    EXPECT_EQ(ListenerWaitError(listener, nullptr, 5s), platform::winerror::ERROR_NOT_AUTHENTICATED);
  }
  {
    TLoopbackListener listener("s");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ListenerWaitError(listener, nullptr, 500ms), platform::winerror::ERROR_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
  }
  {
    TLoopbackListener listener("s");
    const auto token = TCustomCancellationToken::Construct();
    auto waited = std::async(std::launch::async, [&] { return ListenerWaitError(listener, token.get(), 60s); });
    std::this_thread::sleep_for(100ms);
    const auto cancelled = std::chrono::steady_clock::now();
    token->Cancel();
    EXPECT_EQ(waited.get(), platform::winerror::ERROR_CANCELLED);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 400ms);
  }
}

}  // namespace
}  // namespace qel
