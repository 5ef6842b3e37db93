#pragma once
// Keyed size arrays: sizes summed per text key (per file extension in the
// program), each key with a named size record. Scanning threads add while the
// views read: the array answers column values and texts per key, keeps the
// list of keys whose entries are not empty, sorts keys by a size column,
// sorts them into the options' file-type groups and gives each key a stable
// chart colour.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/containers/ConcurrentDictionary.h"
#include "filters/ExpressionInterfaces.h"
#include "model/ResultModelTypes.h"
#include "model/SizeData.h"
#include "options/common/Colors.h"
#include "options/common/SizeFormat.h"

namespace qel {

using TSizeArrayPair = TPair<std::string, std::shared_ptr<IBasicSizeData>>;

// {4119D8D8-407F-4A20-9D66-A6297FF59A1E}
// Enumerating gives a snapshot of the (key, entry) pairs.
class ICustomAssocSizeArray : public virtual IEnumerable<TSizeArrayPair> {
 public:
  static constexpr std::string_view kGuid = "{4119D8D8-407F-4A20-9D66-A6297FF59A1E}";

  // Empties this array and copies the source's entries (counters and
  // names); nothing when the source is this array.
  virtual void Assign(const std::shared_ptr<ICustomAssocSizeArray>& pSource) = 0;
  // The comparison of the two keys' entries (see Compare); missing entries
  // are created.
  [[nodiscard]] virtual int CompareKeys(std::string_view pKey1, std::string_view pKey2,
                                        const TShellColumnId& pColumn) = 0;
  // No entry is other than empty.
  [[nodiscard]] virtual bool IsEmpty() const = 0;
  virtual void Clear() = 0;
  // The entry of the key (lower-cased with aoToLower); false and none when absent.
  virtual bool TryGetValue(const std::string& pKey, std::shared_ptr<IBasicSizeData>& value) const = 0;
  [[nodiscard]] virtual int GetKeyCount(bool pFiltered) const = 0;
  // All keys, or (filtered) those whose entries are not empty; in the
  // dictionary's order.
  [[nodiscard]] virtual std::vector<std::string> GetKeys(bool pFiltered) const = 0;
  // Adds the item's size, allocated size and file count to the key's entry.
  virtual void AddSizes(std::string_view pKey, const IMetaDataFormatter& pFormattable) = 0;
  // Adds every entry of the source to the entry of the same key here.
  // Raises EInvalidArgumentValue for this array itself; nothing for none.
  virtual void AddArray(const std::shared_ptr<ICustomAssocSizeArray>& pSource) = 0;
  // Subtracts likewise (a key missing here gets an entry that goes
  // negative); the array itself empties it; nothing for none.
  virtual void SubArray(const std::shared_ptr<ICustomAssocSizeArray>& pSource) = 0;
  // The text that stands for the key in lists and legends.
  [[nodiscard]] virtual std::string GetKeyCaption(std::string_view pKey) const = 0;
  // The key's text of a column; vt_Percent is the share of pParent's value.
  [[nodiscard]] virtual std::string GetFormattedString(std::string_view pKey, const TShellColumnId& pColumn,
                                                       const TSizeFormat& pSizeFormat,
                                                       const IMetaDataFormatter* pParent) = 0;
  // The key's value of a column; 0 for an absent key. vt_Percent is the
  // share of pParent's value in parts per million.
  [[nodiscard]] virtual std::int64_t GetPlainValue(std::string_view pKey, const TShellColumnId& pColumn,
                                                   const IMetaDataFormatter* pParent) const = 0;
  // The key's entry, made (empty, named pKey as passed) when there is none.
  virtual std::shared_ptr<IBasicSizeData> GetOrCreate(std::string_view pKey) = 0;
};

// The base of the concrete arrays, which choose their key options and make
// their copies (Clone). Keys are stored normalised by GetOrCreate,
// TryGetValue and GetPlainValue: an empty key is the translated "(none)",
// with aoToLower a key is lower-cased in the user's locale. The inherited
// dictionary operations and SetSizeData take keys as they are.
//
// Threads: lookups, key lists and values take the dictionary's lock shared;
// new entries, Clear, SetSizeData and rebuilding the list of filled keys
// take it alone. Additions to entries happen outside the lock, each counter
// atomically. The list of filled keys is cached; every change counts up a
// change counter, and a rebuilt list is current only while the counter
// still has the value the rebuild started from.
class TCustomAssocSizeArray : public TConcurrentDictionary<std::string, std::shared_ptr<IBasicSizeData>>,
                              public virtual ICustomAssocSizeArray,
                              public virtual ICloneable<ICustomAssocSizeArray> {
 public:
  using TDictionary = TConcurrentDictionary<std::string, std::shared_ptr<IBasicSizeData>>;
  // Called per key and group; alreadyMatched is false for the first group
  // reported for the key.
  using TKeyMatchesGroup = std::function<void(const std::string& key, int groupIndex, bool alreadyMatched)>;

  explicit TCustomAssocSizeArray(TAssocSizeArrayOptions pOptions = GetDefaultOptions());

  // The options of a new array of this class; concrete arrays hide it with their own.
  [[nodiscard]] static TAssocSizeArrayOptions GetDefaultOptions() noexcept { return {}; }
  [[nodiscard]] TAssocSizeArrayOptions GetOptions() const noexcept { return fFlags; }

  // --- ICustomAssocSizeArray ---
  void Assign(const std::shared_ptr<ICustomAssocSizeArray>& pSource) override;
  [[nodiscard]] int CompareKeys(std::string_view pKey1, std::string_view pKey2, const TShellColumnId& pColumn) override;
  [[nodiscard]] bool IsEmpty() const override;
  void Clear() override;
  bool TryGetValue(const std::string& pKey, std::shared_ptr<IBasicSizeData>& value) const override;
  [[nodiscard]] int GetKeyCount(bool pFiltered) const override;
  [[nodiscard]] std::vector<std::string> GetKeys(bool pFiltered) const override;
  using TDictionary::GetKeys;
  void AddSizes(std::string_view pKey, const IMetaDataFormatter& pFormattable) override;
  void AddArray(const std::shared_ptr<ICustomAssocSizeArray>& pSource) override;
  void SubArray(const std::shared_ptr<ICustomAssocSizeArray>& pSource) override;
  [[nodiscard]] std::string GetKeyCaption(std::string_view pKey) const override;
  [[nodiscard]] std::string GetFormattedString(std::string_view pKey, const TShellColumnId& pColumn,
                                               const TSizeFormat& pSizeFormat,
                                               const IMetaDataFormatter* pParent) override;
  [[nodiscard]] std::int64_t GetPlainValue(std::string_view pKey, const TShellColumnId& pColumn,
                                           const IMetaDataFormatter* pParent) const override;
  std::shared_ptr<IBasicSizeData> GetOrCreate(std::string_view pKey) override;

  // A new, empty entry named pName.
  [[nodiscard]] virtual std::shared_ptr<IBasicSizeData> CreateSizeData(std::string_view pName) const;
  // Sets or replaces the entry of the key as it is given. A missing value
  // raises EInvalidArgumentValue.
  virtual void SetSizeData(const std::string& pKey, std::shared_ptr<IBasicSizeData> pValue);
  // The key's value of a column as a number to draw: size columns in the
  // format's unit, vt_Percent as the share of pParent (0 to 1), vt_Files and
  // vt_Folders as counts, vt_CompressionRate between 0 and 1. Any other
  // column raises EUnknownEnumException.
  [[nodiscard]] virtual double GetValueAsDouble(std::string_view pKey, const TShellColumnId& pColumn,
                                                const TSizeFormat& pSizeFormat,
                                                const IMetaDataFormatter* pParent) const;

  // -1, 0 or 1 as the first entry's value of the column is below, equal to
  // or above the second's; vt_Percent compares the options' column for
  // percentages (DefaultViewTypeForPercent).
  [[nodiscard]] static int Compare(const IBasicSizeData& pSizeData1, const IBasicSizeData& pSizeData2,
                                   const TShellColumnId& pCompareType);
  // The array's filled keys, largest value of the column first; equal
  // values keep no particular order. Each entry's value is read once.
  [[nodiscard]] static std::vector<std::string> GetKeysSorted(ICustomAssocSizeArray& pSizeArray,
                                                              const TShellColumnId& pSortBy);
  // The custom slice colour of the key from the common options, else the
  // chart colour at the position of the key's 32-bit FNV-1a hash (over its
  // UTF-16 code units). An empty chart colour list raises
  // EArgumentOutOfRangeException.
  [[nodiscard]] static TColor GetColorForKey(std::string_view pKey);
  // Reports each key of the array (filled keys only when
  // pIgnoreEmptyEntries) with every ordinary file-type group of the options
  // whose masks match it; a key that no ordinary group matches goes to the
  // last catch-all group ("*") that matches it, if any.
  static void FillCustomAssocSizeArrayGrouped(const ICustomAssocSizeArray& pArray,
                                              const TKeyMatchesGroup& pKeyMatchesGroup, bool pIgnoreEmptyEntries);

 protected:
  // Empties this array and copies the source's entries: Clone of the
  // concrete arrays.
  void CopyFrom(const TCustomAssocSizeArray& pSource);

 private:
  enum class TEntryOperation { eoCopy, eoAdd, eoSub };

  [[nodiscard]] std::string NormalizeKey(std::string_view pKey) const;
  // The stored entry of a normalised key, or none.
  [[nodiscard]] std::shared_ptr<IBasicSizeData> FindEntry(const std::string& pStoredKey) const;
  // The entry stored under the key, made by CreateSizeData(name) when there
  // is none, also when another thread adds it at the same time.
  std::shared_ptr<IBasicSizeData> FindOrAddEntry(const std::string& pStoredKey, std::string_view pName);
  // The source's pairs, applied to the entries of the same keys here.
  void CombineEntries(const std::vector<TSizeArrayPair>& pPairs, TEntryOperation pOperation);
  [[nodiscard]] static std::vector<TSizeArrayPair> SnapshotOf(ICustomAssocSizeArray& pSource);
  [[nodiscard]] bool IsThisArray(const ICustomAssocSizeArray* pOther) const noexcept;
  // Marks the list of filled keys stale; after the change it reports.
  void FilteredKeysChanged() noexcept;

  const TAssocSizeArrayOptions fFlags;
  // Counts changes that may change which keys are filled.
  std::atomic<std::uint64_t> fChangeCount{1};
  // Under the lock: the filled keys, current while fFilteredKeysVersion
  // equals fChangeCount.
  mutable std::uint64_t fFilteredKeysVersion = 0;
  mutable std::vector<std::string> fFilteredKeys;
};

}  // namespace qel
