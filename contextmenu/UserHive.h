#pragma once
// The current user's registry hive as the program left it on disk, read
// once: "$XDG_CONFIG_HOME/Tolvane/registry/HKEY_CURRENT_USER.reg" (or below
// TOLVANE_REGISTRY_ROOT, "user/"). Read only; a missing or unreadable file
// is an empty hive.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "regfile/RegistryTree.h"

namespace qel::contextmenu {

class TUserHive {
 public:
  // The user's hive file; an error in it is written as a debug message and
  // leaves what was read before it.
  [[nodiscard]] static std::shared_ptr<const TUserHive> Load();
  // A hive from its REGEDIT4 text.
  [[nodiscard]] static std::shared_ptr<const TUserHive> FromText(std::string_view text);
  [[nodiscard]] static std::string FilePath();

  // The key at the path ("A\B\", leading and trailing delimiters ignored); null when missing.
  [[nodiscard]] const platform::TRegKeyNode* FindKey(std::string_view path) const;
  // The text of a value; empty when the key or value is missing or not text.
  [[nodiscard]] std::string ReadString(std::string_view path, std::string_view name) const;
  // The subkey names in the order the registry lists them; none for a missing key.
  [[nodiscard]] std::vector<std::string> SubKeyNames(std::string_view path) const;

 private:
  platform::TRegKeyNode fRoot;
};

}  // namespace qel::contextmenu
