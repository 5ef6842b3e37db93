#pragma once
// The allowed and the denied element of one trustee in one list, made when
// first needed.

#include "core/security/AccessControlList.h"

namespace qel {

class TUserPermission {
 public:
  // The list must outlive this object; the SID is copied.
  TUserPermission(TAccessControlList& owner, const TSid& sid);

  // Looks the trustee's elements up: each element with an equal SID becomes
  // the allowed one (allowed type) or the denied one (other types); later
  // matches win.
  void SetSID(const TSid& sid);
  [[nodiscard]] const TSid& SID() const noexcept { return fSID; }

  [[nodiscard]] TAccessRights AllowedPermissions();
  [[nodiscard]] TAccessRights DeniedPermissions();
  // The denied element loses these rights; the allowed element gets exactly them.
  void SetAllowedPermissions(TAccessRights rights);
  // The denied element gets these rights except those the allowed element holds.
  void SetDeniedPermissions(TAccessRights rights);

  // Adds the other trustee's denied, then allowed rights (allowed wins), then
  // removes this trustee's elements that are left without rights.
  void Merge(TUserPermission& otherUser);

 private:
  TAccessControlElement& Element(TAccessElementType type, TAccessControlElement*& element);

  TSid fSID;
  TAccessControlElement* fAllowedPermissionsElement = nullptr;  // in fOwner
  TAccessControlElement* fDeniedPermissionsElement = nullptr;   // in fOwner
  TAccessControlList& fOwner;
};

}  // namespace qel
