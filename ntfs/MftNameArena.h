#pragma once
// The names of one index, packed one after another into blocks that never
// move, so that an index of millions of entries holds no string object per
// entry. A name is found by a 32-bit reference; names are never changed or
// freed while the arena lives (a renamed entry gets a new name).
// Not thread-safe: the owner's lock guards adding and reading alike.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qel {

class TMftNameArena {
 public:
  using TRef = std::uint32_t;

  // Stores the name and whether it is a DOS name. Raises EArgumentException
  // for a name longer than a block can hold.
  [[nodiscard]] TRef Add(std::string_view name, bool dosName);
  // Stores a name kept elsewhere in the arena's form (see Encode).
  [[nodiscard]] TRef AddStored(const char* stored);

  // The bytes a name takes in the arena's form; raises EArgumentException
  // for a name longer than a block can hold.
  [[nodiscard]] static std::size_t EncodedSize(std::string_view name);
  // Writes the name in the arena's form (EncodedSize bytes) at pAt.
  static void Encode(std::string_view name, bool dosName, char* pAt) noexcept;

  // Where the stored name starts; stays valid as long as the arena.
  [[nodiscard]] const char* Locate(TRef ref) const noexcept;
  [[nodiscard]] std::string_view Name(TRef ref) const noexcept { return NameAt(Locate(ref)); }
  [[nodiscard]] bool IsDosName(TRef ref) const noexcept { return IsDosNameAt(Locate(ref)); }

  // A name is stored as (length << 1 | dos) in one or two bytes of 7 bits,
  // the high bit of the first byte saying that a second follows, then its
  // bytes. Inline: the scan reads every name through it.
  [[nodiscard]] static std::string_view NameAt(const char* stored) noexcept {
    const auto first = static_cast<unsigned char>(stored[0]);
    if (!(first & 0x80)) return {stored + 1, static_cast<std::size_t>(first >> 1)};
    const std::size_t code = (first & 0x7Fu) | std::size_t{static_cast<unsigned char>(stored[1])} << 7;
    return {stored + 2, code >> 1};
  }
  [[nodiscard]] static bool IsDosNameAt(const char* stored) noexcept {
    return (static_cast<unsigned char>(stored[0]) & 1) != 0;
  }
  // The bytes the stored name takes in the arena.
  [[nodiscard]] static std::size_t StoredSizeAt(const char* stored) noexcept {
    const std::size_t length = NameAt(stored).size();
    return HeaderSize(length) + length;
  }

  // Where each block starts, for readers that locate names while the owner
  // adds more (blocks never move; the list of them may).
  [[nodiscard]] std::vector<const char*> BlockStarts() const;
  [[nodiscard]] static const char* LocateIn(const std::vector<const char*>& blockStarts, TRef ref) noexcept {
    return blockStarts[ref >> kOffsetBits] + (ref & (kMaxBlockSize - 1));
  }

  // Whether an owner whose names include deadBytes of names it no longer
  // uses should copy the live ones into a fresh arena: once the dead
  // outweigh the live, and not for a trifle.
  [[nodiscard]] static bool WorthCompacting(std::size_t deadBytes, std::size_t storedBytes) noexcept {
    constexpr std::size_t kMinDeadBytes = std::size_t{1} << 20;
    return deadBytes >= kMinDeadBytes && deadBytes * 2 >= storedBytes;
  }

  // Room made ahead: a block of the largest size whose pages are written
  // already, so that the thread that adds names does not take the page
  // faults of fresh memory. Made on any thread; handed to the arena with
  // AddSpareBlock under the owner's lock, and filled before the arena takes
  // fresh memory.
  [[nodiscard]] static std::unique_ptr<char[]> MakeSpareBlock();
  void AddSpareBlock(std::unique_ptr<char[]> block);
  [[nodiscard]] std::size_t SpareBlockCount() const noexcept { return fSpareBlocks.size(); }
  void DropSpareBlocks() noexcept { fSpareBlocks.clear(); }

  // Bytes taken from the system for the blocks.
  [[nodiscard]] std::size_t AllocatedBytes() const noexcept { return fAllocatedBytes; }
  // Bytes of the names stored so far.
  [[nodiscard]] std::size_t StoredBytes() const noexcept { return fStoredBytes; }

 private:
  // The bytes before a name of that length.
  [[nodiscard]] static constexpr std::size_t HeaderSize(std::size_t length) noexcept { return length < 64 ? 1 : 2; }

  static constexpr unsigned kOffsetBits = 20;
  static constexpr std::size_t kFirstBlockSize = 4096;
  static constexpr std::size_t kMaxBlockSize = std::size_t{1} << kOffsetBits;
  static constexpr std::size_t kMaxBlocks = std::size_t{1} << (32 - kOffsetBits);

  // Room for needed bytes in the last block; answers where they go.
  char* Reserve(std::size_t needed, TRef& ref);

  std::vector<std::unique_ptr<char[]>> fBlocks;
  // Blocks of kMaxBlockSize made ahead, not yet in use.
  std::vector<std::unique_ptr<char[]>> fSpareBlocks;
  std::size_t fLastBlockSize = 0;
  std::size_t fLastBlockUsed = 0;
  std::size_t fAllocatedBytes = 0;
  std::size_t fStoredBytes = 0;
};

}  // namespace qel
