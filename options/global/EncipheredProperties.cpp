#include "options/global/EncipheredProperties.h"

namespace qel {

std::vector<std::string> EncipheredPropertyNames(const TClassInfo& classInfo) {
  std::vector<std::string> names;
  for (const TPropertyInfo* property : classInfo.Properties())
    if (property->Markers().EncryptKey) names.push_back(property->Name());
  return names;
}

}  // namespace qel
