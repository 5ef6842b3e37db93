#include "core/security/Privilege.h"

#include "core/files/File.h"
#include "platform/SecurityPrivileges.h"

namespace qel {

bool TPrivilege::GetPrivilege(std::string_view privilegeName) {
  return platform::EnablePrivilege(privilegeName) == platform::TPrivilegeState::Enabled;
}

bool TPrivilege::GetBackupPrivilege() { return TFile::TryRequestBackupPrivilege(); }

bool TPrivilege::GetFileSystemPrivilege() {
  // All three are asked for, whatever the first answers.
  const bool takeOwnership = GetPrivilege("SeTakeOwnershipPrivilege");
  const bool security = GetPrivilege("SeSecurityPrivilege");
  const bool restore = GetPrivilege("SeRestorePrivilege");
  return takeOwnership && security && restore;
}

}  // namespace qel
