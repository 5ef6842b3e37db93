#pragma once
// Reads an existing .xlsx (or .xlsm) file into the workbook we keep in
// memory, so that an export can add sheets to it. The file is outside input:
// part sizes and counts are bounded, DTDs refused, and a workbook holding
// parts we do not keep (charts, drawings, pivot tables, comments, tables,
// external links, merged or conditional cells, defined names) is refused
// instead of being rewritten without them. Every failure raises EStreamError
// naming the file or part.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/XlsxWorkbookData.h"

namespace qel {

// The parts of a package: their names and a reader that raises for a name it does not hold.
struct TXlsxPackage {
  std::vector<std::string> PartNames;
  std::function<std::string(const std::string&)> ReadPart;
};

// Bounds on what one file may hold.
inline constexpr std::uint64_t kXlsxMaxPartSize = 256ULL * 1024 * 1024;
inline constexpr std::size_t kXlsxMaxParts = 10000;
inline constexpr std::size_t kXlsxMaxSheets = 1000;
inline constexpr std::uint64_t kXlsxMaxCells = 30000000;
inline constexpr std::size_t kXlsxMaxFormats = 65000;

[[nodiscard]] TXlsxWorkbookData ReadXlsxPackage(const TXlsxPackage& pPackage);
// Through our ZIP reader (XlsxZipReader.cpp).
[[nodiscard]] TXlsxWorkbookData ReadXlsxFile(const std::string& pPath);

// "B12" as column 1, row 11; false for anything else.
// Raises EStreamError with the text.
[[noreturn]] void FailXlsxRead(const std::string& pWhat);

[[nodiscard]] bool ParseCellReference(std::string_view pReference, std::uint32_t& pRow, std::uint16_t& pColumn);

}  // namespace qel
