#pragma once
// The Azure AD sign-in provider the SharePoint sign-in asks for a bearer
// token. Registered in the service container as its default
// IADAuthenticationProvider; without one, the Azure AD method is refused.

#include <cstdint>
#include <string>

namespace qel {

class IADAuthenticationProvider {
 public:
  virtual ~IADAuthenticationProvider() = default;
  // The bearer token for the host and scope; empty when the sign-in failed
  // (ResultCode and ErrorMessage say why) or was cancelled (1223).
  virtual std::string Authenticate(const std::string& host, const std::string& scope,
                                   const std::string& applicationID, const std::string& redirectURI, bool showDialogs,
                                   const std::string& userName, const std::string& password) = 0;
  [[nodiscard]] virtual std::string ErrorMessage() = 0;
  [[nodiscard]] virtual std::int32_t ResultCode() = 0;
  [[nodiscard]] virtual std::string SerializeTokenCache() = 0;
  virtual void SetTokenCache(const std::string& cache) = 0;
  // The account that signed in; empty when unknown.
  [[nodiscard]] virtual std::string Account() = 0;
};

}  // namespace qel
