#pragma once
// Windows privileges as the Linux capabilities that grant the same:
// SeBackupPrivilege reads everything (CAP_DAC_READ_SEARCH), SeRestorePrivilege
// writes everything (CAP_DAC_OVERRIDE), SeTakeOwnershipPrivilege changes
// owners (CAP_CHOWN), SeSecurityPrivilege changes the permissions of files of
// others (CAP_FOWNER), SeShutdownPrivilege shuts the computer down
// (CAP_SYS_BOOT), SeDebugPrivilege examines other users' processes
// (CAP_SYS_PTRACE).

#include <string_view>

namespace qel::platform {

enum class TPrivilegeState {
  Enabled,  // in the effective set (now)
  NotHeld,  // not permitted to this process, or its capabilities cannot be read
  Unknown,  // no such privilege
};

// Makes the privilege's capability effective when the process is permitted it.
[[nodiscard]] TPrivilegeState EnablePrivilege(std::string_view privilegeName);

}  // namespace qel::platform
