#include "product/UserLoginsKey.h"

#include "core/registry/RegUtils.h"
#include "core/xml/RegistryOptionsReader.h"

namespace qel {

std::string GetUserLoginsKey() {
  return TRegUtils::GetKeyString(TSimpleRegistryOptionsReader::DefaultRegPath(), kUserLoginsKeyValueName,
                                 kDefaultUserLoginsKey, HKEY_LOCAL_MACHINE);
}

}  // namespace qel
