// The texts every exporter writes, worded alike for every medium: the report
// title, the root's header line, the drive information, column captions and
// the cells and lines of items.

#include <limits>
#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/dates/DateFormatter.h"
#include "core/dates/FileTime.h"
#include "core/paths/MountTable.h"
#include "core/text/FormatSettings.h"
#include "enumerators/VolumeInformation.h"
#include "export/BaseExport.h"
#include "export/ExportOptionsAccess.h"

namespace qel {

namespace {

// Marks a number as unknown and so keeps it apart from a real 0. It must be tested for before a
// value is formatted or used in arithmetic.
constexpr std::int64_t kNotAvailable = std::numeric_limits<std::int64_t>::min();

// Columns whose cells are put in quotes in CSV. The choice is made by column and not by looking at
// the text, so a column whose text can contain the list separator needs an entry here.
const TViewTypes& QuotedCsvColumns() {
  static const TViewTypes columns{
      TViewType::vt_Name,          TViewType::vt_DisplayPath,      TViewType::vt_Owner,
      TViewType::vt_Attributes,    TViewType::vt_FileType,         TViewType::vt_Extension,
      TViewType::vt_DisplayPathWithoutName, TViewType::vt_Permissions, TViewType::vt_Version,
      TViewType::vt_Error,         TViewType::vt_Annotation,       TViewType::vt_Title,
      TViewType::vt_MD5,           TViewType::vt_UserFullName,     TViewType::vt_UserComment,
      TViewType::vt_OfficeAuthor,  TViewType::vt_SHA256,           TViewType::vt_InheritPermissions,
      TViewType::vt_OwnPermissions, TViewType::vt_LinkTarget,      TViewType::vt_Description,
      TViewType::vt_NameWithoutExtension, TViewType::vt_LocalPathOnRemoteSystem, TViewType::vt_FullPath,
      TViewType::vt_PathWithoutName};
  return columns;
}

// Columns whose caption may name the size unit. A size column that is not listed keeps its plain
// caption even when its values carry no unit.
const TViewTypes& SizeColumns() {
  static const TViewTypes columns{TViewType::vt_Size,          TViewType::vt_Allocated,
                                  TViewType::vt_Wasted,        TViewType::vt_CDSize,
                                  TViewType::vt_AverageFileSize, TViewType::vt_ADS,
                                  TViewType::vt_SizeChange,    TViewType::vt_SizeChangeLastWeek,
                                  TViewType::vt_SizeChangeLastMonth};
  return columns;
}

bool IsOwnColumnOf(const TShellColumnId& pColumn, const TViewTypes& pSet) {
  return TMetaDataHelper::IsViewTypeIn(pColumn, pSet);
}

// Doubles the quotes inside the text and wraps the result: a "b" becomes "a ""b""". Empty text
// becomes a pair of quotes.
void AppendQuotedCsv(std::string& pLine, std::string_view pText) {
  pLine += '"';
  for (const char c : pText) {
    if (c == '"') pLine += '"';
    pLine += c;
  }
  pLine += '"';
}

// 0 counts as unknown: the volume layer answers 0 for a size it does not know.
std::int64_t KnownOrNotAvailable(std::int64_t pValue) { return pValue > 0 ? pValue : kNotAvailable; }

std::string SizeText(std::int64_t pValue, const TSizeFormat& pFormat) {
  return pValue == kNotAvailable ? Translate("n/a") : Format(pFormat, pValue);
}

TSizeFormat OptionsSizeFormat() {
  const auto* options = ExportProgramOptions();
  return options != nullptr ? options->GetSizeFormat() : TSizeFormat::Default();
}

// Accepts a missing column set or enumerator and skips null columns, so pCall can use its argument
// without a check.
template <class F>
void ForEachVisibleColumn(const IViewTypeColumnsPtr& pColumns, TMediaType pMediaType, F&& pCall) {
  if (!pColumns) return;
  const auto enumerator = pColumns->GetVisibleEnumerator(pMediaType);
  while (enumerator && enumerator->MoveNext())
    if (const auto column = enumerator->GetCurrent()) pCall(column);
}

}  // namespace

// A title set in the options is used unchanged; an empty one, or no options at all, leads to the
// built-in title with date and time.
std::string TBaseExport::GetExportTitleLine() {
  if (const auto* options = ExportProgramOptions(); options != nullptr && !options->GetExportTitle().empty())
    return options->GetExportTitle();
  const TFormatSettings settings = TFormatSettings::Current();
  // Date and time are formatted from one reading of the clock, so they cannot fall on different
  // sides of midnight.
  const TDateTime now = TUTCDateTime::Now().ToLocal();
  return TProductInfo::ProductName() + Translate(" Report, ") + FormatDateTime(settings.ShortDateFormat, now, settings) +
         "  " + FormatDateTime(settings.ShortTimeFormat, now, settings);
}

std::string TBaseExport::GetExportHeaderLine(const std::shared_ptr<IHierarchicalObject>& pRootFolder) {
  if (!pRootFolder) return {};
  return pRootFolder->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Title));
}

