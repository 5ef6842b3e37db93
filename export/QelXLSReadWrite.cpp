/*
 * Builds and changes a workbook in memory and writes it out as .xlsx or .xlsm. TQelXLSReadWrite
 * owns the data, the table of cell formats and the file name; TQelXLSWorkSheet is a light handle
 * that edits one sheet and goes back to its workbook for formats. A cell refers to its format by
 * index, so cells share entries and changes go through InternFormat. The usual path is
 * CreateForFile, then a sheet from one of the AddSheet methods, then cells, and last Write or
 * WriteSecure; before that last step the target file is not changed.
 */
#include "export/QelXLSReadWrite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/security/User.h"
#include "core/text/Format.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "core/threading/CancellationToken.h"
#include "enumerators/FolderHelpers.h"
#include "export/TextCells.h"
#include "export/XlsxReader.h"
#include "export/XlsxWriter.h"
#include "options/common/Colors.h"

namespace qel {

namespace {

// Excel's limit. Names are cut to it both when a sheet is named and when one is looked up, so an
// overlong name still finds its sheet.
constexpr std::size_t kMaxSheetName = 31;
// A workbook takes this many number formats before texts are written without one.
constexpr std::size_t kMaxNumberFormats = 255;

std::string Invisible(const std::string& pText) { return ReplaceInvisibleChars(pText, "?"); }

// The dot is part of the result: "Report.XLSX" gives ".xlsx", and a name without an extension
// gives an empty text.
std::string LowerExtension(const std::string& pPath) {
  return AsciiLowerCase(std::filesystem::path(pPath).extension().string());
}

// The locale's short date (and time) as an Excel number format.
std::string DateNumberFormat(TDateTime pValue) {
  const TFormatSettings settings = TFormatSettings::Current();
  // Number formats are written in lower case here, so "dd/MM/yyyy" becomes "dd/mm/yyyy". The time
  // is added only when the value has one: midnight shows as a bare date.
  std::string format = AsciiLowerCase(settings.ShortDateFormat);
  if (TDateUtils::ExtractTime(pValue) != 0) format += " hh:mm";
  return format.empty() ? "yyyy-mm-dd" : format;
}

// Inside a formula's string a quote is written twice: a"b becomes a""b.
std::string DoubleQuotes(const std::string& pText) {
  std::string quoted;
  for (const char c : pText) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted;
}

}  // namespace

// --- sheet ------------------------------------------------------------------

TXlsxCell& TQelXLSWorkSheet::CellAt(std::uint16_t pColumn, std::uint32_t pRow) {
  // Checked before the row is touched, because the lookup below creates a missing row. Later calls
  // may resize the same row, so the returned reference is meant for immediate use.
  if (pRow >= kXlsxMaxRows || pColumn >= kXlsxMaxColumns)
    throw EArgumentOutOfRangeException("The cell lies outside the sheet.");
  auto& cells = fSheet->Rows[pRow].Cells;
  if (cells.size() <= pColumn) cells.resize(pColumn + 1U);
  return cells[pColumn];
}

// The reading counterpart of CellAt: it creates nothing and returns null for a cell that was never
// stored, so looking at a sheet does not make it grow.
const TXlsxCell* TQelXLSWorkSheet::Cell(std::uint16_t pColumn, std::uint32_t pRow) const {
  const auto row = fSheet->Rows.find(pRow);
  if (row == fSheet->Rows.end() || row->second.Cells.size() <= pColumn) return nullptr;
  return &row->second.Cells[pColumn];
}

// A cell that is not stored has format 0, the default.
const TXlsxCellFormat& TQelXLSWorkSheet::FormatOf(std::uint16_t pColumn, std::uint32_t pRow) const {
  const TXlsxCell* cell = Cell(pColumn, pRow);
  return fWorkbook->Format(cell ? cell->Format : 0);
}

// Changes a copy of the cell's format and points the cell at the matching entry. The entry itself
// must not be edited, since other cells may hold the same index and would change their look too. A
// cell that does not exist yet is created, and its content stays as it is.
template <class F>
void TQelXLSWorkSheet::ChangeFormat(std::uint16_t pColumn, std::uint32_t pRow, F&& pChange) {
  TXlsxCell& cell = CellAt(pColumn, pRow);
  TXlsxCellFormat format = fWorkbook->Format(cell.Format);
  pChange(format);
  cell.Format = fWorkbook->InternFormat(format);
}

// Replaces the content but not the format, so bold or a border set earlier survives. The same
// holds for WriteNumber and WriteFormula.
void TQelXLSWorkSheet::WriteString(std::uint16_t pColumn, std::uint32_t pRow, const std::string& pText) {
  TXlsxCell& cell = CellAt(pColumn, pRow);
  cell.Kind = TXlsxCellKind::String;
  cell.Text = pText;
  cell.FormulaText.clear();
}

void TQelXLSWorkSheet::WriteNumber(std::uint16_t pColumn, std::uint32_t pRow, double pValue) {
  TXlsxCell& cell = CellAt(pColumn, pRow);
  cell.Kind = TXlsxCellKind::Number;
  cell.Number = pValue;
  cell.Text.clear();
}

// Text takes the formula without a leading "=", and FormulaText the result to show. Column widths
// and delimited text are taken from the result.
void TQelXLSWorkSheet::WriteFormula(std::uint16_t pColumn, std::uint32_t pRow, const std::string& pFormula,
                                    const std::string& pResult) {
  TXlsxCell& cell = CellAt(pColumn, pRow);
  cell.Kind = TXlsxCellKind::Formula;
  cell.Text = pFormula;
  cell.FormulaText = pResult;
}

void TQelXLSWorkSheet::Text2Cell(const std::string& pText, std::uint16_t pColumn, std::uint32_t pRow) {
  // The first column is kept as text, so a name such as "2024" does not turn into a number there.
  Text2Cell(pText, pColumn, pRow, pColumn == 0, THyperLinkExportType::hetClickableAndColorized);
}

void TQelXLSWorkSheet::WriteTextOrLink(const std::string& pText, std::uint16_t pColumn, std::uint32_t pRow,
                                       THyperLinkExportType pHyperLinkExportType) {
  if (TPath::IsPath(pText))
    AddPathAsLink(pColumn, pRow, pText, pHyperLinkExportType, pText);
  else
    WriteString(pColumn, pRow, Invisible(pText));
}

// Tries a number with an optional unit, then a date, then a path, and falls back to plain text. A
// value that needs a number format is written as a number only if SetCellFormat accepts the
// format; otherwise the original text is kept, so the reader never sees a bare number without its
// unit.
void TQelXLSWorkSheet::Text2Cell(const std::string& pText, std::uint16_t pColumn, std::uint32_t pRow,
                                 bool pWriteAsPlainText, THyperLinkExportType pHyperLinkExportType) {
  if (pWriteAsPlainText) {
    WriteTextOrLink(pText, pColumn, pRow, pHyperLinkExportType);
    return;
  }
  double value = 0;
  std::string unit;
  if (TryStrToFloatWithUnit(pText, value, unit)) {
    unit = Trim(unit);
    // Excel multiplies by 100 when it shows a percent format, so "12.5 %" is stored as 0.125 with
    // "#,0.00%" and shows as 12.50%.
    if (unit == "%") value /= 100;
    // A number cell cannot hold infinity or NaN, so such a value stays text.
    if (!std::isfinite(value)) {
      WriteString(pColumn, pRow, Invisible(pText));
      return;
    }
    // A whole number without a unit, such as "1024", needs no format and uses none up. "3.5 MB"
    // gets two decimals and its unit in quotes.
    if (!unit.empty() || value != std::trunc(value)) {
      const std::string format = TQelXLSReadWrite::GetNumberFormat(TViewTypeHelper::ToMetaData(TViewType::vt_Size), 2, unit);
      if (!SetCellFormat(pColumn, pRow, format)) {
        WriteString(pColumn, pRow, Invisible(pText));
        return;
      }
    }
    WriteNumber(pColumn, pRow, value);
    return;
  }
  // Tried after the number, so text that reads as both is stored as a number. The date is stored
  // as its numeric value and becomes readable through the format.
  TDateTime date = 0;
  if (IsDateTimeString(pText, date)) {
    // A date keeps its text when no number format is left for it.
    if (SetCellFormat(pColumn, pRow, DateNumberFormat(date)))
      WriteNumber(pColumn, pRow, date);
    else
      WriteString(pColumn, pRow, Invisible(pText));
    return;
  }
  WriteTextOrLink(pText, pColumn, pRow, pHyperLinkExportType);
}

void TQelXLSWorkSheet::AddPathAsLink(std::uint16_t pColumn, std::uint32_t pRow, const std::string& pPath,
                                     THyperLinkExportType pHyperLinkExportType, const std::string& pCaption) {
  // Only the caption is cleaned of invisible characters; the link keeps pPath itself, since a
  // changed address would point elsewhere.
  const std::string caption = Invisible(pCaption.empty() ? pPath : pCaption);
  // Written before the checks below, so the cell has its text even when no link is made.
  WriteString(pColumn, pRow, caption);
  if (!TPath::IsPath(pPath) && !TURL::IsURL(pPath)) return;
  if (pHyperLinkExportType == THyperLinkExportType::hetNotClickable) return;
  if (fSheet->Hyperlinks.size() >= kMaxHyperlinks) {
    // The sheet takes no more links: a short path becomes a formula. The
    // formula is stored in the file's own syntax: "," between arguments,
    // quotes doubled inside strings.
    if (pPath.size() < 256)
      WriteFormula(pColumn, pRow, "HYPERLINK(\"" + DoubleQuotes(pPath) + "\",\"" + DoubleQuotes(caption) + "\")",
                   caption);
  } else {
    std::string address = pPath;
    if (TPath::IsPath(pPath) && !IsLocalPath(pPath)) {
      // A path that is not local is linked in its UNC form; if there is none, it is linked as
      // given.
      const std::string unc = TPath::ToUNC(pPath, true);
      if (!unc.empty()) address = unc;
    }
    // Keyed by row and column, so a second link on the same cell replaces the first.
    fSheet->Hyperlinks[{pRow, pColumn}] = TXlsxHyperlink{pRow, pColumn, address, false};
  }
  if (pHyperLinkExportType == THyperLinkExportType::hetClickableAndColorized)
    ChangeFormat(pColumn, pRow, [](TXlsxCellFormat& format) {
      format.Underline = true;
      format.HasFontColor = true;
      format.FontColor = kLinkColor;
    });
}

// Records the picture's path, place and scale. Only the extension is checked here; the file is not
// opened.
void TQelXLSWorkSheet::Image2Cell(const std::string& pImagePath, std::uint16_t pColumn, std::uint32_t pRow,
                                  double pScale) {
  const std::string extension = LowerExtension(pImagePath);
  if (extension != ".bmp" && extension != ".jpg" && extension != ".jpeg" && extension != ".png")
    throw EArgumentException(Translate("The path does not belong to an image file."));
  // Wider columns, so that the picture's neighbourhood reads well.
  const auto first = fSheet->ColumnWidths.find(0);
  // If column 0 has no width, Excel's default of 8.43 is taken: 8.43 * 80 / 64 is about 10.54.
  // Columns 0 to 40 all get this width, and widths set on them before are lost.
  const double width = (first == fSheet->ColumnWidths.end() ? 8.43 : first->second) * 80 / 64;
  for (std::uint16_t column = 0; column <= 40; ++column) fSheet->ColumnWidths[column] = width;
  fSheet->Images.push_back({pRow, pColumn, pImagePath, pScale});
}

bool TQelXLSWorkSheet::CellFormatLimitReached() const { return fWorkbook->NumberFormatCount() > kMaxNumberFormats; }

// On false the cell is untouched and the caller has to choose another form, as Text2Cell does by
// writing the text.
bool TQelXLSWorkSheet::SetCellFormat(std::uint16_t pColumn, std::uint32_t pRow, const std::string& pNumberFormat) {
  if (CellFormatLimitReached()) return false;
  ChangeFormat(pColumn, pRow, [&](TXlsxCellFormat& format) { format.NumberFormat = pNumberFormat; });
  return true;
}

// Both corners belong to the range. Bold is added to whatever format each cell has, and empty
// cells are created so that the border runs through them; only column headers get that border.
void TQelXLSWorkSheet::SetHeaderFormat(std::uint16_t pLeft, std::uint32_t pTop, std::uint16_t pRight,
                                       std::uint32_t pBottom, THeaderFormat pHeaderFormat) {
  for (std::uint32_t row = pTop; row <= pBottom; ++row)
    for (std::uint16_t column = pLeft; column <= pRight; ++column)
      ChangeFormat(column, row, [&](TXlsxCellFormat& format) {
        format.Bold = true;
        if (pHeaderFormat == THeaderFormat::hf_columnHeader) format.BottomBorder = true;
      });
}

void TQelXLSWorkSheet::SetReportHeaderFormat(std::uint32_t pNumberOfRows, std::uint32_t pStartRow) {
  SetHeaderFormat(0, pStartRow, 0, pStartRow + pNumberOfRows, THeaderFormat::hf_reportHeader);
}

void TQelXLSWorkSheet::SetColumnHeaderFormat(std::uint16_t pLeft, std::uint32_t pTop, std::uint16_t pRight,
                                             std::uint32_t pBottom) {
  SetHeaderFormat(pLeft, pTop, pRight, pBottom, THeaderFormat::hf_columnHeader);
}

void TQelXLSWorkSheet::SetAlignment(std::uint16_t pColumn, std::uint32_t pRow, TXlsxHorizontalAlignment pHorizontal,
                                    TXlsxVerticalAlignment pVertical) {
  ChangeFormat(pColumn, pRow, [&](TXlsxCellFormat& format) {
    format.Horizontal = pHorizontal;
    format.Vertical = pVertical;
  });
}

// Adds a column's style to the cell and takes nothing away: a cell that is already bold stays bold
// when the style is not.
void TQelXLSWorkSheet::Format2Cell(const TCustomStyleSettings& pStyleSettings, std::uint16_t pColumn,
                                   std::uint32_t pRow) {
  const TColor color = pStyleSettings.FontColor;
  const bool bold = pStyleSettings.FontStyle.Contains(TFontStyle::fsBold);
  const bool italic = pStyleSettings.FontStyle.Contains(TFontStyle::fsItalic);
  // System colours (the window text's among them) and black are the default.
  const bool colored = color != 0 && color != clWindowText && (static_cast<std::uint32_t>(color) & 0xFF000000U) == 0;
  // Leaving here keeps a default style from creating a cell or a format.
  if (!bold && !italic && !colored) return;
  ChangeFormat(pColumn, pRow, [&](TXlsxCellFormat& format) {
    format.Bold = format.Bold || bold;
    format.Italic = format.Italic || italic;
    if (colored) {
      const auto bgr = static_cast<std::uint32_t>(color);
      format.HasFontColor = true;
      // TColor holds blue in the high byte and red in the low one, while the format wants red
      // first: 0x112233 becomes 0x332211, and pure red 0x0000FF becomes 0xFF0000.
      format.FontColor = ((bgr & 0xFFU) << 16) | (bgr & 0xFF00U) | ((bgr >> 16) & 0xFFU);
    }
  });
}

// Returns -1 for a sheet without content, hence the signed type. Rows that exist only for a format
// or an outline level do not count, but a picture counts with the row it is anchored to.
std::int64_t TQelXLSWorkSheet::GetLastUsedRow() const {
  std::int64_t last = -1;
  // Walks from the highest row down, so the first row with content is the answer.
  for (auto row = fSheet->Rows.rbegin(); row != fSheet->Rows.rend(); ++row) {
    const auto& cells = row->second.Cells;
    if (std::any_of(cells.begin(), cells.end(), [](const TXlsxCell& cell) { return cell.Kind != TXlsxCellKind::Empty; })) {
      last = row->first;
      break;
    }
  }
  for (const auto& image : fSheet->Images) last = std::max<std::int64_t>(last, image.Row);
  return last;
}

std::string TQelXLSWorkSheet::GetRowAsDelimitedText(std::uint32_t pRow, const std::string& pTextDelimiter) const {
  if (static_cast<std::int64_t>(pRow) > GetLastUsedRow()) return {};
  std::string text;
  for (std::uint16_t column = 0; column < kXlsxMaxColumns; ++column) {
    const TXlsxCell* cell = Cell(column, pRow);
    // The first empty cell ends the row; values to the right of a gap are not returned.
    if (cell == nullptr || cell->Kind == TXlsxCellKind::Empty) break;
    if (column > 0) text += pTextDelimiter;
    if (cell->Kind == TXlsxCellKind::Number) {
      // std::to_string writes six decimals, and the zeros are cut off again: 0.125000 becomes
      // "0.125", and 3.000000 becomes first "3." and then "3".
      std::string number = std::to_string(cell->Number);
      if (number.find('.') != std::string::npos) {
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
      }
      text += number;
    } else {
      text += cell->Kind == TXlsxCellKind::Formula ? cell->FormulaText : cell->Text;
    }
  }
  return text;
}

// Puts the rows one level deeper, both ends included, so nested groups come from nested calls.
// GroupRows(5, 9, true) raises and hides rows 5 to 9 and marks row 4, the row above, as the
// collapsed parent. A group that starts at row 0 has no row to mark.
void TQelXLSWorkSheet::GroupRows(std::uint32_t pFirst, std::uint32_t pLast, bool pCollapsed) {
  for (std::uint32_t index = pFirst; index <= pLast && index < kXlsxMaxRows; ++index) {
    TXlsxRow& row = fSheet->Rows[index];
    // Excel knows seven outline levels; deeper rows stay at 7.
    row.OutlineLevel = static_cast<std::uint8_t>(std::min(7, row.OutlineLevel + 1));
    if (pCollapsed) row.Hidden = true;
  }
  if (pCollapsed && pFirst > 0) fSheet->Rows[pFirst - 1].Collapsed = true;
}

// Works the marks out again from the rows themselves: a row is collapsed when the next one lies
// deeper and is hidden. The flag is also cleared where that no longer holds. SetRowHidden leaves
// the marks alone, so this belongs after a series of such calls.
void TQelXLSWorkSheet::MarkCollapsedGroups(std::uint32_t pFirst, std::uint32_t pLast) {
  for (auto row = fSheet->Rows.lower_bound(pFirst); row != fSheet->Rows.end() && row->first <= pLast; ++row) {
    const auto next = fSheet->Rows.find(row->first + 1);
    row->second.Collapsed = next != fSheet->Rows.end() && next->second.OutlineLevel > row->second.OutlineLevel &&
                            next->second.Hidden;
  }
}

std::uint8_t TQelXLSWorkSheet::GetOutlineLevel(std::uint32_t pRow) const {
  const auto row = fSheet->Rows.find(pRow);
  return row == fSheet->Rows.end() ? 0 : row->second.OutlineLevel;
}

bool TQelXLSWorkSheet::IsRowHidden(std::uint32_t pRow) const {
  const auto row = fSheet->Rows.find(pRow);
  return row != fSheet->Rows.end() && row->second.Hidden;
}

void TQelXLSWorkSheet::SetRowHidden(std::uint32_t pRow, bool pHidden) {
  const auto row = fSheet->Rows.find(pRow);
  // A row that is not stored is left out rather than created.
  if (row != fSheet->Rows.end()) row->second.Hidden = pHidden;
}

// Sets widths from the longest text in each column, between pMinimum and pMaximum, where pMinimum
// must not be the larger. A column without content gets the minimum.
void TQelXLSWorkSheet::AutoWidthCols(std::uint16_t pFirst, std::uint16_t pLast, double pMinimum, double pMaximum) {
  std::map<std::uint16_t, std::size_t> longest;
  for (const auto& [index, row] : fSheet->Rows) {
    const std::size_t end = std::min<std::size_t>(row.Cells.size(), static_cast<std::size_t>(pLast) + 1);
    for (std::size_t column = pFirst; column < end; ++column) {
      const TXlsxCell& cell = row.Cells[column];
      std::size_t length = 0;
      switch (cell.Kind) {
        case TXlsxCellKind::String: length = CharacterCount(cell.Text); break;
        case TXlsxCellKind::Formula: length = CharacterCount(cell.FormulaText); break;
        // Digits, grouping and a unit of a number format.
        case TXlsxCellKind::Number:
          // An estimate, since the shown text is not known here. 1234567 with "#,0.00" counts 7 *
          // 4 / 3 = 9, plus 4, plus 6 / 3 = 2, together 15 characters; the width is then 15 * 1.1
          // + 1 = 17.5.
          length = std::to_string(static_cast<std::int64_t>(std::fabs(cell.Number))).size() * 4 / 3 + 4 +
                   fWorkbook->Format(cell.Format).NumberFormat.size() / 3;
          break;
        case TXlsxCellKind::Empty: break;
      }
      auto& value = longest[static_cast<std::uint16_t>(column)];
      value = std::max(value, length);
    }
  }
  // The counter is wider than the column type, so the loop also ends when pLast is the largest
  // 16-bit value.
  for (std::uint32_t column = pFirst; column <= pLast; ++column) {
    const auto found = longest.find(static_cast<std::uint16_t>(column));
    const double characters = found == longest.end() ? 0 : static_cast<double>(found->second) * 1.1 + 1;
    fSheet->ColumnWidths[static_cast<std::uint16_t>(column)] = std::clamp(characters, pMinimum, pMaximum);
  }
}

// --- workbook ---------------------------------------------------------------

TQelXLSReadWrite::TQelXLSReadWrite() {
  fCancellation = TCustomCancellationToken::Construct<TCancellationToken>();
  // Started early because finding the full name can take time; Write collects the result. The task
  // captures nothing of the workbook, so it does not depend on the workbook's lifetime.
  fUser = TFuture<std::string>::CreateAndQueue(
      [] { return TUser::GetUserFullName(TUser::GetLoggedOnUser()); }, fCancellation);
  IndexFormats();
}

TQelXLSReadWrite::~TQelXLSReadWrite() { fCancellation->Cancel(); }

// Prepares a workbook for the path: an existing file is read so that it can be extended, unless it
// is to be overwritten; otherwise the workbook starts fresh and only the folder is created.
std::unique_ptr<TQelXLSReadWrite> TQelXLSReadWrite::CreateForFile(const std::string& pFilePath,
                                                                  const std::string& pAuthor, bool pOverwriteExisting) {
  auto workbook = std::make_unique<TQelXLSReadWrite>();
  // Has to come before Read, which takes its path from fFileName.
  workbook->SetFileName(pFilePath);
  std::error_code error;
  if (std::filesystem::exists(pFilePath, error) && !pOverwriteExisting) {
    // A workbook we cannot read is the user's: it is not replaced.
    workbook->Read();
  } else {
    const auto folder = std::filesystem::path(pFilePath).parent_path();
    if (!folder.empty()) {
      std::filesystem::create_directories(folder, error);
      if (error) throw EInOutError("Cannot create the folder \"" + folder.string() + "\": " + error.message() + ".");
    }
  }
  if (!pAuthor.empty()) workbook->SetAuthor(pAuthor);
  return workbook;
}

// Also decides what Write will accept, regardless of case. Every extension except .xls counts as
// the newer format.
void TQelXLSReadWrite::SetFileName(const std::string& pFileName) {
  fFileName = pFileName;
  const std::string extension = LowerExtension(pFileName);
  fUseExcel2007 = extension != ".xls";
  fMacroEnabled = extension == ".xlsm";
}

// Replaces all sheets and formats, so sheet handles taken earlier must not be used afterwards.
void TQelXLSReadWrite::Clear() {
  fData = TXlsxWorkbookData();
  fSheetCount = 0;
  IndexFormats();
}


// Rebuilds both lookups from the format table. It has to run whenever fData is replaced as a
// whole, or InternFormat would hand out indexes into the old table. If a file lists the same
// format twice, the first index is the one reused, while cells that hold the second remain valid.
void TQelXLSReadWrite::IndexFormats() {
  fFormatIndex.clear();
  fNumberFormats.clear();
  for (std::uint32_t index = 0; index < fData.Formats.size(); ++index) {
    fFormatIndex.emplace(fData.Formats[index], index);
    if (!fData.Formats[index].NumberFormat.empty()) ++fNumberFormats[fData.Formats[index].NumberFormat];
  }
}

void TQelXLSReadWrite::Read() {
  // Emptied first, so a failed read leaves an empty workbook and not the previous one under the
  // new name.
  Clear();
  fData = ReadXlsxFile(fFileName);
  IndexFormats();
}

// Returns the index of an equal format or appends a new one. Entries are never changed or removed
// here, so indexes already stored in cells keep their meaning.
std::uint32_t TQelXLSReadWrite::InternFormat(const TXlsxCellFormat& pFormat) {
  const auto [place, added] = fFormatIndex.emplace(pFormat, static_cast<std::uint32_t>(fData.Formats.size()));
  if (added) {
    fData.Formats.push_back(pFormat);
    if (!pFormat.NumberFormat.empty()) ++fNumberFormats[pFormat.NumberFormat];
  }
  return place->second;
}

void TQelXLSReadWrite::Write() {
  if (!fUseExcel2007)
    throw EInOutError(qel::Format(Translate("The file \"%s\" cannot be written: workbooks in the Excel 97 format (.xls) "
                                       "are not supported. Choose the .xlsx format."),
                             {fFileName}));
  if (fMacroEnabled && fData.VbaProject.empty())
    throw EInOutError(qel::Format(Translate("The file \"%s\" cannot be written: a macro-enabled workbook (.xlsm) can only "
                                       "be extended when it holds its macros. Choose the .xlsx format."),
                             {fFileName}));
  std::string user;
  // The wait is limited, so a slow lookup cannot hold up the export. If it does not finish in
  // time, fails or gives a blank name, the author set before is used.
  if (fUser && fUser->TryGetValue(1000, user) == TTaskStatus::Completed && !Trim(user).empty()) fAuthor = user;
  fWrittenAuthor = fAuthor;
  WriteXlsxFile(fData, fFileName, {fTitle, fAuthor});
}

// For callers that want a result instead of an exception. Only EOSError and EInOutError are turned
// into false, with or without a message; other exceptions still pass through.
bool TQelXLSReadWrite::WriteSecure(bool pDisplayErrors) {
  try {
    Write();
    return true;
  } catch (const EOSError& error) {
    if (pDisplayErrors) {
      TTaskDialogProperties properties = TTaskDialogProperties::Error(Translate("Export"), std::string(error.what()) + ".");
      (void)ShowTaskDialog(properties);
    }
  } catch (const EInOutError& error) {
    if (pDisplayErrors) {
      TTaskDialogProperties properties = TTaskDialogProperties::Error(Translate("Export"), std::string(error.what()));
      (void)ShowTaskDialog(properties);
    }
  }
  return false;
}

TQelXLSWorkSheet TQelXLSReadWrite::GetSheet(std::size_t pIndex) {
  if (pIndex >= fData.Sheets.size()) throw EArgumentOutOfRangeException("No sheet at this index.");
  return TQelXLSWorkSheet(*this, *std::next(fData.Sheets.begin(), static_cast<std::ptrdiff_t>(pIndex)));
}

std::optional<TQelXLSWorkSheet> TQelXLSReadWrite::GetSheetByName(const std::string& pName) {
  const std::string name = CharacterSlice(pName, 0, kMaxSheetName);
  // Sheet names compare without regard to case, as the file format wants.
  for (auto& sheet : fData.Sheets)
    if (SameTextFolded(sheet.Name, name)) return TQelXLSWorkSheet(*this, sheet);
  return std::nullopt;
}

bool TQelXLSReadWrite::IsEmpty(std::size_t pIndex) { return GetSheet(pIndex).IsEmpty(); }

std::string TQelXLSReadWrite::CleanSheetName(const std::string& pName) {
  std::string name;
  for (const char c : pName) {
    // Control characters (a title's line breaks) cannot stand in a sheet name.
    if (static_cast<unsigned char>(c) < 0x20)
      name += ' ';
    else
      name += std::string_view("[]/\\*?:").find(c) == std::string_view::npos ? c : '_';
  }
  // Cut before the ends are checked, because the cut itself can leave an apostrophe as the last
  // character.
  name = CharacterSlice(name, 0, kMaxSheetName);
  // The format takes no apostrophe at either end.
  if (!name.empty() && name.front() == '\'') name.front() = '_';
  if (!name.empty() && name.back() == '\'') name.back() = '_';
  return name;
}

// Returns the cleaned prefix if it is free, then the prefix with the current date, and if that is
// taken too, a numbered form. An empty prefix gives the date alone.
std::string TQelXLSReadWrite::GetUniqueSheetName(const std::string& pSheetNamePrefix, bool pAlwaysAddDate) {
  std::string name = pSheetNamePrefix;
  if (!name.empty()) {
    name = CleanSheetName(name);
    if (!pAlwaysAddDate && !GetSheetByName(name)) return name;
    name += " ";
  }
  name = CharacterSlice(name + TDateUtils::GetPrefixByDateTime(TUTCDateTime::Now().ToLocal()), 0, kMaxSheetName);
  return GetSheetByName(name) ? GetAlternativeSheetName(name, 2) : name;
}

// Shortens the name so that the suffix still fits: with " (2)" at most 27 characters remain. The
// next try gets the name without the suffix, so a taken "Data (2)" leads to "Data (3)" and not to
// "Data (2) (3)".
std::string TQelXLSReadWrite::GetAlternativeSheetName(const std::string& pNewSheetName, int pRecursionLevel) {
  const std::string suffix = " (" + std::to_string(pRecursionLevel) + ")";
  const std::string name = CharacterSlice(pNewSheetName, 0, kMaxSheetName - suffix.size());
  if (GetSheetByName(name + suffix)) return GetAlternativeSheetName(name, pRecursionLevel + 1);
  return name + suffix;
}

TQelXLSWorkSheet TQelXLSReadWrite::AddSheetWithUniqueName(const std::string& pSheetPrefix) {
  // Index 0 puts the sheet in front, or takes over the first sheet if that one is empty.
  return AddSheetWithName(GetUniqueSheetName(pSheetPrefix, pSheetPrefix.empty()), 0, true);
}

TQelXLSWorkSheet TQelXLSReadWrite::AddSheetWithName(const std::string& pSheetName, std::int64_t pIndex,
                                                    bool pUseExistingEmptySheets) {
  // Variables are expanded first, since their values may contain characters that a sheet name
  // cannot hold.
  std::string name = CleanSheetName(ExpandPathVariables(pSheetName));
  if (name.empty()) name = GetUniqueSheetName("", true);
  std::string candidate = name;
  for (int number = 1; GetSheetByName(candidate); ++number) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    // Built from name each time, so the numbers replace each other instead of piling up.
    candidate = CharacterSlice(name, 0, kMaxSheetName - suffix.size()) + suffix;
  }
  const auto count = static_cast<std::int64_t>(fData.Sheets.size());
  std::int64_t index = pIndex;
  // With three sheets, index 3 appends, 7 is brought back to 2, the last sheet's place, and a
  // negative index becomes 0. In a workbook without sheets every index ends at 0.
  if (index > count) index = count - 1;
  if (index < 0) index = 0;
  auto place = std::next(fData.Sheets.begin(), static_cast<std::ptrdiff_t>(index));
  // The test for the end comes first: no sheet exists there, and IsEmpty would raise.
  if (index == count || !pUseExistingEmptySheets || !IsEmpty(static_cast<std::size_t>(index)))
    place = fData.Sheets.insert(place, TXlsxSheet{});
  place->Name = candidate;
  return TQelXLSWorkSheet(*this, *place);
}

