#include "core/paths/Path.h"
#include "core/security/Privilege.h"
#include "core/security/Process.h"
#include "core/text/TextCompare.h"
#include "platform/OsError.h"
#include "platform/ProcessList.h"
#include "platform/SecurityProvider.h"

namespace qel {

void TProcess::GetUserAndDomain(int processId, std::string& userName, std::string& domain) {
  userName.clear();
  domain.clear();
  const auto uid = platform::ProcessEffectiveUid(processId);
  if (!uid) return;
  platform::TAccountName account;
  if (platform::SecurityProvider()->LookupAccountSid(platform::TSid::UnixUser(*uid), account) != 0) {
    userName = std::to_string(*uid);
    return;
  }
  userName = std::move(account.Name);
  domain = std::move(account.Domain);
}

std::uint32_t TProcess::GetUserAndDomain(std::string_view processName, std::string& userName, std::string& domain) {
  userName.clear();
  domain.clear();
  // Other users' program paths are readable with it.
  static_cast<void>(TPrivilege::GetDebugPrivilege());
  const auto entries = platform::ListProcesses(true);
  if (!entries) return platform::LastOSError();
  for (const auto& entry : *entries) {
    if (!SameTextAscii(TPath::ExtractFileName(entry.Name), processName)) continue;
    GetUserAndDomain(entry.ProcessId, userName, domain);
    return 0;
  }
  return platform::winerror::ERROR_MOD_NOT_FOUND;
}

}  // namespace qel
