#pragma once
// The INI-style registry object of the options readers: floats as 8-byte
// REG_BINARY IEEE doubles, and the value names of a section.

#include <string>
#include <string_view>
#include <vector>

#include "core/registry/RegIniFile.h"

namespace qel {

class TQelRegIniFile : public TRegIniFile {
 public:
  using TRegIniFile::TRegIniFile;

  // The default when the section or the value is missing; a value that is
  // not an 8-byte REG_BINARY raises ERegistryException.
  [[nodiscard]] double ReadFloat(std::string_view section, std::string_view ident, double defaultValue) const;
  // Creates the section when it is missing.
  void WriteFloat(std::string_view section, std::string_view ident, double value);

  // False when the section is missing; otherwise strings holds the names of
  // all its values in their order.
  bool ReadSection(std::string_view section, std::vector<std::string>& strings) const;
};

}  // namespace qel
