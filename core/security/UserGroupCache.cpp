#include "core/security/UserGroupCache.h"

#include <algorithm>

#include "core/security/Network.h"
#include "core/system/SysUtils.h"
#include "core/text/MaskMatch.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// Depth first; a group already listed is not descended into again, which
// ends cycles between groups.
void CollectGroups(IUserGroupsEnumerator& groups, std::vector<std::string>& list) {
  while (groups.Next()) {
    std::string name = groups.CurrentName();
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const std::string& listed) { return SameTextFolded(listed, name); });
    if (known) continue;
    list.push_back(std::move(name));
    if (groups.CurrentIsContainer()) {
      if (const auto children = groups.CurrentChildren()) CollectGroups(*children, list);
    }
  }
}

}  // namespace

bool MatchesNamePattern(std::string_view name, std::string_view pattern) { return MatchesMask(name, pattern); }

TGroupList TUserGroupCache::GetGroups(std::string_view userName) {
  const std::string key(userName);
  TGroupList groups;
  if (TryGetValue(key, groups)) return groups;
  std::string user;
  std::string domain;
  if (const auto slash = userName.find('\\'); slash != std::string_view::npos) {
    domain = userName.substr(0, slash);
    if (SameTextAscii(domain, TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname)))
      return nullptr;  // an account of this computer has no directory groups
    user = userName.substr(slash + 1);
  } else {
    user = userName;
    domain = TNetwork::GetMachineDomainName();
  }
  auto list = std::make_shared<std::vector<std::string>>();
  if (const auto enumerator = TUserGroupsEnumerator::Create(user, domain)) CollectGroups(*enumerator, *list);
  groups = std::move(list);
  Add(key, groups, 0);
  return groups;
}

bool TUserGroupCache::IsInGroup(std::string_view userName, std::string_view groupName) {
  const TGroupList groups = GetGroups(userName);
  if (!groups) return false;
  return std::any_of(groups->begin(), groups->end(),
                     [&](const std::string& group) { return MatchesNamePattern(group, groupName); });
}

bool TUserGroupCache::IsInGroup(std::string_view userName, std::span<const std::string> groupNames) {
  return std::any_of(groupNames.begin(), groupNames.end(),
                     [&](const std::string& groupName) { return IsInGroup(userName, groupName); });
}

}  // namespace qel
