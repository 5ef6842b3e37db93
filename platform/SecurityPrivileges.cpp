#include "platform/SecurityPrivileges.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/SecurityText.h"

namespace qel::platform {
namespace {

constexpr std::array<std::pair<std::string_view, TCapability>, 6> kCapabilities{{
    {"SeBackupPrivilege", TCapability::DacReadSearch},
    {"SeRestorePrivilege", TCapability::DacOverride},
    {"SeTakeOwnershipPrivilege", TCapability::Chown},
    {"SeSecurityPrivilege", TCapability::FileOwner},
    {"SeShutdownPrivilege", TCapability::SysBoot},
    {"SeDebugPrivilege", TCapability::SysPtrace},
}};

std::optional<TCapability> CapabilityOf(std::string_view privilegeName) {
  for (const auto& [name, capability] : kCapabilities)
    if (SameSecurityName(name, privilegeName)) return capability;
  return std::nullopt;
}

}  // namespace

TPrivilegeState EnablePrivilege(std::string_view privilegeName) {
  const auto capability = CapabilityOf(privilegeName);
  if (!capability) return TPrivilegeState::Unknown;
  return EnableCapability(*capability) ? TPrivilegeState::Enabled : TPrivilegeState::NotHeld;
}

}  // namespace qel::platform
