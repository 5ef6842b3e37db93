/*
 * Maps normalized keys to shared size entries, which several threads may look up and add. Changes
 * to the content raise fChangeCount, and GetKeys(true) compares it with the version of its cached
 * list of non-empty entries to decide whether to rebuild. Operations on whole arrays copy the
 * source's pairs first and then apply them one by one in CombineEntries. Code that changes an
 * entry directly must call FilteredKeysChanged afterwards, or the filtered keys stay as they were.
 */
#include "model/results/AssocSizeArray.h"

#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/xml/GenericsHelpers.h"
#include "model/results/NamedSizeData.h"
#include "model/results/SizeArrayKeys.h"

namespace qel {

TCustomAssocSizeArray::TCustomAssocSizeArray(TAssocSizeArrayOptions pOptions) : fFlags(pOptions) {}

std::string TCustomAssocSizeArray::NormalizeKey(std::string_view pKey) const {
  return NormalizeSizeArrayKey(pKey, fFlags.Contains(TAssocSizeArrayOption::aoToLower));
}

bool TCustomAssocSizeArray::IsThisArray(const ICustomAssocSizeArray* pOther) const noexcept {
  // The cast to void gives the address of the complete object, so two interface pointers into the
  // same array compare equal even when they point to different base parts.
  return pOther != nullptr && dynamic_cast<const void*>(pOther) == dynamic_cast<const void*>(this);
}

// The release half pairs with the acquire loads in GetKeys: whoever sees the new count also sees
// the changes made before it.
void TCustomAssocSizeArray::FilteredKeysChanged() noexcept { fChangeCount.fetch_add(1, std::memory_order_acq_rel); }

// --- Entries ---------------------------------------------------------------------

std::shared_ptr<IBasicSizeData> TCustomAssocSizeArray::FindEntry(const std::string& pStoredKey) const {
  std::shared_ptr<IBasicSizeData> entry;
  TDictionary::TryGetValue(pStoredKey, entry);
  return entry;
}

std::shared_ptr<IBasicSizeData> TCustomAssocSizeArray::FindOrAddEntry(const std::string& pStoredKey,
                                                                      std::string_view pName) {
  // Known keys are found without the write lock. The key must already be normalized, since it is
  // searched and stored as given.
  if (auto entry = FindEntry(pStoredKey)) return entry;
  const TWriteLock lock(fLock);
  // Another thread may have added it between the two locks.
  if (const auto found = fDictionary.find(pStoredKey); found != fDictionary.end()) return found->second;
  auto entry = CreateSizeData(pName);
  fDictionary.emplace(pStoredKey, entry);
  PublishCount();
  // A new entry is empty: the filled keys stay as they are.
  return entry;
}

std::shared_ptr<IBasicSizeData> TCustomAssocSizeArray::GetOrCreate(std::string_view pKey) {
  // The entry is stored under the normalized key but named with the caller's spelling.
  return FindOrAddEntry(NormalizeKey(pKey), pKey);
}

std::shared_ptr<IBasicSizeData> TCustomAssocSizeArray::CreateSizeData(std::string_view pName) const {
  return New<TNamedSizeData>(std::string(pName));
}

void TCustomAssocSizeArray::SetSizeData(const std::string& pKey, std::shared_ptr<IBasicSizeData> pValue) {
  // Checked before anything is stored, so a rejected call leaves the array and its filtered keys
  // unchanged.
  if (!pValue) throw EInvalidArgumentValue("The content of a size array must not be nil. Index: " + pKey);
  TDictionary::AddOrSetValue(pKey, std::move(pValue));
  FilteredKeysChanged();
}

bool TCustomAssocSizeArray::TryGetValue(const std::string& pKey, std::shared_ptr<IBasicSizeData>& value) const {
  if (!fFlags.Contains(TAssocSizeArrayOption::aoToLower)) return TDictionary::TryGetValue(pKey, value);
  return TDictionary::TryGetValue(SizeArrayLowerCase(pKey), value);
}

void TCustomAssocSizeArray::Clear() {
  TDictionary::Clear();
  FilteredKeysChanged();
}

void TCustomAssocSizeArray::AddSizes(std::string_view pKey, const IMetaDataFormatter& pFormattable) {
  const auto entry = GetOrCreate(pKey);
  const TSizeData sizes(pFormattable, {});
  entry->Add(static_cast<const IBasicSizeData&>(sizes));
  // Raised only after the addition: raised earlier, another thread could rebuild the list from the
  // old sizes and mark it as current.
  FilteredKeysChanged();
}

// --- Keys ------------------------------------------------------------------------

std::vector<std::string> TCustomAssocSizeArray::GetKeys(bool pFiltered) const {
  if (!pFiltered) {
    std::vector<std::string> keys;
    const TReadLock lock(fLock);
    keys.reserve(fDictionary.size());
    for (const auto& entry : fDictionary) keys.push_back(entry.first);
    return keys;
  }
  {
    const TReadLock lock(fLock);
    // The list is copied while the read lock is held, so a rebuild in another thread cannot change
    // it meanwhile.
    if (fFilteredKeysVersion == fChangeCount.load(std::memory_order_acquire)) return fFilteredKeys;
  }
  const TWriteLock lock(fLock);
  // The counter is read before the entries: a change counted later leaves
  // this list stale, so that the next call builds it again.
  const std::uint64_t version = fChangeCount.load(std::memory_order_acquire);
  // Another thread may have rebuilt the list while this one waited for the write lock; it is then
  // returned as it is.
  if (fFilteredKeysVersion != version) {
    fFilteredKeys.clear();
    for (const auto& [key, entry] : fDictionary) {
      if (entry && !TBasicSizeData::IsZero(*entry)) fFilteredKeys.push_back(key);
    }
    fFilteredKeysVersion = version;
  }
  return fFilteredKeys;
}

int TCustomAssocSizeArray::GetKeyCount(bool pFiltered) const {
  if (pFiltered) return static_cast<int>(GetKeys(true).size());
  const TReadLock lock(fLock);
  return static_cast<int>(fDictionary.size());
}

// Entries that are zero do not count: an array with three keys, all zero, is empty although
// GetKeyCount(false) gives 3.
bool TCustomAssocSizeArray::IsEmpty() const { return GetKeyCount(true) == 0; }

std::string TCustomAssocSizeArray::GetKeyCaption(std::string_view pKey) const { return std::string(pKey); }

// --- Whole arrays ----------------------------------------------------------------

std::vector<TSizeArrayPair> TCustomAssocSizeArray::SnapshotOf(ICustomAssocSizeArray& pSource) {
  std::vector<TSizeArrayPair> pairs;
  // The enumerator copies the pairs under the source's lock and walks the
  // copy, so the source's lock is never held together with this array's.
  for (const auto& pair : pSource) pairs.push_back(pair);
  return pairs;
}

void TCustomAssocSizeArray::CombineEntries(const std::vector<TSizeArrayPair>& pPairs, TEntryOperation pOperation) {
  const TShellColumnId nameColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  for (const auto& [key, source] : pPairs) {
    if (!source) continue;
    // The source may key otherwise (keeping case where this array lower-cases).
    const auto entry = FindOrAddEntry(NormalizeKey(key), source->GetFormattedString(nameColumn));
    switch (pOperation) {
      case TEntryOperation::eoCopy:
        // TNamedSizeData has its own Assign; entries of another type take the general one.
        if (auto* named = dynamic_cast<TNamedSizeData*>(entry.get()))
          named->Assign(*source);
        else
          TBasicSizeData::Assign(source.get(), *entry, {});
        break;
      case TEntryOperation::eoAdd:
        entry->Add(*source);
        break;
      case TEntryOperation::eoSub:
        entry->Sub(*source);
        break;
    }
  }
  // One raise after the loop covers all entries; a list built half-way through becomes stale here.
  FilteredKeysChanged();
}

void TCustomAssocSizeArray::Assign(const std::shared_ptr<ICustomAssocSizeArray>& pSource) {
  // This must come before Clear, which would otherwise empty the source before it is copied. A
  // null source gets past it and leaves the array empty.
  if (IsThisArray(pSource.get())) return;
  Clear();
  if (pSource) CombineEntries(SnapshotOf(*pSource), TEntryOperation::eoCopy);
}

void TCustomAssocSizeArray::CopyFrom(const TCustomAssocSizeArray& pSource) {
  if (&pSource == this) return;
  std::vector<TSizeArrayPair> pairs;
  {
    // The block releases the source's lock before Clear and CombineEntries work on this array, so
    // two arrays copied into each other by two threads do not wait for one another.
    const TReadLock lock(pSource.fLock);
    for (const auto& entry : pSource.fDictionary) pairs.emplace_back(entry);
  }
  Clear();
  CombineEntries(pairs, TEntryOperation::eoCopy);
}

void TCustomAssocSizeArray::AddArray(const std::shared_ptr<ICustomAssocSizeArray>& pSource) {
  if (!pSource) return;
  // Each entry would be added to itself, doubling it.
  if (IsThisArray(pSource.get()))
    throw EInvalidArgumentValue("pSource", ClassName(), "A size array cannot be added to itself.");
  CombineEntries(SnapshotOf(*pSource), TEntryOperation::eoAdd);
}

void TCustomAssocSizeArray::SubArray(const std::shared_ptr<ICustomAssocSizeArray>& pSource) {
  if (!pSource) return;
  // Subtracting entry by entry would leave the keys in place; clearing removes them as well.
  if (IsThisArray(pSource.get())) {
    Clear();
    return;
  }
  CombineEntries(SnapshotOf(*pSource), TEntryOperation::eoSub);
}

}  // namespace qel
