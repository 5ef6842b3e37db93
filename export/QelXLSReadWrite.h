#pragma once
// The workbook an Excel export writes: our rules for opening or creating the
// file, naming sheets, spreading long lists over several sheets and writing
// texts into cells as numbers with number formats, dates, links or strings.
// The workbook lives in memory (XlsxWorkbookData.h); an existing file is read
// by our reader and the whole workbook is written at the end by
// libxlsxwriter, beside the target and renamed over it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/paths/Path.h"
#include "core/threading/Future.h"
#include "core/threading/ThreadingTypes.h"
#include "export/XlsxWorkbookData.h"
#include "model/CustomStyleSettings.h"

namespace qel {

QEL_ENUM(THeaderFormat, hf_reportHeader, hf_columnHeader);

class TQelXLSReadWrite;

// A sheet of the workbook; a handle that stays valid while the workbook lives.
class TQelXLSWorkSheet {
 public:
  TQelXLSWorkSheet(TQelXLSReadWrite& pWorkbook, TXlsxSheet& pSheet) : fWorkbook(&pWorkbook), fSheet(&pSheet) {}

  [[nodiscard]] TQelXLSReadWrite& GetExcelFile() const noexcept { return *fWorkbook; }
  [[nodiscard]] const std::string& GetName() const noexcept { return fSheet->Name; }
  void SetName(std::string pName) { fSheet->Name = std::move(pName); }
  [[nodiscard]] const TXlsxSheet& Data() const noexcept { return *fSheet; }

  // The plain cell writers; a string is never taken as a formula.
  void WriteString(std::uint16_t pColumn, std::uint32_t pRow, const std::string& pText);
  void WriteNumber(std::uint16_t pColumn, std::uint32_t pRow, double pValue);
  void WriteFormula(std::uint16_t pColumn, std::uint32_t pRow, const std::string& pFormula, const std::string& pResult);
  [[nodiscard]] const TXlsxCell* Cell(std::uint16_t pColumn, std::uint32_t pRow) const;
  [[nodiscard]] const TXlsxCellFormat& FormatOf(std::uint16_t pColumn, std::uint32_t pRow) const;

  // Column 0 as plain text, the others typed; links clickable and coloured.
  void Text2Cell(const std::string& pText, std::uint16_t pColumn, std::uint32_t pRow);
  // Plain text: a path becomes a link, anything else a string. Otherwise a
  // number (with its unit in the number format), a date, a link or a string.
  void Text2Cell(const std::string& pText, std::uint16_t pColumn, std::uint32_t pRow, bool pWriteAsPlainText,
                 THyperLinkExportType pHyperLinkExportType);
  // The caption (or the path) as text, linked to the path or URL. Past
  // kMaxHyperlinks links a short path becomes a HYPERLINK formula.
  void AddPathAsLink(std::uint16_t pColumn, std::uint32_t pRow, const std::string& pPath,
                     THyperLinkExportType pHyperLinkExportType, const std::string& pCaption);
  // A .bmp, .jpg, .jpeg or .png picture with its top left at the cell;
  // EArgumentException for any other file.
  void Image2Cell(const std::string& pImagePath, std::uint16_t pColumn, std::uint32_t pRow, double pScale);
  // False, and nothing changed, once the workbook holds too many number formats.
  bool SetCellFormat(std::uint16_t pColumn, std::uint32_t pRow, const std::string& pNumberFormat);
  [[nodiscard]] bool CellFormatLimitReached() const;
  // Bold; a column header also gets a thin bottom border. The area's corners are inclusive.
  void SetHeaderFormat(std::uint16_t pLeft, std::uint32_t pTop, std::uint16_t pRight, std::uint32_t pBottom,
                       THeaderFormat pHeaderFormat);
  void SetReportHeaderFormat(std::uint32_t pNumberOfRows, std::uint32_t pStartRow);
  void SetColumnHeaderFormat(std::uint16_t pLeft, std::uint32_t pTop, std::uint16_t pRight, std::uint32_t pBottom);
  void SetAlignment(std::uint16_t pColumn, std::uint32_t pRow, TXlsxHorizontalAlignment pHorizontal,
                    TXlsxVerticalAlignment pVertical);
  // Bold, italic and the font colour (unless black or the window text colour).
  void Format2Cell(const TCustomStyleSettings& pStyleSettings, std::uint16_t pColumn, std::uint32_t pRow);
  // The last row holding a cell or a picture; -1 for an empty sheet.
  [[nodiscard]] std::int64_t GetLastUsedRow() const;
  [[nodiscard]] std::string GetRowAsDelimitedText(std::uint32_t pRow, const std::string& pTextDelimiter) const;
  [[nodiscard]] bool IsEmpty() const { return fSheet->Rows.empty() && fSheet->Images.empty(); }
  [[nodiscard]] std::size_t HyperlinkCount() const noexcept { return fSheet->Hyperlinks.size(); }

  // Row outline: one level more for the rows, hidden when collapsed. The
  // group's button sits on the row above it, its parent.
  void GroupRows(std::uint32_t pFirst, std::uint32_t pLast, bool pCollapsed);
  [[nodiscard]] std::uint8_t GetOutlineLevel(std::uint32_t pRow) const;
  [[nodiscard]] bool IsRowHidden(std::uint32_t pRow) const;
  void SetRowHidden(std::uint32_t pRow, bool pHidden);
  // A row above a group of hidden rows is marked collapsed, any other not.
  void MarkCollapsedGroups(std::uint32_t pFirst, std::uint32_t pLast);
  // Widths from the longest text of each column, within pMinimum and
  // pMaximum characters.
  void AutoWidthCols(std::uint16_t pFirst, std::uint16_t pLast, double pMinimum = 5, double pMaximum = 100);

