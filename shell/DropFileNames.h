#pragma once
// The file names in the memory blocks that drag and drop and the clipboard
// carry between programs in the other platform's formats: a drop-files block
// (the DROPFILES header and a double-NUL-terminated list of paths) and the
// file group descriptors of virtual files ("FileGroupDescriptor" with names
// in the ANSI code page, "FileGroupDescriptorW" with UTF-16 names).
//
// The blocks come from other programs: every count, offset and name is
// checked against the block's size, and a block that does not hold what it
// claims gives no names at all.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

inline constexpr std::string_view kFileGroupDescriptorFormat = "FileGroupDescriptor";
inline constexpr std::string_view kFileGroupDescriptorWFormat = "FileGroupDescriptorW";

// The paths of a drop-files block in its order (UTF-8): the list starts at
// the header's offset and holds UTF-16 or ANSI texts as its wide flag says.
// Empty for a block shorter than the header, an offset inside the header or
// beyond the block, or a list that is not terminated within the block.
[[nodiscard]] std::vector<std::string> GetFileNamesFromHDrop(std::span<const std::byte> block);

// The names of a file group descriptor block (UTF-8): the item count, then
// per item a descriptor (332 bytes with ANSI names, 592 with UTF-16 names)
// whose name field of 260 characters starts at byte 72 and ends at its first
// NUL. Empty when the block is shorter than the count or its descriptors.
// ANSI names are read as Latin-1.
[[nodiscard]] std::vector<std::string> GetFileNamesFromFileGroupDescriptor(std::span<const std::byte> block);
[[nodiscard]] std::vector<std::string> GetFileNamesFromFileGroupDescriptorW(std::span<const std::byte> block);

}  // namespace qel
