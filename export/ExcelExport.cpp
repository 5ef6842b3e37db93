/*
 * Writes lists and pictures into the sheets of one workbook that is kept for the whole export.
 * Initialize creates it, BeginList or ExportPresenter picks a sheet and writes the heading,
 * ExportItem adds a row per item, and Dispose writes the workbook out. fCurrentSheet and
 * fCurrentRow carry the position through all of this; while items are written, fCurrentRow is the
 * zero-based row used last. BeginList also caches the settings and columns that WriteCell needs
 * for its cells. BeginChildren and EndChildren turn the tree into row groups with a stack of start
 * rows.
 */
#include "export/ExcelExport.h"

#include <filesystem>
#include <limits>

#include "columns/MetaDataHelper.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/dates/DateFormatter.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/files/TemporaryFiles.h"
#include "core/logging/TaskDialog.h"
#include "core/text/Format.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"
#include "export/ExportOptionsAccess.h"
#include "model/results/PresenterExports.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

bool IsIn(const TShellColumnId& pColumn, const TViewTypes& pViewTypes) {
  return TMetaDataHelper::IsViewTypeIn(pColumn, pViewTypes);
}

const TViewTypes kPercentColumns{TViewType::vt_Percent, TViewType::vt_CompressionRate, TViewType::vt_SizeChangePercent};
const TViewTypes kPathColumns{TViewType::vt_Name,        TViewType::vt_DisplayPath,
                              TViewType::vt_DisplayPathWithoutName, TViewType::vt_LocalPathOnRemoteSystem,
                              TViewType::vt_FullPath,    TViewType::vt_PathWithoutName};
const TViewTypes kDateColumns{TViewType::vt_LastChange, TViewType::vt_LastAccess, TViewType::vt_CreationDate,
                              TViewType::vt_CurrentDate, TViewType::vt_OfficeLastSaveDate};
const TViewTypes kWholeNumberColumns{TViewType::vt_Files,      TViewType::vt_Folders,    TViewType::vt_DirLevel,
                                     TViewType::vt_Hardlinks,  TViewType::vt_PathLength, TViewType::vt_FilesChange,
                                     TViewType::vt_VersionCount, TViewType::vt_NameLength};
const TViewTypes kSizeColumns{TViewType::vt_Size,       TViewType::vt_Allocated,         TViewType::vt_Wasted,
                              TViewType::vt_CDSize,     TViewType::vt_AverageFileSize,   TViewType::vt_ADS,
                              TViewType::vt_SizeChange, TViewType::vt_SizeChangeLastWeek, TViewType::vt_SizeChangeLastMonth,
                              TViewType::vt_ImageIndex};

// Headers and cells both take their column index from the position in this result, so they line
// up. Without columns the result is empty, and null entries are skipped without leaving a gap.
std::vector<IColumnPtr> ExcelVisibleColumns(const IViewTypeColumnsPtr& pColumns, TMediaType pMediaType) {
  std::vector<IColumnPtr> columns;
  if (!pColumns) return columns;
  const auto enumerator = pColumns->GetVisibleEnumerator(pMediaType);
  while (enumerator && enumerator->MoveNext())
    if (const auto column = enumerator->GetCurrent()) columns.push_back(column);
  return columns;
}

// Our date pattern as an Excel number format ("nn" are minutes there too "mm").
std::string ExcelDateFormat(TDateFormat pFormat) {
  // Lower case comes first, so that the searches below match any spelling and the inserted "AM/PM"
  // keeps its capitals. For example "DD.MM.YYYY hh:nn" becomes "dd.mm.yyyy hh:mm". Neither
  // replacement contains the text searched for, so both loops end.
  std::string pattern = AsciiLowerCase(TDateUtils::GetDateFormat(pFormat));
  for (std::size_t at = pattern.find("nn"); at != std::string::npos; at = pattern.find("nn", at)) pattern.replace(at, 2, "mm");
  for (std::size_t at = pattern.find("ampm"); at != std::string::npos; at = pattern.find("ampm", at))
    pattern.replace(at, 4, "AM/PM");
  return pattern;
}

