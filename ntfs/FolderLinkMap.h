#pragma once
// For each folder of the file dictionary, where its chain of entries starts
// and ends and how long it is: a flat open-addressing map from the folder's
// record number, so that 100,000 folders take one array and no node each.
// Folders are never taken out. Not thread-safe: the owner's lock guards it.

#include <cstdint>
#include <limits>
#include <vector>

namespace qel {

struct TFolderLinks {
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t First = kNone;
  std::uint32_t Last = kNone;
  std::uint32_t Count = 0;
};

class TFolderLinkMap {
 public:
  [[nodiscard]] std::size_t Size() const noexcept { return fSize; }

  void Reserve(std::size_t folders) {
    std::size_t capacity = 16;
    while (capacity * 3 < folders * 4) capacity *= 2;
    if (capacity > fSlots.size()) Rehash(capacity);
  }

  [[nodiscard]] const TFolderLinks* Find(std::int64_t folder) const noexcept {
    if (fSlots.empty()) return nullptr;
    for (std::size_t i = SlotOf(folder);; i = (i + 1) & (fSlots.size() - 1)) {
      const auto& slot = fSlots[i];
      if (slot.Folder == folder) return &slot.Links;
      if (slot.Folder == kEmpty) return nullptr;
    }
  }
  [[nodiscard]] TFolderLinks* Find(std::int64_t folder) noexcept {
    return const_cast<TFolderLinks*>(static_cast<const TFolderLinkMap*>(this)->Find(folder));
  }

  // The folder's links, made empty when missing; stays valid until the next
  // FindOrAdd.
  TFolderLinks& FindOrAdd(std::int64_t folder) {
    if ((fSize + 1) * 4 > fSlots.size() * 3) Rehash(fSlots.empty() ? 16 : fSlots.size() * 2);
    for (std::size_t i = SlotOf(folder);; i = (i + 1) & (fSlots.size() - 1)) {
      auto& slot = fSlots[i];
      if (slot.Folder == folder) return slot.Links;
      if (slot.Folder == kEmpty) {
        slot.Folder = folder;
        ++fSize;
        return slot.Links;
      }
    }
  }

  // visit(folder, links) for each folder, in no particular order.
  template <class F>
  void ForEach(F&& visit) const {
    for (const auto& slot : fSlots)
      if (slot.Folder != kEmpty) visit(slot.Folder, slot.Links);
  }
  template <class F>
  void ForEachMutable(F&& visit) {
    for (auto& slot : fSlots)
      if (slot.Folder != kEmpty) visit(slot.Folder, slot.Links);
  }

 private:
  // No record number, not even a virtual root's, is this low.
  static constexpr std::int64_t kEmpty = std::numeric_limits<std::int64_t>::min();

  struct TSlot {
    std::int64_t Folder = kEmpty;
    TFolderLinks Links;
  };

  [[nodiscard]] std::size_t SlotOf(std::int64_t folder) const noexcept {
    // Record numbers of one folder's neighbours are close: spread them.
    const auto mixed = static_cast<std::uint64_t>(folder) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> 32) & (fSlots.size() - 1);
  }

  void Rehash(std::size_t capacity) {
    std::vector<TSlot> old(capacity);
    old.swap(fSlots);
    fSize = 0;
    for (const auto& slot : old)
      if (slot.Folder != kEmpty) FindOrAdd(slot.Folder) = slot.Links;
  }

  std::vector<TSlot> fSlots;
  std::size_t fSize = 0;
};

}  // namespace qel
