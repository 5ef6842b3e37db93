/*
 * Reads the key for encrypted passwords from the machine-wide registry, passing the built-in
 * default along for a missing value.
 */
#include "options/commandline/EncryptedPasswordKey.h"

#include "core/registry/RegUtils.h"
#include "core/xml/RegistryOptionsReader.h"

namespace qel {

std::string GetEncryptedPasswordKey() {
  return TRegUtils::GetKeyString(TSimpleRegistryOptionsReader::DefaultRegPath(), kEncryptedPasswordKeyValueName,
                                 kDefaultEncryptedPasswordKey, HKEY_LOCAL_MACHINE);
}

}  // namespace qel
