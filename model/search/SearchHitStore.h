#pragma once
// The hits of a search in 8 bytes each: a hit is its place in a source (for
// an index root, a position in the snapshot the search scanned, which keeps
// every value of the entry), and its result object is made only when it is
// asked for. While anybody holds the object, asking again answers the same
// object, so that code that compares hits by address still finds them; once
// nobody does, the next ask makes a new one with the same values. Hits that
// come as objects already (live changes, remote roots) are kept as objects.
//
// Not guarded for changes: the owner changes the store under its own
// exclusive lock. Reading (Get, KeyAt, KeyOf) may run on several threads at
// once between changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "columns/ViewTypes.h"
#include "model/search/SearchInterfaces.h"

namespace qel {

// A hit's entry as its source tells it without an object: its root (for
// comparison only), its folder's record number and its name.
struct TSearchHitEntry {
  const IHierarchicalRoot* Root = nullptr;
  std::int64_t Parent = -1;
  std::string_view Name;
};

// Where hits of one kind live, shared by the hits that a search found there.
class ISearchHitSource {
 public:
  virtual ~ISearchHitSource() = default;
  // A new object for the hit at the position, with the values the source
  // keeps for it.
  [[nodiscard]] virtual PHierarchicalObject MakeHit(std::uint32_t pPosition) const = 0;
  // The hit's entry, valid while the source lives; nullopt when the source
  // cannot tell it without the object.
  [[nodiscard]] virtual std::optional<TSearchHitEntry> Entry(std::uint32_t /*pPosition*/) const {
    return std::nullopt;
  }

  // What a sort reads of a hit without its object. Each answers as the
  // hit's object would (its name, IsFolder, GetPlainValue of the column),
  // or nullopt when the source cannot tell without the object or the file
  // system. Names stay valid while the source lives. Any thread.
  [[nodiscard]] virtual std::optional<std::string_view> Name(std::uint32_t /*pPosition*/) const {
    return std::nullopt;
  }
  [[nodiscard]] virtual std::optional<bool> IsFolder(std::uint32_t /*pPosition*/) const { return std::nullopt; }
  [[nodiscard]] virtual std::optional<std::int64_t> PlainValue(std::uint32_t /*pPosition*/,
                                                               TViewType /*pColumn*/) const {
    return std::nullopt;
  }
};

// A hit as the store keeps it.
struct TSearchHitRecord {
  // The place in its source, or the index of its object among the store's objects.
  std::uint32_t Position = 0;
  // The source's slot; kObjectSource for a hit kept as an object.
  std::uint16_t Source = 0;
  std::uint16_t Reserved = 0;
};

// The records of a store, one after another in one buffer that grows by
// realloc. A large buffer is a mapping of its own, which grows by being
// moved to a larger place without its pages being copied: a list growing to
// hundreds of thousands of hits writes each page once, instead of writing
// every record again into fresh pages at each doubling (page faults are
// most of what a first search costs over the next).
class TSearchHitRecords {
 public:
  TSearchHitRecords() = default;
  ~TSearchHitRecords();
  TSearchHitRecords(const TSearchHitRecords&) = delete;
  TSearchHitRecords& operator=(const TSearchHitRecords&) = delete;

  [[nodiscard]] std::size_t size() const noexcept { return fSize; }
  [[nodiscard]] std::size_t capacity() const noexcept { return fCapacity; }
  [[nodiscard]] TSearchHitRecord* begin() noexcept { return fData; }
  [[nodiscard]] const TSearchHitRecord& operator[](std::size_t pIndex) const noexcept { return fData[pIndex]; }
  [[nodiscard]] TSearchHitRecord& operator[](std::size_t pIndex) noexcept { return fData[pIndex]; }

  // Raise std::bad_alloc when the system gives no memory; the records stay.
  void push_back(const TSearchHitRecord& pRecord) {
    if (fSize == fCapacity) Grow(fSize + 1);
    fData[fSize++] = pRecord;
  }
  void reserve(std::size_t pCount) {
    if (pCount > fCapacity) Reallocate(pCount);
  }
  // Inserts the records before pAt (begin() to begin() + size()).
  void insert(TSearchHitRecord* pAt, const TSearchHitRecord* pFirst, const TSearchHitRecord* pLast);
  // Only to fewer records.
  void resize(std::size_t pCount) noexcept {
    if (pCount < fSize) fSize = pCount;
  }
  void clear() noexcept { fSize = 0; }
  void swap(TSearchHitRecords& pOther) noexcept;

 private:
  void Grow(std::size_t pNeeded);
  void Reallocate(std::size_t pCapacity);

  TSearchHitRecord* fData = nullptr;
  std::size_t fSize = 0;
  std::size_t fCapacity = 0;
};

// A hit's identity within one store while its source is held.
using TSearchHitKey = std::uint64_t;

class TSearchHitStore {
 public:
  static constexpr std::uint16_t kObjectSource = 0xFFFF;
  // Sources one store can hold at once.
  static constexpr std::size_t kMaxSources = kObjectSource;