std::string NowText() {
  const TFormatSettings settings = TFormatSettings::Current();
  const TDateTime now = TUTCDateTime::Now().ToLocal();
  return FormatDateTime(settings.ShortDateFormat, now, settings) + "  " +
         FormatDateTime(settings.LongTimeFormat, now, settings);
}

}  // namespace

void TExcelExport::Initialize() {
  TFileExport::Initialize();
  const auto* options = ExportProgramOptions();
  std::string file = GetFilePath();
  if (file.empty() && options != nullptr) file = options->GetDefaultExcelExportFileW();
  // Checked before the workbook is created and without regard to case, so "Report.XLS" is refused
  // as well. The path is tested after the default has been filled in, which covers a default
  // ending in .xls too.
  if (AsciiLowerCase(std::filesystem::path(file).extension().string()) == ".xls")
    throw EInOutError(Format(Translate("The file \"%s\" cannot be written: workbooks in the Excel 97 format (.xls) "
                                       "are not supported. Choose the .xlsx format."),
                             {file}));
  // A sheet name already set on the exporter wins over the one in the export settings.
  if (fSheetName.empty()) fSheetName = GetExportSettings().SheetName;
  fPresenterCount = GetExportSettings().Presenter.size();
  fExcelFile = TQelXLSReadWrite::CreateForFile(file, TProductInfo::Title(), !GetAppendToFile());
  if (fMaxRowCount > 0) fExcelFile->SetMaxRowCount(fMaxRowCount);
}

// Sets the sheet and the row where the next output starts. True means that an existing sheet is
// continued, which takes both append mode and a sheet called fSheetName; otherwise a new sheet is
// added under the fallback name.
bool TExcelExport::ChooseSheet(const std::string& pFallbackName) {
  if (GetAppendToFile() && !fSheetName.empty()) {
    if (auto sheet = fExcelFile->GetSheetByName(fSheetName)) {
      fCurrentSheet = sheet;
      // Leaves two empty rows below the existing content: a last used row of 9 gives row 12. A
      // result of -1 or less is taken as an empty sheet and gives row 2.
      fCurrentRow = static_cast<std::uint32_t>(std::max<std::int64_t>(-1, sheet->GetLastUsedRow()) + 3);
      (void)fExcelFile->CheckForNewSheet(fCurrentSheet, fCurrentRow, false);
      return true;
    }
  }
  fCurrentSheet = fExcelFile->AddSheetWithUniqueName(pFallbackName);
  fCurrentRow = 0;
  return false;
}

// Leaves fCurrentRow on the row for the column headers. Starting at row 0 with a root, the title,
// header and drive lines take rows 0 to 2, row 3 stays empty and the headers go to row 4. With
// neither root nor view model only the title is written.
void TExcelExport::WriteReportHeader(const TExportViewModel& pViewModelProvider) {
  const auto root = GetExportSettings().HierarchicalObject();
  fCurrentSheet->SetReportHeaderFormat(3, fCurrentRow);
  fCurrentSheet->WriteString(0, fCurrentRow, GetExportTitleLine());
  ++fCurrentRow;
  if (root) {
    fCurrentSheet->WriteString(0, fCurrentRow, GetExportHeaderLine(root));
    ++fCurrentRow;
    fCurrentSheet->WriteString(0, fCurrentRow, GetDriveInformationString(root, "     "));
    fCurrentRow += 2;
  } else if (pViewModelProvider) {
    const std::string title = pViewModelProvider->GetTitle(GetExportSettings().RecursionLevel.MarkState);
    ++fCurrentRow;
    std::size_t start = 0;
    // The title is split at its line breaks, one row per line. "A\r\nB" puts A in row 2 and B in
    // row 3 when the report starts at row 0, and the column headers follow in row 5. The test
    // allows start to equal the size, so an empty title still takes one row.
    while (start <= title.size()) {
      const std::size_t end = title.find("\r\n", start);
      fCurrentSheet->WriteString(0, fCurrentRow, title.substr(start, end == std::string::npos ? end : end - start));
      ++fCurrentRow;
      if (end == std::string::npos) break;
      start = end + 2;
    }
    ++fCurrentRow;
  }
}