// Describes the drive when a mount is found for the root's path, otherwise the folder's own quota
// values. The result is empty when neither the total nor the free size is known.
std::string TBaseExport::GetDriveInformationString(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                                   const std::string& pDivider) {
  if (!pRootFolder) return {};
  const auto root = pRootFolder->GetRoot();
  // The drive is the mount point that holds the scan root.
  std::string drive;
  if (root) {
    const auto mounts = CurrentMountTable();
    if (const auto* mount = mounts ? FindMountOf(root->GetPath(), *mounts) : nullptr) drive = mount->MountPoint;
  }
  std::int64_t total = kNotAvailable;
  std::int64_t free = kNotAvailable;
  std::string line;
  // A non-empty drive implies that root is set, which is why root is used in this branch without a
  // check.
  if (!drive.empty()) {
    total = root->GetPlainValue(TShellColumns::FullCapacity());
    free = root->GetPlainValue(TShellColumns::FreeSize());
    // The volume fills in what the root does not know; a value the root does know is kept.
    if (total == kNotAvailable || free == kNotAvailable) {
      if (const auto volume = TVolumeInformationCache::GetDriveInformation(root->GetPath())) {
        if (total == kNotAvailable) total = KnownOrNotAvailable(volume->TotalSize());
        if (free == kNotAvailable) free = KnownOrNotAvailable(volume->FreeSpace());
      }
    }
    line = Translate("Drive: ") + drive + pDivider + " ";
  } else {
    total = pRootFolder->GetPlainValue(TShellColumns::FullCapacity());
    free = pRootFolder->GetPlainValue(TShellColumns::FreeSize());
    line = Translate("Quota Usage") + ": ";
  }
  // One known value is enough for a line: a total of 1000 with unknown free space is still
  // written, with n/a for used and free.
  if (total == kNotAvailable && free == kNotAvailable) return {};
  const TSizeFormat format = OptionsSizeFormat();
  // Needs both values. With the marker as an operand the subtraction would overflow, as in 1000
  // minus the lowest 64-bit number.
  const std::int64_t used = total == kNotAvailable || free == kNotAvailable ? kNotAvailable : total - free;
  // The divider follows each part, including the last, so the returned line ends with it.
  line += Translate("Size") + ": " + SizeText(total, format) + pDivider;
  line += " " + Translate("Used") + ": " + SizeText(used, format) + pDivider;
  line += " " + Translate("Free") + ": " + SizeText(free, format) + pDivider;
  return line;
}

std::string TBaseExport::GetDriveInformationLine(const std::string& pDivider) const {
  if (const auto rootFolder = fExportSettings.HierarchicalObject()) return GetDriveInformationString(rootFolder, pDivider);
  return {};
}

// Names the unit in a size column's caption when the cells show bare numbers: with units off and
// megabytes set, Size becomes Size (MB). An automatic or default unit is not one fixed unit, so
// the caption stays plain.
std::string TBaseExport::GetColumnCaption(const IColumnPtr& pColumn) const {
  std::string caption = pColumn->GetCaption();
  const auto settings = MediaSettings();
  const TSizeUnit unit = settings->GetSizeUnit();
  const bool fixedUnit = unit == TSizeUnit::suByte || unit == TSizeUnit::suKilo || unit == TSizeUnit::suMega ||
                         unit == TSizeUnit::suGiga || unit == TSizeUnit::suTera;
  if (!settings->GetIncludeUnits() && fixedUnit && IsOwnColumnOf(pColumn->GetMetaData(), SizeColumns())) {
    std::string unitText = TSizeUnitHelper::GetUnitText(unit);
    // Strips blanks so that none end up inside the parentheses. Text of blanks alone gives npos
    // here and becomes an empty string, because substr throws for a start beyond the end.
    const auto first = unitText.find_first_not_of(' ');
    const auto last = unitText.find_last_not_of(' ');
    unitText = first == std::string::npos ? std::string() : unitText.substr(first, last - first + 1);
    caption += " (" + unitText + ")";
  }
  return caption;
}

