#include "core/security/ProcessUser.h"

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

}  // namespace qel
