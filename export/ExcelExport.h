#pragma once
// The Excel exporter: one worksheet per list, with typed cells (numbers with
// number formats, dates, links), an optional report header, the column
// captions, collapsed row groups for folder trees, fitted column widths and
// the workbook's title. Lists longer than a sheet continue on new sheets.
// Charts go in as pictures.

#include <memory>
#include <optional>
#include <stack>
#include <string>
#include <vector>

#include "core/dates/DateTypes.h"
#include "export/FileExport.h"
#include "export/QelXLSReadWrite.h"

namespace qel {

class TExcelExport : public TFileExport {
 public:
  explicit TExcelExport(std::string pFileName, std::string pSheetName = {})
      : TFileExport(std::move(pFileName)), fSheetName(std::move(pSheetName)) {}

  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmExcel; }
  // Writes the workbook; a file that cannot be written raises EInOutError.
  void Dispose() override;

  // The workbook while the export runs, for tests.
  [[nodiscard]] TQelXLSReadWrite* Workbook() const noexcept { return fExcelFile.get(); }
  // Tests lower the row limit to see lists overflow.
  void SetMaxRowCount(std::uint32_t pValue) noexcept { fMaxRowCount = pValue; }

 protected:
  void Initialize() override;
  void BeginChildren(const TExportItem& pItem, const TExportItemFlags& pFlags) override;
  void EndChildren(const TExportItem& pItem, const TExportItemFlags& pFlags) override;
  void BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) override;
  void EndList(const IViewTypeColumnsPtr& pColumns) override;
  void ExportItem(const TExportItem& pItem, const TExportItemFlags& pFlags, const IViewTypeColumnsPtr& pColumns,
                  const TExportViewModel& pViewModelProvider) override;
  void ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) override;

 private:
  void WriteReportHeader(const TExportViewModel& pViewModelProvider);
  void WriteColumnHeaders(const IViewTypeColumnsPtr& pColumns);
  // Moves to the named sheet when appending to it, else to a new sheet named
  // after pFallbackName; true when an existing sheet continues.
  bool ChooseSheet(const std::string& pFallbackName);
  void WriteCell(const TExportItem& pItem, const IColumnPtr& pColumn, std::uint16_t pColumnIndex,
                 const TExportViewModel& pViewModelProvider);
  [[nodiscard]] std::string NumberFormat(const TShellColumnId& pColumn, const std::string& pUnit) const;
  [[nodiscard]] std::uint16_t VisibleColumnCount(const IViewTypeColumnsPtr& pColumns) const;

  std::string fSheetName;
  std::unique_ptr<TQelXLSReadWrite> fExcelFile;
  std::optional<TQelXLSWorkSheet> fCurrentSheet;
  std::uint32_t fCurrentRow = 0;
  TSizeFormat fSizeFormat;
  TDateFormat fDateFormat = TDateFormat::dfDate;
  std::int64_t fStartFolderLevel = 0;
  int fMaxGroupLevel = 6;
  std::stack<std::uint32_t> fRowGroupsStartRows;
  bool fMaxRowCountExceeded = false;
  bool fVirtualRoot = false;
  std::uint32_t fMaxRowCount = 0;
  std::size_t fPresenterCount = 0;
  // Of the list being written, taken once at its start.
  std::shared_ptr<IHierarchicalObject> fRoot;
  std::vector<IColumnPtr> fColumns;
  bool fUseBoldTextAndColors = false;
  bool fExpandableReport = false;
  THyperLinkExportType fUseHyperLinks = THyperLinkExportType::hetClickableAndColorized;
};

// "IExportMaster" + "xlsx", "xls" and "xlsm" in the service container.
void RegisterExcelExporter();

}  // namespace qel
