#pragma once
// The item that stands for a volume by its GUID below the computer folder:
// 41 bytes, in the layout that stored item ID lists already hold.

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "core/xml/Guid.h"

namespace qel {

inline constexpr std::size_t kVolumeItemIdSize = 41;
using TVolumeItemId = std::array<std::byte, kVolumeItemIdSize>;

// Bytes 0-1 the size 41 (little-endian), byte 2 the kind 0x21, bytes 3-24
// zero, bytes 25-40 the GUID in its little-endian binary layout. No list
// terminator: the item is combined into a list by the item model.
[[nodiscard]] TVolumeItemId MakeVolumeItemId(const TGUID& volume) noexcept;

// The GUID of such an item; none for bytes of any other size or kind.
[[nodiscard]] std::optional<TGUID> ReadVolumeItemId(std::span<const std::byte> item) noexcept;

}  // namespace qel
