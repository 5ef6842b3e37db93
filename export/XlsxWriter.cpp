/*
 * Writes a TXlsxWorkbookData to disk through libxlsxwriter. WriteXlsxFile lets a TWriter build the
 * file under a temporary name beside the target and renames it when it is complete, so a failed
 * export leaves an existing target as it was. TWriter opens the library's workbook, writes the
 * sheets one after another and closes it, which is when the file is put together. Library errors
 * become EInOutError, with the target's name in the message and not the temporary one.
 */
#include "export/XlsxWriter.h"

#include <xlsxwriter.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/TemporaryFiles.h"

namespace qel {

namespace {

// At most kXlsxMaxCellText UTF-16 units, cut before a character.
std::string CellText(const std::string& pText) {
  // Each UTF-16 unit comes from at least one UTF-8 byte, so a text with no more bytes than the
  // limit fits without counting.
  if (pText.size() <= kXlsxMaxCellText) return pText;
  std::size_t units = 0;
  std::size_t index = 0;
  while (index < pText.size()) {
    const auto lead = static_cast<unsigned char>(pText[index]);
    // The lead byte gives the length in UTF-8: 0xE2 starts three bytes and counts as one unit,
    // 0xF0 starts four and counts as two, a surrogate pair. Stepping by whole characters keeps the
    // cut from splitting one.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t width = length == 4 ? 2 : 1;
    if (units + width > kXlsxMaxCellText) break;
    units += width;
    index += length;
  }
  // A character broken off at the end can carry index past the text, hence the min.
  return pText.substr(0, std::min(index, pText.size()));
}

// Holds the state of one write: the open workbook and the formats created in it. The data is held
// by reference and must outlive the writer.
class TWriter {
 public:
  TWriter(const TXlsxWorkbookData& pData, std::string pPath) : fData(pData), fPath(std::move(pPath)) {}

  // pTarget serves the error messages; the file itself is created at fPath.
  void Write(const std::string& pTarget, const TXlsxDocumentProperties& pProperties) {
    lxw_workbook_options options{};
    options.use_zip64 = LXW_TRUE;
    // Rows go out as they are written, in order: no second copy of the sheet in temporary files.
    options.constant_memory = LXW_TRUE;
    fWorkbook = workbook_new_opt(fPath.c_str(), &options);
    if (fWorkbook == nullptr) throw EInOutError("Cannot create the file \"" + pTarget + "\".");
    // Closed (and freed) on every way out; only the closing writes the file.
    struct TCloser {
      // A reference to the pointer, so that setting fWorkbook to null further down also disarms
      // this closer.
      lxw_workbook*& Workbook;
      ~TCloser() {
        if (Workbook != nullptr) (void)workbook_close(Workbook);
      }
    } closer{fWorkbook};
    // The properties struct holds bare pointers, so the strings are kept in members that stay
    // valid during the call.
    fTitle = pProperties.Title;
    fAuthor = pProperties.Author;
    lxw_doc_properties properties{};
    properties.title = fTitle.data();
    properties.author = fAuthor.data();
    properties.created = std::time(nullptr);
    Check(workbook_set_properties(fWorkbook, &properties), pTarget);
    // One empty slot per format, filled by FormatOf on first use.
    fFormats.assign(fData.Formats.size(), nullptr);
    for (const auto& sheet : fData.Sheets) WriteSheet(sheet, pTarget);
    std::string vbaFile;
    if (!fData.VbaProject.empty()) {
      vbaFile = TTemporaryFiles::Get(".bin");
      // The stream is a temporary that ends with this statement, so the bytes are flushed and the
      // file closed before the library opens it.
      std::ofstream(vbaFile, std::ios::binary).write(fData.VbaProject.data(),
                                                     static_cast<std::streamsize>(fData.VbaProject.size()));
      Check(workbook_add_vba_project(fWorkbook, vbaFile.c_str()), pTarget);
    }
    // Takes the pointer away from the closer: workbook_close frees the workbook even when it
    // fails, and a second call would work on freed memory.
    lxw_workbook* workbook = std::exchange(fWorkbook, nullptr);
    const lxw_error closed = workbook_close(workbook);
    // The library reads the macro file while closing, so it may be removed only now. This comes
    // before the check, which may throw.
    if (!vbaFile.empty()) {
      std::error_code ignored;
      std::filesystem::remove(vbaFile, ignored);
    }
    Check(closed, pTarget);
  }

