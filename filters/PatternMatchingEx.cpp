/*
 * Keeps an ordered list of patterns and decides whether paths or items pass it. Adding, removing
 * and sorting build a new array under fEditLock and hand it to Publish, which derives what a
 * decision needs and swaps in a new state; queries work on a snapshot of that state. A matching
 * exclude rejects, and each group of targets with active includes needs one match. Whether the
 * list matches all is cached in fMatchesAll and has to be recalculated after changes to the
 * patterns or to their active flags, which live in the pattern objects.
 */
#include "filters/PatternMatchingEx.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <utility>

#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "core/xml/Component.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"

namespace qel {

// The names given here are what stored sections carry as their type, so a renamed class no longer
// finds its saved lists.
QEL_REGISTER_PERSISTENT_CLASS(TPatternList);
QEL_REGISTER_PERSISTENT_CLASS(TExcludePatternList);

// To which items a matching exclude pattern applies.
enum class TPatternExcludeScope : std::uint8_t { esAlways, esFoldersOnly, esNonFoldersOnly };

// Group, Scope and PathInclude are derived from the target once, in Publish, so that a decision
// need not compare column ids for each item.
struct TPatternListEntry {
  std::shared_ptr<IPattern> Pattern;
  std::size_t Group = 0;  // dense index of the pattern's kind of target
  TPatternExcludeScope Scope = TPatternExcludeScope::esAlways;
  bool PathInclude = false;  // target is exactly the full path: prunes traversals
};

// Not changed after Publish has handed it out, but the patterns behind it are shared objects whose
// active flags can still change.
struct TPatternListState {
  std::vector<TPatternListEntry> Entries;
  std::size_t GroupCount = 0;
};

namespace {

TShellColumnId PatternListTarget(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }
TShellColumnId PatternListViewColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

bool PatternListTargetIsAnyOf(const TShellColumnId& column, std::initializer_list<TPatternTarget> targets) {
  return std::any_of(targets.begin(), targets.end(),
                     [&column](TPatternTarget target) { return PatternListTarget(target) == column; });
}

// The names and paths share one group; any other target is a group of its own.
TShellColumnId PatternListGroupKey(const TShellColumnId& target) {
  using enum TPatternTarget;
  if (PatternListTargetIsAnyOf(target, {ptaFileName, ptaFullPath, ptaParentFolderName, ptaAnyParentFolderName,
                                        ptaFolderName, ptaObjectName})) {
    return PatternListTarget(ptaFileName);
  }
  return target;
}

TPatternExcludeScope PatternListExcludeScope(const TShellColumnId& target) {
  using enum TPatternTarget;
  if (PatternListTargetIsAnyOf(target,
                               {ptaObjectName, ptaFullPath, ptaOwner, ptaParentFolderName, ptaAnyParentFolderName})) {
    return TPatternExcludeScope::esAlways;
  }
  if (target == PatternListTarget(ptaFolderName)) return TPatternExcludeScope::esFoldersOnly;
  // Everything else, file name and content included, concerns files only: an exclude *.txt on the
  // file name leaves a folder called build.txt alone.
  return TPatternExcludeScope::esNonFoldersOnly;
}

bool PatternListExcludeApplies(TPatternExcludeScope scope, bool folder) {
  switch (scope) {
    case TPatternExcludeScope::esAlways: return true;
    case TPatternExcludeScope::esFoldersOnly: return folder;
    case TPatternExcludeScope::esNonFoldersOnly: return !folder;
  }
  return true;
}

bool PatternListItemIsFolder(const IMetaDataFormatter& item) {
  // An item that does not offer IHierarchicalBase counts as a file.
  const auto* hierarchical = dynamic_cast<const IHierarchicalBase*>(&item);
  return hierarchical != nullptr && hierarchical->IsFolder();
}

// One flag per group; no allocation for lists of up to 64 kinds of target.
class TPatternGroupFlags {
 public:
  explicit TPatternGroupFlags(std::size_t count) {
    // An empty fLarge also serves as the sign that the bitset is in use: 64 groups still fit, 65
    // switch to the vector. Groups passed in later must be below count.
    if (count > fSmall.size()) fLarge.resize(count);
  }
  [[nodiscard]] bool Test(std::size_t group) const { return fLarge.empty() ? fSmall[group] : fLarge[group]; }
  void Set(std::size_t group) {
    if (fLarge.empty())
      fSmall.set(group);
    else
      fLarge[group] = true;
  }

