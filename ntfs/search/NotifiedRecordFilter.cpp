/*
 * Sorts notified records into those to test now, those the copy already held and those that must
 * wait, with a separate state for files and for folders under one lock. Admit queues a record
 * while the copy of its kind is outstanding; SetFiles and SetFolders then fill the held keys and
 * let Settle empty the queue. The held keys only view their names, so the copies are stored as
 * members before the keys are built.
 */
#include "ntfs/search/NotifiedRecordFilter.h"

#include <utility>

namespace qel {

// Equality compares all three fields, so a collision costs time but does not drop a record.
std::size_t TNotifiedRecordFilter::TKeyHash::operator()(const TKey& key) const noexcept {
  std::size_t hash = std::hash<std::string_view>{}(key.Name);
  hash ^= std::hash<std::int64_t>{}(key.Record) + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  hash ^= std::hash<std::int64_t>{}(key.Parent) + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  return hash;
}

TNotifiedRecordFilter::TKey TNotifiedRecordFilter::KeyOf(const TMftItemData& pRecord) noexcept {
  const auto& unique = pRecord.MftHardlinkData.MftUniqueHardlinkData;
  return {pRecord.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, unique.ParentFRN, unique.Name};
}

std::vector<TMftItemData> TNotifiedRecordFilter::Settle(TKind& pKind) {
  pKind.Known = true;
  std::vector<TMftItemData> released;
  // The key views the record's own name, so the lookup has to come before the move.
  for (auto& record : pKind.Waiting)
    if (!pKind.Held.contains(KeyOf(record))) released.push_back(std::move(record));
  pKind.Waiting.clear();
  return released;
}

void TNotifiedRecordFilter::SetFiles(std::shared_ptr<const TMftFileSnapshot> pSnapshot, const TRelease& pRelease) {
  std::vector<TMftItemData> released;
  {
    const std::lock_guard lock(fLock);
    fSnapshot = std::move(pSnapshot);
    const auto& snapshot = *fSnapshot;
    fFiles.Held.reserve(snapshot.EntryCount());
    snapshot.ForEachLive([&](std::size_t position) {
      fFiles.Held.insert({snapshot.RecordNumber(position), snapshot.Parent(position), snapshot.Name(position)});
    });
    released = Settle(fFiles);
  }
  // Runs after the lock is released, so a callback that calls Admit does not block on the mutex
  // its own thread holds.
  for (const auto& record : released) pRelease(record);
}

void TNotifiedRecordFilter::SetFolders(
    std::shared_ptr<const std::vector<TPair<std::int64_t, TMftHardlinkData>>> pFolders, const TRelease& pRelease) {
  std::vector<TMftItemData> released;
  {
    const std::lock_guard lock(fLock);
    fFolderCopy = std::move(pFolders);
    // Bound by reference, so that the names viewed are those in the stored vector and not in a
    // loop copy.
    for (const auto& pair : *fFolderCopy) {
      const auto& unique = pair.Value.MftUniqueHardlinkData;
      fFolders.Held.insert({pair.Key, unique.ParentFRN, unique.Name});
    }
    released = Settle(fFolders);
  }
  for (const auto& record : released) pRelease(record);
}

bool TNotifiedRecordFilter::Admit(const TMftItemData& pRecord) {
  const std::lock_guard lock(fLock);
  TKind& kind = pRecord.Isfolder() ? fFolders : fFiles;
  if (!kind.Known) {
    kind.Waiting.push_back(pRecord);
    return false;
  }
  return !kind.Held.contains(KeyOf(pRecord));
}

}  // namespace qel
