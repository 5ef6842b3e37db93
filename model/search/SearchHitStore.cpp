/*
 * Holds the hits of a result list as 8-byte records and makes the full object only when one is
 * asked for. A record names a source slot and a position in that source, or a place in the table
 * of objects the store owns. AddSource gives the slot that Append writes into the records, and a
 * count of hits per slot frees it with its last hit. Objects made are remembered weakly, so that a
 * hit answers the same object while someone holds it. Only that memory is locked; changes to
 * records and tables must not run beside readers.
 */
#include "model/search/SearchHitStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace qel {

static_assert(sizeof(TSearchHitRecord) == 8, "a hit costs 8 bytes in the store");
static_assert(std::is_trivially_copyable_v<TSearchHitRecord>, "records move with realloc");

TSearchHitRecords::~TSearchHitRecords() { std::free(fData); }

// Zero is handled apart because realloc with a size of zero may answer null, which would look like
// a failure. When realloc does fail, the old block stays valid and fData still points to it, so
// the records survive the exception. The size is not touched: apart from freeing, the capacity
// must not go below it.
void TSearchHitRecords::Reallocate(std::size_t pCapacity) {
  if (pCapacity == 0) {
    std::free(fData);
    fData = nullptr;
    fCapacity = 0;
    return;
  }
  if (pCapacity > SIZE_MAX / sizeof(TSearchHitRecord)) throw std::bad_alloc();
  void* const moved = std::realloc(static_cast<void*>(fData), pCapacity * sizeof(TSearchHitRecord));
  if (!moved) throw std::bad_alloc();
  fData = static_cast<TSearchHitRecord*>(moved);
  fCapacity = pCapacity;
}

// At least doubles, so that appending one at a time copies each record only a few times on
// average. With 64 records and room for 64, a need of 65 gives 128 and a need of 500 gives exactly
// 500.
void TSearchHitRecords::Grow(std::size_t pNeeded) {
  constexpr std::size_t kFirstRoom = 64;
  Reallocate(std::max({pNeeded, fCapacity * 2, kFirstRoom}));
}

// The range must not lie in these records, as growing may free the memory it points to.
void TSearchHitRecords::insert(TSearchHitRecord* pAt, const TSearchHitRecord* pFirst, const TSearchHitRecord* pLast) {
  const auto count = static_cast<std::size_t>(pLast - pFirst);
  if (count == 0) return;
  // Kept as an index because Grow may move the block and leave pAt dangling.
  const auto at = static_cast<std::size_t>(pAt - fData);
  if (fSize + count > fCapacity) Grow(fSize + count);
  // The shifted tail can overlap itself: inserting one record at 2 of 5 moves 2..4 to 3..5, which
  // memcpy may not do.
  std::memmove(fData + at + count, fData + at, (fSize - at) * sizeof(TSearchHitRecord));
  std::memcpy(fData + at, pFirst, count * sizeof(TSearchHitRecord));
  fSize += count;
}

void TSearchHitRecords::swap(TSearchHitRecords& pOther) noexcept {
  std::swap(fData, pOther.fData);
  std::swap(fSize, pOther.fSize);
  std::swap(fCapacity, pOther.fCapacity);
}

namespace {

// The objects remembered before the first sweep.
constexpr std::size_t kSearchHitFirstSweep = 1024;

// Compares owners rather than addresses, so a new object at the address of a dead one is not taken
// for it, and no reference has to be locked.
bool SameObject(const std::weak_ptr<IHierarchicalObject>& pMade, const PHierarchicalObject& pObject) noexcept {
  return !pMade.owner_before(pObject) && !pObject.owner_before(pMade);
}

}  // namespace

// A source already present keeps its slot, so its hits have the same keys in every batch. Freed
// slots are used before the table grows, and no value comes back once kMaxSources are taken.
std::optional<std::uint16_t> TSearchHitStore::AddSource(std::shared_ptr<const ISearchHitSource> pSource) {
  for (std::size_t slot = 0; slot < fSources.size(); ++slot)
    if (fSources[slot] == pSource) return static_cast<std::uint16_t>(slot);
  if (!fFreeSources.empty()) {
    const std::uint16_t slot = fFreeSources.back();
    fFreeSources.pop_back();
    fSources[slot] = std::move(pSource);
    fSourceHits[slot] = 0;
    return slot;
  }
  if (fSources.size() >= kMaxSources) return std::nullopt;
  fSources.push_back(std::move(pSource));
  fSourceHits.push_back(0);
  return static_cast<std::uint16_t>(fSources.size() - 1);
}