  TSearchHitStore() = default;
  TSearchHitStore(const TSearchHitStore&) = delete;
  TSearchHitStore& operator=(const TSearchHitStore&) = delete;

  // The source's slot: the one it has when the store holds it already, else
  // a new one; nullopt when the store holds as many sources as it can (the
  // caller adds objects instead).
  [[nodiscard]] std::optional<std::uint16_t> AddSource(std::shared_ptr<const ISearchHitSource> pSource);
  // Appends hits of a source at the given positions.
  void Append(std::uint16_t pSource, std::span<const std::uint32_t> pPositions);
  // Appends a hit kept as an object.
  void Append(PHierarchicalObject pObject);
  // Inserts hits kept as objects before the index (0 to Count).
  void Insert(std::size_t pIndex, std::span<const PHierarchicalObject> pObjects);
  // Puts an object in the hit's place.
  void Replace(std::size_t pIndex, PHierarchicalObject pObject);
  // Puts the hits in the order given: pOrder[i] is the index of the hit that
  // goes to place i, each index once.
  void Reorder(std::span<const std::size_t> pOrder);

  [[nodiscard]] std::size_t Count() const noexcept { return fRecords.size(); }
  [[nodiscard]] const TSearchHitRecord& RecordAt(std::size_t pIndex) const noexcept { return fRecords[pIndex]; }
  [[nodiscard]] TSearchHitKey KeyAt(std::size_t pIndex) const noexcept { return KeyOf(fRecords[pIndex]); }
  // The source in a slot that a record names (not kObjectSource).
  [[nodiscard]] const std::shared_ptr<const ISearchHitSource>& SourceAt(std::uint16_t pSlot) const noexcept {
    return fSources[pSlot];
  }

  // The hit's object: the one kept or still held elsewhere, else made now.
  [[nodiscard]] PHierarchicalObject Get(std::size_t pIndex) const;
  // The hit's entry as its source tells it; nullopt for a hit kept as an
  // object or a source that cannot tell.
  [[nodiscard]] std::optional<TSearchHitEntry> EntryAt(std::size_t pIndex) const;
  // The key of an object this store answered and that is still held, or of
  // one kept as an object; nullopt for any other object.
  [[nodiscard]] std::optional<TSearchHitKey> KeyOf(const PHierarchicalObject& pObject) const;
  // The first index from pFrom on whose hit has the key; nullopt when none.
  [[nodiscard]] std::optional<std::size_t> IndexOfKey(TSearchHitKey pKey, std::size_t pFrom = 0) const;

  // Removes the hits whose indexes pRemove marks (one flag per hit), keeping
  // the order of the others. Sources whose last hit went are let go.
  void RemoveMarked(const std::vector<bool>& pRemove);
  // Lets go of every hit, source and object. pKeepRoom: the room the hits
  // took stays for the next search, which would otherwise grow it again at
  // the cost of fresh pages and, with several threads adding, of copies of
  // the whole list while they wait.
  void Clear(bool pKeepRoom = false);
  // Hits the store has room for without growing.
  [[nodiscard]] std::size_t Room() const noexcept { return fRecords.capacity(); }

  // Sources held, for tests and the bench.
  [[nodiscard]] std::size_t SourceCount() const noexcept;
  // Objects remembered because they were asked for (held or not yet swept).
  [[nodiscard]] std::size_t RememberedCount() const;

 private:
  [[nodiscard]] TSearchHitRecord KeepObject(PHierarchicalObject pObject);
  // Lets go of what the record holds: its object, or its share of its source.
  void Forget(const TSearchHitRecord& pRecord);
  [[nodiscard]] static TSearchHitKey KeyOf(const TSearchHitRecord& pRecord) noexcept {
    return (static_cast<TSearchHitKey>(pRecord.Source) << 32) | pRecord.Position;
  }
  // Drops remembered objects nobody holds once their number has doubled
  // since the last sweep; under fMadeLock.
  void SweepMade() const;

  TSearchHitRecords fRecords;
  std::vector<std::shared_ptr<const ISearchHitSource>> fSources;
  // Hits per source slot; a slot whose count drops to 0 is let go and reused.
  std::vector<std::uint32_t> fSourceHits;
  std::vector<std::uint16_t> fFreeSources;
  // Hits kept as objects; a removed one leaves an empty place for the next.
  std::vector<PHierarchicalObject> fObjects;
  std::vector<std::uint32_t> fFreeObjects;
  // The objects made for source hits, held weakly, by key.
  mutable std::mutex fMadeLock;
  mutable std::unordered_map<TSearchHitKey, std::weak_ptr<IHierarchicalObject>> fMade;
  mutable std::size_t fMadeAtLastSweep = 0;
};

}  // namespace qel
