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
#include "core/xml/OptionsWalker.h"
#include "core/xml/RTTIUtils.h"
#include "filters/CustomPattern.h"
#include "filters/PatternModel.h"

namespace qel {

using TPatternArray = std::vector<std::shared_ptr<IPattern>>;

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

class TPatternList : public TQELSerializableObject, public virtual IPatterns, public virtual IUpdatable {
  QEL_PERSISTENT_CLASS(TPatternList, TQELSerializableObject)

 public:
  static void DeclareProperties(TPropertyTable<TPatternList>& table);

  explicit TPatternList(bool pEmptyPatternListMatchesAll = false,
                        TPatternType pDefaultPatternType = TPatternType::ptyInclude, bool pAutoSort = false);
  // The empty-list rule and AutoSort of pPatterns' list, then its patterns (the same objects).
  TPatternList(const IPatterns& pPatterns, bool pActiveOnly);
  ~TPatternList() override;
  TPatternList(const TPatternList&) = delete;
  TPatternList& operator=(const TPatternList&) = delete;

  // A new list holding the same pattern objects.
  [[nodiscard]] std::shared_ptr<TPatternList> Clone() const;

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
  [[nodiscard]] std::shared_ptr<const TPatternListState> LoadState() const {
    const std::lock_guard lock(fStateLock);
    return fState;
  }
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
  // The published state is copied out under a mutex held for one reference
  // count step. libstdc++ 12's std::atomic<std::shared_ptr> takes a spin lock
  // per load as well, but one that ThreadSanitizer cannot see.
  mutable std::mutex fStateLock;
  std::shared_ptr<const TPatternListState> fState;
};

}  // namespace qel
