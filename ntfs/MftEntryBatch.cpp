/*
 * Collects index entries in two buffers, one of packed entries and one of encoded names. The
 * public overloads of Add end in the private one, which appends to both; an entry finds its name
 * by offset, and View joins the two again.
 */
#include "ntfs/MftEntryBatch.h"

namespace qel {

void TMftEntryBatch::Add(const TMftCommonHardlinkData& common, const TMftFileSizeData& sizes,
                         std::int32_t numberOfHardlinks, const TMftUniqueHardlinkData& unique) {
  // An offset is kept and not a pointer, as growing fNames may move its bytes.
  const std::size_t at = fNames.size();
  fNames.resize(at + TMftNameArena::EncodedSize(unique.Name));
  TMftNameArena::Encode(unique.Name, unique.DOSName, fNames.data() + at);
  TEntry& entry = fEntries.emplace_back();
  entry.Packed = PackFileEntry(common, sizes, numberOfHardlinks, static_cast<TMftNameArena::TRef>(at), entry.Extras);
  entry.Parent = unique.ParentFRN;
}

void TMftEntryBatch::Add(const TMftItemData& pEntry) {
  Add(pEntry.MftHardlinkData.MftCommonHardlinkData, pEntry.MftFileSizeData, pEntry.NumberOfHardlinks,
      pEntry.MftHardlinkData.MftUniqueHardlinkData);
}

void TMftEntryBatch::Add(const TMultiMftItemData& pRecord, int pPosition) {
  if (pPosition < 0 || pPosition >= pRecord.NumberOfHardlinks) return;
  Add(pRecord.MftCommonHardlinkData, pRecord.MftFileSizeData, pRecord.NumberOfHardlinks,
      pRecord.MftUniqueHardlinkData[static_cast<std::size_t>(pPosition)]);
}

void TMftEntryBatch::Clear() noexcept {
  fEntries.clear();
  fNames.clear();
}

void TMftEntryBatch::RemoveFirst(std::size_t pCount) {
  // The names stay in fNames, so the offsets of the remaining entries still hold; too large a
  // count drops all entries.
  fEntries.erase(fEntries.begin(), fEntries.begin() + static_cast<std::ptrdiff_t>(std::min(pCount, fEntries.size())));
}

TMftItemView TMftEntryBatch::View(const TEntry& pEntry) const noexcept {
  return ViewFileEntry(pEntry.Packed, pEntry.Parent, StoredName(pEntry), pEntry.Extras);
}

}  // namespace qel
