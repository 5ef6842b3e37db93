#pragma once
// Credentials supplied to the program, one entry per account name, and the
// network paths that were connected with them (disconnected again when the
// cache goes, at the end of the program).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/containers/ConcurrentCache.h"
#include "core/containers/Enumerable.h"
#include "platform/SecurityProvider.h"

namespace qel {

struct TUserTokenCacheItem {
  // The logon token; platform::kNoLogonToken until the account is logged on.
  std::uint64_t fTokenHandle = platform::kNoLogonToken;
  std::string Password;
  // The one server the password may be sent to; empty: none.
  std::string Server;

  [[nodiscard]] static TUserTokenCacheItem Create(std::string password, std::string server) {
    return {platform::kNoLogonToken, std::move(password), std::move(server)};
  }
  void CloseTokenHandle() const;
};

class IUserTokenCache : public virtual ICache<std::string, TUserTokenCacheItem>,
                        public virtual IEnumerable<std::string> {
 public:
  // 0 and the account's token, logging it on when needed; ERROR_LOGON_FAILURE
  // for an account without entry; otherwise the logon's error (token stays
  // platform::kNoLogonToken).
  [[nodiscard]] virtual std::uint32_t GetToken(std::string_view userName, std::uint64_t& token) = 0;
  virtual void AddPathToDisconnect(std::string_view path) = 0;
};

class TUserTokenCache final : public TConcurrentCache<std::string, TUserTokenCacheItem>,
                              public virtual IUserTokenCache {
 public:
  TUserTokenCache() : TConcurrentCache<std::string, TUserTokenCacheItem>(kCacheNeverExpires, 1) {}

  [[nodiscard]] std::uint32_t GetToken(std::string_view userName, std::uint64_t& token) override;
  void AddPathToDisconnect(std::string_view path) override;
  [[nodiscard]] std::vector<std::string> PathsToDisconnect() const;

  // Disconnects the recorded paths, then lets every entry go (closing its token).
  void BeforeDestruction() override;

 protected:
  void ValueNotify(const TUserTokenCacheItem& value, TCollectionNotification action) override;

 private:
  mutable std::mutex fPathsLock;
  std::vector<std::string> fPathsToDisconnect;
};

}  // namespace qel
