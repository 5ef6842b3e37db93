#pragma once
// Extended attributes of a file as byte strings (symbolic links followed).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qel::platform {

struct TExtendedAttribute {
  std::uint32_t Error = 0;  // the program's error number; 0 when read or absent
  bool Absent = false;      // the file (or its file system) has no such attribute
  std::vector<std::uint8_t> Value;
};

[[nodiscard]] TExtendedAttribute ReadExtendedAttribute(std::string_view path, std::string_view name);

// 0, or the program's error number.
[[nodiscard]] std::uint32_t WriteExtendedAttribute(std::string_view path, std::string_view name,
                                                   std::span<const std::uint8_t> value);

// The same through an open descriptor.
[[nodiscard]] TExtendedAttribute ReadExtendedAttribute(int handle, std::string_view name);
[[nodiscard]] std::uint32_t WriteExtendedAttribute(int handle, std::string_view name,
                                                   std::span<const std::uint8_t> value);

}  // namespace qel::platform
