#pragma once
// Sorted lists of wildcard masks (a file-type group's "*.jpg;*.png") that
// test one name or path at a time.
//
// The entries are kept sorted ignoring case, without repeats. An entry that
// starts with "<||" is unchecked: it is kept and stored but does not count
// as a mask for the empty-list rule (and, with its "<||", matches no
// ordinary name).
//
// Threads: a list is filled by one thread. Once filled it may be tested by
// many threads at once; the compiled masks are built by the first test and
// published once, so later tests take no lock. Changing a list while other
// threads test it is not allowed.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/MaskMatch.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

// The mark of an unchecked entry.
inline constexpr std::string_view kUncheckedPatternMark = "<||";

class TCustomPatterns : public TQELSerializableObject {
  QEL_PERSISTENT_CLASS(TCustomPatterns, TQELSerializableObject)

 public:
  static void DeclareProperties(TPropertyTable<TCustomPatterns>& table);

  explicit TCustomPatterns(std::string aName = {}, bool pEmptyPatternsMatchAll = false);
  ~TCustomPatterns() override = default;
  TCustomPatterns(const TCustomPatterns&) = delete;
  TCustomPatterns& operator=(const TCustomPatterns&) = delete;

  // --- entries ---
  [[nodiscard]] const std::vector<std::string>& Strings() const noexcept { return fItems; }
  [[nodiscard]] std::size_t Count() const noexcept { return fItems.size(); }
  [[nodiscard]] const std::string& operator[](std::size_t index) const { return fItems.at(index); }
  // The index of the entry equal to text ignoring case; npos when none.
  [[nodiscard]] std::size_t IndexOf(std::string_view text) const;
  // Inserts text at its sorted place and returns its index; an entry equal
  // ignoring case is kept instead (its index is returned). An empty text
  // adds nothing and returns Count().
  std::size_t Add(std::string_view text);
  void AddStrings(std::span<const std::string> strings);
  void Delete(std::size_t index);
  void Clear();

  // --- copying ---
  // Nothing when source Equals this list; else name, empty-list rule and
  // entries are copied.
  virtual void Assign(const TCustomPatterns& source);
  // The entries replaced by the given texts (sorted, repeats dropped).
  void Assign(std::span<const std::string> strings);
  // The persistent form stays callable beside the list forms.
  using TQELSerializableObject::Assign;
  // Name and empty-list rule copied; the entries of source that are not unchecked.
  void AssignWithoutUnchecked(const TCustomPatterns& source);
  // The masks of a typed text (see SplitMaskText) replace the entries.
  void AssignFromString(std::string_view text);
  // Same number of entries, same empty-list rule, and every entry of this
  // list is in pPatterns (ignoring case). False for none.
  [[nodiscard]] bool Equals(const TCustomPatterns* pPatterns) const;

  // --- settings and cached state ---
  [[nodiscard]] const std::string& Name() const noexcept { return fName; }
  void SetName(std::string value) { fName = std::move(value); }
  [[nodiscard]] bool EmptyPatternsMatchAll() const noexcept { return fEmptyPatternsMatchAll; }
  void SetEmptyPatternsMatchAll(bool value);
  [[nodiscard]] bool MatchesAll() const noexcept { return fMatchesAll; }
  [[nodiscard]] bool MatchesNothing() const noexcept { return fMatchesNothing; }
  // Called after every change of the entries.
  void SetOnChange(std::function<void()> handler) { fOnChange = std::move(handler); }

  // --- texts and lookups ---
  [[nodiscard]] static bool PatternIsUnchecked(std::string_view pPattern);
  // The first entry, in sorted order, that matches the name; empty when none.
  [[nodiscard]] std::string GetMatchingPattern(std::string_view pString) const;
  // The entries separated by " "; an entry holding a space or '"' is quoted
  // with '"' (inner quotes doubled).
  [[nodiscard]] std::string SpaceText() const;
  // The entries that are not unchecked, separated by ";".
  [[nodiscard]] std::string DelimitedTextNoUnchecked() const;

  // Stored as a string list: one "Item" per entry, then the declared properties.
  void WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) override;
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

 protected:
  // Drops what was derived from the entries (called on every change).
  virtual void ClearConvertedPatterns() = 0;
  // Runs one change notification for a batch of changes.
  class TChangeBatch {
   public:
    explicit TChangeBatch(TCustomPatterns& owner) : fOwner(owner) { ++fOwner.fUpdateCount; }
    ~TChangeBatch();
    TChangeBatch(const TChangeBatch&) = delete;
    TChangeBatch& operator=(const TChangeBatch&) = delete;

   private:
    TCustomPatterns& fOwner;
  };

 private:
  void Changed();
  void ReplaceItems(std::vector<std::string> items);

  std::string fName;
  bool fMatchesAll = false;
  bool fMatchesNothing = true;
  bool fEmptyPatternsMatchAll = false;
  std::vector<std::string> fItems;
  int fUpdateCount = 0;
  bool fChangedInBatch = false;
  std::function<void()> fOnChange;
};

class TPatterns : public TCustomPatterns {
  QEL_PERSISTENT_CLASS(TPatterns, TCustomPatterns)

 public:
  static void DeclareProperties(TPropertyTable<TPatterns>& table);

  explicit TPatterns(std::string pName = {}, bool pEmptyPatternsMatchAll = false);
  // An unnamed list (empty-list rule false) holding source's entries,
  // without the unchecked ones when pExcludeUnchecked.
  TPatterns(const TCustomPatterns& pSource, bool pExcludeUnchecked);
  explicit TPatterns(std::span<const std::string> pSource);

  using TCustomPatterns::Assign;
  // Also copies AutoWildcard from a TPatterns that is not equal.
  void Assign(const TCustomPatterns& source) override;

  // An entry without "*" and "?" also matches a path that has it as a
  // folder or as its last component.
  [[nodiscard]] bool AutoWildcard() const noexcept { return fAutoWildcard; }
  void SetAutoWildcard(bool value);

  // The name or path against the entries. Safe from many threads at once
  // while the list does not change.
  [[nodiscard]] bool Matches(std::string_view pString) const;
  // The ";"-separated mask text the entries convert to (built on first use).
  [[nodiscard]] std::string ConvertedPatterns() const { return Converted().MaskText; }

 protected:
  void ClearConvertedPatterns() override;

 private:
  struct TConverted {
    std::string MaskText;
    TMaskList Masks;
  };
  [[nodiscard]] const TConverted& Converted() const;
  [[nodiscard]] std::string BuildConvertedSpec() const;

  bool fAutoWildcard = true;
  // Published once per content: readers load it without a lock; the mutex
  // only serialises the building.
  mutable std::atomic<const TConverted*> fConverted{nullptr};
  mutable std::unique_ptr<const TConverted> fConvertedOwner;
  mutable std::mutex fConvertedBuildLock;
};

}  // namespace qel
