#include "core/security/Sid2Username.h"

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/security/LazyInstance.h"
#include "core/security/SecurityErrors.h"
#include "platform/OsError.h"
#include "platform/SecurityProvider.h"

namespace qel {
namespace {

using namespace platform::winerror;

TLazyInstance<TSidCache<TLogonName>> gSidNames;

constexpr std::string_view kNilSid = "The given SID must not be nil.";

}  // namespace

TLogonName TSID2Username::GetUserNameFromSystem(const TSid& sid, std::string_view /*systemName*/,
                                                std::uint32_t& lookupError) {
  // There are no remote account databases to ask here: the local one (Unix
  // accounts and well-known SIDs) answers for every computer.
  platform::TAccountName account;
  lookupError = platform::SecurityProvider()->LookupAccountSid(sid, account);
  TLogonName name;
  if (lookupError == ERROR_SUCCESS) {
    name.Name = std::move(account.Name);
    name.Domain = std::move(account.Domain);
    name.IsGroup = account.Use != platform::TSidNameUse::SidTypeUser;
  } else if (lookupError == ERROR_NONE_MAPPED || lookupError == ERROR_INVALID_PARAMETER) {
    name.Name = sid.ToString();
  } else {
    name.Name = SecurityErrorMessage(lookupError);
  }
  return name;
}

TLogonName TSID2Username::GetUserNameFromSystem(const TSid& sid, std::string_view systemName) {
  std::uint32_t ignored = 0;
  return GetUserNameFromSystem(sid, systemName, ignored);
}

TLogonName TSID2Username::GetLogonName(const TSid& sid, std::string_view filePath, std::uint32_t& lookupError) {
  const auto cache = GetCache();
  TLogonName name;
  if (cache->TryGetValue(sid, name)) {
    lookupError = ERROR_SUCCESS;
    return name;
  }
  const std::string server = filePath.empty() ? std::string() : TPath::GetServerName(filePath);
  name = GetUserNameFromSystem(sid, server, lookupError);
  // An invalid SID may be a passing fault of the caller's; anything else,
  // also "no name", stays the answer.
  if (lookupError != ERROR_INVALID_PARAMETER) cache->Add(sid, name, 0);
  return name;
}

TLogonName TSID2Username::GetLogonName(const TSid& sid, std::string_view filePath) {
  std::uint32_t ignored = 0;
  return GetLogonName(sid, filePath, ignored);
}

std::string TSID2Username::GetUserNameFromCache(const TSid& sid, std::string_view filePath) {
  if (sid.Empty()) throw EArgumentNilException(kNilSid);
  return GetLogonName(sid, filePath).ToString();
}

std::optional<TSid> TSID2Username::GetSidForUserNameFromCache(std::string_view userName) {
  TSid sid;
  if (!GetCache()->LookupKeyForValue(TLogonName::Create(userName, false), sid)) return std::nullopt;
  return sid;
}

std::string TSID2Username::GetSidAsStringFromUsername(std::string_view userName) {
  try {
    return SidToString(AccountNameToSid(userName));
  } catch (const EOSError&) {
    return {};
  }
}

std::shared_ptr<TSidCache<TLogonName>> TSID2Username::GetCache() {
  return gSidNames.Get([] { return New<TSidCache<TLogonName>>(); });
}

void TSID2Username::ReleaseCache() { gSidNames.Release(); }

}  // namespace qel
