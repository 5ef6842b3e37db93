/*
 * Edits the allowed and denied rights of one trustee directly in the elements of an access control
 * list. SetSID caches pointers to the elements it finds, and the getters and setters reach them
 * through Element, which adds a missing one. Even reading rights can therefore make the list grow.
 * The pointers hold only as long as the list keeps those elements in place.
 */
#include "core/security/UserPermission.h"

namespace qel {

TUserPermission::TUserPermission(TAccessControlList& owner, const TSid& sid) : fOwner(owner) { SetSID(sid); }

void TUserPermission::SetSID(const TSid& sid) {
  fSID = sid;
  // Cleared first, so that no element of the previous SID stays in use when the new one has no
  // match.
  fAllowedPermissionsElement = nullptr;
  fDeniedPermissionsElement = nullptr;
  for (std::size_t i = 0; i < fOwner.Count(); ++i) {
    TAccessControlElement& element = fOwner[i];
    if (!SidsEqual(element.SID(), fSID)) continue;
    if (element.AccessElementType() == TAccessElementType::aetAccessAllowed)
      fAllowedPermissionsElement = &element;
    else
      fDeniedPermissionsElement = &element;
  }
}

TAccessControlElement& TUserPermission::Element(TAccessElementType type, TAccessControlElement*& element) {
  // A new element starts without rights, so a getter returns 0 for it. The pointer is passed by
  // reference and thus remembered for the next call.
  if (element == nullptr) element = &fOwner.Add(type, 0, fSID, 0);
  return *element;
}

TAccessRights TUserPermission::AllowedPermissions() {
  return Element(TAccessElementType::aetAccessAllowed, fAllowedPermissionsElement).AccessRights();
}

TAccessRights TUserPermission::DeniedPermissions() {
  return Element(TAccessElementType::aetAccessDenied, fDeniedPermissionsElement).AccessRights();
}

void TUserPermission::SetAllowedPermissions(TAccessRights rights) {
  TAccessControlElement& denied = Element(TAccessElementType::aetAccessDenied, fDeniedPermissionsElement);
  // A right must not stay denied once it is allowed: denied 6 with rights 3 leaves denied 4.
  denied.SetAccessRights(denied.AccessRights() & ~rights);
  Element(TAccessElementType::aetAccessAllowed, fAllowedPermissionsElement).SetAccessRights(rights);
}

void TUserPermission::SetDeniedPermissions(TAccessRights rights) {
  const TAccessRights allowed = AllowedPermissions();
  Element(TAccessElementType::aetAccessDenied, fDeniedPermissionsElement).SetAccessRights(rights & ~allowed);
}

void TUserPermission::Merge(TUserPermission& otherUser) {
  // Denied goes first so that allowed can win. With allowed 1 and denied 2 here, and allowed 2 and
  // denied 4 there, denied becomes 6, then allowed 3 cuts it to 4.
  SetDeniedPermissions(DeniedPermissions() | otherUser.DeniedPermissions());
  SetAllowedPermissions(AllowedPermissions() | otherUser.AllowedPermissions());
  for (TAccessControlElement** element : {&fAllowedPermissionsElement, &fDeniedPermissionsElement}) {
    if (*element != nullptr && (*element)->AccessRights() == 0) {
      // The pointer must be cleared after the removal, or Element would hand out an element that
      // is no longer in the list.
      fOwner.Remove(*element);
      *element = nullptr;
    }
  }
}

}  // namespace qel
