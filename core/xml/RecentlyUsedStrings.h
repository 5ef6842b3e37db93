#pragma once
// Bounded lists of recently used texts: each entry keeps the moment it was
// last added, the oldest entry goes when the list is full, and the entries
// are enumerated newest first. The lists store themselves in the options as
//
//   <Section Type="TRecentlyUsedStrings">
//     <Item><Path>text</Path><TimeStamp>45000.5</TimeStamp></Item> ...
//
// A list has no lock: one thread at a time.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/containers/Enumerable.h"
#include "core/text/DateTimeConvert.h"
#include "core/xml/OptionsReaderWriter.h"

namespace qel {

class IRecentlyUsedStrings : public virtual IInterface {
 public:
  virtual void Add(std::string_view pString) = 0;
  virtual void Delete(std::string_view pString) = 0;
  virtual void Clear() = 0;
  [[nodiscard]] virtual int Count() const = 0;
  // The entry added last (first); empty for an empty list.
  [[nodiscard]] virtual std::string GetNewest() const = 0;
  [[nodiscard]] virtual std::string GetOldest() const = 0;
  // Newest first, over a copy: the list may change during the walk.
  [[nodiscard]] virtual std::shared_ptr<IEnumerator<std::string>> GetEnumerator() = 0;
  [[nodiscard]] virtual int GetMaxEntries() const = 0;
  // Evicts the oldest entries until Count <= MaxEntries.
  virtual void SetMaxEntries(int value) = 0;
};

// Entries are unique ignoring case.
class TRecentlyUsedStrings : public TInterfacedObject,
                             public virtual IEnumerable<std::string>,
                             public virtual IQELSerializable,
                             public virtual IRecentlyUsedStrings {
 public:
  explicit TRecentlyUsedStrings(int pMaxEntries);
  // A copy: the same MaxEntries and entries with their time stamps.
  explicit TRecentlyUsedStrings(const TRecentlyUsedStrings& pSource);
  TRecentlyUsedStrings& operator=(const TRecentlyUsedStrings&) = delete;

  // An existing entry only gets the time stamp now; a new one is stored
  // (AddItem) and the oldest entries go while Count > MaxEntries.
  void Add(std::string_view pString) override;
  void Delete(std::string_view pString) override;
  void Clear() override { fPathList.clear(); }
  [[nodiscard]] int Count() const override { return static_cast<int>(fPathList.size()); }
  // Of equal time stamps the entry stored first counts.
  [[nodiscard]] std::string GetNewest() const override;
  [[nodiscard]] std::string GetOldest() const override;
  [[nodiscard]] std::shared_ptr<IEnumerator<std::string>> GetEnumerator() override;
  [[nodiscard]] int GetMaxEntries() const override { return fMaxEntries; }
  void SetMaxEntries(int value) override;

  // The entries of pSource with their time stamps; MaxEntries stays and
  // nothing is evicted.
  void Assign(const TRecentlyUsedStrings& pSource);
  // A copy of the same class.
  [[nodiscard]] virtual std::shared_ptr<IRecentlyUsedStrings> Clone() const;

  // The entries, each in a new "Item" section, below prefix (created when needed).
  void WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) override;
  // Replaces the entries by those read; false when the prefix section is
  // missing (the list stays) or no entry was read. Nothing is evicted.
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

 protected:
  struct TEntry {
    std::string Text;
    TDateTime TimeStamp = 0;
  };

  // Stores the entry with that time stamp, replacing the stamp of an
  // existing one; an empty text is ignored.
  virtual void AddItem(std::string_view pString, TDateTime pTimeStamp);
  // Whether two texts name the same entry.
  [[nodiscard]] virtual bool SameEntry(std::string_view a, std::string_view b) const;
  // The local date-time now.
  [[nodiscard]] static TDateTime Now();

 private:
  [[nodiscard]] std::vector<TEntry>::iterator Find(std::string_view text);
  void EvictOverflow();

  int fMaxEntries;
  // In the order the entries were first stored.
  std::vector<TEntry> fPathList;
};

}  // namespace qel