std::uint16_t TExcelExport::VisibleColumnCount(const IViewTypeColumnsPtr& pColumns) const {
  return static_cast<std::uint16_t>(ExcelVisibleColumns(pColumns, MediaType()).size());
}

// Does not advance fCurrentRow; ExportItem steps to the next row itself.
void TExcelExport::WriteColumnHeaders(const IViewTypeColumnsPtr& pColumns) {
  const auto columns = ExcelVisibleColumns(pColumns, MediaType());
  for (std::size_t index = 0; index < columns.size(); ++index)
    fCurrentSheet->WriteString(static_cast<std::uint16_t>(index), fCurrentRow, columns[index]->GetCaption());
  // With no columns, size() - 1 would wrap around to a huge column index.
  if (!columns.empty())
    fCurrentSheet->SetColumnHeaderFormat(0, fCurrentRow, static_cast<std::uint16_t>(columns.size() - 1), fCurrentRow);
}

// Prepares everything the rows rely on. The sheet must be chosen before the report header and the
// column headers, because both write at fCurrentSheet and fCurrentRow. The cached values hold for
// this list and are read afresh for the next.
void TExcelExport::BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) {
  const auto root = GetExportSettings().HierarchicalObject();
  const auto scanRoot = root ? root->GetRoot() : nullptr;
  fVirtualRoot = scanRoot && (scanRoot->GetState() & RootStateBit(rsVirtualRoot)) != 0;
  fMaxGroupLevel = fVirtualRoot ? 5 : 6;
  const auto media = MediaSettings();
  fRoot = root;
  fColumns = ExcelVisibleColumns(pColumns, MediaType());
  fUseBoldTextAndColors = GetExportSettings().UseBoldTextAndColors;
  fExpandableReport = media->GetExpandableReport();
  fUseHyperLinks = media->GetUseHyperLinks();
  fSizeFormat = media->GetSizeFormat();
  if (const auto* options = ExportProgramOptions()) fDateFormat = options->GetDateTimeFormat();
  // The sheet name comes from fSheetName, then from the first line of the view's title, then from
  // the default in the options.
  std::string name = fSheetName;
  // A title's first line names the sheet; the others say where was searched.
  if (name.empty() && pViewModelProvider) {
    name = pViewModelProvider->GetTitle(TMarkState::ms_UnSpecified);
    name = name.substr(0, name.find_first_of("\r\n"));
  }
  if (name.empty())
    if (const auto* options = ExportProgramOptions()) name = options->GetDefaultExcelExportSheetName();
  (void)ChooseSheet(name);
  if (media->GetHeaderSettings().Contains(THeaderSetting::SummaryInformation)) WriteReportHeader(pViewModelProvider);
  WriteColumnHeaders(pColumns);
  // EndChildren measures group depth from the root's own level, so exporting a folder deep in the
  // tree does not use up the permitted levels. A negative level counts as 0.
  fStartFolderLevel = 0;
  if (root)
    fStartFolderLevel = std::max<std::int64_t>(0, root->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel)));
}

void TExcelExport::ExportItem(const TExportItem& pItem, const TExportItemFlags&, const IViewTypeColumnsPtr& pColumns,
                              const TExportViewModel& pViewModelProvider) {
  if (fExcelFile->CheckForNewSheet(fCurrentSheet, fCurrentRow, true)) {
    // The start rows on the stack belong to the sheet just left. This flag makes BeginChildren and
    // EndChildren stop grouping, as those numbers would mark wrong rows on the new sheet.
    fMaxRowCountExceeded = true;
    WriteColumnHeaders(pColumns);
  }
  // Moves off the header row or the previous item before anything is written.
  ++fCurrentRow;
  for (std::size_t index = 0; index < fColumns.size(); ++index) {
    const auto column = static_cast<std::uint16_t>(index);
    WriteCell(pItem, fColumns[index], column, pViewModelProvider);
    // Applied after WriteCell, so the style is added to a cell that already has its value and
    // number format.
    if (fUseBoldTextAndColors && pViewModelProvider) {
      TCustomStyleSettings style;
      pViewModelProvider->CalculateStyleSettings(pItem, fColumns[index]->GetMetaData(), fRoot, style);
      fCurrentSheet->Format2Cell(style, column, fCurrentRow);
    }
  }
}

