#include "core/security/Sid.h"

#include "core/Exceptions.h"
#include "core/security/SecurityErrors.h"
#include "core/security/Sid2Username.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"
#include "platform/SecurityProvider.h"

namespace qel {

using namespace platform::winerror;

bool SidsEqual(const TSid& a, const TSid& b) noexcept { return a.IsValid() && b.IsValid() && a == b; }

bool TryStringToSid(TSid& sid, std::string_view text) {
  auto parsed = TSid::Parse(text);
  if (!parsed) return false;
  sid = std::move(*parsed);
  return true;
}

std::string SidToString(const TSid& sid) { return sid.ToString(); }

std::string SidToAccountName(const TSid& sid) {
  if (sid.Empty()) throw EArgumentNilException("The given SID must not be nil.");
  return TSID2Username::GetLogonName(sid, {}).ToString();
}

TSid AccountNameToSid(std::string_view userName) {
  if (auto cached = TSID2Username::GetSidForUserNameFromCache(userName)) return std::move(*cached);
  const std::string lookedUp = SameTextAscii(userName, "TrustedInstaller") ? "NT SERVICE\\TrustedInstaller"
                                                                           : std::string(userName);
  platform::TAccountSid account;
  std::uint32_t error = platform::SecurityProvider()->LookupAccountName(lookedUp, account);
  if (error == ERROR_NONE_MAPPED && userName.size() >= 3 && SameTextAscii(userName.substr(0, 3), "S-1")) {
    if (!TryStringToSid(account.Sid, userName)) throw SecurityError(ERROR_INVALID_SID);
    account.Domain.clear();
    error = ERROR_SUCCESS;
  }
  if (error != ERROR_SUCCESS) throw SecurityError(error);
  TSID2Username::GetCache()->Add(account.Sid, TLogonName{lookedUp, account.Domain, false}, 0);
  return account.Sid;
}

TSid GetProcessUserSid(bool /*ownToken*/) { return platform::SecurityProvider()->CurrentUserSid(); }

bool TSidEqualityComparer::Equals(const TSid& left, std::uint64_t authority) const {
  return SidsEqual(left, TSid::FromParts(authority, {0}));
}

}  // namespace qel
