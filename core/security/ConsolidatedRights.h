#pragma once
// The effective rights of each account of a list: one allowed/denied pair per
// trustee, which the permission text shows.

#include <string>
#include <vector>

#include "core/security/AccessControlList.h"

namespace qel {

struct TConsolidatedAccessControlRight {
  TAccessRights AccessAllowedRights = 0;
  TAccessRights AccessDeniedRights = 0;

  // The rights of an allowed or denied element, generic rights mapped to the
  // file rights they stand for; EUnknownEnumException for other types.
  [[nodiscard]] static TConsolidatedAccessControlRight From(const TAccessControlElement& element);

  // Denied when nothing is allowed, allowed when nothing is denied;
  // EInvalidOperation when both are set.
  [[nodiscard]] TAccessElementType AccessElementType() const;
  // allowed := (allowed + other's allowed) - other's denied; denied := denied + other's denied.
  void Combine(const TConsolidatedAccessControlRight& other) noexcept;
  friend TConsolidatedAccessControlRight operator+(TConsolidatedAccessControlRight a,
                                                   const TConsolidatedAccessControlRight& b) noexcept {
    a.Combine(b);
    return a;
  }
  // "full" for full access, else the denied rights ("-") and then the
  // effective ones ("+"), e.g. -w+r+x.
  [[nodiscard]] std::string ToString() const;

  friend bool operator==(const TConsolidatedAccessControlRight&, const TConsolidatedAccessControlRight&) = default;
};

// One trustee's rights. Accounts are told apart by SID, not by name: on Linux
// most users have a private group of their own name, and a user and a group
// of the same name (or accounts of the same name in two domains) are still
// two accounts with rights of their own.
struct TConsolidatedAccount {
  TSid Sid;
  std::string Name;  // the account name in the default format, as shown
  TConsolidatedAccessControlRight Right;
};

class TConsolidatedAccessControlList {
 public:
  // The accounts of the elements that the inheritance view takes, in the
  // order of their first element, each with its rights combined in list
  // order. Elements whose account has no name are left out.
  TConsolidatedAccessControlList(TAccessControlList& accessControlList, TAclInheritance inheritanceType);

  [[nodiscard]] const std::vector<TConsolidatedAccount>& Accounts() const noexcept { return fAccounts; }

 private:
  std::vector<TConsolidatedAccount> fAccounts;
};

}  // namespace qel
