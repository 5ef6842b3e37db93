/*
 * Answers Windows account questions from a table of well-known accounts and the system's user and
 * group databases. LookupAccountSid and LookupAccountName go opposite ways, but both try the table
 * first and Unix users before groups, reset their output before anything can fail, and return a
 * Windows error code. Database reads made here go through QueryDatabase, whose callbacks must copy
 * what they need, since the entry points into a buffer that is freed on return.
 */
#include "platform/SecurityAccounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/SecurityErrors.h"
#include "platform/SecurityText.h"

namespace qel::platform {
namespace {

using namespace winerror;

struct TWellKnownAccount {
  std::string_view Sid;
  std::string_view Domain;
  std::string_view Name;
  TSidNameUse Use;
};

// Each Sid must be spelled exactly as TSid::ToString writes it, since it is compared as text, and
// must parse, since LookupAccountName uses the parse result directly. The array size must match
// the rows: a larger one would add rows of empty strings.
constexpr std::array<TWellKnownAccount, 20> kWellKnownAccounts{{
    {"S-1-1-0", "", "Everyone", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-2-0", "", "LOCAL", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-3-0", "", "CREATOR OWNER", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-3-1", "", "CREATOR GROUP", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-3-4", "", "OWNER RIGHTS", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-2", "NT AUTHORITY", "NETWORK", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-4", "NT AUTHORITY", "INTERACTIVE", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-6", "NT AUTHORITY", "SERVICE", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-7", "NT AUTHORITY", "ANONYMOUS LOGON", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-11", "NT AUTHORITY", "Authenticated Users", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-18", "NT AUTHORITY", "SYSTEM", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-19", "NT AUTHORITY", "LOCAL SERVICE", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-20", "NT AUTHORITY", "NETWORK SERVICE", TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-5-32-544", "BUILTIN", "Administrators", TSidNameUse::SidTypeAlias},
    {"S-1-5-32-545", "BUILTIN", "Users", TSidNameUse::SidTypeAlias},
    {"S-1-5-32-546", "BUILTIN", "Guests", TSidNameUse::SidTypeAlias},
    {"S-1-5-32-547", "BUILTIN", "Power Users", TSidNameUse::SidTypeAlias},
    {"S-1-5-32-551", "BUILTIN", "Backup Operators", TSidNameUse::SidTypeAlias},
    {"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", "NT SERVICE", "TrustedInstaller",
     TSidNameUse::SidTypeWellKnownGroup},
    {"S-1-16-12288", "Mandatory Label", "High Mandatory Level", TSidNameUse::SidTypeLabel},
}};

// Runs a reentrant database query with a buffer that grows until the entry
// fits; the query reads the entry while the buffer lives.
template <class Entry, class Query>
void QueryDatabase(Query query) {
  // sysconf gives -1 when there is no fixed limit; the buffer then starts at 1024 bytes.
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  while (true) {
    Entry entry{};
    Entry* result = nullptr;
    const int error = query(&entry, buffer.data(), buffer.size(), &result);
    // ERANGE means the buffer was too small, and the query runs again with twice the size. From
    // 1024 bytes ten doublings reach 1 MiB, where a last ERANGE ends the search; the caller then
    // sees no entry, as for an unknown name.
    if (error != ERANGE || buffer.size() >= (std::size_t{1} << 20)) return;
    buffer.resize(buffer.size() * 2);
  }
}

// The GECOS field of a user's entry; nothing for an unknown user.
std::optional<std::string> UserGecos(std::string_view name) {
  const std::string key(name);
  std::optional<std::string> gecos;
  QueryDatabase<passwd>([&](passwd* entry, char* buffer, std::size_t size, passwd** result) {
    const int error = ::getpwnam_r(key.c_str(), entry, buffer, size, result);
    // A result of 0 with a null pointer means there is no such entry. A user whose field is null
    // gets an empty string, so that nullopt keeps meaning an unknown user.
    if (error == 0 && *result != nullptr) gecos = (*result)->pw_gecos ? (*result)->pw_gecos : "";
    return error;
  });
  return gecos;
}

std::optional<TAccountSid> UnixUserSid(std::string_view name) {
  const auto uid = UserIdOf(name);
  if (!uid) return std::nullopt;
  return TAccountSid{TSid::UnixUser(*uid), std::string(kUnixUserDomain), TSidNameUse::SidTypeUser};
}

std::optional<TAccountSid> UnixGroupSid(std::string_view name) {
  const auto gid = GroupIdOf(name);
  if (!gid) return std::nullopt;
  return TAccountSid{TSid::UnixGroup(*gid), std::string(kUnixGroupDomain), TSidNameUse::SidTypeGroup};
}

std::string HostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  std::string host(name.data());
  // Keeps the part before the first dot: alpha.lan gives alpha. Without a dot find returns npos
  // and the whole name stays.
  return host.substr(0, host.find('.'));
}

}  // namespace

std::uint32_t LookupAccountSid(const TSid& sid, TAccountName& account) {
  account = TAccountName();
  if (!sid.IsValid()) return ERROR_INVALID_PARAMETER;
  const std::string text = sid.ToString();
  for (const auto& known : kWellKnownAccounts) {
    if (known.Sid == text) {
      account = {std::string(known.Name), std::string(known.Domain), known.Use};
      return ERROR_SUCCESS;
    }
  }
  // A Unix SID whose id has no name in the database falls through to ERROR_NONE_MAPPED, with
  // account left as reset above.
  if (const auto uid = sid.UnixUserId()) {
    if (auto name = UserNameOf(*uid)) {
      account = {std::move(*name), std::string(kUnixUserDomain), TSidNameUse::SidTypeUser};
      return ERROR_SUCCESS;
    }
  } else if (const auto gid = sid.UnixGroupId()) {
    if (auto name = GroupNameOf(*gid)) {
      account = {std::move(*name), std::string(kUnixGroupDomain), TSidNameUse::SidTypeGroup};
      return ERROR_SUCCESS;
    }
  }
  return ERROR_NONE_MAPPED;
}

std::uint32_t LookupAccountName(std::string_view accountName, TAccountSid& account) {
  account = TAccountSid();
  const std::size_t slash = accountName.find('\\');
  const bool qualified = slash != std::string_view::npos;
  const std::string_view domain = qualified ? accountName.substr(0, slash) : std::string_view();
  const std::string_view name = qualified ? accountName.substr(slash + 1) : accountName;
  if (name.empty()) return ERROR_NONE_MAPPED;

  // The table wins over the databases: a bare SYSTEM gives S-1-5-18 even if a Unix user has that
  // name. With a domain, as in BUILTIN\Users, the domain must match as well.
  for (const auto& known : kWellKnownAccounts) {
    if (SameSecurityName(known.Name, name) && (!qualified || SameSecurityName(known.Domain, domain))) {
      account = {*TSid::Parse(known.Sid), std::string(known.Domain), known.Use};
      return ERROR_SUCCESS;
    }
  }
  // A bare name, or one qualified by this host's name, may be a user or a group. Users go first,
  // so where both share a name the group is reached only through kUnixGroupDomain.
  const bool anyUnixDomain = !qualified || SameSecurityName(domain, HostName());
  std::optional<TAccountSid> found;
  if (anyUnixDomain || domain == kUnixUserDomain) found = UnixUserSid(name);
  if (!found && (anyUnixDomain || domain == kUnixGroupDomain)) found = UnixGroupSid(name);
  if (!found) return ERROR_NONE_MAPPED;
  account = std::move(*found);
  return ERROR_SUCCESS;
}

std::uint32_t GetUserAccountInfo(std::string_view userName, TUserAccountInfo& info) {
  info = TUserAccountInfo();
  const auto gecosField = UserGecos(userName);
  if (!gecosField) return NERR_UserNotFound;
  std::vector<std::string> fields;
  std::stringstream gecos(*gecosField);
  for (std::string field; std::getline(gecos, field, ',');) fields.push_back(field);
  if (!fields.empty()) info.FullName = fields.front();
  // The first field is the full name and the rest are joined without the empty ones: "Test
  // User,Room 4,,Desk 2" gives Test User and the comment "Room 4, Desk 2". An empty GECOS text
  // yields no fields and still succeeds.
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].empty()) continue;
    if (!info.Comment.empty()) info.Comment += ", ";
    info.Comment += fields[i];
  }
  return ERROR_SUCCESS;
}

