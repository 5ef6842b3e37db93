#pragma once
// Privileges of the process (as the Linux capabilities that grant the same,
// platform/SecurityPrivileges.h). Account rights have no counterpart.

#include <cstdint>
#include <string_view>

namespace qel {

class TPrivilege {
 public:
  TPrivilege() = delete;

  // Enables the named privilege: True when it is now enabled, False when the
  // name is unknown or the process does not hold it.
  [[nodiscard]] static bool GetPrivilege(std::string_view privilegeName);
  // The backup privilege (CAP_DAC_READ_SEARCH), asked at most once per 500 ms
  // process-wide, a window shared with TFile's own requests: False inside it
  // without asking.
  [[nodiscard]] static bool GetBackupPrivilege();
  // Taking ownership, security and restore privileges; True only when all three are enabled.
  [[nodiscard]] static bool GetFileSystemPrivilege();
  // Shutting the computer down (CAP_SYS_BOOT).
  [[nodiscard]] static bool GetShutDownPrivilege();
  // Examining other users' processes (CAP_SYS_PTRACE).
  [[nodiscard]] static bool GetDebugPrivilege();

  // Account rights (the right to log on as a service among them) live in
  // no policy here: both answer ERROR_INVALID_ACCOUNT_NAME (1315), as for a
  // policy that cannot be opened, and change nothing.
  [[nodiscard]] static std::uint32_t AddLogOnAsServicePrivilege(std::string_view userName, std::string_view domain);
  [[nodiscard]] static std::uint32_t AddRemovePrivilege(std::string_view userName, std::string_view domain,
                                                        std::string_view permissionName, bool addPermission);
};

}  // namespace qel