void TSearchHitStore::Append(std::uint16_t pSource, std::span<const std::uint32_t> pPositions) {
  // Grown as push_back grows it: a batch's exact room each time would copy
  // the whole list at every batch.
  for (const std::uint32_t position : pPositions) fRecords.push_back(TSearchHitRecord{position, pSource, 0});
  // The count must match the records that name this slot: Forget lowers it by one per record and
  // frees the source at zero.
  fSourceHits[pSource] += static_cast<std::uint32_t>(pPositions.size());
}

// The record returned must go into fRecords, for the place is given free only when that record is
// forgotten. Places are never shifted, so other records stay right when one becomes free.
TSearchHitRecord TSearchHitStore::KeepObject(PHierarchicalObject pObject) {
  std::uint32_t place;
  if (!fFreeObjects.empty()) {
    place = fFreeObjects.back();
    fFreeObjects.pop_back();
    fObjects[place] = std::move(pObject);
  } else {
    place = static_cast<std::uint32_t>(fObjects.size());
    fObjects.push_back(std::move(pObject));
  }
  return TSearchHitRecord{place, kObjectSource, 0};
}

void TSearchHitStore::Append(PHierarchicalObject pObject) { fRecords.push_back(KeepObject(std::move(pObject))); }

void TSearchHitStore::Insert(std::size_t pIndex, std::span<const PHierarchicalObject> pObjects) {
  std::vector<TSearchHitRecord> inserted;
  inserted.reserve(pObjects.size());
  for (const auto& object : pObjects) inserted.push_back(KeepObject(object));
  // Inserted as one range, so that the tail moves once and not once per object.
  fRecords.insert(fRecords.begin() + pIndex, inserted.data(), inserted.data() + inserted.size());
}

void TSearchHitStore::Replace(std::size_t pIndex, PHierarchicalObject pObject) {
  const TSearchHitRecord old = fRecords[pIndex];
  fRecords[pIndex] = KeepObject(std::move(pObject));
  // Forgotten last: the old object's place is not free while the new one is stored, so the new
  // record cannot get the key of the one it replaces.
  Forget(old);
}

// pOrder lists old indexes in their new order: {2, 0, 1} puts the third record first. It must name
// each index exactly once, because counts and places are not adjusted: a record left out would
// never be forgotten, one named twice would be forgotten twice.
void TSearchHitStore::Reorder(std::span<const std::size_t> pOrder) {
  TSearchHitRecords ordered;
  ordered.reserve(pOrder.size());
  for (const std::size_t index : pOrder) ordered.push_back(fRecords[index]);
  fRecords.swap(ordered);
}

PHierarchicalObject TSearchHitStore::Get(std::size_t pIndex) const {
  const TSearchHitRecord& record = fRecords[pIndex];
  // Objects in the store's own table are held strongly, so they need neither the lock nor the
  // memory of made objects.
  if (record.Source == kObjectSource) return fObjects[record.Position];
  const TSearchHitKey key = KeyOf(record);
  {
    const std::lock_guard lock(fMadeLock);
    if (const auto found = fMade.find(key); found != fMade.end())
      if (auto held = found->second.lock()) return held;
  }
  // Made without the lock: another thread may make the same hit meanwhile,
  // and then the one remembered first is answered to both.
  PHierarchicalObject made = fSources[record.Source]->MakeHit(record.Position);
  const std::lock_guard lock(fMadeLock);
  auto& remembered = fMade[key];
  // An entry may be there but expired, when the object was made before and let go; then the new
  // one takes its place.
  if (auto held = remembered.lock()) return held;
  remembered = made;
  // Swept while the lock is still held. The new entry survives because made holds its object, but
  // the reference remembered is not to be used after this.
  SweepMade();
  return made;
}

std::optional<TSearchHitEntry> TSearchHitStore::EntryAt(std::size_t pIndex) const {
  const TSearchHitRecord& record = fRecords[pIndex];
  if (record.Source == kObjectSource) return std::nullopt;
  return fSources[record.Source]->Entry(record.Position);
}

