#pragma once
// The "Shell IDList Array" block that drag and drop and the clipboard carry
// for shell items: a 32-bit count n, then n + 1 32-bit byte offsets from the
// block's start; the first locates the parent folder's item ID list, the
// others the children's lists relative to that parent. An item ID list is a
// run of ids, each a 16-bit size (that counts its own two bytes) and its
// payload, closed by a zero 16-bit size. All numbers are little-endian.
//
// Blocks come from other programs: the count, every offset and every id is
// checked against the block's size, and a block that does not hold what it
// claims gives nothing at all.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace qel {

inline constexpr std::string_view kShellIdListArrayFormat = "Shell IDList Array";

// Item ID lists as bytes, each with its closing zero size.
using TItemIdListBytes = std::vector<std::byte>;

struct TShellIdListArray {
  TItemIdListBytes Parent;
  std::vector<TItemIdListBytes> Children;

  // A block that held no valid array (a valid one always has a parent list).
  [[nodiscard]] bool IsEmpty() const noexcept { return Parent.empty(); }

  friend bool operator==(const TShellIdListArray&, const TShellIdListArray&) = default;
};

// The bytes of the item ID list at the offset, with its closing zero size;
// empty when the list runs past the block's end or an id's size is 1 (too
// small to hold itself).
[[nodiscard]] TItemIdListBytes ReadItemIdListBytes(std::span<const std::byte> block, std::size_t offset);

// The parent's and the children's lists copied out of the block, so that
// they outlive it; the empty array for a block that fails any check.
[[nodiscard]] TShellIdListArray ReadShellIdListArray(std::span<const std::byte> block);

// The block for a parent list and its children's lists (each as given, with
// its closing zero size). Raises EArgumentException for a list that
// ReadItemIdListBytes would not read back whole.
[[nodiscard]] std::vector<std::byte> MakeShellIdListArray(const TShellIdListArray& array);

}  // namespace qel
