#pragma once
// Privileges of the process (as the Linux capabilities that grant the same,
// platform/SecurityPrivileges.h).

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
};

}  // namespace qel
