#pragma once
// An item ID list as a value: a run of ids, each a 16-bit little-endian size
// (the size bytes included) and its payload, ended by a 16-bit zero. The
// empty list (the end alone) is the desktop. Lists are checked when they are
// made from bytes, so every list held by this type is well formed and no
// operation reads past its end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qel {

using TItemIdBytes = std::vector<std::byte>;

// The largest id: its size must fit the 16-bit size field.
inline constexpr std::size_t kMaxItemIdSize = 0xFFFF;
// The size field alone; an id must hold at least this many bytes.
inline constexpr std::size_t kItemIdHeaderSize = 2;

// An id of the given payload: the size field, then the payload. Raises
// EArgumentException when the whole id would not fit the size field.
[[nodiscard]] TItemIdBytes MakeItemId(std::span<const std::byte> payload);

// The payload of a whole id (the bytes after its size field).
[[nodiscard]] std::span<const std::byte> ItemIdPayload(std::span<const std::byte> id) noexcept;

class TItemIdList {
 public:
  // The desktop's empty list.
  TItemIdList();

  // The number of bytes of the list at the start of bytes, its end
  // included; none when an id's size is below the size field, an id runs
  // past the bytes, or the bytes stop before the end. Bytes after the end
  // are not read.
  [[nodiscard]] static std::optional<std::size_t> MeasureBytes(std::span<const std::byte> bytes) noexcept;
  // The list at the start of bytes (up to its end); none when MeasureBytes
  // finds none.
  [[nodiscard]] static std::optional<TItemIdList> FromBytes(std::span<const std::byte> bytes);
  // The list of one id (size field and payload, no end); raises
  // EArgumentException when the id's size field does not match its bytes.
  [[nodiscard]] static TItemIdList FromId(std::span<const std::byte> id);

  // All bytes, the end included; Data() stays valid as long as the list
  // is neither changed nor destroyed.
  [[nodiscard]] std::span<const std::byte> Bytes() const noexcept { return fBytes; }
  [[nodiscard]] const std::byte* Data() const noexcept { return fBytes.data(); }
  [[nodiscard]] std::size_t ByteSize() const noexcept { return fBytes.size(); }

  [[nodiscard]] int Depth() const noexcept { return static_cast<int>(fOffsets.size()); }
  [[nodiscard]] bool IsDesktop() const noexcept { return fOffsets.empty(); }

  // The whole id (size field and payload) at the index; raises
  // EArgumentOutOfRangeException outside 0 ... Depth() - 1.
  [[nodiscard]] std::span<const std::byte> Id(int index) const;
  // The last id; empty for the desktop.
  [[nodiscard]] std::span<const std::byte> LastId() const noexcept;
  // The byte offset after skipping count ids: the end's offset when the list
  // is shorter. Raises EArgumentException for a negative count.
  [[nodiscard]] std::size_t ElementOffset(int count) const;

  // The first count ids (0: the desktop; Depth() or more: a copy). Raises
  // EArgumentException for a negative count.
  [[nodiscard]] TItemIdList Start(int count) const;
  // The ids after the first count ones (the desktop when there are none
  // left). Raises EArgumentException for a negative count.
  [[nodiscard]] TItemIdList From(int count) const;
  // The list without its last id; none for the desktop.
  [[nodiscard]] std::optional<TItemIdList> Parent() const;
  // The one-id list of the last id; the desktop for the desktop.
  [[nodiscard]] TItemIdList LastPart() const;
  // This list followed by the id (size field and payload); raises
  // EArgumentException when the id is malformed.
  [[nodiscard]] TItemIdList Append(std::span<const std::byte> id) const;
  // Appends the id (size field and payload) to this list; raises
  // EArgumentException when the id is malformed, leaving the list as it was.
  void Add(std::span<const std::byte> id);
  // This list followed by the ids of other.
  [[nodiscard]] TItemIdList Concat(const TItemIdList& other) const;
  // The ids of child below this list, when child starts with all of this
  // list's ids (byte for byte); the desktop when they are equal.
  [[nodiscard]] std::optional<TItemIdList> FindChild(const TItemIdList& child) const;

  friend bool operator==(const TItemIdList& left, const TItemIdList& right) noexcept {
    return left.fBytes == right.fBytes;
  }

 private:
  explicit TItemIdList(TItemIdBytes bytes);
  void Index();

  TItemIdBytes fBytes;                 // the ids and the end
  std::vector<std::uint32_t> fOffsets;  // where each id starts
};

}  // namespace qel
