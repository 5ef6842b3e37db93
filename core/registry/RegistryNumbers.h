#pragma once
// Numbers stored as text in the registry.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qel {

// A decimal number with an optional sign that fits 32 (or 64) bits, the
// whole text; nullopt for anything else.
[[nodiscard]] std::optional<std::int32_t> DecimalToInt32(std::string_view text);
[[nodiscard]] std::optional<std::int64_t> DecimalToInt64(std::string_view text);

}  // namespace qel
