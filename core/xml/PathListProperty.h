#pragma once
// A path list as an option value: a string list in the options file, stored
// under the type "TQelPathList". Lists stored as "TStringList" read the
// same; every entry is added through the list's own add, so it is unified.

#include <span>
#include <string>
#include <vector>

#include "core/paths/PathList.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

template <>
struct TValueTraits<TQelPathList> {
  static TValueType Type() {
    TValueType type;
    type.Kind = TPropertyKind::pkStringList;
    type.StringListType = "TQelPathList";
    return type;
  }
  static TOptionValue To(const TQelPathList& value) { return value.Strings(); }
  static TQelPathList From(const TOptionValue& value) {
    return TQelPathList(std::span<const std::string>(std::get<std::vector<std::string>>(value)));
  }
};

}  // namespace qel
