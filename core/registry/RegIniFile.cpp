#include "core/registry/RegIniFile.h"

#include "core/registry/RegistryNumbers.h"

namespace qel {

std::optional<TRegistry> TRegIniFile::OpenSection(std::string_view section) const {
  TRegistry registry(static_cast<const TRegistry&>(*this));
  if (!section.empty() && !registry.OpenKey(section, false)) return std::nullopt;
  return registry;
}

TRegistry TRegIniFile::OpenOrCreateSection(std::string_view section) const {
  TRegistry registry(static_cast<const TRegistry&>(*this));
  if (!section.empty()) registry.OpenOrCreateKey(section);
  return registry;
}

std::string TRegIniFile::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view defaultValue) const {
  const auto registry = OpenSection(section);
  if (!registry || !registry->ValueExists(ident)) return std::string(defaultValue);
  return registry->ReadString(ident);
}

std::int32_t TRegIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                      std::int32_t defaultValue) const {
  const auto registry = OpenSection(section);
  const auto value = registry ? registry->ReadValue(ident) : std::nullopt;
  if (!value) return defaultValue;
  if (value->IsText()) return DecimalToInt32(value->AsString()).value_or(defaultValue);
  return registry->ReadInteger(ident);
}

bool TRegIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  OpenOrCreateSection(section).WriteString(ident, value);
}

void TRegIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

void TRegIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

}  // namespace qel
