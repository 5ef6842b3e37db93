#pragma once
// Account names of SIDs: one lookup at a time, or through the process-wide
// SID name cache, whose entries never expire (names that do not resolve are
// cached as their SID text).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/containers/ConcurrentCache.h"
#include "core/security/LogonName.h"
#include "core/security/Sid.h"

namespace qel {

template <class T>
class TSidCache : public TConcurrentCache<TSid, T, TSidHash, TSidEqualityComparer> {
 public:
  TSidCache() : TConcurrentCache<TSid, T, TSidHash, TSidEqualityComparer>(kCacheNeverExpires, 0) {}
};

class TSID2Username {
 public:
  TSID2Username() = delete;

  // One lookup without the cache. A SID that names no account gives its SID
  // text as the name (lookupError ERROR_NONE_MAPPED); an invalid SID its
  // text too (ERROR_INVALID_PARAMETER); another failure the error's text.
  [[nodiscard]] static TLogonName GetUserNameFromSystem(const TSid& sid, std::string_view systemName,
                                                        std::uint32_t& lookupError);
  [[nodiscard]] static TLogonName GetUserNameFromSystem(const TSid& sid, std::string_view systemName);

  // The cached lookup; the lookup of a path's computer when not cached.
  [[nodiscard]] static TLogonName GetLogonName(const TSid& sid, std::string_view filePath,
                                               std::uint32_t& lookupError);
  [[nodiscard]] static TLogonName GetLogonName(const TSid& sid, std::string_view filePath);
  // GetLogonName shown in the default format; EArgumentNilException for an empty SID.
  [[nodiscard]] static std::string GetUserNameFromCache(const TSid& sid, std::string_view filePath);
  // The first cached SID whose name is TLogonName::Create(userName, false).
  [[nodiscard]] static std::optional<TSid> GetSidForUserNameFromCache(std::string_view userName);
  // The SID text of the account; empty when it has none.
  [[nodiscard]] static std::string GetSidAsStringFromUsername(std::string_view userName);

  [[nodiscard]] static std::shared_ptr<TSidCache<TLogonName>> GetCache();
  // Lets go of the cache (module finalisation).
  static void ReleaseCache();
};

}  // namespace qel
