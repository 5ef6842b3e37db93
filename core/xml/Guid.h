#pragma once
// A GUID as options and registries store it: "{8-4-4-4-12}" hexadecimal.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct TGUID {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::array<std::uint8_t, 8> D4{};

  friend auto operator<=>(const TGUID&, const TGUID&) = default;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
[[nodiscard]] std::string GUIDToString(const TGUID& guid);
// The braced form (either case); none for any other text.
[[nodiscard]] std::optional<TGUID> TryStringToGUID(std::string_view text);
// Raises EConvertError for a text that is no braced GUID.
[[nodiscard]] TGUID StringToGUID(std::string_view text);

}  // namespace qel
