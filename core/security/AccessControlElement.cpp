/*
 * Holds one access entry and compares it with others, either for equality or for which of two
 * grants more. Every constructor ends in the first one, which clones the SID, so an element never
 * depends on the lifetime of its source. The owner is a plain back pointer, used here to find the
 * computer on which the account name is resolved.
 */
#include "core/security/AccessControlElement.h"

#include "core/security/AccessControlList.h"
#include "core/security/ObjectWithSecurity.h"

namespace qel {

TAccessControlElement::TAccessControlElement(TAccessControlList* owner, TAccessElementType type, TAccessRights rights,
                                             const TSIDEx& sid, TInheritance inheritance)
    : fInheritance(inheritance), fSID(sid.Clone()), fAccessElementType(type), fAccessRights(rights), fOwner(owner) {}

TAccessControlElement::TAccessControlElement(TAccessControlList* owner, TAccessElementType type, TAccessRights rights,
                                             const TSid& sid, TInheritance inheritance)
    : TAccessControlElement(owner, type, rights, TSIDEx(sid), inheritance) {}

TAccessControlElement::TAccessControlElement(TAccessControlList* owner, const TAccessControlElement& source)
    : TAccessControlElement(owner, source.fAccessElementType, source.fAccessRights, source.fSID, source.fInheritance) {}

bool TAccessControlElement::Equals(const TAccessControlElement* ace) const {
  return ace != nullptr && fAccessRights == ace->fAccessRights && fAccessElementType == ace->fAccessElementType &&
         SidsEqual(SID(), ace->SID()) && IsInherited() == ace->IsInherited();
}

// The result describes this element relative to compare. With allowed rights 0x3 against 0x1 only
// extra is set, giving prHigher; the same masks on denied entries give prLower. 0x1 against 0x2
// sets both flags and gives prDifferent, as do entries of different types.
TPrivilegeRelation TAccessControlElement::ComparePrivileges(const TAccessControlElement& compare) const {
  if (fAccessElementType != compare.fAccessElementType) return TPrivilegeRelation::prDifferent;
  const bool extra = (fAccessRights & ~compare.fAccessRights) != 0;
  const bool missing = (compare.fAccessRights & ~fAccessRights) != 0;
  if (!extra && !missing) return TPrivilegeRelation::prEqual;
  if (extra && missing) return TPrivilegeRelation::prDifferent;
  // Denying more is the lower privilege.
  const bool allowed = fAccessElementType == TAccessElementType::aetAccessAllowed;
  if (extra) return allowed ? TPrivilegeRelation::prHigher : TPrivilegeRelation::prLower;
  return allowed ? TPrivilegeRelation::prLower : TPrivilegeRelation::prHigher;
}

TLogonName TAccessControlElement::LogonName() {
  TObjectWithSecurity* object = fOwner ? fOwner->Owner() : nullptr;
  if (object == nullptr) return fSID.LogonName(std::string_view());
  // The lambda keeps the raw object pointer, so the object must outlive its use.
  return fSID.LogonName([object] { return object->RemoteSystemName(); });
}

}  // namespace qel
