#pragma once
// The value of a permission filter: an account, the entries to look at and
// the rights asked for.

#include <string>
#include <string_view>

#include "core/security/AccessRights.h"

namespace qel {

struct TPermissionSetting {
  std::string Username;
  TAclInheritance Inheritance = TAclInheritance::aiAll;
  TAccessRights AccessRights = 0;

  [[nodiscard]] static TPermissionSetting Create(std::string_view username, TAclInheritance inheritance,
                                                 TAccessRights accessRights) {
    return {std::string(username), inheritance, accessRights};
  }
  // "Users: [List folder / read data, Read attributes] (Inherited only)";
  // no suffix for aiAll.
  [[nodiscard]] std::string ToString() const;
};

}  // namespace qel
