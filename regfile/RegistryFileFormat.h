#pragma once
// The text form of a hive file: REGEDIT4 as regedit exports it.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\QEL Software]
//   @="the key's default value"
//   "Name"="text with \" and \\ escaped"
//   "Count"=dword:0000002a
//   "Data"=hex:01,02,03
//   "Big"=hex(b):2a,00,00,00,00,00,00,00
//
// Any other type is hex(<type>): with the data bytes; long hex data continues
// on the next line after a trailing "\". REGEDIT4 proper stores the bytes of
// expandable and multi-strings (hex(2), hex(7)) in the ANSI code page; we
// store their UTF-16LE bytes, as Windows holds them, so that any text
// survives. A string that the quoted form cannot carry unchanged (line
// breaks, NULs, no terminating NUL) is written as hex(1) the same way.
// Lines beginning with ";" are comments.

#include <optional>
#include <string>
#include <string_view>

#include "regfile/RegistryTree.h"

namespace qel::platform {

// Reads a hive file's text into root (which is cleared first). Every section
// must lie below rootName ("HKEY_CURRENT_USER", "HKEY_USERS\.DEFAULT").
// Answers nullopt when the text was read, else what is wrong and on which
// line; root is then incomplete.
[[nodiscard]] std::optional<std::string> ParseRegFile(std::string_view text, std::string_view rootName,
                                                      TRegKeyNode& root);

// The text of a hive: a section for every key (the root's only when it holds
// values), subkeys in name order, values in creation order.
[[nodiscard]] std::string FormatRegFile(const TRegKeyNode& root, std::string_view rootName);

// Whether a name can be stored: names with line breaks or NULs have no form
// in the file.
[[nodiscard]] bool IsStorableRegName(std::string_view name);

}  // namespace qel::platform
