// The root item's own columns: the path and title, the share of the volume
// it takes, the scan-time text, the values its root element's cache keeps,
// and everything else from the root element.

#include <cmath>
#include <string>

#include "columns/InternalColumns.h"
#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/VariantMetaDataProvider.h"
#include "columns/ViewTypes.h"
#include "core/Translate.h"
#include "core/dates/DateTypes.h"
#include "core/paths/URL.h"
#include "core/text/Format.h"
#include "model/results/ScanRoot.h"
#include "model/results/ScanRootOptions.h"

namespace qel {

namespace {

// The properties of the root set whose text is the cached value as it stands.
bool IsCachedTextRootProperty(std::uint32_t pid) { return pid == 4 || pid == 53 || pid == 100; }
constexpr std::uint32_t kRootCachedNumberPid = 1;
constexpr std::uint32_t kRootScanTimePid = 5;
constexpr std::uint32_t kRootRatioPid = 6;
constexpr std::uint32_t kRootExcludedCountPid = 102;
constexpr std::uint32_t kVolumeCapacityPid = 3;
// A scan of today shows its time only once this many hours have passed.
constexpr std::int64_t kRecentScanHours = 3;

TShellColumnId RootColumnOf(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

bool IsViewColumn(const TShellColumnId& column, std::initializer_list<TViewType> viewTypes) {
  for (const TViewType viewType : viewTypes)
    if (column == RootColumnOf(viewType)) return true;
  return false;
}

bool IsSameLocalDay(TQelFileTime time1, TQelFileTime time2) {
  return std::floor(time1.ToLocal()) == std::floor(time2.ToLocal());
}

}  // namespace

TVariant TBaseRoot::CachedRootValue(const TShellColumnId& pColumn, bool pMayCompute) const {
  const auto element = GetRootElement();
  const auto cache = GetMetaDataCache();
  if (!element || !cache) return {};
  return cache->GetValue(pColumn, element, pMayCompute);
}

std::string TBaseRoot::ScanTimeText() const {
  const TQelFileTime scanned = GetScanTimeStamp();
  if (!scanned.IsValid()) return {};
  const TQelFileTime now = TQelFileTime::Now();
  if (IsSameLocalDay(scanned, now) && !HasRootState(rsShowScanDate)) {
    if (now.HoursBetween(scanned) <= kRecentScanHours) return {};
    return Format("%s (%s %s)", {std::string(), Translate("Scan of"), scanned.ToString(TDateFormat::dfTimeShort)});
  }
  return Format("%s (%s %s)", {std::string(), Translate("Scan of"), scanned.ToString(TDateFormat::dfDate)});
}

std::string TBaseRoot::PercentOfCapacityText() const {
  const std::int64_t capacity = GetPlainValue({shell_column_sets::Volume, kVolumeCapacityPid});
  if (capacity == 0 || capacity == NoValue) return {};
  const auto element = GetRootElement();
  const std::int64_t allocated = element ? element->GetPlainValue(RootColumnOf(TViewType::vt_Allocated)) : 0;
  // Halves go to the even number (the default rounding mode).
  const double percent = std::nearbyint(static_cast<double>(allocated) * 100.0 / static_cast<double>(capacity));
  return std::to_string(static_cast<std::int64_t>(percent)) + " %";
}

std::string TBaseRoot::GetFormattedString(const TShellColumnId& pColumn) const {
  const bool inRootSet = pColumn.Fmtid() == AuxiliaryColumnFmtid;
  const std::uint32_t pid = pColumn.GetPid();
  if (inRootSet && IsCachedTextRootProperty(pid))
    return CachedRootValue(pColumn, HasRootState(rsAccessible)).ToString();
  if (IsViewColumn(pColumn, {TViewType::vt_FullPath, TViewType::vt_DisplayPath})) return fPath;
  if (IsViewColumn(pColumn, {TViewType::vt_Name})) return GetTitle();
  if (IsViewColumn(pColumn, {TViewType::vt_Percent})) return PercentOfCapacityText();
  if (inRootSet && pid == kRootScanTimePid) return ScanTimeText();
  if (inRootSet && pid == kRootExcludedCountPid) {
    const std::int64_t excluded = GetPlainValue(pColumn);
    if (excluded == 0 || excluded == NoValue) return {};
    return Format("%.0n", {static_cast<double>(excluded)}) + " " + Translate("Excluded");
  }
  if (IsViewColumn(pColumn, {TViewType::vt_Title})) return GetTitle();
  if (HasRootState(rsDisposed)) return {};
  if (inRootSet && pid == kRootRatioPid) return std::to_string(GetPlainValue(pColumn) / 10000) + "%";
  const auto element = GetRootElement();
  if (IsViewColumn(pColumn, {TViewType::vt_ProtocolPrefix, TViewType::vt_PathDelimiter})) {
    // An element without cache answers the column itself.
    const TVariant cached = CachedRootValue(pColumn, true);
    if (cached.HasValue() || !element) return cached.ToString();
  } else if (inRootSet) {
    return Format(RootSizeFormatFromOptions(), GetPlainValue(pColumn));
  }
  return element ? element->GetFormattedString(pColumn) : std::string();
}

std::int64_t TBaseRoot::GetPlainValue(const TShellColumnId& pColumn) const {
  const auto element = GetRootElement();
  const bool cachedNumber = (pColumn.Fmtid() == AuxiliaryColumnFmtid && pColumn.GetPid() == kRootCachedNumberPid) ||
                            pColumn.Fmtid() == shell_column_sets::Volume;
  if (cachedNumber) {
    // An element without cache answers the column itself.
    if (!GetMetaDataCache()) return element ? element->GetPlainValue(pColumn) : 0;
    return CachedRootValue(pColumn, HasRootState(rsAccessible)).ToInt64().value_or(0);
  }
  if (pColumn.Fmtid() == AuxiliaryColumnFmtid)
    return pColumn.GetPid() == kRootScanTimePid ? static_cast<std::int64_t>(GetScanTimeStamp().Date()) : NoValue;
  return element ? element->GetPlainValue(pColumn) : NoValue;
}

std::string TBaseRoot::GetTitle() const {
  std::string title = fTitle;
  if (!title.empty()) return title;
  title = GetDefaultTitle();
  fTitle.Assign(title);
  return title;
}

std::string TBaseRoot::GetDefaultTitle() const {
  std::string title;
  const auto supplier = GetMetaDataSupplier();
  const auto element = GetRootElement();
  if (supplier && element && !HasRootState(rsDisposed)) {
    bool isFinal = true;
    title = supplier->GetMetaData(element, RootColumnOf(TViewType::vt_Title), isFinal).ToString();
  }
  if (!title.empty()) return title;
  title = ToString();
  TURL url;
  if (TURL::TryParse(title, url))
    return url.AsUrl({TURLCompareOption::IgnoreCredentials, TURLCompareOption::DontEncodePath});
  return title;
}

}  // namespace qel
