#pragma once
// Translation between a Unix file's permissions (owner, group, mode bits and
// POSIX ACLs) and a Windows DACL over Samba's SIDs of Unix accounts:
//  - the owner's entry is S-1-22-1-<uid>, the owning group's S-1-22-2-<gid>,
//    named ACL entries get the SID of their user or group, "other" is Everyone;
//  - rwx is full control; otherwise r, w and x are the generic file rights for
//    reading, writing (on folders with deleting children) and executing;
//  - the entries of a folder's default ACL become inherit-only entries for
//    files and sub-folders, with CREATOR OWNER and CREATOR GROUP for the
//    owner and group entries;
//  - the ACL mask limits the rights shown for the entries it limits;
//  - a class that lacks rights a later class gives (owner, then named users,
//    then groups, then other, as the kernel checks them) is followed by a
//    denying entry for those rights, so that the list read first-entry-wins
//    gives each account what the kernel gives it.
// The way back accepts allowed entries of those SIDs and their denying
// entries (the limit of a class, which Unix classes have anyway; an account
// with nothing allowed gets an entry without rights). Denying everyone and
// other trustees have no Unix form and are refused.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/SecurityAcl.h"
#include "platform/SecurityPosixAcl.h"

namespace qel::platform {

struct TUnixPermissions {
  TUnixFileFacts Facts;
  std::vector<TPosixAclEntry> Access;   // as read; the mode bits when there is no ACL
  std::vector<TPosixAclEntry> Default;  // folders only; empty when there is none
};

// CREATOR OWNER and CREATOR GROUP.
[[nodiscard]] TSid CreatorOwnerSid();
[[nodiscard]] TSid CreatorGroupSid();

// The rights an entry with these permission bits gives.
[[nodiscard]] std::uint32_t RightsOfPosixPerms(std::uint8_t perms, bool isFolder) noexcept;
// The permission bits that rights (generic ones included) give: r for reading
// data, w for writing data, x for executing.
[[nodiscard]] std::uint8_t PosixPermsOfRights(std::uint32_t rights) noexcept;

[[nodiscard]] std::vector<TAce> DaclOfUnixPermissions(const TUnixPermissions& permissions);

inline constexpr std::uint32_t kSetIdModeBits = 06000;  // set-uid and set-gid

struct TUnixPermissionsChange {
  std::uint32_t Error = 0;  // ERROR_NOT_SUPPORTED for a DACL without Unix form
  std::string Message;      // why, for that error
  std::uint32_t Mode = 0;   // the new mode; a file everyone may write loses its set-id bits
  std::vector<TPosixAclEntry> Access;   // the complete access ACL
  std::vector<TPosixAclEntry> Default;  // the complete default ACL; empty: none
  bool HasNamedEntries = false;         // the access ACL needs more than the mode bits
};

// The permissions that a DACL (nothing: no DACL, everyone has full access)
// gives the file whose facts are given. Set-id and sticky bits stay, except
// that a file (not a folder) that everyone may write loses its set-id bits.
[[nodiscard]] TUnixPermissionsChange UnixPermissionsOfDacl(const std::optional<std::vector<TAce>>& dacl,
                                                           const TUnixFileFacts& facts);

}  // namespace qel::platform
