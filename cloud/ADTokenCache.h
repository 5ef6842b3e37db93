#pragma once
// The Azure AD token cache of a sign-in: per application and account the
// refresh token that signs in again without asking. Its text form is our
// own JSON, which the SharePoint sign-in keeps behind the password of the
// scan target (never in Settings.xml) and hands back the next time:
//
//   {"version": 1, "accounts": [{"client_id": "...", "account": "...",
//                                "refresh_token": "..."}]}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TADCachedAccount {
  std::string ClientID;
  std::string Account;
  std::string RefreshToken;
};

class TADTokenCache {
 public:
  // An empty cache for an empty text or one that is not ours; every
  // refresh token read is registered as a secret.
  [[nodiscard]] static TADTokenCache FromText(std::string_view text);
  [[nodiscard]] std::string ToText() const;

  // The client's entry for the account (letter case ignored), else the
  // client's newest entry: the cache of a scan target belongs to one user,
  // and the login hint is the local user name, not the account's.
  [[nodiscard]] std::optional<TADCachedAccount> Find(std::string_view clientID, std::string_view account) const;
  // Replaces the client's entry of the account and makes it the newest.
  void Store(TADCachedAccount entry);
  // Drops the client's entry of the account (a refresh token the service refused).
  void Remove(std::string_view clientID, std::string_view account);

  [[nodiscard]] bool Empty() const noexcept { return fEntries.empty(); }

 private:
  std::vector<TADCachedAccount> fEntries;  // oldest first
};

}  // namespace qel
