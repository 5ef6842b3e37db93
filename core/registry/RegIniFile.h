#pragma once
// The registry seen as an INI file: a section is a subkey of the open key
// (the open key itself for an empty section, the root when none is open),
// an ident is a value name in it. Integers and Booleans are stored as
// decimal text; Booleans read as True when not 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/registry/Registry.h"

namespace qel {

class TRegIniFile : public TRegistry {
 public:
  explicit TRegIniFile(REGSAM access = KEY_ALL_ACCESS) : TRegistry(access) {}

  using TRegistry::ReadInteger;
  using TRegistry::ReadString;
  using TRegistry::WriteInteger;
  using TRegistry::WriteString;

  // The default when the section or the value is missing; a value of a type
  // other than text raises ERegistryException.
  [[nodiscard]] std::string ReadString(std::string_view section, std::string_view ident,
                                       std::string_view defaultValue) const;
  // Text that is no decimal number gives the default; a REG_DWORD value
  // gives its number; other types raise ERegistryException.
  [[nodiscard]] std::int32_t ReadInteger(std::string_view section, std::string_view ident,
                                         std::int32_t defaultValue) const;
  [[nodiscard]] bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;

  // Create the section when it is missing.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);

 protected:
  // The section as a registry object of its own; nullopt when it is missing.
  [[nodiscard]] std::optional<TRegistry> OpenSection(std::string_view section) const;
  // The section, created when missing; raises when that fails.
  [[nodiscard]] TRegistry OpenOrCreateSection(std::string_view section) const;
};

}  // namespace qel