// Used for percentages and costs as well as sizes, so all of them share the decimals of the size
// format.
std::string TExcelExport::NumberFormat(const TShellColumnId& pColumn, const std::string& pUnit) const {
  // A unit text must not end the quoted part of the format early.
  std::string unit;
  for (const char c : pUnit)
    if (c != '"' && c != '\\') unit += c;
  return TQelXLSReadWrite::GetNumberFormat(pColumn, fSizeFormat.Decimals, unit);
}

// Picks the cell type by column: the first group that contains the column writes the cell and
// returns, and whatever matches none ends as text. Numbers and dates are written as numbers where
// possible, so that Excel can sort and calculate with them.
void TExcelExport::WriteCell(const TExportItem& pItem, const IColumnPtr& pColumn, std::uint16_t pColumnIndex,
                             const TExportViewModel& pViewModelProvider) {
  const auto& root = fRoot;
  const TShellColumnId id = pColumn->GetMetaData();
  const std::uint32_t row = fCurrentRow;
  // Called only by the branches that need a number. The view model's value takes precedence over
  // the item's own.
  const auto plain = [&] {
    return pViewModelProvider ? pViewModelProvider->GetPlainValue(pItem, id, root) : pItem->GetPlainValue(id);
  };
  const bool withUnit = fSizeFormat.IncludeUnit != TIncludeUnit::iuNoUnit;
  if (IsIn(id, kPercentColumns)) {
    const std::int64_t value = plain();
    // The largest 64-bit value stands for an infinite percentage. It is written as text, which
    // Excel would align left, hence the explicit right alignment among the numbers.
    if (value == std::numeric_limits<std::int64_t>::max()) {
      fCurrentSheet->WriteString(pColumnIndex, row, "+\xE2\x88\x9E");
      fCurrentSheet->SetAlignment(pColumnIndex, row, TXlsxHorizontalAlignment::Right, TXlsxVerticalAlignment::Bottom);
      return;
    }
    (void)fCurrentSheet->SetCellFormat(pColumnIndex, row, NumberFormat(id, withUnit ? "%" : ""));
    // Plain values are in millionths: 12500000 is written as 12.5.
    fCurrentSheet->WriteNumber(pColumnIndex, row, static_cast<double>(value) / 1000000);
    return;
  }
  if (IsIn(id, {TViewType::vt_Cost})) {
    const auto* options = ExportProgramOptions();
    const std::string unit = withUnit && options != nullptr ? options->GetDefaultCostUnit() : std::string();
    (void)fCurrentSheet->SetCellFormat(pColumnIndex, row, NumberFormat(id, unit));
    fCurrentSheet->WriteNumber(pColumnIndex, row, static_cast<double>(plain()) / 1000000);
    return;
  }
  if (IsIn(id, kPathColumns)) {
    const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(pItem);
    const std::string caption = GetCellText(pItem, id, pViewModelProvider, root);
    if (!object) {
      fCurrentSheet->WriteString(pColumnIndex, row, caption);
      return;
    }
    // Columns that show a path without the name link to the containing folder, the others to the
    // object itself. For /data/a/x.txt that is /data/a or the whole path.
    const bool folderOnly = IsIn(id, {TViewType::vt_DisplayPathWithoutName, TViewType::vt_PathWithoutName});
    const std::string target = pItem->GetFormattedString(
        TViewTypeHelper::ToMetaData(folderOnly ? TViewType::vt_PathWithoutName : TViewType::vt_FullPath));
    fCurrentSheet->AddPathAsLink(pColumnIndex, row, target, fUseHyperLinks, caption);
    return;
  }
  if (IsIn(id, kDateColumns)) {
    const TDateTime date = TQelFileTime::FromInt64(plain()).ToLocal();
    // A date before the Unix epoch is shown as an empty cell.
    if (date < kUnixEpochDate) {
      fCurrentSheet->WriteString(pColumnIndex, row, "");
      return;
    }
    const std::string text = TDateUtils::DateTimeToString(date, fDateFormat, true);
    // The text is parsed back so that the number holds no more than the chosen format shows; a
    // format without a time, for instance, drops it. The ISO format takes the date directly. If
    // parsing or setting the cell format fails, the text itself is written.
    TDateTime parsed = date;
    if (fDateFormat == TDateFormat::dfDateTimeISO || IsDateTimeString(text, parsed)) {
      if (fCurrentSheet->SetCellFormat(pColumnIndex, row, ExcelDateFormat(fDateFormat))) {
        fCurrentSheet->WriteNumber(pColumnIndex, row, fDateFormat == TDateFormat::dfDateTimeISO ? date : parsed);
        return;
      }
    }
    fCurrentSheet->WriteString(pColumnIndex, row, text);
    return;
  }
  if (IsIn(id, kWholeNumberColumns)) {
    const std::int64_t value = plain();
    // The smallest 64-bit value means that there is no number, and the cell stays empty; a 0 is
    // written.
    if (value != std::numeric_limits<std::int64_t>::min())
      fCurrentSheet->WriteNumber(pColumnIndex, row, static_cast<double>(value));
    return;
  }
  if (IsIn(id, kSizeColumns)) {
    TSizeUnit used = fSizeFormat.SizeUnit;
    const double value = FormatValue(fSizeFormat, plain(), used);
    if (!IsIn(id, {TViewType::vt_ImageIndex})) {
      std::string unit;
      // With an automatic unit each cell may have its own, so the unit is shown even if units are
      // turned off: 1.5 and 200 could not be compared without their GB and MB. A fixed unit is
      // shown only on request.
      if (fSizeFormat.SizeUnit == TSizeUnit::suAuto)
        unit = TSizeUnitHelper::GetUnitText(used);
      else if (withUnit)
        unit = TSizeUnitHelper::GetUnitText(fSizeFormat.SizeUnit);
      (void)fCurrentSheet->SetCellFormat(pColumnIndex, row, NumberFormat(id, unit));
    }
    fCurrentSheet->WriteNumber(pColumnIndex, row, value);
    return;
  }
  fCurrentSheet->WriteString(pColumnIndex, row, GetCellText(pItem, id, pViewModelProvider, root));
}

