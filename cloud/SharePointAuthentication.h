#pragma once
// Signing in to a SharePoint site. A TSharePointAuthenticator tries the
// permitted methods one after another and keeps the first that succeeds;
// that method then makes every HTTP client of the site with its
// credentials: basic credentials (atHTTP), the sign-in cookies of the
// security token service (atSTSWithoutAssertion, atSTSWithAssertion) or an
// Azure AD bearer token (atADAL). The methods live in the service container
// under those names (RegisterSharePointAuthenticationTypes).
//
//   TSharePointAuthenticator authenticator(url, options.GetAuthTypesToTest(), scope, silent);
//   authenticator.Authenticate();          // EOSError 1244 when all refuse
//   auto client = authenticator.GetAuthenticator()->CreateHTTPClient(digest);

#include <memory>
#include <string>
#include <vector>

#include "cloud/SharePointHTTPClient.h"
#include "core/paths/URL.h"
#include "product/DiskSpaceOptionTypes.h"

namespace qel {

class IAuthenticationType {
 public:
  virtual ~IAuthenticationType() = default;
  // True when signed in; false when the method does not apply or was
  // refused. EOSError and network errors say why it could not be tried.
  virtual bool Authenticate(const TURL& url, const std::string& scope, bool silent) = 0;
  // A new client with the method's credentials, the program's user agent and
  // the request digest when there is one.
  [[nodiscard]] virtual std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& requestDigest) = 0;
  // The target, its credentials as the sign-in rewrote them.
  [[nodiscard]] virtual TURL GetBaseURL() const = 0;
  // A new, signed-out method of the same kind.
  [[nodiscard]] virtual std::shared_ptr<IAuthenticationType> Clone() const = 0;
};

class TBaseAuthenticator : public IAuthenticationType {
 public:
  bool Authenticate(const TURL& url, const std::string& scope, bool silent) override;
  std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& requestDigest) override;
  [[nodiscard]] TURL GetBaseURL() const override { return fBaseURL; }
  // "ISV|QEL Software|<product>/<version>".
  [[nodiscard]] std::string GetUserAgent();

 protected:
  // A client that presents itself as a browser.
  [[nodiscard]] static std::unique_ptr<TSharePointHTTPClient> BrowserClient();
  // The target without path, query and credentials, no "/" at the end.
  [[nodiscard]] std::string HostOnlyAddress() const;

  std::string fScope;
  std::string fSharePointHost;
  TURL fHostOnlyURL;
  std::string fUserAgent;
  TURL fBaseURL;
};

class THTTPAuthentication final : public TBaseAuthenticator {
 public:
  bool Authenticate(const TURL& url, const std::string& scope, bool silent) override;
  std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& requestDigest) override;
  [[nodiscard]] std::shared_ptr<IAuthenticationType> Clone() const override;
};

class TSTSAuthenticator : public TBaseAuthenticator {
 public:
  std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& requestDigest) override;

 protected:
  // Posts the token to the site's sign-in form; true when a sign-in cookie
  // came back, which the later clients then carry.
  bool SignInWithToken(TSharePointHTTPClient& client, const std::string& token);

  std::vector<TSharePointCookie> fAuthorizationCookies;
};

class TSTSWithoutAssertion final : public TSTSAuthenticator {
 public:
  bool Authenticate(const TURL& url, const std::string& scope, bool silent) override;
  [[nodiscard]] std::shared_ptr<IAuthenticationType> Clone() const override;
};

class TSTSWithAssertion final : public TSTSAuthenticator {
 public:
  bool Authenticate(const TURL& url, const std::string& scope, bool silent) override;
  [[nodiscard]] std::shared_ptr<IAuthenticationType> Clone() const override;
};

class TADALAuth final : public TBaseAuthenticator {
 public:
  bool Authenticate(const TURL& url, const std::string& scope, bool silent) override;
  std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& requestDigest) override;
  [[nodiscard]] std::shared_ptr<IAuthenticationType> Clone() const override;

 private:
  std::string fTokenBearer;
};

class TSharePointAuthenticator {
 public:
  TSharePointAuthenticator(TURL baseURL, TAuthTypes authTypesToTest, std::string scope, bool silent);

  // Signs in with the method registered under the type's name; exceptions
  // pass.
  void TryAuthenticationType(TAuthType type);
  // Tries the permitted methods; EOSError 1244 when none signs in.
  void Authenticate();
  [[nodiscard]] std::shared_ptr<IAuthenticationType> GetAuthenticator() const { return fAuthenticator; }
  // The order Authenticate tries the methods in.
  [[nodiscard]] std::vector<TAuthType> AuthTypeOrder() const;

 private:
  TURL fBaseURL;
  std::string fScope;
  bool fSilent;
  std::shared_ptr<IAuthenticationType> fAuthenticator;
  TAuthTypes fAuthTypesToTest;
};

// "atHTTP", "atADAL", "atSTSWithAssertion", "atSTSWithoutAssertion".
void RegisterSharePointAuthenticationTypes();

}  // namespace qel
