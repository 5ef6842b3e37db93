#pragma once
// The filters of the search box besides its query text: files and/or
// folders, a size range, three date ranges and the exclude patterns. The
// product options keep one set for the search box; each saved search is a
// set of its own (FileMatchOptions.h).
//
// Stored here: the switches, the exclude patterns, the date ranges, the
// custom size bounds and the last preset. The size preset and the three date
// switches are not: the search box keeps them only while the program runs
// (a saved search stores them).

#include <cstdint>
#include <memory>

#include "core/dates/Timespan.h"
#include "core/xml/RTTIUtils.h"
#include "filters/NumericExpressions.h"
#include "product/OptionsInterfaces.h"
#include "product/SizeFilter.h"

namespace tolvane {

class TXQTFilterOptions : public qel::TPersistent, public virtual IXQTFilterOptions {
  QEL_PERSISTENT_CLASS(TXQTFilterOptions, qel::TPersistent)

 public:
  static void DeclareProperties(qel::TPropertyTable<TXQTFilterOptions>& table);

  // Files only, exclude filter on with an empty list (the product options
  // add the defaults), no size filter with Medium as the last preset, custom
  // bounds 0, each date range "this week" and off.
  TXQTFilterOptions();

  // The filters of a source with filter options, else the inherited assignment.
  void Assign(const qel::TInterfacedPersistentRefCount& pSource) override;

  // --- IXQTFilterOptions ---
  void AssignFilterOptions(const IXQTFilterOptions& pSource) override;
  void SetDateAccessedFilterActive(bool pValue) override { fDateAccessedFilterActive = pValue; }
  [[nodiscard]] bool GetDateAccessedFilterActive() const override { return fDateAccessedFilterActive; }
  void SetDateCreatedFilterActive(bool pValue) override { fDateCreatedFilterActive = pValue; }
  [[nodiscard]] bool GetDateCreatedFilterActive() const override { return fDateCreatedFilterActive; }
  void SetDateModifiedFilterActive(bool pValue) override { fDateModifiedFilterActive = pValue; }
  [[nodiscard]] bool GetDateModifiedFilterActive() const override { return fDateModifiedFilterActive; }
  void SetIncludeFiles(bool pValue) override { fIncludeFiles = pValue; }
  [[nodiscard]] bool GetIncludeFiles() const override { return fIncludeFiles; }
  void SetIncludeFolders(bool pValue) override { fIncludeFolders = pValue; }
  [[nodiscard]] bool GetIncludeFolders() const override { return fIncludeFolders; }
  void SetExcludeFilterEnabled(bool pValue) override { fExcludeFilterEnabled = pValue; }
  [[nodiscard]] bool GetExcludeFilterEnabled() const override { return fExcludeFilterEnabled; }
  void SetExcludePatterns(std::shared_ptr<IExcludePatterns> pValue) override { fExcludePatterns = std::move(pValue); }
  [[nodiscard]] std::shared_ptr<IExcludePatterns> GetExcludePatterns() const override { return fExcludePatterns; }
  void SetDateCreatedFilter(const qel::TTimespan& pValue) override;
  [[nodiscard]] qel::TTimespan GetDateCreatedFilter() const override { return fDateCreatedFilter.ToTimespan(); }
  void SetDateAccessedFilter(const qel::TTimespan& pValue) override;
  [[nodiscard]] qel::TTimespan GetDateAccessedFilter() const override { return fDateAccessedFilter.ToTimespan(); }
  void SetDateModifiedFilter(const qel::TTimespan& pValue) override;
  [[nodiscard]] qel::TTimespan GetDateModifiedFilter() const override { return fDateModifiedFilter.ToTimespan(); }
  void SetSizeFilter(const TSizeFilter& pValue) override;
  [[nodiscard]] TSizeFilter GetSizeFilter() const override { return fSizeFilter; }
  void SetCustomMinSize(std::int64_t pValue) override { fCustomMinSize = pValue; }
  [[nodiscard]] std::int64_t GetCustomMinSize() const override { return fCustomMinSize; }
  void SetCustomMaxSize(std::int64_t pValue) override { fCustomMaxSize = pValue; }
  [[nodiscard]] std::int64_t GetCustomMaxSize() const override { return fCustomMaxSize; }
  void SetLastSizeFilterPreset(TSizeFilterPreset pValue) override { fLastSizeFilterPreset = pValue; }
  [[nodiscard]] TSizeFilterPreset GetLastSizeFilterPreset() const override { return fLastSizeFilterPreset; }

  // Every filter agrees: switches, size filter and bounds, date ranges and
  // the exclude patterns with their active flags.
  [[nodiscard]] bool FiltersEqual(const IXQTFilterOptions& pOther) const;

 protected:
  bool fIncludeFiles = true;
  bool fIncludeFolders = false;
  bool fExcludeFilterEnabled = true;
  std::shared_ptr<IExcludePatterns> fExcludePatterns;
  // The ranges as they are stored: a relative range is worked out against the
  // clock whenever it is handed out.
  qel::TStoredTimespan fDateCreatedFilter;
  qel::TStoredTimespan fDateAccessedFilter;
  qel::TStoredTimespan fDateModifiedFilter;
  bool fDateAccessedFilterActive = false;
  bool fDateCreatedFilterActive = false;
  bool fDateModifiedFilterActive = false;
  TSizeFilter fSizeFilter;
  std::int64_t fCustomMinSize = 0;
  std::int64_t fCustomMaxSize = 0;
  TSizeFilterPreset fLastSizeFilterPreset = TSizeFilterPreset::Medium;
};

}  // namespace tolvane