void TExcelExport::BeginChildren(const TExportItem&, const TExportItemFlags&) {
  if (!fExpandableReport || fMaxRowCountExceeded) return;
  // The first child will be written in the next row. With the parent in row 5 and its last
  // descendant in row 9, EndChildren groups rows 6 to 9.
  fRowGroupsStartRows.push(fCurrentRow + 1);
}

void TExcelExport::EndChildren(const TExportItem& pItem, const TExportItemFlags&) {
  if (!fExpandableReport || fMaxRowCountExceeded || fRowGroupsStartRows.empty()) return;
  const std::uint32_t first = fRowGroupsStartRows.top();
  // Popped before the checks below, so that an early return leaves the stack matching the open
  // levels.
  fRowGroupsStartRows.pop();
  const std::uint32_t last = fCurrentRow;
  // No row was written below this item, for example after cancelling.
  if (last < first) return;
  if (const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(pItem)) {
    const std::int64_t level = object->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel));
    // With a start level of 0 and a limit of 6, items of levels 0 to 5 get a group. Rows further
    // down stay in the group of their ancestor at level 5.
    if (level - fStartFolderLevel >= fMaxGroupLevel) return;
  }
  fCurrentSheet->GroupRows(first, last, true);
}

void TExcelExport::EndList(const IViewTypeColumnsPtr& pColumns) {
  if (!fCurrentSheet) return;
  if (MediaSettings()->GetExpandableReport()) {
    // The first level below the list's top rows is shown open.
    const std::uint32_t end = fCurrentRow + (fVirtualRoot ? 2 : 1);
    for (std::uint32_t row = 0; row <= end; ++row)
      if (fCurrentSheet->IsRowHidden(row) && fCurrentSheet->GetOutlineLevel(row) <= 1) fCurrentSheet->SetRowHidden(row, false);
    // Comes after the loop, once it is settled which rows stay hidden.
    fCurrentSheet->MarkCollapsedGroups(0, end + 1);
  }
  fCurrentSheet->AutoWidthCols(0, VisibleColumnCount(pColumns), 5, 800.0 / 7);
  // fCurrentRow counts from 0: with a limit of 100 rows, the message appears when row 99 has been
  // reached.
  if (fCurrentRow + 1 >= fExcelFile->MaxRowCount()) {
    TTaskDialogProperties properties = TTaskDialogProperties::Error(
        Translate("Export"),
        Format(Translate("The Number of rows in the Excel sheet exceeds the limit of %d rows supported in this file format."),
               {std::to_string(fExcelFile->MaxRowCount())}));
    (void)ShowTaskDialog(properties);
  }
}