 private:
  static void Check(lxw_error pError, const std::string& pTarget) {
    if (pError != LXW_NO_ERROR)
      throw EInOutError("Cannot write the file \"" + pTarget + "\": " + lxw_strerror(pError) + ".");
  }

  // Translates a format index into a library format, created once and then reused. Null stands for
  // the default format, given for index 0 and for an index out of range. The workbook owns the
  // formats and frees them on closing, so they are not deleted here.
  lxw_format* FormatOf(std::uint32_t pIndex) {
    if (pIndex == 0 || pIndex >= fFormats.size()) return nullptr;
    if (fFormats[pIndex] != nullptr) return fFormats[pIndex];
    const TXlsxCellFormat& source = fData.Formats[pIndex];
    lxw_format* format = workbook_add_format(fWorkbook);
    if (!source.NumberFormat.empty()) format_set_num_format(format, source.NumberFormat.c_str());
    if (source.Bold) format_set_bold(format);
    if (source.Italic) format_set_italic(format);
    if (source.Underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
    // The flag decides, not the value, since 0 is black. Both sides use 0xRRGGBB.
    if (source.HasFontColor) format_set_font_color(format, static_cast<lxw_color_t>(source.FontColor));
    if (source.BottomBorder) format_set_bottom(format, LXW_BORDER_THIN);
    switch (source.Horizontal) {
      case TXlsxHorizontalAlignment::Left: format_set_align(format, LXW_ALIGN_LEFT); break;
      case TXlsxHorizontalAlignment::Center: format_set_align(format, LXW_ALIGN_CENTER); break;
      case TXlsxHorizontalAlignment::Right: format_set_align(format, LXW_ALIGN_RIGHT); break;
      case TXlsxHorizontalAlignment::General: break;
    }
    // The library stores horizontal and vertical alignment apart, so this second call does not
    // undo the first.
    switch (source.Vertical) {
      case TXlsxVerticalAlignment::Top: format_set_align(format, LXW_ALIGN_VERTICAL_TOP); break;
      case TXlsxVerticalAlignment::Center: format_set_align(format, LXW_ALIGN_VERTICAL_CENTER); break;
      case TXlsxVerticalAlignment::Bottom: break;
    }
    fFormats[pIndex] = format;
    return format;
  }

  static std::string LinkAddress(const TXlsxHyperlink& pLink) {
    if (pLink.Internal) return "internal:" + pLink.Target;
    const std::string& target = pLink.Target;
    // A path is a file URL; the library's "external:" links take Windows
    // paths and would turn each "/" into "\\".
    if (!target.empty() && target.front() == '/') return "file://" + target;
    return target;
  }

  // Writes column widths, rows with their cells, then pictures.
  void WriteSheet(const TXlsxSheet& pSheet, const std::string& pTarget) {
    lxw_worksheet* worksheet = workbook_add_worksheet(fWorkbook, pSheet.Name.c_str());
    // The library returns null for a name it refuses, such as one that is too long or already
    // used.
    if (worksheet == nullptr) throw EInOutError("Cannot write the sheet \"" + pSheet.Name + "\" into \"" + pTarget + "\".");
    for (const auto& [column, width] : pSheet.ColumnWidths)
      Check(worksheet_set_column(worksheet, column, column, width, nullptr), pTarget);
    // Groups open from their parent row above them.
    for (const auto& [rowIndex, row] : pSheet.Rows)
      if (row.OutlineLevel > 0) {
        // The setting applies to the whole sheet, so the first row with an outline level is
        // enough.
        worksheet_outline_settings(worksheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);
        break;
      }
    const auto& links = pSheet.Hyperlinks;
    // The map yields rows in ascending order, which constant memory mode needs: once a later row
    // is begun, the earlier one has been written out and can take no more cells.
    for (const auto& [rowIndex, row] : pSheet.Rows) {
      if (row.OutlineLevel > 0 || row.Hidden || row.Collapsed || row.Height > 0) {
        lxw_row_col_options options{};
        options.hidden = row.Hidden ? 1 : 0;
        options.level = row.OutlineLevel;
        options.collapsed = row.Collapsed ? 1 : 0;
        // A height of 0 means default in our data, but the library would hide such a row, so its
        // default height is passed instead.
        Check(worksheet_set_row_opt(worksheet, rowIndex, row.Height > 0 ? row.Height : LXW_DEF_ROW_HEIGHT, nullptr,
                                    &options),
              pTarget);
      }
      for (std::size_t column = 0; column < row.Cells.size(); ++column) {
        const TXlsxCell& cell = row.Cells[column];
        const auto col = static_cast<lxw_col_t>(column);
        lxw_format* format = FormatOf(cell.Format);
        const auto link = links.find({rowIndex, static_cast<std::uint16_t>(column)});
        // Formula cells go straight to the switch, since writing a link puts text into the cell
        // where the formula belongs.
        if (link != links.end() && cell.Kind != TXlsxCellKind::Formula) {
          const std::string text = cell.Kind == TXlsxCellKind::String ? CellText(cell.Text) : std::string();
          // A link the format cannot take keeps its text.
          if (worksheet_write_url_opt(worksheet, rowIndex, col, LinkAddress(link->second).c_str(), format,
                                      text.empty() ? nullptr : text.c_str(), nullptr) == LXW_NO_ERROR) {
            // The link call has put the address into the cell as its text. Writing the number
            // afterwards replaces that and leaves the link in place.
            if (cell.Kind == TXlsxCellKind::Number) Check(worksheet_write_number(worksheet, rowIndex, col, cell.Number, format), pTarget);
            continue;
          }
        }
        switch (cell.Kind) {
          case TXlsxCellKind::Empty:
            // An empty cell matters to the file only through its format.
            if (format != nullptr) Check(worksheet_write_blank(worksheet, rowIndex, col, format), pTarget);
            break;
          case TXlsxCellKind::String:
            if (cell.Text.empty())
              Check(worksheet_write_blank(worksheet, rowIndex, col, format), pTarget);
            else
              Check(worksheet_write_string(worksheet, rowIndex, col, CellText(cell.Text).c_str(), format), pTarget);
            break;
          case TXlsxCellKind::Number:
            Check(worksheet_write_number(worksheet, rowIndex, col, cell.Number, format), pTarget);
            break;
          case TXlsxCellKind::Formula:
            // The cached result is written along with the formula, so a program that does not
            // recalculate still shows a value. Text results need the string variant; the others
            // use Number.
            if (!cell.FormulaText.empty())
              Check(worksheet_write_formula_str(worksheet, rowIndex, col, cell.Text.c_str(), format,
                                                CellText(cell.FormulaText).c_str()),
                    pTarget);
            else
              Check(worksheet_write_formula_num(worksheet, rowIndex, col, cell.Text.c_str(), format, cell.Number),
                    pTarget);
            break;
        }
      }
    }
    for (const auto& image : pSheet.Images) {
      lxw_image_options options{};
      options.x_scale = image.Scale;
      options.y_scale = image.Scale;
      Check(worksheet_insert_image_opt(worksheet, image.Row, image.Column, image.FilePath.c_str(), &options), pTarget);
    }
  }

  const TXlsxWorkbookData& fData;
  const std::string fPath;
  lxw_workbook* fWorkbook = nullptr;
  std::vector<lxw_format*> fFormats;
  std::string fTitle;
  std::string fAuthor;
};

}  // namespace

// The temporary file lies in the target's folder, so the rename stays within one file system and
// replaces an existing target in one step.
void WriteXlsxFile(const TXlsxWorkbookData& pData, const std::string& pPath, const TXlsxDocumentProperties& pProperties) {
  const std::filesystem::path target(pPath);
  std::filesystem::path temporary = target;
  static std::atomic<unsigned> counter{0};
  // Time and counter keep names apart between runs and within one: "a.xlsx" becomes something like
  // "a.xlsx.~1700000000-1.tmp".
  temporary += ".~" + std::to_string(static_cast<unsigned>(std::time(nullptr))) + "-" + std::to_string(++counter) + ".tmp";
  try {
    TWriter(pData, temporary.string()).Write(pPath, pProperties);
  } catch (...) {
    // Unwinding has closed the workbook by now, so the file is no longer open. A failed removal is
    // ignored, so that the original exception reaches the caller.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    // A separate code, so that the removal does not overwrite the rename error used in the
    // message.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw EInOutError("Cannot write the file \"" + pPath + "\": " + error.message() + ".");
  }
}

}  // namespace qel
