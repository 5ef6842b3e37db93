#include "core/registry/QelRegIniFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace qel {
namespace {

static_assert(std::endian::native == std::endian::little, "floats are stored in the byte order of Windows");
using TDoubleBytes = std::array<std::uint8_t, sizeof(double)>;

}  // namespace

double TQelRegIniFile::ReadFloat(std::string_view section, std::string_view ident,
                                 double defaultValue) const {
  const auto registry = OpenSection(section);
  const auto value = registry ? registry->ReadValue(ident) : std::nullopt;
  if (!value) return defaultValue;
  if (value->Type != platform::REG_BINARY || value->Data.size() != sizeof(double))
    RaiseInvalidRegistryType(ident);
  TDoubleBytes bytes{};
  std::copy(value->Data.begin(), value->Data.end(), bytes.begin());
  return std::bit_cast<double>(bytes);
}

void TQelRegIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
  const auto bytes = std::bit_cast<TDoubleBytes>(value);
  OpenOrCreateSection(section).WriteBinaryData(ident, bytes);
}

bool TQelRegIniFile::ReadSection(std::string_view section, std::vector<std::string>& strings) const {
  const auto registry = OpenSection(section);
  if (!registry) return false;
  strings = registry->GetValueNames();
  return true;
}

}  // namespace qel
