/*
 * Reads and writes the security descriptor of a file on Unix by way of its owner, group, mode bits
 * and POSIX ACLs. Reading collects the file's permissions and turns them into a DACL; writing
 * parses the DACL, converts it against the file's current facts and applies the result. Errors
 * travel as Windows error codes, with a message where the code alone would not explain the
 * refusal.
 */
#include "platform/SecurityUnixFiles.h"

#include <vector>

#include "platform/OsError.h"
#include "platform/SecurityAcl.h"
#include "platform/SecurityErrors.h"
#include "platform/SecurityPosixAcl.h"
#include "platform/SecurityUnixDacl.h"

namespace qel::platform {
namespace {

using namespace winerror;

// The facts must come first, since both ACL reads take them as input. The first error ends the
// reading.
std::uint32_t ReadUnixPermissions(std::string_view path, TUnixPermissions& permissions) {
  if (const auto error = ReadUnixFileFacts(path, permissions.Facts); error != 0) return error;
  if (const auto error = ReadPosixAcl(path, false, permissions.Facts, permissions.Access); error != 0) return error;
  return ReadPosixAcl(path, true, permissions.Facts, permissions.Default);
}

// Both SIDs are checked before anything changes, so a bad group does not leave a new owner behind.
// An id that was not asked for stays empty.
TSecurityStatus WriteOwnership(std::string_view path, std::uint32_t information, const TSecurityDescriptor& descriptor) {
  std::optional<std::uint32_t> uid;
  std::optional<std::uint32_t> gid;
  if (information & OWNER_SECURITY_INFORMATION) {
    uid = descriptor.Owner.UnixUserId();
    if (!uid) return {ERROR_INVALID_OWNER, {}};
  }
  if (information & GROUP_SECURITY_INFORMATION) {
    gid = descriptor.Group.UnixGroupId();
    if (!gid) return {ERROR_INVALID_PRIMARY_GROUP, {}};
  }
  return {ChangeFileOwnership(path, uid, gid), {}};
}

TSecurityStatus WriteDacl(std::string_view path, const TSecurityDescriptor& descriptor) {
  TUnixPermissions current;
  if (const auto error = ReadUnixPermissions(path, current); error != 0) return {error, {}};
  // Stays empty when the descriptor has no DACL, which means full access; a DACL without entries
  // becomes an empty list, which means none.
  std::optional<std::vector<TAce>> dacl;
  if (descriptor.Dacl) {
    dacl.emplace();
    if (const auto error = ParseAcl(*descriptor.Dacl, *dacl); error != 0) return {error, {}};
  }
  // Converted before the first write, so a DACL without Unix form leaves the file untouched.
  const TUnixPermissionsChange change = UnixPermissionsOfDacl(dacl, current.Facts);
  if (change.Error != 0) return {change.Error, change.Message};

  // Writing the ACL sets the permission bits only and leaves set-id bits
  // alone: those that must go are dropped first, before anyone gains write.
  const std::uint32_t droppedSetId = current.Facts.Mode & kSetIdModeBits & ~change.Mode;
  if (droppedSetId != 0) {
    if (const auto error = ChangeFileMode(path, current.Facts.Mode & ~droppedSetId); error != 0) return {error, {}};
  }
  std::uint32_t error = WritePosixAcl(path, false, change.Access);
  // Without named entries the mode bits say everything, so a file system without ACLs can still
  // take the change.
  if (error == ERROR_NOT_SUPPORTED && !change.HasNamedEntries) error = ChangeFileMode(path, change.Mode);
  if (error == ERROR_NOT_SUPPORTED)
    return {error, "The file system of \"" + std::string(path) + "\" has no access control lists"};
  if (error != 0) return {error, {}};
  // An unchanged default list is not written again.
  if (current.Facts.IsFolder && change.Default != current.Default) {
    error = WritePosixAcl(path, true, change.Default);
    // Lack of support matters only if there are entries to store; with an empty list there is
    // nothing to inherit, and the error is passed over.
    if (error == ERROR_NOT_SUPPORTED && !change.Default.empty())
      return {error, "The file system of \"" + std::string(path) + "\" has no inheritable access control lists"};
    if (error != 0 && error != ERROR_NOT_SUPPORTED) return {error, {}};
  }
  return {};
}

}  // namespace

TSecurityStatus ReadUnixFileSecurity(std::string_view path, std::uint32_t information,
                                     TSecurityDescriptor& descriptor) {
  descriptor = TSecurityDescriptor();
  TUnixPermissions permissions;
  if (information & DACL_SECURITY_INFORMATION) {
    if (const auto error = ReadUnixPermissions(path, permissions); error != 0) return {error, {}};
    std::vector<std::uint8_t> acl;
    if (const auto error = BuildAcl(DaclOfUnixPermissions(permissions), acl); error != 0) return {error, {}};
    descriptor.Dacl = std::move(acl);
  } else if (const auto error = ReadUnixFileFacts(path, permissions.Facts); error != 0) {
    return {error, {}};
  }
  if (information & OWNER_SECURITY_INFORMATION) descriptor.Owner = TSid::UnixUser(permissions.Facts.Uid);
  if (information & GROUP_SECURITY_INFORMATION) descriptor.Group = TSid::UnixGroup(permissions.Facts.Gid);
  return {};
}

TSecurityStatus WriteUnixFileSecurity(std::string_view path, std::uint32_t information,
                                      const TSecurityDescriptor& descriptor) {
  // Ownership first: which entry of the DACL is the owner's depends on it.
  if (information & (OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION)) {
    // WriteDacl reads the facts afresh and so sees the ids set here. If this step fails, the DACL
    // is not touched.
    if (auto status = WriteOwnership(path, information, descriptor); !status.Ok()) return status;
  }
  if (information & DACL_SECURITY_INFORMATION) return WriteDacl(path, descriptor);
  return {};
}

}  // namespace qel::platform
