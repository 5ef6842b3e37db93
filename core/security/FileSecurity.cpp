/*
 * Ties the general security object to one path: reads and writes go to the security provider, and
 * a status that is not Ok becomes an exception. The owner and group setters fill a descriptor with
 * just the part to change, write it under the matching information flag and replace the kept
 * descriptor after the write has succeeded. TryGetOwnerSid stands apart, as it needs no object and
 * hands back an error code instead of throwing.
 */
#include "core/security/FileSecurity.h"

#include "core/paths/Path.h"
#include "core/security/Privilege.h"
#include "core/security/SecurityErrors.h"
#include "platform/OsError.h"
#include "platform/SecurityProvider.h"

namespace qel {

using namespace platform;
using namespace platform::winerror;

namespace {

[[noreturn]] void RaiseStatus(const TSecurityStatus& status) {
  // A status with a text of its own keeps that text; otherwise the exception is made from the code
  // alone.
  if (status.Message.empty()) throw SecurityError(status.Code);
  throw EFileSecurityApplyError(status.Message, status.Code);
}

}  // namespace

TFileSecurity::TFileSecurity(std::string_view filePath) { SetFilePath(filePath); }

void TFileSecurity::SetFilePath(std::string_view value) {
  fFilePath = value;
  ReleaseAccessControlList();
  // The name follows from the path through DefaultRemoteSystemName, so the old one no longer
  // applies.
  fRemoteSystemName.reset();
}

std::string TFileSecurity::DefaultRemoteSystemName() const { return TPath::GetServerName(fFilePath); }

void TFileSecurity::ReadSecurityInformation(std::uint32_t information,
                                            std::optional<TSecurityDescriptor>& descriptor) {
  descriptor.reset();
  // Read into a local, so the caller's descriptor stays empty when the read fails.
  TSecurityDescriptor read;
  const TSecurityStatus status = SecurityProvider()->ReadFileSecurity(fFilePath, information, read);
  if (!status.Ok()) RaiseStatus(status);
  descriptor = std::move(read);
}

void TFileSecurity::WriteSecurityInformation(std::uint32_t information, const TSecurityDescriptor& descriptor) {
  const TSecurityStatus status = SecurityProvider()->WriteFileSecurity(fFilePath, information, descriptor);
  if (!status.Ok()) RaiseStatus(status);
}

void TFileSecurity::SetOwner(const TSid& sid) {
  (void)TPrivilege::GetFileSystemPrivilege();
  TSecurityDescriptor descriptor;
  descriptor.Owner = sid;
  WriteSecurityInformation(OWNER_SECURITY_INFORMATION, descriptor);
  // Kept only once written, so a refused change is not reported as the owner.
  fOwnerSecurityDescriptor = std::move(descriptor);
}

void TFileSecurity::SetGroupSID(const TSid& sid) {
  // Asks for the present group first when no descriptor is held; if that throws, the change stops
  // before anything is written.
  if (!fGroupSecurityDescriptor) (void)GetGroupSID();
  (void)TPrivilege::GetFileSystemPrivilege();
  TSecurityDescriptor descriptor;
  descriptor.Group = sid;
  WriteSecurityInformation(GROUP_SECURITY_INFORMATION, descriptor);
  fGroupSecurityDescriptor = std::move(descriptor);
}

void TFileSecurity::SetOwnerName(std::string_view accountName) { SetOwner(AccountNameToSid(accountName)); }

void TFileSecurity::SetGroupName(std::string_view accountName) { SetGroupSID(AccountNameToSid(accountName)); }

std::uint32_t TFileSecurity::TryGetOwnerSid(std::string_view path, TSid& owner) {
  // Cleared first, so an error code is not accompanied by the SID of an earlier call.
  owner = TSid();
  TSecurityDescriptor descriptor;
  const TSecurityStatus status = SecurityProvider()->ReadFileSecurity(path, OWNER_SECURITY_INFORMATION, descriptor);
  if (!status.Ok()) return status.Code;
  owner = std::move(descriptor.Owner);
  return ERROR_SUCCESS;
}

}  // namespace qel
