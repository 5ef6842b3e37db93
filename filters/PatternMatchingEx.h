#pragma once
// An ordered list of include and exclude patterns that decides whether a
// path or an item passes: any active exclude pattern that matches rejects;
// active include patterns of the same kind of target are alternatives, and
// include patterns of different kinds must all be satisfied. The names and
// paths (file, folder and object names, parent folders, the full path) count
// as one kind; every other target is a kind of its own.
//
// Threads: edits come from one thread. Every edit publishes a new immutable
// state (the patterns with their groups, derived once), so the decisions of
// many search threads read a consistent list without taking a lock, and an
// edit never waits for them. The pattern objects themselves are shared
// (copies of a list hold the same objects): their active flag is read at
// each decision, their target must not change while a list holds them.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/threading/PublishedValue.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/RTTIUtils.h"
#include "core/xml/XMLFileStream.h"
#include "core/xml/XMLSerializable.h"
#include "filters/CustomPattern.h"
#include "filters/PatternModel.h"
#include "filters/PatternTexts.h"

namespace qel {

class IPatterns : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool Matches(std::string_view pPath) const = 0;
  // With pTraversingFullHierarchy a folder passes unless the traversal may skip it.
  [[nodiscard]] virtual bool Matches(const IMetaDataFormatter& pEnumerator, bool pTraversingFullHierarchy) const = 0;
  // The first active pattern (include or exclude) whose raw item test is True.
  [[nodiscard]] virtual std::shared_ptr<IPattern> GetMatchingPattern(const IMetaDataFormatter& pEnumerator) const = 0;
  [[nodiscard]] virtual bool MatchesAll() const = 0;
  virtual void Add(const std::shared_ptr<IPattern>& pPattern) = 0;
  virtual void Add(const std::string& pPattern, const TShellColumnId& pPatternTarget, TPatternType pPatternType,
                   TPatternClass pPatternClass) = 0;
  // The ";" form of a list (see PatternTexts.h), each piece parsed with pPatternType as the default type.
  virtual void AddStrings(std::string_view pStrings, TPatternType pPatternType) = 0;
  // Every non-empty text parsed with pPatternType as the default type, in one update batch.
  virtual void AddStrings(const std::vector<std::string>& pStrings, TPatternType pPatternType) = 0;
  virtual void Assign(const IPatterns& pSource, bool pActiveOnly) = 0;
  virtual void AddRange(const TPatternArray& pSource, bool pActiveOnly) = 0;
  virtual void Clear() = 0;
  [[nodiscard]] virtual bool Equal(const IPatterns* pPatterns, bool pActiveOnly) const = 0;
  // An empty target array means any target, an empty type set any type.
  [[nodiscard]] virtual bool Contains(const TMetaDataArray& pPatternTargets, TPatternTypes pPatternTypes) const = 0;
  // May the traversal skip this item and everything below it?
  [[nodiscard]] virtual bool StopTraversing(const IMetaDataFormatter& pEnumerator) const = 0;
  [[nodiscard]] virtual std::size_t Count(bool pActiveOnly) const = 0;
  // The patterns as they were when called; later edits do not change it.
  [[nodiscard]] virtual TPatternArray GetPatterns() const = 0;
  [[nodiscard]] virtual std::string ToString(const TPatternsToStringRepresentationOptions& pOptions) const = 0;
  // The list as one filter expression that decides as Matches does.
  [[nodiscard]] virtual TExpressionPtr ToExpression() const = 0;
};

// Orders patterns by the cost of testing them, cheapest first.
class TPatternComparer {
 public:
  TPatternComparer() = delete;

  [[nodiscard]] static int GetPatternTargetCost(const TShellColumnId& pTarget);
  [[nodiscard]] static int GetPatternClassCost(TPatternClass pPatternClass);
  [[nodiscard]] static int GetPatternTypeCost(TPatternType pPatternType);
  [[nodiscard]] static int Cost(const IPattern& pPattern);
  // Negative when Left is cheaper than Right.
  [[nodiscard]] static int Compare(const IPattern& Left, const IPattern& Right) {
    return Cost(Left) - Cost(Right);
  }
};

struct TPatternListState;

