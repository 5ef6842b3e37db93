#pragma once
// The two text forms of the registry: names compare ignoring case as Windows
// compares them (simple upper-case mapping, one code point at a time), and
// string data is UTF-16LE as the Windows API hands it out.
//
// Text that is not well-formed UTF-8 follows the program's convention (see
// core/text/Utf8.h): each undecodable byte travels as the lone surrogate
// U+DC80..U+DCFF and becomes the same byte again, so any byte string survives
// the trip to UTF-16 and back (regfile/Utf8.h does the decoding).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// The form of a key or value name under which equal names (ignoring case)
// are equal strings: every code point through its simple upper-case mapping.
[[nodiscard]] std::string RegistryNameKey(std::string_view name);
[[nodiscard]] bool SameRegistryName(std::string_view a, std::string_view b);

// UTF-16LE bytes of the text, without a terminating NUL.
[[nodiscard]] std::vector<std::uint8_t> Utf8ToUtf16LeBytes(std::string_view text);
// The text of UTF-16LE bytes; an odd last byte is ignored, unpaired
// surrogates other than the byte escapes become U+FFFD.
[[nodiscard]] std::string Utf16LeBytesToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace qel::platform
