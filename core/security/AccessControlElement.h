#pragma once
// One entry of a discretionary access-control list: allowed or denied rights
// of one trustee, with the entry's inheritance flags.

#include "core/security/AccessRights.h"
#include "core/security/SidEx.h"

namespace qel {

class TAccessControlList;

class TAccessControlElement {
 public:
  // The element keeps its own copy of the SID.
  TAccessControlElement(TAccessControlList* owner, TAccessElementType type, TAccessRights rights, const TSIDEx& sid,
                        TInheritance inheritance);
  TAccessControlElement(TAccessControlList* owner, TAccessElementType type, TAccessRights rights, const TSid& sid,
                        TInheritance inheritance);
  // A copy of source that belongs to owner.
  TAccessControlElement(TAccessControlList* owner, const TAccessControlElement& source);

  // Rights, type, SID and whether inherited are the same; the other
  // inheritance flags are not compared. False for nothing.
  [[nodiscard]] bool Equals(const TAccessControlElement* ace) const;
  [[nodiscard]] TPrivilegeRelation ComparePrivileges(const TAccessControlElement& compare) const;
  [[nodiscard]] bool IsInherited() const noexcept { return (fInheritance & kInherited) != 0; }
  void SetDirectoryDefaultInheritance() noexcept { fInheritance = kDirectoryDefaultInheritance; }
  // The trustee's account, resolved on the computer of the list's object.
  [[nodiscard]] TLogonName LogonName();

  [[nodiscard]] const TSid& SID() const noexcept { return fSID.Sid(); }
  [[nodiscard]] TAccessElementType AccessElementType() const noexcept { return fAccessElementType; }
  [[nodiscard]] TAccessRights AccessRights() const noexcept { return fAccessRights; }
  void SetAccessRights(TAccessRights rights) noexcept { fAccessRights = rights; }
  [[nodiscard]] TInheritance Inheritance() const noexcept { return fInheritance; }
  [[nodiscard]] TAccessControlList* Owner() const noexcept { return fOwner; }

 private:
  TInheritance fInheritance;
  TSIDEx fSID;
  TAccessElementType fAccessElementType;
  TAccessRights fAccessRights;
  TAccessControlList* fOwner;  // not owned
};

}  // namespace qel