// Stored in an options section as its class name and one "Item" section per
// pattern (the pattern's class and properties); the list's own settings are
// not stored with it. Older sections hold the pattern texts as a string list.
class TPatternList : public TQELSerializableObject,
                     public virtual IPatterns,
                     public virtual IUpdatable,
                     public virtual IXMLSerializable {
  QEL_PERSISTENT_CLASS(TPatternList, TQELSerializableObject)

 public:
  static void DeclareProperties(TPropertyTable<TPatternList>& table);

  explicit TPatternList(bool pEmptyPatternListMatchesAll = false,
                        TPatternType pDefaultPatternType = TPatternType::ptyInclude, bool pAutoSort = false);
  // The empty-list rule and AutoSort of pPatterns' list, then its patterns (the same objects).
  TPatternList(const IPatterns& pPatterns, bool pActiveOnly);
  // The texts parsed with pDefaultPatternType as the default type.
  TPatternList(const std::vector<std::string>& pStrings, TPatternType pDefaultPatternType);
  ~TPatternList() override;
  TPatternList(const TPatternList&) = delete;
  TPatternList& operator=(const TPatternList&) = delete;

  // A new list holding the same pattern objects.
  [[nodiscard]] std::shared_ptr<TPatternList> Clone() const;
  // A list (empty-list rule False) with the include texts as include and the
  // exclude texts as exclude patterns, unless a text carries its own mark.
  [[nodiscard]] static std::shared_ptr<IPatterns> CreateFor(const std::vector<std::string>& pIncludeFilter,
                                                            const std::vector<std::string>& pExcludeFilter);
  // The same with the ";" form of both parts.
  [[nodiscard]] static std::shared_ptr<IPatterns> CreateFor(std::string_view pIncludePattern,
                                                            std::string_view pExcludePattern);
  // Imports a pattern-list file: ".txt" holds pattern texts separated by
  // commas, blanks or line breaks (double quotes keep a text together), ".csv"
  // the same with the locale's list separator instead of the comma; any other
  // file is an options XML document holding the list. A missing file raises
  // the reader's error.
  [[nodiscard]] static std::shared_ptr<IPatterns> CreateFromFile(const std::string& pImportFileFullPath,
                                                                 TPatternType pDefaultPatternType);

  // --- IPatterns ---
  [[nodiscard]] bool Matches(std::string_view pPath) const override;
  [[nodiscard]] bool Matches(const IMetaDataFormatter& pEnumerator, bool pTraversingFullHierarchy) const override;
  [[nodiscard]] std::shared_ptr<IPattern> GetMatchingPattern(const IMetaDataFormatter& pEnumerator) const override;
  [[nodiscard]] bool MatchesAll() const override { return fMatchesAll.load(std::memory_order_acquire); }
  // A pattern equal to one in the list (active flag aside) is not added; an
  // active one activates the stored one. Otherwise the object itself is appended.
  void Add(const std::shared_ptr<IPattern>& pPattern) override;
  // A new pattern of the class; a class outside TPatternClass raises EUnknownEnumException.
  void Add(const std::string& pPattern, const TShellColumnId& pPatternTarget, TPatternType pPatternType,
           TPatternClass pPatternClass) override;
  void AddStrings(std::string_view pStrings, TPatternType pPatternType) override;
  void AddStrings(const std::vector<std::string>& pStrings, TPatternType pPatternType) override;
  // Nothing when pSource is this list. Takes over a pattern list's empty-list
  // rule and AutoSort, appends its patterns (the same objects), then Sanitize.
  void Assign(const IPatterns& pSource, bool pActiveOnly) override;
  // Appends the same objects, without a check for duplicates.
  void AddRange(const TPatternArray& pSource, bool pActiveOnly) override;
  void Clear() override;
  // Same count and every pattern of pPatterns is in this list (active flag included). False for none.
  [[nodiscard]] bool Equal(const IPatterns* pPatterns, bool pActiveOnly) const override;
  [[nodiscard]] bool Contains(const TMetaDataArray& pPatternTargets, TPatternTypes pPatternTypes) const override;
  [[nodiscard]] bool StopTraversing(const IMetaDataFormatter& pEnumerator) const override;
  [[nodiscard]] std::size_t Count(bool pActiveOnly) const override;
  [[nodiscard]] TPatternArray GetPatterns() const override;
  [[nodiscard]] std::string ToString(const TPatternsToStringRepresentationOptions& pOptions) const override;
  [[nodiscard]] TExpressionPtr ToExpression() const override;

  // --- Texts ---
  // Parses one pattern text (see PatternTexts.h) and adds the pattern.
  void Add(std::string_view pPattern, TPatternType pPatternType);
  void AddStrings(const std::vector<std::string>& pStrings) { AddStrings(pStrings, fDefaultPatternType); }
  // Clear, then the texts with the list's default type; a subclass may give plain texts another type.
  virtual void Assign(const std::vector<std::string>& pStrings) { Assign(pStrings, fDefaultPatternType); }
  virtual void Assign(const std::vector<std::string>& pStrings, TPatternType pPatternType);
  // The ";" form, through Assign of the texts.
  void Assign(std::string_view pString) { Assign(SplitPatternListText(pString)); }
  // The persistent form stays callable beside the list forms.
  using TQELSerializableObject::Assign;
  // The active patterns of every target and type, joined by pDelimiter.
  [[nodiscard]] std::string ToString(std::string_view pDelimiter) const;
  [[nodiscard]] std::string ToString(bool pActiveOnly, const TMetaDataArray& pPatternTargets,
                                     TPatternTypes pPatternTypes, std::string_view pDelimiter,
                                     bool pAddUncheckedPrefix) const;

  // --- Options store: the class name and one "Item" section per pattern ---
  void WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) override;
  // Replaces the patterns by those of the section; an Item of an unknown
  // class is skipped. False when the section is missing or nothing was read.
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

  // --- XML element form: EmptyPatternListMatchesAll and one Pattern element per pattern ---
  // An empty name writes the element "TPatternList".
  void WriteToXML(TXMLFileStream& pXMLStream, std::string_view pName) override;
  // Raises ENotImplemented: a reader of the element form builds the list
  // from its attribute and one TCustomPattern::CreateForXML per Pattern element.
  void ReadFromXML(pugi::xml_node pAttributes) override;

  // --- IUpdatable: MatchesAll is recalculated once, at the outermost EndUpdate ---
  void BeginUpdate() override { fUpdatable.BeginUpdate(); }
  void EndUpdate() override { fUpdatable.EndUpdate(); }
  [[nodiscard]] bool IsUpdating() const override { return fUpdatable.IsUpdating(); }

  // Removes the first pattern equal to pPattern (active flag aside).
  bool Remove(const IPattern& pPattern);
  // Sets the active flag of every pattern with a target in pPatternTargets
  // (an empty array selects none) and a type in pPatternTypes.
  void Activate(const TMetaDataArray& pPatternTargets, TPatternTypes pPatternTypes, bool pActivate);
  // Deactivates every pattern that can validate itself and is not valid.
  void Sanitize();

  [[nodiscard]] bool ContainsPattern(const IPattern& pPattern, bool pConsiderActive) const;
  // The first pattern whose text equals pPattern ignoring ASCII case; -1 when none.
  [[nodiscard]] int IndexOf(std::string_view pPattern) const;
  // EArgumentOutOfRangeException outside the list.
  [[nodiscard]] std::shared_ptr<IPattern> GetItem(std::size_t index) const;

  [[nodiscard]] bool GetEmptyPatternListMatchesAll() const noexcept {
    return fEmptyPatternListMatchesAll.load(std::memory_order_acquire);
  }
  void SetEmptyPatternListMatchesAll(bool value);
  [[nodiscard]] TPatternType GetDefaultPatternType() const noexcept { return fDefaultPatternType; }
  [[nodiscard]] bool GetAutoSort() const noexcept { return fAutoSort; }
  // Switching it on sorts at once; while on, every addition sorts.
  void SetAutoSort(bool value);

 private:
  [[nodiscard]] std::shared_ptr<const TPatternListState> LoadState() const { return fState.Load(); }
  // Publishes the patterns (sorted when AutoSort is on) with their groups,
  // then recalculates MatchesAll unless an update is running.
  void Publish(TPatternArray patterns);
  void RecalculateMatchesAll();
  [[nodiscard]] bool HasNoActivePatternAndMatchesNothing(const TPatternListState& state) const;

  std::atomic<bool> fMatchesAll;
  std::atomic<bool> fEmptyPatternListMatchesAll;
  TPatternType fDefaultPatternType;
  bool fAutoSort;
  TUpdatable fUpdatable;
  std::mutex fEditLock;  // edits only: keeps two writers from losing each other's change
  // Decisions read the patterns with their groups through a per-thread
  // reference, so deciding threads share no written memory.
  TPublishedValue<TPatternListState> fState;
};

// A list whose plain texts become exclude patterns; a text marked "(+)" stays an include.
class TExcludePatternList : public TPatternList {
  QEL_PERSISTENT_CLASS(TExcludePatternList, TPatternList)

 public:
  static void DeclareProperties(TPropertyTable<TExcludePatternList>&) {}

  using TPatternList::TPatternList;
  TExcludePatternList(const std::vector<std::string>& pStrings, TPatternType pDefaultPatternType);

  using TPatternList::Assign;
  void Assign(const std::vector<std::string>& pStrings) override {
    TPatternList::Assign(pStrings, TPatternType::ptyExclude);
  }
};

}  // namespace qel