// Call before writing a row. With fMaxRowCount at 100, row 98 changes nothing, while row 99 opens
// a new sheet; pSheet and pRowNo are then replaced, and the caller goes on with these.
bool TQelXLSReadWrite::CheckForNewSheet(std::optional<TQelXLSWorkSheet>& pSheet, std::uint32_t& pRowNo,
                                        bool pAppendToRight) {
  if (pRowNo < fMaxRowCount - 1) return false;
  const std::int64_t index = pAppendToRight ? ++fSheetCount : 0;
  const std::string first = fData.Sheets.empty() ? std::string() : fData.Sheets.front().Name;
  pSheet = AddSheetWithName(GetAlternativeSheetName(first, 2), index, true);
  pRowNo = 0;
  return true;
}

// Builds an Excel number format with grouping. Two decimals and "MB" give #,0.00 "MB", while bytes
// and the counted columns below drop the decimals, as in #,0 "Bytes".
std::string TQelXLSReadWrite::GetNumberFormat(const TShellColumnId& pMetaData, std::int32_t pDecimals,
                                              const std::string& pUnit) {
  static const TViewTypes counts{TViewType::vt_Files,     TViewType::vt_Folders,     TViewType::vt_DirLevel,
                                 TViewType::vt_Hardlinks, TViewType::vt_PathLength,  TViewType::vt_FilesChange,
                                 TViewType::vt_VersionCount};
  std::string format = "0";
  const std::string unit = Trim(pUnit);
  if (pDecimals >= 1 && !TMetaDataHelper::IsViewTypeIn(pMetaData, counts) &&
      !SameTextFolded(unit, Trim(Translate(" Bytes"))))
    format += "." + std::string(static_cast<std::size_t>(pDecimals), '0');
  format = "#," + format;
  // The percent sign stays outside quotes because Excel scales the value only then; other units
  // are quoted so that their letters are not read as format codes.
  if (unit == "%")
    format += "%";
  else if (!unit.empty())
    format += " \"" + unit + "\"";
  return format;
}

}  // namespace qel
