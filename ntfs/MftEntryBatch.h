#pragma once
// Index entries handed to the dictionaries all at once: each in the packed
// form the file dictionary keeps, with its parent, the size of its alternate
// streams and its name in the name arena's form. The fill makes them on the
// threads that parse the table, so that storing them is little more than
// copying.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ntfs/MftItemData.h"
#include "ntfs/PackedMftEntries.h"

namespace qel {

class TMftEntryBatch {
 public:
  struct TEntry {
    // Its Name is where the name lies among the batch's names.
    TPackedFileEntry Packed;
    std::int64_t Parent = -1;
    TFileEntryExtras Extras;

    [[nodiscard]] bool IsFolder() const noexcept { return (Extras.Attributes & file_attribute::kDirectory) != 0; }
  };

  void Add(const TMftItemData& pEntry);
  // The entry of the name at pPosition of the record (as its GetItemEntry gives it).
  void Add(const TMultiMftItemData& pRecord, int pPosition);
  void Clear() noexcept;
  // Drops the first pCount entries.
  void RemoveFirst(std::size_t pCount);

  [[nodiscard]] std::size_t Size() const noexcept { return fEntries.size(); }
  [[nodiscard]] bool Empty() const noexcept { return fEntries.empty(); }
  [[nodiscard]] std::span<TEntry> Entries() noexcept { return fEntries; }
  [[nodiscard]] std::span<const TEntry> Entries() const noexcept { return fEntries; }
  // The entry's name in the arena's form (for TMftNameArena::AddStored).
  [[nodiscard]] const char* StoredName(const TEntry& pEntry) const noexcept { return fNames.data() + pEntry.Packed.Name; }
  [[nodiscard]] TMftItemView View(const TEntry& pEntry) const noexcept;
  [[nodiscard]] TMftItemData ItemData(std::size_t pIndex) const { return View(fEntries.at(pIndex)).ToItemData(); }

 private:
  void Add(const TMftCommonHardlinkData& common, const TMftFileSizeData& sizes, std::int32_t numberOfHardlinks,
           const TMftUniqueHardlinkData& unique);

  std::vector<TEntry> fEntries;
  std::vector<char> fNames;
};

}  // namespace qel
