#pragma once
// The effective rights of each account of a list: one allowed/denied pair per
// account, which the permission text shows.

#include <string>
#include <unordered_map>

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

class TConsolidatedAccessControlList {
 public:
  // The accounts (names in the default format, case kept) of the elements
  // that the inheritance view takes, each with its rights combined in list order.
  TConsolidatedAccessControlList(TAccessControlList& accessControlList, TAclInheritance inheritanceType);

  [[nodiscard]] const std::unordered_map<std::string, TConsolidatedAccessControlRight>& Rights() const noexcept {
    return fRights;
  }

 private:
  std::unordered_map<std::string, TConsolidatedAccessControlRight> fRights;
};

}  // namespace qel
