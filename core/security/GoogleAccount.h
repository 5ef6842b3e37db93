#pragma once
// The Google account a sign-in gives: its e-mail address, the refresh token
// that signs in again and the access token of the moment. Tokens are
// secrets: whoever holds one registers it (core/logging/SecretMask.h).

#include <string>

namespace qel {

struct TGoogleAccount {
  std::string EmailAddress;
  std::string RefreshToken;
  std::string AccessToken;
};

}  // namespace qel
