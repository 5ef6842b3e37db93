#include "core/xml/Guid.h"

#include <fmt/format.h>

#include "core/Exceptions.h"

namespace qel {

std::string GUIDToString(const TGUID& guid) {
  const auto& d = guid.D4;
  return fmt::format("{{{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}", guid.D1, guid.D2,
                     guid.D3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

namespace {
bool ParseHex(std::string_view text, std::uint64_t& value) {
  value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return true;
}
}  // namespace

std::optional<TGUID> TryStringToGUID(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-')
    return std::nullopt;
  TGUID guid;
  std::uint64_t value = 0;
  if (!ParseHex(text.substr(1, 8), value)) return std::nullopt;
  guid.D1 = static_cast<std::uint32_t>(value);
  if (!ParseHex(text.substr(10, 4), value)) return std::nullopt;
  guid.D2 = static_cast<std::uint16_t>(value);
  if (!ParseHex(text.substr(15, 4), value)) return std::nullopt;
  guid.D3 = static_cast<std::uint16_t>(value);
  const std::string bytes = std::string(text.substr(20, 4)) + std::string(text.substr(25, 12));
  for (std::size_t i = 0; i < 8; ++i) {
    if (!ParseHex(std::string_view(bytes).substr(i * 2, 2), value)) return std::nullopt;
    guid.D4[i] = static_cast<std::uint8_t>(value);
  }
  return guid;
}

TGUID StringToGUID(std::string_view text) {
  if (auto guid = TryStringToGUID(text)) return *guid;
  throw EConvertError(fmt::format("'{}' is not a valid GUID value", text));
}

}  // namespace qel
