/*
 * Keeps widths, a created flag and a highest column number for each kind of folder in a map. The
 * reading methods go through Find or Width and add nothing to the map, so a kind never written
 * answers with the defaults; the writing methods create the kind's entry on first use.
 */
#include "shell/controls/ColumnWidthStore.h"

#include <algorithm>

namespace qel {

namespace {
bool ColumnWidthStoreHasSlot(int shellIndex) noexcept {
  return shellIndex >= 0 && shellIndex < TQelColumnWidthStore::kSlots;
}
}  // namespace

const TQelColumnWidthStore::TKindColumns* TQelColumnWidthStore::Find(TQelShellFolder kind) const {
  const auto found = fKinds.find(kind);
  return found == fKinds.end() ? nullptr : &found->second;
}

int TQelColumnWidthStore::Width(TQelShellFolder kind, int shellIndex) const {
  const auto* columns = Find(kind);
  if (columns == nullptr || !ColumnWidthStoreHasSlot(shellIndex)) return kNoWidth;
  return columns->Widths[static_cast<std::size_t>(shellIndex)];
}

// The number is checked before the map is touched, so a rejected call does not create an entry.
void TQelColumnWidthStore::SetWidth(TQelShellFolder kind, int shellIndex, int width) {
  if (!ColumnWidthStoreHasSlot(shellIndex)) return;
  fKinds[kind].Widths[static_cast<std::size_t>(shellIndex)] = width;
}

// MaxShellColumnIndex is left as it was.
void TQelColumnWidthStore::Reset(TQelShellFolder kind) {
  auto& columns = fKinds[kind];
  columns.Widths.fill(kNoWidth);
  columns.ColumnsCreated = false;
}

int TQelColumnWidthStore::HiddenWidth(TQelShellFolder kind, int shellIndex) const {
  const int width = Width(kind, shellIndex);
  // -3 is negative too but marks an empty slot: -90 gives 90, while 150, 0 and -3 give 0.
  return width < 0 && width != kNoWidth ? -width : 0;
}

bool TQelColumnWidthStore::ColumnsCreated(TQelShellFolder kind) const {
  const auto* columns = Find(kind);
  return columns != nullptr && columns->ColumnsCreated;
}

void TQelColumnWidthStore::SetColumnsCreated(TQelShellFolder kind, bool value) { fKinds[kind].ColumnsCreated = value; }

int TQelColumnWidthStore::MaxShellColumnIndex(TQelShellFolder kind) const {
  const auto* columns = Find(kind);
  return columns == nullptr ? -1 : columns->MaxShellColumnIndex;
}

void TQelColumnWidthStore::RaiseMaxShellColumnIndex(TQelShellFolder kind, int shellIndex) {
  auto& columns = fKinds[kind];
  columns.MaxShellColumnIndex = std::max(columns.MaxShellColumnIndex, shellIndex);
}

}  // namespace qel
