#pragma once
// Names as NTFS keeps them: UTF-16 on disk, decoded once to the program's
// UTF-8 while reading, and compared without regard to case the way NTFS
// compares them (each UTF-16 unit through the upper-case mapping; characters
// outside the Basic Multilingual Plane compare exactly).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace qel {

// Replaces out with the UTF-8 form of little-endian UTF-16 bytes (of any
// alignment); out keeps its capacity. Unpaired surrogates follow the
// program's UTF-16 conversion.
void AssignNtfsName(std::span<const std::byte> utf16, std::string& out);

[[nodiscard]] bool SameNtfsName(std::string_view a, std::string_view b);

}  // namespace qel
