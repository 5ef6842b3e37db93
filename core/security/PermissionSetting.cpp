#include "core/security/PermissionSetting.h"

namespace qel {

std::string TPermissionSetting::ToString() const {
  std::string names;
  for (unsigned bit = 0; bit < 32; ++bit) {
    if ((AccessRights & (1u << bit)) == 0) continue;
    const std::string name = AccessRightToString(bit);
    if (name.empty()) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  std::string text = Username + ": [" + names + "]";
  if (Inheritance != TAclInheritance::aiAll) text += " (" + AclInheritanceToString(Inheritance) + ")";
  return text;
}

}  // namespace qel
