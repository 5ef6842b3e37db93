#include "core/security/User.h"

#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/security/Network.h"
#include "core/security/Process.h"
#include "core/security/SecurityErrors.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"
#include "platform/SecurityProvider.h"
#include "platform/SystemInfo.h"

namespace qel {
namespace {

using namespace platform::winerror;

// The text after the first "=" of a trimmed "attribute=value" text.
std::string ValueOfAttributeText(std::string_view text) {
  const std::string trimmed = Trim(text);
  const std::size_t equals = trimmed.find('=');
  return equals == std::string::npos ? std::string() : trimmed.substr(equals + 1);
}

bool QueryUserInfo(std::string_view accountName, TUserInfoRecord& userInfo, std::uint32_t& error) {
  // The domain controller would be asked on a domain computer; the local
  // user database answers here either way.
  (void)TNetwork::GetDomainController({});
  platform::TUserAccountInfo info;
  error = platform::SecurityProvider()->GetUserAccountInfo(accountName, info);
  if (error != ERROR_SUCCESS) {
    userInfo.Reset();
    return false;
  }
  userInfo.fFullName = std::move(info.FullName);
  userInfo.fComment = std::move(info.Comment);
  return true;
}

}  // namespace

std::string TUser::GetLoggedOnUser() { return platform::SecurityProvider()->CurrentUserName(); }

std::string TUser::GetLoggedOnUserDomainName() {
  std::string user;
  std::string domain;
  TProcess::GetUserAndDomain(platform::CurrentProcessId(), user, domain);
  return domain;
}

bool TUser::GetUserInfoFromSystem(std::string_view userName, TUserInfoRecord& userInfo, std::uint32_t& error) {
  const std::size_t slash = userName.rfind('\\');
  const std::string_view account = slash == std::string_view::npos ? userName : userName.substr(slash + 1);
  return QueryUserInfo(account, userInfo, error);
}

bool TUser::GetUserInfoFromSystem(std::string_view userName, TUserInfoRecord& userInfo) {
  std::uint32_t ignored = 0;
  return GetUserInfoFromSystem(userName, userInfo, ignored);
}

TUserInfoRecord TUser::GetUserInfo(std::string_view userName) {
  const auto cache = GetUserCache();
  const std::string key(userName);
  TUserInfoRecord info;
  if (cache->TryGetValue(key, info)) return info;
  (void)GetUserInfoFromSystem(userName, info);
  cache->Add(key, info, 0);
  return info;
}

std::string TUser::GetUserFullName(std::string_view userName) {
  std::string fullName = GetUserInfo(userName).fFullName;
  return fullName.empty() ? std::string(userName) : fullName;
}

std::string TUser::GetUserComment(std::string_view userName) { return GetUserInfo(userName).fComment; }

std::string TUser::GetUserExtendedInfo(std::string_view userName, TExtendedUserInfo info) {
  if (info != TExtendedUserInfo::uiFullName && info != TExtendedUserInfo::uiComment)
    throw EInvalidArgumentValue("GetUserExtendedInfo(TExtendedUserInfo)", std::to_string(static_cast<int>(info)), "");
  TUserInfoRecord record;
  std::uint32_t error = 0;
  if (!QueryUserInfo(userName, record, error)) return {};
  return info == TExtendedUserInfo::uiFullName ? record.fFullName : record.fComment;
}

void TUser::GetAllGroups(std::string_view userName, std::vector<std::string>& groups) {
  if (const TGroupList list = GetUserGroupCache()->GetGroups(userName)) groups.assign(list->begin(), list->end());
}

bool TUser::IsInGroup(std::string_view userName, std::string_view groupName) {
  return GetUserGroupCache()->IsInGroup(userName, groupName);
}

bool TUser::IsInGroup(std::string_view userName, std::span<const std::string> groupNames) {
  return GetUserGroupCache()->IsInGroup(userName, groupNames);
}

bool TUser::IsLoggedOnInGroup(std::string_view groupName) { return IsInGroup(GetLoggedOnUser(), groupName); }

bool TUser::IsLoggedOnInGroup(std::span<const std::string> groupNames) {
  return IsInGroup(GetLoggedOnUser(), groupNames);
}

bool TUser::IsDomainAdmin(std::string_view userName) {
  std::string domain = TNetwork::GetMachineDomainName();
  if (domain.empty()) domain = TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname);
  if (domain.empty()) return false;
  const auto directory = TDirectorySearch::Get();
  const std::string basePath = "LDAP://" + domain;
  std::vector<std::vector<std::string>> rows;
  try {
    rows = directory->Search(basePath, "(&(objectSID=S-1-5-32-544)(objectclass=group))", {"distinguishedName"});
  } catch (const EADSISearchException&) {
    return false;
  }
  if (rows.empty() || rows.front().empty()) return false;
  const std::string administrators = ValueOfAttributeText(rows.front().front());
  try {
    rows = directory->Search(basePath, "(&(memberOf=" + administrators + ")(objectclass=user))", {"sAMAccountName"});
  } catch (const EADSISearchException&) {
    return false;
  }
  for (const auto& row : rows)
    for (const auto& value : row)
      if (SameTextFolded(ValueOfAttributeText(value), userName)) return true;
  return false;
}

bool TUser::IsSID(std::string_view text) {
  if (text.size() < 3 || !SameTextAscii(text.substr(0, 3), "S-1")) return false;
  if (Utf8Length(text) <= 4) return false;
  const std::size_t fifth = Utf8Advance(text, 0, 4);
  std::size_t end = fifth;
  (void)Utf8Next(text, end);
  return IsNumber(text.substr(fifth, end - fifth), false);
}

}  // namespace qel