 private:
  std::bitset<64> fSmall;
  std::vector<bool> fLarge;
};

// Any applying exclude that matches rejects; else every group with include
// patterns needs one that matches. Includes of a satisfied group are not tested.
template <class Test, class Applies>
bool PatternListDecide(const TPatternListState& state, const Test& test, const Applies& excludeApplies) {
  TPatternGroupFlags included(state.GroupCount);
  TPatternGroupFlags satisfied(state.GroupCount);
  for (const TPatternListEntry& entry : state.Entries) {
    const IPattern& pattern = *entry.Pattern;
    // Inactive patterns neither match nor make their group demand a match.
    if (!pattern.GetActive()) continue;
    if (pattern.GetPatternType() == TPatternType::ptyExclude) {
      // An exclude never marks its group as included, so a list of excludes alone accepts whatever
      // none of them rejects.
      if (excludeApplies(entry) && test(pattern)) return false;
      continue;
    }
    // Skips the include but not the loop, because an exclude further down can still reject.
    if (satisfied.Test(entry.Group)) continue;
    included.Set(entry.Group);
    if (test(pattern)) satisfied.Set(entry.Group);
  }
  // Runs after the last entry, since a later include may still satisfy a group. With *.doc on the
  // name and Alice on the owner, a.doc of Bob satisfies group 0 but not group 1 and is rejected.
  for (std::size_t group = 0; group < state.GroupCount; ++group) {
    if (included.Test(group) && !satisfied.Test(group)) return false;
  }
  return true;
}

bool PatternListHasActive(const TPatternListState& state) {
  return std::any_of(state.Entries.begin(), state.Entries.end(),
                     [](const TPatternListEntry& entry) { return entry.Pattern->GetActive(); });
}


}  // namespace

// --- TPatternComparer ---

int TPatternComparer::GetPatternTargetCost(const TShellColumnId& pTarget) {
  using enum TPatternTarget;
  // The numbers are relative weights, low for what should be tested first. Columns not named here
  // get 36, between the owner and file content.
  if (pTarget == PatternListViewColumn(TViewType::vt_Attributes)) return 10;
  if (pTarget == PatternListViewColumn(TViewType::vt_Name) ||
      PatternListTargetIsAnyOf(pTarget, {ptaFileName, ptaFolderName, ptaObjectName, ptaFileType})) {
    return 12;
  }
  if (PatternListTargetIsAnyOf(pTarget, {ptaParentFolderName, ptaAnyParentFolderName})) return 14;
  if (pTarget == PatternListTarget(ptaFullPath) || pTarget == PatternListViewColumn(TViewType::vt_DisplayPath) ||
      pTarget == PatternListViewColumn(TViewType::vt_DisplayPathWithoutName) ||
      pTarget == PatternListViewColumn(TViewType::vt_FullPath) ||
      pTarget == PatternListViewColumn(TViewType::vt_PathWithoutName)) {
    return 16;
  }
  if (pTarget == PatternListTarget(ptaOwner)) return 30;
  if (pTarget == PatternListTarget(ptaFileContent)) return 46;
  if (pTarget == PatternListTarget(ptaFileContentCaseInsensitive)) return 50;
  return 36;
}

int TPatternComparer::GetPatternClassCost(TPatternClass pPatternClass) {
  switch (pPatternClass) {
    case TPatternClass::pcWildcard: return 4;
    case TPatternClass::pcRegEx: return 6;
    case TPatternClass::pcExact: return 2;
  }
  throw EUnknownEnumException::CreateFor(pPatternClass);
}

int TPatternComparer::GetPatternTypeCost(TPatternType pPatternType) {
  switch (pPatternType) {
    case TPatternType::ptyInclude: return 2;
    case TPatternType::ptyExclude: return 6;
  }
  throw EUnknownEnumException::CreateFor(pPatternType);
}

int TPatternComparer::Cost(const IPattern& pPattern) {
  // A wildcard include on the object name costs 12 + 4 + 2 = 18. Class and type add at most 12, so
  // the target does not decide alone: a regex exclude on attributes gives 22, an exact include on
  // the full path 20. File content starts at 50, above the 48 that other targets can reach.
  return GetPatternTargetCost(pPattern.GetTarget()) + GetPatternClassCost(pPattern.PatternClass()) +
         GetPatternTypeCost(pPattern.GetPatternType());
}

// --- TPatternList: creation ---

void TPatternList::DeclareProperties(TPropertyTable<TPatternList>& table) {
  table.Add("AutoSort", &TPatternList::GetAutoSort, &TPatternList::SetAutoSort);
}

// fMatchesAll starts with the answer of an empty list, as nothing has been published yet, and
// fState with an empty state, so readers do not meet a null one. The callback given to fUpdatable
// makes up for the recalculation held back during a batch.
TPatternList::TPatternList(bool pEmptyPatternListMatchesAll, TPatternType pDefaultPatternType, bool pAutoSort)
    : fMatchesAll(pEmptyPatternListMatchesAll),
      fEmptyPatternListMatchesAll(pEmptyPatternListMatchesAll),
      fDefaultPatternType(pDefaultPatternType),
      fAutoSort(pAutoSort),
      fUpdatable([this](TObject*) { RecalculateMatchesAll(); }),
      fState(std::make_shared<const TPatternListState>()) {}

TPatternList::TPatternList(const IPatterns& pPatterns, bool pActiveOnly) : TPatternList(false) {
  Assign(pPatterns, pActiveOnly);
}

TPatternList::TPatternList(const std::vector<std::string>& pStrings, TPatternType pDefaultPatternType)
    : TPatternList(false, pDefaultPatternType, false) {
  Assign(pStrings);
}

TPatternList::~TPatternList() = default;

std::shared_ptr<IPatterns> TPatternList::CreateFor(const std::vector<std::string>& pIncludeFilter,
                                                   const std::vector<std::string>& pExcludeFilter) {
  // With both filters empty the list stays empty and matches nothing.
  auto list = New<TPatternList>(false, TPatternType::ptyInclude, false);
  if (!pIncludeFilter.empty()) list->AddStrings(pIncludeFilter, TPatternType::ptyInclude);
  if (!pExcludeFilter.empty()) list->AddStrings(pExcludeFilter, TPatternType::ptyExclude);
  return list;
}

std::shared_ptr<IPatterns> TPatternList::CreateFor(std::string_view pIncludePattern,
                                                   std::string_view pExcludePattern) {
  return CreateFor(SplitPatternListText(pIncludePattern), SplitPatternListText(pExcludePattern));
}

TExcludePatternList::TExcludePatternList(const std::vector<std::string>& pStrings, TPatternType pDefaultPatternType)
    : TPatternList(false, pDefaultPatternType, false) {
  Assign(pStrings);
}

// The copy has its own list and settings but shares the pattern objects, so a pattern switched off
// through one is off in the other.
std::shared_ptr<TPatternList> TPatternList::Clone() const { return New<TPatternList>(*this, false); }

// --- TPatternList: changing ---

void TPatternList::Publish(TPatternArray patterns) {
  if (fAutoSort) {
    // Stable, so patterns that compare as equal keep the order in which they were added.
    std::stable_sort(patterns.begin(), patterns.end(),
                     [](const std::shared_ptr<IPattern>& left, const std::shared_ptr<IPattern>& right) {
                       return TPatternComparer::Compare(*left, *right) < 0;
                     });
  }
  auto state = std::make_shared<TPatternListState>();
  // Groups are numbered in the order their keys first appear: object name, owner, full path give
  // 0, 1, 0 and a GroupCount of 2.
  std::vector<TShellColumnId> groupKeys;
  state->Entries.reserve(patterns.size());
  for (std::shared_ptr<IPattern>& pattern : patterns) {
    // Read before the pattern is moved into the entry, after which the pointer is empty.
    const TShellColumnId target = pattern->GetTarget();
    const TShellColumnId key = PatternListGroupKey(target);
    const auto found = std::find(groupKeys.begin(), groupKeys.end(), key);
    // Computed before push_back, which may invalidate found. For a new key it equals the old size
    // and thus the index the key is about to get.
    const auto group = static_cast<std::size_t>(found - groupKeys.begin());
    if (found == groupKeys.end()) groupKeys.push_back(key);
    state->Entries.push_back({std::move(pattern), group, PatternListExcludeScope(target),
                              target == PatternListTarget(TPatternTarget::ptaFullPath)});
  }
  state->GroupCount = groupKeys.size();
  // Has to come before RecalculateMatchesAll, which loads the published state.
  fState.Publish(std::move(state));
  RecalculateMatchesAll();
}

void TPatternList::RecalculateMatchesAll() {
  // Inside a batch the work is left to the callback at its end.
  if (fUpdatable.IsUpdating()) return;
  const auto state = LoadState();
  bool result = GetEmptyPatternListMatchesAll();
  for (const TPatternListEntry& entry : state->Entries) {
    if (!entry.Pattern->GetActive()) continue;
    if (entry.Pattern->MatchesAll()) {
      // Matches returns early on a true answer without testing a pattern, so an active exclude
      // must keep it false.
      result = !Contains({}, TPatternTypes{TPatternType::ptyExclude});
      break;
    }
    // No break here: a later pattern may still match all.
    result = false;
  }
  fMatchesAll.store(result, std::memory_order_release);
}

void TPatternList::Add(const std::shared_ptr<IPattern>& pPattern) {
  if (!pPattern) throw EArgumentNilException("pPattern");
  // Held from the search to Publish, so two threads adding equal patterns cannot both append.
  const std::lock_guard lock(fEditLock);
  const auto state = LoadState();
  for (const TPatternListEntry& entry : state->Entries) {
    if (!entry.Pattern->Equals(pPattern.get(), false)) continue;
    // A duplicate is not stored, but an active one wakes its inactive twin: *.tmp switched off and
    // added again leaves one active *.tmp.
    if (pPattern->GetActive() && !entry.Pattern->GetActive()) {
      entry.Pattern->SetActive(true);
      RecalculateMatchesAll();
    }
    return;
  }
  // Works on a copy; readers that hold the old state finish with its entries unchanged.
  TPatternArray patterns = GetPatterns();
  patterns.push_back(pPattern);
  Publish(std::move(patterns));
}

void TPatternList::Add(const std::string& pPattern, const TShellColumnId& pPatternTarget, TPatternType pPatternType,
                       TPatternClass pPatternClass) {
  switch (pPatternClass) {
    case TPatternClass::pcWildcard: Add(New<TWildcardPattern>(pPattern, pPatternTarget, pPatternType)); return;
    case TPatternClass::pcRegEx: Add(New<TRegExPattern>(pPattern, pPatternTarget, pPatternType)); return;
    case TPatternClass::pcExact: Add(New<TExactPattern>(pPattern, pPatternTarget, pPatternType)); return;
  }
  throw EUnknownEnumException::CreateFor(pPatternClass);
}

void TPatternList::Add(std::string_view pPattern, TPatternType pPatternType) {
  Add(ParsePatternText(pPattern, pPatternType));
}

void TPatternList::AddStrings(const std::vector<std::string>& pStrings, TPatternType pPatternType) {
  // Each Add still publishes at once; the batch only puts off the matches-all answer until the
  // last text is in.
  const TUpdateBatch batch(*this);
  for (const std::string& text : pStrings) {
    if (!text.empty()) Add(std::string_view(text), pPatternType);
  }
}

void TPatternList::AddStrings(std::string_view pStrings, TPatternType pPatternType) {
  AddStrings(SplitPatternListText(pStrings), pPatternType);
}

void TPatternList::Assign(const std::vector<std::string>& pStrings, TPatternType pPatternType) {
  // Opened before Clear, so no matches-all answer is stored for the emptied list in between.
  const TUpdateBatch batch(*this);
  Clear();
  AddStrings(pStrings, pPatternType);
}

void TPatternList::Assign(const IPatterns& pSource, bool pActiveOnly) {
  // The casts give the address of the complete object, so the same list is recognised through
  // either interface. Otherwise Clear would empty the source before it is copied.
  if (dynamic_cast<const void*>(&pSource) == dynamic_cast<const void*>(this)) return;
  const TUpdateBatch batch(*this);
  Clear();
  if (const auto* sourceList = dynamic_cast<const TPatternList*>(&pSource)) {
    // Both settings come before AddRange, so that its Publish already sorts. Sources of another
    // class leave the settings as they are.
    SetEmptyPatternListMatchesAll(sourceList->GetEmptyPatternListMatchesAll());
    SetAutoSort(sourceList->GetAutoSort());
  }
  AddRange(pSource.GetPatterns(), pActiveOnly);
  Sanitize();
}

void TPatternList::AddRange(const TPatternArray& pSource, bool pActiveOnly) {
  const std::lock_guard lock(fEditLock);
  TPatternArray patterns = GetPatterns();
  for (const std::shared_ptr<IPattern>& pattern : pSource) {
    // Unlike Add, this does not look for duplicates: equal patterns of the source are kept, and
    // the same objects are shared.
    if (!pActiveOnly || pattern->GetActive()) patterns.push_back(pattern);
  }
  Publish(std::move(patterns));
}

void TPatternList::Clear() {
  const std::lock_guard lock(fEditLock);
  Publish({});
}

bool TPatternList::Remove(const IPattern& pPattern) {
  const std::lock_guard lock(fEditLock);
  TPatternArray patterns = GetPatterns();
  const auto found = std::find_if(patterns.begin(), patterns.end(), [&pPattern](const auto& pattern) {
    return pattern->Equals(&pPattern, false);
  });
  if (found == patterns.end()) return false;
  patterns.erase(found);
  Publish(std::move(patterns));
  return true;
}

void TPatternList::Activate(const TMetaDataArray& pPatternTargets, TPatternTypes pPatternTypes, bool pActivate) {
  bool selected = false;
  for (const std::shared_ptr<IPattern>& pattern : GetPatterns()) {
    // An empty array selects nothing here, whereas in Contains it stands for any target.
    if (std::find(pPatternTargets.begin(), pPatternTargets.end(), pattern->GetTarget()) == pPatternTargets.end())
      continue;
    if (!pPatternTypes.Contains(pattern->GetPatternType())) continue;
    pattern->SetActive(pActivate);
    selected = true;
  }
  // The flags live in the patterns, so no new state is needed, only a new matches-all answer.
  if (selected) RecalculateMatchesAll();
}

void TPatternList::Sanitize() {
  for (const std::shared_ptr<IPattern>& pattern : GetPatterns()) {
    const auto validate = std::dynamic_pointer_cast<IValidate>(pattern);
    // Invalid patterns are switched off rather than removed, so they stay visible in the list.
    if (validate && !validate->IsValid()) pattern->SetActive(false);
  }
  RecalculateMatchesAll();
}

void TPatternList::SetEmptyPatternListMatchesAll(bool value) {
  fEmptyPatternListMatchesAll.store(value, std::memory_order_release);
  if (LoadState()->Entries.empty()) fMatchesAll.store(value, std::memory_order_release);
}

void TPatternList::SetAutoSort(bool value) {
  if (value == fAutoSort) return;
  const std::lock_guard lock(fEditLock);
  fAutoSort = value;
  // Turning sorting on reorders at once; turning it off keeps the present order.
  if (value) Publish(GetPatterns());
}

// --- TPatternList: queries ---

std::size_t TPatternList::Count(bool pActiveOnly) const {
  const auto state = LoadState();
  if (!pActiveOnly) return state->Entries.size();
  return static_cast<std::size_t>(std::count_if(state->Entries.begin(), state->Entries.end(),
                                                [](const auto& entry) { return entry.Pattern->GetActive(); }));
}

TPatternArray TPatternList::GetPatterns() const {
  const auto state = LoadState();
  TPatternArray patterns;
  patterns.reserve(state->Entries.size());
  for (const TPatternListEntry& entry : state->Entries) patterns.push_back(entry.Pattern);
  return patterns;
}

std::string TPatternList::ToString(const TPatternsToStringRepresentationOptions& pOptions) const {
  return PatternsToString(GetPatterns(), pOptions);
}

std::string TPatternList::ToString(std::string_view pDelimiter) const {
  return ToString(true, {}, {}, pDelimiter, false);
}

std::string TPatternList::ToString(bool pActiveOnly, const TMetaDataArray& pPatternTargets,
                                   TPatternTypes pPatternTypes, std::string_view pDelimiter,
                                   bool pAddUncheckedPrefix) const {
  return ToString(TPatternsToStringRepresentationOptions(pActiveOnly, pPatternTypes, pPatternTargets,
                                                        std::string(pDelimiter), pAddUncheckedPrefix));
}

bool TPatternList::Equal(const IPatterns* pPatterns, bool pActiveOnly) const {
  if (pPatterns == nullptr || Count(pActiveOnly) != pPatterns->Count(pActiveOnly)) return false;
  for (const std::shared_ptr<IPattern>& pattern : pPatterns->GetPatterns()) {
    if (pActiveOnly && !pattern->GetActive()) continue;
    if (!ContainsPattern(*pattern, true)) return false;
  }
  return true;
}

bool TPatternList::ContainsPattern(const IPattern& pPattern, bool pConsiderActive) const {
  const auto state = LoadState();
  return std::any_of(state->Entries.begin(), state->Entries.end(), [&](const TPatternListEntry& entry) {
    return entry.Pattern->Equals(&pPattern, pConsiderActive);
  });
}

bool TPatternList::Contains(const TMetaDataArray& pPatternTargets, TPatternTypes pPatternTypes) const {
  const auto state = LoadState();
  return std::any_of(state->Entries.begin(), state->Entries.end(), [&](const TPatternListEntry& entry) {
    const IPattern& pattern = *entry.Pattern;
    // Only active patterns count, and an empty array or set leaves that condition out.
    return pattern.GetActive() &&
           (pPatternTargets.empty() ||
            std::find(pPatternTargets.begin(), pPatternTargets.end(), pattern.GetTarget()) != pPatternTargets.end()) &&
           (pPatternTypes.Empty() || pPatternTypes.Contains(pattern.GetPatternType()));
  });
}

int TPatternList::IndexOf(std::string_view pPattern) const {
  const auto state = LoadState();
  for (std::size_t index = 0; index < state->Entries.size(); ++index) {
    // Target and type are not looked at, so the first of several patterns with this text is
    // returned.
    if (SameTextAscii(state->Entries[index].Pattern->GetPattern(), pPattern)) return static_cast<int>(index);
  }
  return -1;
}

std::shared_ptr<IPattern> TPatternList::GetItem(std::size_t index) const {
  const auto state = LoadState();
  if (index >= state->Entries.size()) throw EArgumentOutOfRangeException();
  return state->Entries[index].Pattern;
}

// --- TPatternList: decisions ---

bool TPatternList::HasNoActivePatternAndMatchesNothing(const TPatternListState& state) const {
  // PatternListDecide accepts when no pattern is active, so this case has to be caught before it
  // is called.
  return !GetEmptyPatternListMatchesAll() && !PatternListHasActive(state);
}

bool TPatternList::Matches(std::string_view pPath) const {
  if (MatchesAll()) return true;
  const auto state = fState.Read();
  if (HasNoActivePatternAndMatchesNothing(*state)) return false;
  // A bare path does not tell whether it is a folder, so excludes apply whatever their scope.
  return PatternListDecide(
      *state, [pPath](const IPattern& pattern) { return pattern.Matches(pPath, false); },
      [](const TPatternListEntry&) { return true; });
}

bool TPatternList::Matches(const IMetaDataFormatter& pEnumerator, bool pTraversingFullHierarchy) const {
  if (MatchesAll()) return true;
  const auto state = fState.Read();
  if (HasNoActivePatternAndMatchesNothing(*state)) return false;
  const bool folder = PatternListItemIsFolder(pEnumerator);
  // During a traversal the question is whether to enter the folder: with an include *.txt the
  // folder /d matches nothing itself but must be entered to find /d/a.txt.
  if (folder && pTraversingFullHierarchy) return !StopTraversing(pEnumerator);
  return PatternListDecide(
      *state, [&pEnumerator](const IPattern& pattern) { return pattern.Matches(pEnumerator, false); },
      [folder](const TPatternListEntry& entry) { return PatternListExcludeApplies(entry.Scope, folder); });
}

bool TPatternList::StopTraversing(const IMetaDataFormatter& pEnumerator) const {
  if (!PatternListItemIsFolder(pEnumerator)) return true;
  const auto state = fState.Read();
  const std::string fullPath = pEnumerator.GetFormattedString(PatternListViewColumn(TViewType::vt_FullPath));
  bool hasPathIncludes = false;
  bool reachable = false;
  for (const TPatternListEntry& entry : state->Entries) {
    const IPattern& pattern = *entry.Pattern;
    if (!pattern.GetActive()) continue;
    if (pattern.GetPatternType() == TPatternType::ptyExclude) {
      // One matching exclude gives up the folder and what lies below it.
      if (pattern.Matches(pEnumerator, false)) return true;
    } else if (entry.PathInclude) {
      hasPathIncludes = true;
      // One include that can still be reached is enough, and the rest are then not asked.
      reachable = reachable || pattern.FullPathCanBeReached(fullPath);
    }
  }
  // Without an include on the full path nothing bounds the descent, since names or owners further
  // down may still match.
  return hasPathIncludes && !reachable;
}

std::shared_ptr<IPattern> TPatternList::GetMatchingPattern(const IMetaDataFormatter& pEnumerator) const {
  const auto state = fState.Read();
  for (const TPatternListEntry& entry : state->Entries) {
    // Includes and excludes are treated alike, so the first match in list order does not tell
    // whether the item passes.
    if (entry.Pattern->GetActive() && entry.Pattern->Matches(pEnumerator, false)) return entry.Pattern;
  }
  return nullptr;
}

}  // namespace qel
