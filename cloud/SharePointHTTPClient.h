#pragma once
// The HTTP client of the SharePoint sign-in: browser-like requests whose
// cookies live in libcurl's cookie engine from one request to the next,
// basic credentials, a redirect switch and headers by name. Server
// certificates must validate and cover the host, as for every REST client.
//
//   TSharePointHTTPClient client;
//   client.SetHeader("Content-Type", "application/soap+xml");
//   const TSharePointAnswer answer = client.Post(address, envelope);
//   if (client.HasCookie("FedAuth")) ...

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TSharePointCookie {
  std::string Name;
  std::string Value;
  std::string Domain;
  std::string Path = "/";
  bool Secure = false;
};

struct TSharePointAnswer {
  std::int32_t StatusCode = 0;
  std::string Text;
  // The status line's reason; empty over HTTP/2.
  std::string StatusText;
  // The last answer's headers by lower-case name.
  std::map<std::string, std::string> Headers;
};

// A request body read piece by piece: Read fills up to the count and
// returns how many bytes it gave, 0 at the end.
struct TSharePointBody {
  std::uint64_t Size = 0;
  std::function<std::size_t(char*, std::size_t)> Read;

  // The text must outlive the body.
  [[nodiscard]] static TSharePointBody OfText(const std::string& text);
};

// Receives the answer's body when it is not kept as text.
using TSharePointSink = std::function<void(std::string_view)>;

class TSharePointHTTPClient {
 public:
  // An empty value sends no header of that name.
  void SetHeader(const std::string& name, std::string value);
  [[nodiscard]] std::string Header(const std::string& name) const;
  // The password is masked in every message while the client lives.
  void SetBasicCredentials(std::string userName, std::string password);
  void SetFollowRedirects(bool follow) noexcept { fFollowRedirects = follow; }
  // A cookie the next requests send to its domain and path.
  void AddServerCookie(const TSharePointCookie& cookie);
  [[nodiscard]] std::vector<TSharePointCookie> Cookies() const;
  // By name, in any letter case; any value counts.
  [[nodiscard]] bool HasCookie(std::string_view name) const;

  // Raises ENetHTTPClientException when no answer arrived.
  [[nodiscard]] TSharePointAnswer Post(const std::string& address, const std::string& body);
  // A request of the REST services. Redirects are followed only within the
  // same scheme, host and port, so that neither the credentials nor the
  // request digest reach another host; a redirect elsewhere is the answer.
  // With a sink a successful answer's body goes there. An answer whose
  // encoding cannot be decoded raises ENetHTTPResponseException.
  [[nodiscard]] TSharePointAnswer Send(const std::string& method, const std::string& address,
                                       const TSharePointBody* body, const TSharePointSink& sink = {});
  // Milliseconds. By default a connection gets 60 s and an answer that
  // stalls for 60 s is given up; a negative total waits without end.
  void SetTimeouts(std::int32_t connectTimeout, std::int32_t totalTimeout) noexcept {
    fConnectTimeout = connectTimeout;
    fTotalTimeout = totalTimeout;
  }

  TSharePointHTTPClient() = default;
  ~TSharePointHTTPClient();
  TSharePointHTTPClient(const TSharePointHTTPClient&) = delete;
  TSharePointHTTPClient& operator=(const TSharePointHTTPClient&) = delete;

 private:
  std::map<std::string, std::string> fHeaders;
  std::string fUserName;
  std::string fPassword;
  bool fFollowRedirects = false;
  std::int32_t fConnectTimeout = 0;
  std::int32_t fTotalTimeout = 0;
  // The cookie engine's state between transfers, one Netscape line each.
  std::vector<std::string> fCookieLines;
};

}  // namespace qel
