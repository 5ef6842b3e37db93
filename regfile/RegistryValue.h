#pragma once
// One registry value as Windows stores it: a type and the data bytes. Text
// types hold UTF-16LE with their terminating NUL (a multi-string one NUL per
// item and one more at the end), integers are little-endian. Keeping the
// Windows bytes makes data sizes, binary reads of any value and values of
// types we do not know behave as callers written for Windows expect.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "regfile/RegistryTypes.h"

namespace qel::platform {

struct TRegValue {
  std::uint32_t Type = REG_NONE;
  std::vector<std::uint8_t> Data;

  // REG_SZ or REG_EXPAND_SZ (or another text type) with the text.
  [[nodiscard]] static TRegValue FromString(std::string_view text, std::uint32_t type = REG_SZ);
  [[nodiscard]] static TRegValue FromMultiString(std::span<const std::string> items);
  [[nodiscard]] static TRegValue FromDWord(std::uint32_t value);
  [[nodiscard]] static TRegValue FromQWord(std::uint64_t value);
  [[nodiscard]] static TRegValue FromBinary(std::span<const std::uint8_t> data,
                                            std::uint32_t type = REG_BINARY);

  [[nodiscard]] bool IsText() const noexcept { return Type == REG_SZ || Type == REG_EXPAND_SZ; }
  // The data read as UTF-16LE text, up to the first NUL.
  [[nodiscard]] std::string AsString() const;
  // The items of a multi-string, up to the first empty one.
  [[nodiscard]] std::vector<std::string> AsMultiString() const;
  // The first 4 (8) bytes as a little-endian number; missing bytes count as 0.
  [[nodiscard]] std::uint32_t AsDWord() const noexcept;
  [[nodiscard]] std::uint64_t AsQWord() const noexcept;

  friend bool operator==(const TRegValue&, const TRegValue&) = default;
};

}  // namespace qel::platform
