#include "core/security/Privilege.h"

#include "core/files/File.h"
#include "platform/OsError.h"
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

bool TPrivilege::GetShutDownPrivilege() { return GetPrivilege("SeShutdownPrivilege"); }

bool TPrivilege::GetDebugPrivilege() { return GetPrivilege("SeDebugPrivilege"); }

std::uint32_t TPrivilege::AddLogOnAsServicePrivilege(std::string_view userName, std::string_view domain) {
  return AddRemovePrivilege(userName, domain, "SeServiceLogonRight", true);
}

std::uint32_t TPrivilege::AddRemovePrivilege(std::string_view, std::string_view, std::string_view, bool) {
  return platform::winerror::ERROR_INVALID_ACCOUNT_NAME;
}

}  // namespace qel
