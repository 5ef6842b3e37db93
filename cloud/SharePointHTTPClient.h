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
};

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

  TSharePointHTTPClient() = default;
  ~TSharePointHTTPClient();
  TSharePointHTTPClient(const TSharePointHTTPClient&) = delete;
  TSharePointHTTPClient& operator=(const TSharePointHTTPClient&) = delete;

 private:
  std::map<std::string, std::string> fHeaders;
  std::string fUserName;
  std::string fPassword;
  bool fFollowRedirects = false;
  // The cookie engine's state between transfers, one Netscape line each.
  std::vector<std::string> fCookieLines;
};

}  // namespace qel
