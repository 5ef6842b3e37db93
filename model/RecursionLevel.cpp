/*
 * Builds, compares and merges recursion levels, and decides item by item what a walk or an
 * enumeration includes. The factory functions fill in whole levels, Maximize joins two of them,
 * and ShouldInclude runs an item through a chain of tests that ends at the first refusal. Tests on
 * selection, check marks, initialization and expansion are answered by the level's presenter, so a
 * level that uses them must have one.
 */
#include "model/RecursionLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "model/ResultObjects.h"

namespace qel {
namespace {

// The column that changes the meaning of Value: with it Value is the greatest depth allowed, with
// other columns the smallest value allowed.
constexpr TShellColumnId kRecursionDirLevelColumn = TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel);

// Nearest, ties to even (the default rounding mode), kept inside 64 bits.
std::int64_t RoundRecursionValue(double value) {
  // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  const double rounded = std::nearbyint(value);
  // Has to come before the range checks: comparisons with NaN are false, so it would reach the
  // cast, which is undefined for it.
  if (std::isnan(rounded)) return 0;
  if (rounded <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
    return std::numeric_limits<std::int64_t>::min();
  // As a double the largest 64-bit integer becomes 2^63, which no longer fits. The comparison
  // therefore includes equality, to keep that value from the cast.
  if (rounded >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
    return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(rounded);
}

TRecursionLevel UnlimitedRecursionLevel(THierarchicalObjectTypes objectTypes) {
  return TRecursionLevel::Create(kRecursionDirLevelColumn, TRecursionLevel::kUnlimited, false, objectTypes, nullptr);
}

bool PresenterShowsItemInState(const TQueryablePresenter& presenter, const std::shared_ptr<IMetaDataFormatter>& item,
                               TViewState state) {
  // Reached only when a level asks for a view state, so levels without such tests work with no
  // presenter.
  if (!presenter) throw EArgumentNilException("QueryablePresenter");
  return presenter->GetStateInView(item, state);
}

}  // namespace

TRecursionLevel TRecursionLevel::Create(const TShellColumnId& pMetaData, double pValue, bool pIncludeExpandedOnly,
                                        THierarchicalObjectTypes pHierarchicalObjectTypes,
                                        TQueryablePresenter pQueryablePresenter) {
  TRecursionLevel level;
  level.MetaData = pMetaData;
  level.Value = pValue;
  level.IncludeExpandedOnly = pIncludeExpandedOnly;
  level.HierarchicalObjectTypes = pHierarchicalObjectTypes;
  level.QueryablePresenter = std::move(pQueryablePresenter);
  // The fields from here on have no parameter and start out adding no restriction; callers may
  // tighten them afterwards. A FilterSmallerThan of 0 switches that filter off.
  level.MarkState = TMarkState::ms_All;
  level.IncludeInitializedOnly = false;
  level.FilterSmallerThan = 0;
  level.FilterSmallerThanMetaData = TViewTypeHelper::ToMetaData(TViewType::vt_Allocated);
  level.FlatListOnly = false;
  return level;
}

TRecursionLevel TRecursionLevel::Unrestricted() {
  using enum THierarchicalObjectType;
  return UnlimitedRecursionLevel({htFolder, htFile, htFileCollection});
}

TRecursionLevel TRecursionLevel::Full() {
  using enum THierarchicalObjectType;
  return UnlimitedRecursionLevel({htFolder, htFileCollection});
}

TRecursionLevel TRecursionLevel::AllFiles() { return UnlimitedRecursionLevel({THierarchicalObjectType::htFile}); }

// The starting point for merging: its flags are true, its type set is empty and its size filter is
// the largest number, so in Maximize the other level's values win in these fields.
TRecursionLevel TRecursionLevel::Minimal() {
  TRecursionLevel level;
  level.MetaData = TShellColumns::Invalid();
  level.FilterSmallerThanMetaData = TShellColumns::Invalid();
  level.Value = 0;
  level.QueryablePresenter = nullptr;
  level.IncludeExpandedOnly = true;
  level.IncludeInitializedOnly = true;
  level.MarkState = TMarkState::ms_UnSpecified;
  level.HierarchicalObjectTypes = {};
  level.FlatListOnly = true;
  level.FilterSmallerThan = std::numeric_limits<std::int64_t>::max();
  return level;
}

bool TRecursionLevel::Equals(const TRecursionLevel& pCompareTo) const {
  // Four fields decide. Levels that differ only in mark state, size filter, presenter or the other
  // flags count as equal.
  return MetaData == pCompareTo.MetaData && Value == pCompareTo.Value &&
         IncludeExpandedOnly == pCompareTo.IncludeExpandedOnly &&
         HierarchicalObjectTypes == pCompareTo.HierarchicalObjectTypes;
}

bool TRecursionLevel::IsFull() const {
  // Any depth above 100 counts as unlimited here: 101 does, 100 does not. Files need not be
  // included, and the mark state and size filter are not looked at.
  return MetaData == kRecursionDirLevelColumn && Value > 100 &&
         HierarchicalObjectTypes.Contains(THierarchicalObjectType::htFolder) &&
         HierarchicalObjectTypes.Contains(THierarchicalObjectType::htFileCollection) && !IncludeExpandedOnly;
}

// Joins two levels field by field, mostly towards the wider one: depths 2 and 5 give 5, size
// filters 0 and 4096 give 0, and the type sets are united. Where both have a column or a
// presenter, this level's own is kept.
TRecursionLevel TRecursionLevel::Maximize(const TRecursionLevel& pMergeWith) const {
  // A level without a column includes nothing: the merge takes the other's values.
  const TRecursionLevel self = MetaData.IsValid() ? *this : Minimal();
  TRecursionLevel result = self;
  result.MetaData = MetaData.IsValid() ? MetaData : pMergeWith.MetaData;
  result.QueryablePresenter = self.QueryablePresenter ? self.QueryablePresenter : pMergeWith.QueryablePresenter;
  result.FilterSmallerThanMetaData =
      self.FilterSmallerThanMetaData.IsValid() ? self.FilterSmallerThanMetaData : pMergeWith.FilterSmallerThanMetaData;
  result.Value = std::max(self.Value, pMergeWith.Value);
  // A restriction stays only if both levels have it.
  result.IncludeExpandedOnly = self.IncludeExpandedOnly && pMergeWith.IncludeExpandedOnly;
  result.IncludeInitializedOnly = self.IncludeInitializedOnly && pMergeWith.IncludeInitializedOnly;
  result.FlatListOnly = self.FlatListOnly && pMergeWith.FlatListOnly;
  result.MarkState = std::min(self.MarkState, pMergeWith.MarkState);
  result.HierarchicalObjectTypes = self.HierarchicalObjectTypes | pMergeWith.HierarchicalObjectTypes;
  result.FilterSmallerThan = std::min(self.FilterSmallerThan, pMergeWith.FilterSmallerThan);
  return result;
}

bool TRecursionLevel::ShouldInclude(const std::shared_ptr<IMetaDataFormatter>& pData, bool pForEnumeration) const {
  if (!pData) throw EArgumentNilException("pData");
  if (const auto object = Supports<IHierarchicalObject>(pData)) {
    // An element being removed is refused for walks and enumerations alike. Data that is no
    // hierarchical object skips this test and the type test.
    if (const auto element = Supports<IHierarchicalElement>(object);
        element && element->GetFolderState().Contains(TFolderState::fsRemoving))
      return false;
    // An enumeration skips the type test. With AllFiles a folder is thus not included itself, but
    // its members can still be listed to reach the files.
    if (!pForEnumeration && !HierarchicalObjectTypes.Contains(object->GetObjectType())) return false;
  }

  if (MetaData == kRecursionDirLevelColumn) {
    if (std::nearbyint(Value) != kUnlimited) {
      const auto level = pData->GetPlainValue(MetaData);
      // With a Value of 2, level 2 passes and level 3 is refused. The lowest 64-bit number needs
      // its own check, since it would pass as smaller than any ordinary limit.
      if (level == std::numeric_limits<std::int64_t>::min() || Value < static_cast<double>(level)) return false;
    }
  } else if (static_cast<double>(pData->GetPlainValue(MetaData)) < Value) {
    // Here Value is a minimum: with 1000, an item of 999 is refused and one of 1000 passes.
    return false;
  }

  if (FilterSmallerThan > 0 && pData->GetPlainValue(FilterSmallerThanMetaData) < FilterSmallerThan) return false;

  // The state is compared first, so the presenter is asked, and has to exist, only when the level
  // restricts by it.
  if (MarkState == TMarkState::ms_Selected &&
      !PresenterShowsItemInState(QueryablePresenter, pData, TViewState::vsSelected))
    return false;
  if (MarkState == TMarkState::ms_Checked &&
      !PresenterShowsItemInState(QueryablePresenter, pData, TViewState::vsChecked))
    return false;
  if (IncludeInitializedOnly && !PresenterShowsItemInState(QueryablePresenter, pData, TViewState::vsInitialized))
    return false;

  if (IncludeExpandedOnly) {
    // A walk includes an item whose parent is open; an enumeration asks about
    // the item whose members it lists.
    std::shared_ptr<IMetaDataFormatter> shown = pData;
    if (!pForEnumeration) {
      if (const auto hasParent = Supports<IHasParent<IHierarchicalObject>>(pData)) {
        shown = hasParent->GetParent();
        // Without a parent there is nothing that could be closed, so the item is included and the
        // presenter is not asked.
        if (!shown) return true;
      }
    }
    if (!PresenterShowsItemInState(QueryablePresenter, shown, TViewState::vsExpanded)) return false;
  }
  return true;
}

std::string TRecursionLevel::ToString(const TSizeFormat& pSizeFormat) const {
  // The value is made whole before it is formatted, so a fraction is lost whatever the format
  // says.
  return Format(pSizeFormat, RoundRecursionValue(Value));
}

std::string TRecursionLevel::ToString() const {
  return ToString(TSizeFormat::Create(TSizeUnit::suAuto, 0, TIncludeUnit::iuAlways));
}

}  // namespace qel
