/*
 * Reduces an access control list to one allowed/denied pair per SID. The list's constructor walks
 * the elements in order, turns each one it keeps into a pair through From, and folds later pairs
 * of the same SID into the first with Combine. Combine is not symmetric, so the order of the
 * elements affects the result. ToString works on a finished pair and settles rights that ended up
 * on both sides.
 */
#include "core/security/ConsolidatedRights.h"

#include <unordered_map>

#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {

TConsolidatedAccessControlRight TConsolidatedAccessControlRight::From(const TAccessControlElement& element) {
  // Generic rights alone would show nothing: they count as the file rights they grant.
  const TAccessRights rights = platform::MapGenericFileRights(element.AccessRights());
  switch (element.AccessElementType()) {
    case TAccessElementType::aetAccessAllowed: return {rights, 0};
    case TAccessElementType::aetAccessDenied: return {0, rights};
    case TAccessElementType::aetNoEffectiveAccess: break;
  }
  throw EUnknownEnumException::CreateFor(element.AccessElementType());
}

TAccessElementType TConsolidatedAccessControlRight::AccessElementType() const {
  // This test comes first, so a pair with neither side set counts as denied.
  if (AccessAllowedRights == 0) return TAccessElementType::aetAccessDenied;
  if (AccessDeniedRights == 0) return TAccessElementType::aetAccessAllowed;
  throw EInvalidOperation(
      "TConsolidatedAccessControlRight.AccessElementType can only return a valid value if either "
      "AccessAllowedRights or AccessDeniedRights, but not if both are set.");
}

void TConsolidatedAccessControlRight::Combine(const TConsolidatedAccessControlRight& other) noexcept {
  // Only the other side's denials remove allowed rights. Allowed 3 combined with denied 2 gives
  // allowed 1, denied 2; in the opposite order the pair ends as allowed 3, denied 2, with the
  // right 2 on both sides.
  AccessAllowedRights = (AccessAllowedRights | other.AccessAllowedRights) & ~other.AccessDeniedRights;
  AccessDeniedRights |= other.AccessDeniedRights;
}

std::string TConsolidatedAccessControlRight::ToString() const {
  // A right that Combine left on both sides counts as denied here.
  const TAccessRights effective = AccessAllowedRights & ~AccessDeniedRights;
  const bool full = (effective & kFullFileAccess) == kFullFileAccess || effective == platform::GENERIC_ALL;
  if (full && AclStringFormat() != TAclStringFormat::BitVector) return Translate("full");
  return RightsToString(AccessDeniedRights, "-") + RightsToString(effective, "+");
}

TConsolidatedAccessControlList::TConsolidatedAccessControlList(TAccessControlList& accessControlList,
                                                               TAclInheritance inheritanceType) {
  // Holds indexes into fAccounts rather than pointers, because push_back may move the accounts.
  std::unordered_map<TSid, std::size_t, TSidHash> indexOfSid;
  for (std::size_t i = 0; i < accessControlList.Count(); ++i) {
    TAccessControlElement& element = accessControlList[i];
    if (inheritanceType == TAclInheritance::aiInheritedOnly && !element.IsInherited()) continue;
    if (inheritanceType == TAclInheritance::aiNonInheritedOnly && element.IsInherited()) continue;
    std::string name = element.LogonName().ToString();
    if (name.empty()) continue;
    const auto right = TConsolidatedAccessControlRight::From(element);
    if (const auto found = indexOfSid.find(element.SID()); found != indexOfSid.end()) {
      fAccounts[found->second].Right.Combine(right);
    } else {
      // Must run before the push_back: the present size is the index the new account is about to
      // get.
      indexOfSid.emplace(element.SID(), fAccounts.size());
      fAccounts.push_back({element.SID(), std::move(name), right});
    }
  }
}

}  // namespace qel