std::optional<TSearchHitKey> TSearchHitStore::KeyOf(const PHierarchicalObject& pObject) const {
  // Freed places in fObjects are null, so a null object would be found there and get the key of a
  // hit that is gone.
  if (!pObject) return std::nullopt;
  {
    const std::lock_guard lock(fMadeLock);
    // The map goes from key to object, so this search the other way visits the entries one by one
    // and takes longer the more objects are remembered.
    for (const auto& [key, made] : fMade)
      if (SameObject(made, pObject) && !made.expired()) return key;
  }
  const auto kept = std::find(fObjects.begin(), fObjects.end(), pObject);
  if (kept == fObjects.end()) return std::nullopt;
  return KeyOf(TSearchHitRecord{static_cast<std::uint32_t>(kept - fObjects.begin()), kObjectSource, 0});
}

// Compares keys only, so no objects are made on the way. A start at or past the end finds nothing.
std::optional<std::size_t> TSearchHitStore::IndexOfKey(TSearchHitKey pKey, std::size_t pFrom) const {
  for (std::size_t index = pFrom; index < fRecords.size(); ++index)
    if (KeyOf(fRecords[index]) == pKey) return index;
  return std::nullopt;
}

// Closes the gaps in one pass and keeps the order. Marks may be shorter than the list, and what
// lies beyond them stays: A B C D with {false, true} gives A C D. Writing at kept is harmless to
// unread records, since kept never passes index.
void TSearchHitStore::RemoveMarked(const std::vector<bool>& pRemove) {
  std::size_t kept = 0;
  for (std::size_t index = 0; index < fRecords.size(); ++index) {
    const TSearchHitRecord record = fRecords[index];
    if (index >= pRemove.size() || !pRemove[index]) {
      fRecords[kept++] = record;
      continue;
    }
    Forget(record);
  }
  fRecords.resize(kept);
}

// To be called once for each record that leaves the list, since it gives up that record's share in
// its source or its place in fObjects.
void TSearchHitStore::Forget(const TSearchHitRecord& pRecord) {
  if (pRecord.Source == kObjectSource) {
    fObjects[pRecord.Position].reset();
    fFreeObjects.push_back(pRecord.Position);
    return;
  }
  if (--fSourceHits[pRecord.Source] > 0) return;
  // The slot is given to the next source: the objects made for this one
  // must not be answered for that one's hits.
  fSources[pRecord.Source].reset();
  fFreeSources.push_back(pRecord.Source);
  const std::lock_guard lock(fMadeLock);
  // The upper half of a key is the source slot, so this drops the objects of that one source.
  std::erase_if(fMade, [&](const auto& made) { return (made.first >> 32) == pRecord.Source; });
}

void TSearchHitStore::Clear(bool pKeepRoom) {
  if (pKeepRoom)
    fRecords.clear();
  else
    TSearchHitRecords().swap(fRecords);
  // Swapping with an empty temporary gives the memory back, which clear() would not do. Only the
  // records can keep their room.
  std::vector<std::shared_ptr<const ISearchHitSource>>().swap(fSources);
  std::vector<std::uint32_t>().swap(fSourceHits);
  std::vector<std::uint16_t>().swap(fFreeSources);
  std::vector<PHierarchicalObject>().swap(fObjects);
  std::vector<std::uint32_t>().swap(fFreeObjects);
  const std::lock_guard lock(fMadeLock);
  std::unordered_map<TSearchHitKey, std::weak_ptr<IHierarchicalObject>>().swap(fMade);
  // Back to zero, so that the next sweep waits for the first threshold again and not for twice the
  // size of a map that is gone.
  fMadeAtLastSweep = 0;
}

std::size_t TSearchHitStore::SourceCount() const noexcept { return fSources.size() - fFreeSources.size(); }

// Counts expired entries too, until a sweep removes them.
std::size_t TSearchHitStore::RememberedCount() const {
  const std::lock_guard lock(fMadeLock);
  return fMade.size();
}

// The caller must hold fMadeLock. The threshold is twice what the last sweep left, but at least
// 1024, so the cost of a sweep is spread over many new objects: if 700 survive, the next one comes
// at 1400; if 100 survive, at 1024.
void TSearchHitStore::SweepMade() const {
  if (fMade.size() < std::max(kSearchHitFirstSweep, 2 * fMadeAtLastSweep)) return;
  std::erase_if(fMade, [](const auto& made) { return made.second.expired(); });
  fMadeAtLastSweep = fMade.size();
}

}  // namespace qel
