#pragma once
// The workbook as this program keeps it in memory: sheets of typed cells with
// their formats, hyperlinks, pictures, row outline and column widths. The
// Excel export fills it, our reader fills it from an existing file, and the
// writer turns it into an .xlsx file (XlsxReader.h, XlsxWriter.h).

#include <compare>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qel {

enum class TXlsxHorizontalAlignment : std::uint8_t { General, Left, Center, Right };
enum class TXlsxVerticalAlignment : std::uint8_t { Bottom, Top, Center };

struct TXlsxCellFormat {
  // Empty: "General".
  std::string NumberFormat;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool HasFontColor = false;
  // 0xRRGGBB.
  std::uint32_t FontColor = 0;
  bool BottomBorder = false;
  TXlsxHorizontalAlignment Horizontal = TXlsxHorizontalAlignment::General;
  TXlsxVerticalAlignment Vertical = TXlsxVerticalAlignment::Bottom;

  auto operator<=>(const TXlsxCellFormat&) const = default;
};

enum class TXlsxCellKind : std::uint8_t { Empty, String, Number, Formula };

struct TXlsxCell {
  TXlsxCellKind Kind = TXlsxCellKind::Empty;
  // The string, or the formula without "=".
  std::string Text;
  // The number, or a formula's cached number.
  double Number = 0;
  // A formula's cached text when it yields one.
  std::string FormulaText;
  // Index into the workbook's formats; 0 is the default format.
  std::uint32_t Format = 0;
};

struct TXlsxRow {
  std::uint8_t OutlineLevel = 0;
  bool Hidden = false;
  bool Collapsed = false;
  // In points; 0: the default height.
  double Height = 0;
  // Cells by column; a shorter vector means empty cells to the right.
  std::vector<TXlsxCell> Cells;
};

struct TXlsxHyperlink {
  std::uint32_t Row = 0;
  std::uint16_t Column = 0;
  // An address (http:, file:, mailto:, ...) or, with Internal, a place in the workbook.
  std::string Target;
  bool Internal = false;
};

struct TXlsxImage {
  std::uint32_t Row = 0;
  std::uint16_t Column = 0;
  std::string FilePath;
  double Scale = 1.0;
};

struct TXlsxSheet {
  std::string Name;
  std::map<std::uint32_t, TXlsxRow> Rows;
  // In characters.
  std::map<std::uint16_t, double> ColumnWidths;
  // By row and column: one link per cell.
  std::map<std::pair<std::uint32_t, std::uint16_t>, TXlsxHyperlink> Hyperlinks;
  std::vector<TXlsxImage> Images;
};

struct TXlsxWorkbookData {
  // A list: a sheet stays where it is while others are inserted.
  std::list<TXlsxSheet> Sheets;
  // Formats[0] is the default one.
  std::vector<TXlsxCellFormat> Formats{TXlsxCellFormat{}};
  // The macro part of an .xlsm file, carried over as it is.
  std::string VbaProject;
};

// The limits of the file format.
inline constexpr std::uint32_t kXlsxMaxRows = 1048576;
inline constexpr std::uint16_t kXlsxMaxColumns = 16384;

}  // namespace qel