  // Links a sheet takes before short paths become HYPERLINK formulas.
  static constexpr std::size_t kMaxHyperlinks = 65530;
  // The link colour (RGB).
  static constexpr std::uint32_t kLinkColor = 0x4D83B8;

 private:
  TXlsxCell& CellAt(std::uint16_t pColumn, std::uint32_t pRow);
  template <class F>
  void ChangeFormat(std::uint16_t pColumn, std::uint32_t pRow, F&& pChange);
  void WriteTextOrLink(const std::string& pText, std::uint16_t pColumn, std::uint32_t pRow,
                       THyperLinkExportType pHyperLinkExportType);

  TQelXLSReadWrite* fWorkbook;
  TXlsxSheet* fSheet;
};

class TQelXLSReadWrite {
 public:
  // Starts looking up the user's full name in the background.
  TQelXLSReadWrite();
  ~TQelXLSReadWrite();
  TQelXLSReadWrite(const TQelXLSReadWrite&) = delete;
  TQelXLSReadWrite& operator=(const TQelXLSReadWrite&) = delete;

  // A workbook for the file: the existing one read when it exists and
  // pOverwriteExisting is false (a file that cannot be read raises
  // EStreamError naming it and stays as it is), else a new one, whose folder
  // is created. pAuthor is the name written when the user's is not known.
  [[nodiscard]] static std::unique_ptr<TQelXLSReadWrite> CreateForFile(const std::string& pFilePath,
                                                                       const std::string& pAuthor,
                                                                       bool pOverwriteExisting);

  [[nodiscard]] const std::string& GetFileName() const noexcept { return fFileName; }
  // ".xls" names the Excel 97 format, which this program does not write.
  void SetFileName(const std::string& pFileName);
  [[nodiscard]] bool UseExcel2007() const noexcept { return fUseExcel2007; }
  [[nodiscard]] bool IsMacroEnabled() const noexcept { return fMacroEnabled; }
  void SetTitle(std::string pTitle) { fTitle = std::move(pTitle); }
  [[nodiscard]] const std::string& GetTitle() const noexcept { return fTitle; }
  void SetAuthor(std::string pAuthor) { fAuthor = std::move(pAuthor); }

  void Read();
  // Waits at most 1000 ms for the user's name, then writes the file.
  void Write();
  // Write; an operating-system or file error gives false (shown with pDisplayErrors).
  bool WriteSecure(bool pDisplayErrors);
  // The author the last Write used.
  [[nodiscard]] const std::string& GetWrittenAuthor() const noexcept { return fWrittenAuthor; }

  [[nodiscard]] std::size_t GetSheetCount() const noexcept { return fData.Sheets.size(); }
  [[nodiscard]] TQelXLSWorkSheet GetSheet(std::size_t pIndex);
  [[nodiscard]] std::optional<TQelXLSWorkSheet> GetSheetByName(const std::string& pName);
  [[nodiscard]] bool IsEmpty(std::size_t pIndex);
  [[nodiscard]] std::string GetUniqueSheetName(const std::string& pSheetNamePrefix, bool pAlwaysAddDate);
  [[nodiscard]] std::string GetAlternativeSheetName(const std::string& pNewSheetName, int pRecursionLevel);
  TQelXLSWorkSheet AddSheetWithUniqueName(const std::string& pSheetPrefix);
  TQelXLSWorkSheet AddSheetWithName(const std::string& pSheetName, std::int64_t pIndex, bool pUseExistingEmptySheets);
  // At the last row a sheet takes: a new sheet named after the first one
  // with " (2)", " (3)", ..., the row back to 0, and true.
  bool CheckForNewSheet(std::optional<TQelXLSWorkSheet>& pSheet, std::uint32_t& pRowNo, bool pAppendToRight);

  // "#,0", with decimals unless a count or bytes, and the unit: "%" as is, any other quoted.
  [[nodiscard]] static std::string GetNumberFormat(const TShellColumnId& pMetaData, std::int32_t pDecimals,
                                                   const std::string& pUnit);
  // The characters a sheet name may not hold become "_"; at most 31 characters.
  [[nodiscard]] static std::string CleanSheetName(const std::string& pName);

  [[nodiscard]] std::uint32_t MaxRowCount() const noexcept { return fMaxRowCount; }
  // Tests lower the row limit to see lists overflow.
  void SetMaxRowCount(std::uint32_t pValue) noexcept { fMaxRowCount = pValue; }

  // The format table: a changed format is added once and shared.
  [[nodiscard]] std::uint32_t InternFormat(const TXlsxCellFormat& pFormat);
  [[nodiscard]] const TXlsxCellFormat& Format(std::uint32_t pIndex) const { return fData.Formats.at(pIndex); }
  [[nodiscard]] std::size_t NumberFormatCount() const noexcept { return fNumberFormats.size(); }
  [[nodiscard]] const TXlsxWorkbookData& Data() const noexcept { return fData; }

 private:
  void Clear();
  void IndexFormats();

  TXlsxWorkbookData fData;
  std::map<TXlsxCellFormat, std::uint32_t> fFormatIndex;
  std::map<std::string, int> fNumberFormats;
  std::string fFileName;
  bool fUseExcel2007 = true;
  bool fMacroEnabled = false;
  std::string fTitle;
  std::string fAuthor;
  std::string fWrittenAuthor;
  std::uint32_t fMaxRowCount = kXlsxMaxRows;
  std::int32_t fSheetCount = 0;
  std::shared_ptr<ICancellationToken> fCancellation;
  std::shared_ptr<IFuture<std::string>> fUser;
};

}  // namespace qel
