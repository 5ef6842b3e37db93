#pragma once
// The two binary values of a folder's stored view state, byte for byte as
// Explorer's view-state store keeps them (all numbers little-endian):
// "Sort": a 32-bit count, then per sort column 24 bytes (16-byte format
// GUID, 32-bit property id, 32-bit direction); written with one column.
// "ColInfo": a 24-byte header (0xFDDFDFFD, 16 as 16 bits, ten zero bytes,
// the column count, 24), then per column 24 bytes (16-byte format GUID,
// 32-bit property id, 32-bit width in pixels at 96 dpi).
// A stored count is never trusted beyond the value's length: such a value
// reads as no value.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "columns/ShellColumnId.h"

namespace qel {

// A sort column (SORTCOLUMN): 1 ascending, -1 descending.
struct TSortColumn {
  TShellColumnId propkey;
  std::int32_t direction = 0;

  friend bool operator==(const TSortColumn&, const TSortColumn&) = default;
};

struct TQelShellColumnPersistedInfo {
  TShellColumnId ShellColumn;
  std::uint32_t Width = 0;

  friend bool operator==(const TQelShellColumnPersistedInfo&, const TQelShellColumnPersistedInfo&) = default;
};

inline constexpr std::uint32_t kColumnInfoStreamSignature = 0xFDDFDFFD;
inline constexpr std::size_t kViewStateRecordSize = 24;

[[nodiscard]] std::vector<std::uint8_t> EncodeSortStream(const TSortColumn& sort);
// The first sort column; nullopt when the value holds none or its count
// runs past its end.
[[nodiscard]] std::optional<TSortColumn> DecodeSortStream(std::span<const std::uint8_t> bytes);

[[nodiscard]] std::vector<std::uint8_t> EncodeColumnInfoStream(std::span<const TQelShellColumnPersistedInfo> columns);
// The columns in display order (empty for a count of 0); nullopt when the
// value is shorter than the header or its count runs past its end.
[[nodiscard]] std::optional<std::vector<TQelShellColumnPersistedInfo>> DecodeColumnInfoStream(
    std::span<const std::uint8_t> bytes);

}  // namespace qel
