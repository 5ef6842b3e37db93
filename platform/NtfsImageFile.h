#pragma once
// Telling whether a path names a raw NTFS volume image: a regular file (a
// raw copy of a volume, or what mkntfs writes into a file) whose first sector
// is an NTFS boot sector. Block devices are volumes of their own and are no
// image files here.

#include <cstddef>
#include <span>
#include <string_view>

namespace qel::platform {

// The sector carries the NTFS file-system name at offset 3 and the boot
// signature 0x55 0xAA at offset 510. Nothing beyond the first 512 bytes is
// looked at; fewer bytes answer false.
[[nodiscard]] bool IsNtfsBootSectorStart(std::span<const std::byte> sector) noexcept;

// The path (links followed) names a regular file whose first sector passes
// IsNtfsBootSectorStart. Reads at most one sector and never waits on a FIFO;
// a missing, unreadable or too short file answers false.
[[nodiscard]] bool IsNtfsImageFile(std::string_view path);

}  // namespace qel::platform