std::string TBaseExport::GetColumnHeaderLine(const IViewTypeColumnsPtr& pColumns, const std::string& pSeparator) const {
  const std::string separator = pSeparator.empty() ? MediaSettings()->GetListSeparator() : pSeparator;
  std::string line;
  // A flag and not line.empty() decides on the separator, so that an empty first caption still
  // gets one after it and the columns stay aligned.
  bool first = true;
  ForEachVisibleColumn(pColumns, MediaType(), [&](const IColumnPtr& column) {
    if (!first) line += separator;
    first = false;
    line += GetColumnCaption(column);
  });
  return line;
}

// Collects the visible columns with their settings once and reuses them while the same column set
// and medium are asked for, since GetItemLine needs them for each line. There is a single slot, so
// a call with another set or medium replaces the contents behind a reference returned earlier.
const std::vector<TBaseExport::TVisibleColumn>& TBaseExport::VisibleColumnsOf(const IViewTypeColumnsPtr& pColumns,
                                                                              TMediaType pMediaType) const {
  auto& cache = fListCache;
  if (cache.HasColumns && cache.Columns == pColumns.get() && cache.Media == pMediaType) return cache.Visible;
  cache.Visible.clear();
  ForEachVisibleColumn(pColumns, pMediaType, [&](const IColumnPtr& column) {
    const auto settings = column->GetSettings(pMediaType);
    const TShellColumnId id = column->GetMetaData();
    // Missing settings and negative widths both give a width of 0. The CSV quoting choice is
    // stored too, so it is not looked up again per cell.
    cache.Visible.push_back({column, id, settings ? std::max(0, settings->GetWidth()) : 0, column->GetAlignment(),
                             IsOwnColumnOf(id, QuotedCsvColumns())});
  });
  cache.Columns = pColumns.get();
  cache.Media = pMediaType;
  cache.HasColumns = true;
  return cache.Visible;
}

// Without a view model the item formats its own cell, and a null item gives empty text. With one,
// the item is passed on as it is, together with the root folder and the medium's size format.
std::string TBaseExport::GetCellText(const TExportItem& pItem, const TShellColumnId& pColumn,
                                     const TExportViewModel& pViewModelProvider,
                                     const std::shared_ptr<IHierarchicalObject>& pRootFolder) const {
  if (!pViewModelProvider) return pItem ? pItem->GetFormattedString(pColumn) : std::string();
  // Fetched at the first cell and then kept, which spares a settings lookup for each further cell.
  if (!fListCache.SizeFormat) fListCache.SizeFormat = MediaSettings()->GetSizeFormat();
  return pViewModelProvider->GetFormattedString(pItem, pColumn, pRootFolder, *fListCache.SizeFormat);
}

// Joins the item's visible cells. For CSV with ; as separator, the name a "b" and the size 42 give
// "a ""b""";42.
std::string TBaseExport::GetItemLine(const TExportItem& pItem, TMediaType pMediaType, const IViewTypeColumnsPtr& pColumns,
                                     const TExportViewModel& pViewModelProvider, const std::string& pSeparator) const {
  // Takes the separator of the medium passed in, which may differ from the exporter's own;
  // GetColumnHeaderLine uses the exporter's.
  const std::string separator = pSeparator.empty() ? MediaSettingsOf(pMediaType)->GetListSeparator() : pSeparator;
  const auto& rootFolder = fExportSettings.HierarchicalObject();
  std::string line;
  line.reserve(256);
  bool first = true;
  for (const TVisibleColumn& column : VisibleColumnsOf(pColumns, pMediaType)) {
    if (!first) line += separator;
    first = false;
    const std::string text = GetCellText(pItem, column.Id, pViewModelProvider, rootFolder);
    if (pMediaType == TMediaType::cmCSV && column.QuotedInCsv)
      AppendQuotedCsv(line, text);
    else
      line += text;
  }
  return line;
}

// Takes just the object types from pLevel; its depth limit gives way to an unlimited one.
TRecursionLevel TBaseExport::GetUnrestrictedLevel(const TRecursionLevel& pLevel) {
  TRecursionLevel level = TRecursionLevel::Create(
      TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
      {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFileCollection}, nullptr);
  // Replaces the types passed to Create. Folders are then added, so a level with files alone comes
  // back with files and folders.
  level.HierarchicalObjectTypes = pLevel.HierarchicalObjectTypes;
  level.HierarchicalObjectTypes.Include(THierarchicalObjectType::htFolder);
  return level;
}

}  // namespace qel
