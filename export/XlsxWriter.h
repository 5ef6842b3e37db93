#pragma once
// Writes the workbook we keep in memory as an .xlsx (or, with a macro part,
// .xlsm) file through libxlsxwriter. The file is written beside the target
// and renamed over it, so that a failed write leaves the old file whole.

#include <string>

#include "export/XlsxWorkbookData.h"

namespace qel {

struct TXlsxDocumentProperties {
  std::string Title;
  // Written as creator and as last modifier.
  std::string Author;
};

// EInOutError naming the file when it cannot be written.
void WriteXlsxFile(const TXlsxWorkbookData& pData, const std::string& pPath, const TXlsxDocumentProperties& pProperties);

// The longest text a cell holds; longer ones are cut at a character boundary.
inline constexpr std::size_t kXlsxMaxCellText = 32767;

}  // namespace qel