std::string CurrentUserName() {
  const auto uid = static_cast<std::uint32_t>(::geteuid());
  // An id without an entry is still given a name: its number as text.
  if (auto name = UserNameOf(uid)) return *name;
  return std::to_string(uid);
}

TSid CurrentUserSid() { return TSid::UnixUser(static_cast<std::uint32_t>(::geteuid())); }

std::optional<std::uint32_t> ProcessEffectiveUid(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The line lists the real, effective, saved and file system ids, so for "Uid: 1000 0 0 0" the
    // second number, 0, is returned. If the process has ended the file does not open and the loop
    // never runs.
    if (!line.starts_with("Uid:")) continue;
    std::istringstream ids(line.substr(4));
    std::uint32_t real = 0;
    std::uint32_t effective = 0;
    if (ids >> real >> effective) return effective;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> GroupNameOf(std::uint32_t gid) {
  std::optional<std::string> name;
  QueryDatabase<group>([&](group* entry, char* buffer, std::size_t size, group** result) {
    const int error = ::getgrgid_r(static_cast<gid_t>(gid), entry, buffer, size, result);
    if (error == 0 && *result != nullptr && (*result)->gr_name) name = (*result)->gr_name;
    return error;
  });
  return name;
}

std::optional<std::uint32_t> GroupIdOf(std::string_view name) {
  const std::string key(name);
  std::optional<std::uint32_t> gid;
  QueryDatabase<group>([&](group* entry, char* buffer, std::size_t size, group** result) {
    const int error = ::getgrnam_r(key.c_str(), entry, buffer, size, result);
    if (error == 0 && *result != nullptr) gid = static_cast<std::uint32_t>((*result)->gr_gid);
    return error;
  });
  return gid;
}

std::vector<std::string> UserGroupNames(std::string_view accountName) {
  const std::size_t slash = accountName.find('\\');
  if (slash != std::string_view::npos) {
    const std::string_view domain = accountName.substr(0, slash);
    if (domain != kUnixUserDomain && !SameSecurityName(domain, HostName())) return {};
    accountName = accountName.substr(slash + 1);
  }
  const std::string key(accountName);
  std::optional<gid_t> primary;
  QueryDatabase<passwd>([&](passwd* entry, char* buffer, std::size_t size, passwd** result) {
    const int error = ::getpwnam_r(key.c_str(), entry, buffer, size, result);
    if (error == 0 && *result != nullptr) primary = (*result)->pw_gid;
    return error;
  });
  if (!primary) return {};
  std::vector<gid_t> gids(16);
  while (true) {
    int count = static_cast<int>(gids.size());
    // A negative result means the array was too small. For 40 groups the first call with 16 slots
    // fails and the next size is the larger of 40 and 32; the doubling makes the array grow even
    // if count does not.
    if (::getgrouplist(key.c_str(), *primary, gids.data(), &count) >= 0) {
      gids.resize(static_cast<std::size_t>(count));
      break;
    }
    // count now holds the number needed.
    gids.resize(std::max(static_cast<std::size_t>(count), gids.size() * 2));
  }
  std::vector<std::string> names;
  for (const gid_t gid : gids) {
    auto name = GroupNameOf(static_cast<std::uint32_t>(gid));
    // Ids without a name are left out, and groups that share a name are listed once.
    if (name && std::find(names.begin(), names.end(), *name) == names.end()) names.push_back(std::move(*name));
  }
  return names;
}

}  // namespace qel::platform