void TExcelExport::ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) {
  const auto titled = Supports<IHasTitle>(pPresenter);
  const std::string title = titled ? titled->GetTitle() : std::string();
  const auto picture = Supports<IImageFileExportable>(pPresenter);
  // Only presenters that can export an image fit into a sheet; the title tells the user which one
  // did not.
  if (!picture) throw EInvalidOperation(title + Translate(" could not be exported to Excel as no compatible format was found."));
  const std::string file = TTemporaryFiles::Get(".jpg");
  TExportOptions options = TExportOptions::ChartExportOptions(GetExportSettings().HierarchicalObject(), file,
                                                              TExportOptions::kUnsetImageSize,
                                                              TExportOptions::kUnsetImageSize);
  options.Settings = GetExportSettings();
  // The picture is made before a sheet is chosen, so a refused export adds no empty sheet.
  if (!picture->ExportImage(options)) return;
  // An existing sheet continues three rows below its last.
  (void)ChooseSheet(title.empty() ? std::filesystem::path(file).stem().string() : title);
  // There is no view model here, so without a root the header is just the title line.
  if (MediaSettings()->GetHeaderSettings().Contains(THeaderSetting::SummaryInformation)) WriteReportHeader(nullptr);
  fCurrentSheet->Image2Cell(file, 1, fCurrentRow, 1.0);
}

void TExcelExport::Dispose() {
  if (fExcelFile) {
    // Moving the workbook out first means that a second Dispose does not write it again, even if
    // Write threw.
    std::unique_ptr<TQelXLSReadWrite> workbook = std::move(fExcelFile);
    // The name is read while the sheet is still held; the sheet is then released ahead of its
    // workbook.
    const std::string sheet = fCurrentSheet ? fCurrentSheet->GetName() : std::string();
    fCurrentSheet.reset();
    // One list names its sheet; several lists or none only the time.
    workbook->SetTitle(fPresenterCount > 1 || sheet.empty() ? TProductInfo::Title() + ", " + NowText()
                                                              : TProductInfo::Title() + " " + sheet + ", " + NowText());
    try {
      workbook->Write();
    } catch (...) {
      // The base is disposed even when writing fails, and the error still reaches the caller.
      TFileExport::Dispose();
      throw;
    }
  }
  TFileExport::Dispose();
}

// Makes the exporter available by file extension. The key xls is included, but a file with that
// extension ends in the error raised by Initialize.
void RegisterExcelExporter() {
  for (const char* key : {"xlsx", "xls", "xlsm"})
    TQelGlobalContainer::RegisterType<IExportMaster, TExcelExport, std::string>(key);
}

}  // namespace qel
