/*
 * Edits the ascending offset list for Set while fDense is empty, keeping both vectors in step.
 */
#include "ntfs/FileEntryBlock.h"

namespace qel {

void TFileEntryValueList::Change(std::uint32_t offset, bool kept, std::int64_t value) {
  const auto at = Position(offset);
  const bool present = at < fOffsets.size() && fOffsets[at] == offset;
  const auto where = static_cast<std::ptrdiff_t>(at);
  if (present && kept) {
    fValues[at] = value;
  } else if (present) {
    fOffsets.erase(fOffsets.begin() + where);
    fValues.erase(fValues.begin() + where);
  } else if (kept) {
    fOffsets.insert(fOffsets.begin() + where, static_cast<std::uint16_t>(offset));
    fValues.insert(fValues.begin() + where, value);
    // kDenseFrom is 4096 * 8 / 10 = 3276, where the list's 32760 bytes nearly reach the dense
    // 32768.
    if (fOffsets.size() >= kDenseFrom) MakeDense();
  }
}

// Never undone: later drops only write 0 into fDense.
void TFileEntryValueList::MakeDense() {
  std::vector<std::int64_t> dense(kCapacity, 0);
  for (std::size_t i = 0; i < fOffsets.size(); ++i) dense[fOffsets[i]] = fValues[i];
  fDense = std::move(dense);
  fOffsets = {};
  fValues = {};
}

}  // namespace qel
