/*
 * Keeps, copies, compares and declares for storage the filters of a search. Values enter through
 * the setters, where date ranges are converted to their stored form and a size preset may also
 * update the last one. Assign sends sources that have filter options to AssignFilterOptions, which
 * uses those same setters and clones the exclude patterns. SetExcludePatterns, by contrast, shares
 * the list it is given.
 */
#include "product/FilterOptions.h"

#include "core/dates/IntervalDefinition.h"
#include "filters/ExpressionInterfaces.h"
#include "product/ExcludePatternList.h"

namespace tolvane {

// Only what is listed here is stored. Adding the size filter or the date switches would make them
// outlast the program, and changing a name would stop values stored under the old one from being
// found.
void TXQTFilterOptions::DeclareProperties(qel::TPropertyTable<TXQTFilterOptions>& table) {
  using T = TXQTFilterOptions;
  table.Add("IncludeFiles", &T::fIncludeFiles);
  table.Add("IncludeFolders", &T::fIncludeFolders);
  table.Add("ExcludeFilterEnabled", &T::fExcludeFilterEnabled);
  table.Add("ExcludePatterns", &T::GetExcludePatterns, &T::SetExcludePatterns);
  table.Add("DateCreatedFilter", &T::fDateCreatedFilter);
  table.Add("DateAccessedFilter", &T::fDateAccessedFilter);
  table.Add("DateModifiedFilter", &T::fDateModifiedFilter);
  table.Add("CustomMinSize", &T::fCustomMinSize);
  table.Add("CustomMaxSize", &T::fCustomMaxSize);
  table.Add("LastSizeFilterPreset", &T::fLastSizeFilterPreset);
}

TXQTFilterOptions::TXQTFilterOptions() : fExcludePatterns(qel::New<TVZExcludePatternList>()) {
  // One relative range serves all three dates. Since it is kept in stored form, "this week" moves
  // on with the clock instead of staying at the week of construction.
  const auto thisWeek =
      qel::TStoredTimespan::From(qel::TIntervalDefinitionHelper::ToTimespan(qel::TIntervalDefinition::ThisWeek));
  fDateCreatedFilter = thisWeek;
  fDateAccessedFilter = thisWeek;
  fDateModifiedFilter = thisWeek;
}

// The test is for the interface, not for this class, so a saved search is accepted as a source and
// passes on its filters only.
void TXQTFilterOptions::Assign(const qel::TInterfacedPersistentRefCount& pSource) {
  if (const auto* filterOptions = dynamic_cast<const IXQTFilterOptions*>(&pSource))
    AssignFilterOptions(*filterOptions);
  else
    TPersistent::Assign(pSource);
}

// The source's last preset is not copied as such. It follows from the size filter, so a source
// with None leaves the target's own last preset in place.
void TXQTFilterOptions::AssignFilterOptions(const IXQTFilterOptions& pSource) {
  SetIncludeFiles(pSource.GetIncludeFiles());
  SetIncludeFolders(pSource.GetIncludeFolders());
  SetExcludeFilterEnabled(pSource.GetExcludeFilterEnabled());
  SetDateCreatedFilter(pSource.GetDateCreatedFilter());
  SetDateAccessedFilter(pSource.GetDateAccessedFilter());
  SetDateModifiedFilter(pSource.GetDateModifiedFilter());
  SetDateAccessedFilterActive(pSource.GetDateAccessedFilterActive());
  SetDateModifiedFilterActive(pSource.GetDateModifiedFilterActive());
  SetDateCreatedFilterActive(pSource.GetDateCreatedFilterActive());
  // Through the accessor: a preset also becomes the last one.
  SetSizeFilter(pSource.GetSizeFilter());
  SetCustomMinSize(pSource.GetCustomMinSize());
  SetCustomMaxSize(pSource.GetCustomMaxSize());
  // Copies of the patterns, so that editing one set leaves the other alone.
  if (const auto cloneable = qel::Supports<qel::ICloneable<IExcludePatterns>>(pSource.GetExcludePatterns())) {
    // An existing list is refilled rather than replaced, so whoever already holds it sees the new
    // patterns. The clone itself is adopted only when there is no list yet. If the source's
    // patterns cannot be cloned, the present ones stay.
    const auto clone = cloneable->Clone();
    if (fExcludePatterns)
      fExcludePatterns->Assign(*clone, false);
    else
      fExcludePatterns = clone;
  }
}

void TXQTFilterOptions::SetDateCreatedFilter(const qel::TTimespan& pValue) {
  fDateCreatedFilter = qel::TStoredTimespan::From(pValue);
}

void TXQTFilterOptions::SetDateAccessedFilter(const qel::TTimespan& pValue) {
  fDateAccessedFilter = qel::TStoredTimespan::From(pValue);
}

void TXQTFilterOptions::SetDateModifiedFilter(const qel::TTimespan& pValue) {
  fDateModifiedFilter = qel::TStoredTimespan::From(pValue);
}

// None is not remembered: after Large and then None, the filter is None and the last preset still
// Large.
void TXQTFilterOptions::SetSizeFilter(const TSizeFilter& pValue) {
  fSizeFilter = pValue;
  if (pValue.SelectedPreset != TSizeFilterPreset::None) fLastSizeFilterPreset = pValue.SelectedPreset;
}

// The last preset takes no part in the comparison, so two sets can be equal and still differ in
// it.
bool TXQTFilterOptions::FiltersEqual(const IXQTFilterOptions& pOther) const {
  if (fIncludeFiles != pOther.GetIncludeFiles() || fIncludeFolders != pOther.GetIncludeFolders() ||
      fExcludeFilterEnabled != pOther.GetExcludeFilterEnabled() ||
      fDateAccessedFilterActive != pOther.GetDateAccessedFilterActive() ||
      fDateCreatedFilterActive != pOther.GetDateCreatedFilterActive() ||
      fDateModifiedFilterActive != pOther.GetDateModifiedFilterActive() ||
      !fSizeFilter.Equals(pOther.GetSizeFilter()) || fCustomMinSize != pOther.GetCustomMinSize() ||
      fCustomMaxSize != pOther.GetCustomMaxSize())
    return false;
  // Compares the ranges as handed out, not as stored, so a relative range is worked out on both
  // sides at the time of the call.
  if (!GetDateCreatedFilter().Equals(pOther.GetDateCreatedFilter()) ||
      !GetDateAccessedFilter().Equals(pOther.GetDateAccessedFilter()) ||
      !GetDateModifiedFilter().Equals(pOther.GetDateModifiedFilter()))
    return false;
  const auto otherPatterns = pOther.GetExcludePatterns();
  // With a list missing on either side, the sets agree only if both are missing. This also keeps
  // the call below from using a null pointer.
  if (!fExcludePatterns || !otherPatterns) return fExcludePatterns == otherPatterns;
  return fExcludePatterns->Equal(otherPatterns.get(), false);
}

QEL_REGISTER_PERSISTENT_CLASS(TXQTFilterOptions);

}  // namespace tolvane
