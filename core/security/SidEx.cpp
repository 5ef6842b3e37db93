#include "core/security/SidEx.h"

#include <string>

#include "core/security/Sid2Username.h"

namespace qel {

const TLogonName& TSIDEx::LogonName(std::string_view remoteSystemName) {
  return LogonName([&] { return std::string(remoteSystemName); });
}

const TLogonName& TSIDEx::LogonName(const std::function<std::string()>& remoteSystemName) {
  if (!fLogonName.Name.empty() || fSID.Empty()) return fLogonName;
  if (TSID2Username::GetCache()->TryGetValue(fSID, fLogonName)) return fLogonName;
  const std::string system = remoteSystemName();
  fLogonName = TSID2Username::GetLogonName(fSID, system.empty() ? std::string() : "\\\\" + system);
  return fLogonName;
}

}  // namespace qel
