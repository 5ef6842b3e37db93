#pragma once
// Accounts behind SIDs: the well-known SIDs of Windows (Everyone, SYSTEM,
// Administrators, CREATOR OWNER, TrustedInstaller, ...) by their Windows
// names, and the Unix users and groups of this computer as Samba maps them:
// S-1-22-1-<uid> in the domain "Unix User", S-1-22-2-<gid> in "Unix Group",
// names from the user and group databases. Other SIDs (the domain accounts
// of a Windows volume) map to no name here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SecuritySid.h"

namespace qel::platform {

inline constexpr std::string_view kUnixUserDomain = "Unix User";
inline constexpr std::string_view kUnixGroupDomain = "Unix Group";

// What an account is, numbered as Windows numbers it.
enum class TSidNameUse : std::uint8_t {
  SidTypeUser = 1,
  SidTypeGroup,
  SidTypeDomain,
  SidTypeAlias,
  SidTypeWellKnownGroup,
  SidTypeDeletedAccount,
  SidTypeInvalid,
  SidTypeUnknown,
  SidTypeComputer,
  SidTypeLabel,
};

struct TAccountName {
  std::string Name;
  std::string Domain;
  TSidNameUse Use = TSidNameUse::SidTypeUnknown;
};

struct TAccountSid {
  TSid Sid;
  std::string Domain;
  TSidNameUse Use = TSidNameUse::SidTypeUnknown;
};

// 0 and the account; ERROR_INVALID_PARAMETER for an invalid SID;
// ERROR_NONE_MAPPED for a SID that names no known account.
[[nodiscard]] std::uint32_t LookupAccountSid(const TSid& sid, TAccountName& account);

// The SID of "name", "domain\name" (the domain of a Unix account being
// "Unix User", "Unix Group" or this computer's host name) or a well-known
// Windows name (ignoring case); 0, or ERROR_NONE_MAPPED.
[[nodiscard]] std::uint32_t LookupAccountName(std::string_view accountName, TAccountSid& account);

struct TUserAccountInfo {
  std::string FullName;  // first field of the user's GECOS entry
  std::string Comment;   // the other GECOS fields that are not empty, joined by ", "
};

// 0 and the user's information; NERR_UserNotFound for an unknown user.
[[nodiscard]] std::uint32_t GetUserAccountInfo(std::string_view userName, TUserAccountInfo& info);

// The name of the account the process acts as (its effective uid); the uid
// in decimal when the user database does not know it.
[[nodiscard]] std::string CurrentUserName();
[[nodiscard]] TSid CurrentUserSid();

// The effective uid of a process of this computer; nothing when it is gone
// or cannot be examined.
[[nodiscard]] std::optional<std::uint32_t> ProcessEffectiveUid(int pid);

// The group database by number and by name (the user database:
// platform/FileSystem.h, UserNameOf and UserIdOf).
[[nodiscard]] std::optional<std::string> GroupNameOf(std::uint32_t gid);
[[nodiscard]] std::optional<std::uint32_t> GroupIdOf(std::string_view name);

// The names of the Unix groups of a user of this computer ("name", "Unix
// User\name" or "<host>\name"): the primary group and the supplementary ones
// of the group database. Empty for an unknown user or another domain's account.
[[nodiscard]] std::vector<std::string> UserGroupNames(std::string_view accountName);

}  // namespace qel::platform
