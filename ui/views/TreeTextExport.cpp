/*
 * Walks a virtual tree node by node and builds one string with its rows as plain text, CSV, an
 * HTML table or RTF table rows. GetTextualRepresentation moves the work to the main thread, then
 * picks AsText, AsHtml or AsRtf by file type. These three share their steps: VisibleColumnsInOrder
 * fixes the columns once, IsWritten filters the nodes, and CellText asks the tree's OnGetText
 * handler for a cell. They differ in how they escape a cell and frame a row. CopyTreeToClipboard
 * runs the text path twice with different settings and hands both results over together.
 */
#include "ui/views/TreeTextExport.h"

#include <algorithm>
#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"
#include "model/FileFilters.h"
#include "model/MetaDataCache.h"
#include "ui/kit/Clipboard.h"
#include "ui/kit/ClipboardFormats.h"

namespace qel {

namespace {

// The header's visible columns, left to right.
std::vector<int> VisibleColumnsInOrder(const IColumnSetHeader& pHeader) {
  // Holds column indexes, not positions: with column 0 at position 1 and column 1 at position 0,
  // the loop collects {0, 1} and the sort turns it into {1, 0}.
  std::vector<int> columns;
  for (int column = 0; column < pHeader.ColumnCount(); ++column)
    if (pHeader.Visible(column)) columns.push_back(column);
  // Stable, so columns that report the same position stay in index order.
  std::stable_sort(columns.begin(), columns.end(),
                   [&](int left, int right) { return pHeader.Position(left) < pHeader.Position(right); });
  return columns;
}

// The mark states add up: with both ms_Selected and ms_Checked set, a row must pass both tests,
// and with neither set every row is written. pNode is dereferenced, so it must not be null.
bool IsWritten(const IVirtualTree& pTree, PVirtualNode pNode, const TVtExportSettings& pSettings) {
  if (pSettings.MarkStates.Contains(TMarkState::ms_Selected) && !pTree.IsSelected(pNode)) return false;
  // Rejects csUncheckedNormal alone; a node in any other check state counts as checked here.
  if (pSettings.MarkStates.Contains(TMarkState::ms_Checked) && pNode->CheckState == TCheckState::csUncheckedNormal)
    return false;
  return true;
}

TVTExportType ExportTypeOf(TFileFilter pFileType) {
  switch (pFileType) {
    case TFileFilter::ffHtml: return TVTExportType::etHTML;
    case TFileFilter::ffCsv: return TVTExportType::etCSV;
    case TFileFilter::ffRtf: return TVTExportType::etRTF;
    default: return TVTExportType::etText;
  }
}

// Without a handler, or when the handler leaves the string alone, the cell is empty. pType tells
// the handler which format is being built, so it may answer differently for each.
std::string CellText(IVirtualTree& pTree, PVirtualNode pNode, int pColumn, TVTExportType pType) {
  std::string text;
  if (pTree.Events().OnGetText) pTree.Events().OnGetText(pNode, pColumn, pType, text);
  return text;
}

// A number (with an optional unit after it) is written trimmed and unquoted.
bool ReadsAsNumber(const std::string& pTrimmed, const TFormatSettings& pFormat) {
  // A leading separator makes the cell a text, so ".5" is quoted in a CSV while "12" is not.
  if (pTrimmed.empty() || pTrimmed.front() == pFormat.DecimalSeparator || pTrimmed.front() == pFormat.ThousandSeparator)
    return false;
  double value = 0;
  std::string unit;
  return TryStrToFloatWithUnit(pTrimmed, value, unit);
}

// With the quote character '"', the text a;b "c".txt becomes "a;b ""c"".txt", so a reader can tell
// an inner quote from the closing one. A number such as " 1,234 KB" comes back as 1,234 KB,
// without blanks or quotes.
std::string QuotedCell(const std::string& pText, const std::string& pQuote, const TFormatSettings& pFormat) {
  const std::string trimmed = Trim(pText);
  if (ReadsAsNumber(trimmed, pFormat)) return trimmed;
  // Must come before the loop: an empty quote would match at every position and advance by zero,
  // so the loop would never end. The text is returned untrimmed.
  if (pQuote.empty()) return pText;
  std::string doubled;
  for (std::size_t at = 0; at < pText.size();) {
    if (pText.compare(at, pQuote.size(), pQuote) == 0) {
      doubled += pQuote + pQuote;
      at += pQuote.size();
    } else {
      doubled += pText[at++];
    }
  }
  return pQuote + doubled + pQuote;
}

std::string AsText(IVirtualTree& pTree, const TVtExportSettings& pSettings) {
  // Number texts lose their grouping where it would read as separators.
  TFormatSettings format = TFormatSettings::Current();
  // Changes the local copy alone. The whole Separator string is compared, so a separator of
  // several characters never matches the single grouping character.
  if (std::string(1, format.ThousandSeparator) == pSettings.Separator || format.ThousandSeparator == format.DecimalSeparator)
    format.ThousandSeparator = '\0';
  // Has to stay alive until the last row is written, because ReadsAsNumber calls its parser
  // without passing the format along.
  const TThreadFormatSettings scope(format);
  const TVTExportType type = ExportTypeOf(pSettings.FileType);
  const std::vector<int> columns = VisibleColumnsInOrder(pTree.Header());
  std::string text;
  const auto writeLine = [&text](const std::string& pLine) { text += pLine + "\r\n"; };
  if (pSettings.IncludeHeader) {
    // Subtitles are framed by one blank line above and one below; without subtitles the caption
    // line comes first.
    if (!pSettings.SubTitleList.empty()) {
      writeLine({});
      for (const auto& line : pSettings.SubTitleList) writeLine(line);
      writeLine({});
    }
    std::string captions;
    for (std::size_t index = 0; index < columns.size(); ++index) {
      if (index > 0) captions += pSettings.Separator;
      captions += pSettings.Quote + pTree.Header().Text(columns[index]) + pSettings.Quote;
    }
    writeLine(captions);
  }
  // Stops after the header, since each row would otherwise add an empty line.
  if (columns.empty()) return text;
  for (PVirtualNode node = pTree.GetFirst(); node != nullptr; node = pTree.GetNext(node)) {
    if (!IsWritten(pTree, node, pSettings)) continue;
    std::string line;
    for (std::size_t index = 0; index < columns.size(); ++index) {
      if (index > 0) line += pSettings.Separator;
      line += QuotedCell(CellText(pTree, node, columns[index], type), pSettings.Quote, format);
    }
    writeLine(line);
  }
  return text;
}

// Works in a single pass over the input, so the ampersand of an entity just written is not escaped
// again: <tag>& becomes &lt;tag&gt;&amp;.
std::string HtmlEscaped(const std::string& pText) {
  std::string escaped;
  for (const char c : pText) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string AsHtml(IVirtualTree& pTree, const TVtExportSettings& pSettings) {
  const std::vector<int> columns = VisibleColumnsInOrder(pTree.Header());
  std::string html = "<table>\r\n<tr>";
  for (const int column : columns) html += "<th>" + HtmlEscaped(pTree.Header().Text(column)) + "</th>";
  html += "</tr>\r\n";
  for (PVirtualNode node = pTree.GetFirst(); node != nullptr; node = pTree.GetNext(node)) {
    if (!IsWritten(pTree, node, pSettings)) continue;
    html += "<tr>";
    for (const int column : columns)
      html += "<td>" + HtmlEscaped(CellText(pTree, node, column, TVTExportType::etHTML)) + "</td>";
    html += "</tr>\r\n";
  }
  return html + "</table>\r\n";
}

// RTF text: control characters escaped, non-ASCII as \uN? code points.
std::string RtfEscaped(const std::string& pText) {
  std::string escaped;
  for (std::size_t at = 0; at < pText.size();) {
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then fail
    // the range tests below.
    const auto byte = static_cast<unsigned char>(pText[at]);
    if (byte < 0x80) {
      if (byte == '\\' || byte == '{' || byte == '}') escaped += '\\';
      escaped += static_cast<char>(byte);
      ++at;
      continue;
    }
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    char32_t code = byte & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
    // The bound on the text size keeps a sequence cut off at the end from being read past it.
    for (int i = 1; i < length && at + i < pText.size(); ++i)
      code = (code << 6) | (static_cast<unsigned char>(pText[at + i]) & 0x3F);
    at += length;
    if (code > 0xFFFF) {
      const char32_t value = code - 0x10000;
      escaped += "\\u" + std::to_string(static_cast<std::int16_t>(0xD800 + (value >> 10))) + "?";
      escaped += "\\u" + std::to_string(static_cast<std::int16_t>(0xDC00 + (value & 0x3FF))) + "?";
    } else {
      escaped += "\\u" + std::to_string(static_cast<std::int16_t>(code)) + "?";
    }
  }
  return escaped;
}

// A table without the document's "{\rtf1" and its final "}", for embedding.
std::string AsRtf(IVirtualTree& pTree, const TVtExportSettings& pSettings) {
  const std::vector<int> columns = VisibleColumnsInOrder(pTree.Header());
  std::string row = "\\trowd";
  // \cellx gives the right edge of a cell measured from the left, not its width, so the numbers
  // accumulate: two columns yield \cellx2000\cellx4000.
  for (std::size_t index = 0; index < columns.size(); ++index) row += "\\cellx" + std::to_string(2000 * (index + 1));
  const auto cells = [&](const std::vector<std::string>& pTexts) {
    // Each line starts with the full row definition, captions included, so every row carries its
    // own cell edges.
    std::string line = row;
    for (const auto& text : pTexts) line += "\\intbl " + RtfEscaped(text) + "\\cell";
    return line + "\\row\r\n";
  };
  std::string rtf;
  std::vector<std::string> captions;
  for (const int column : columns) captions.push_back(pTree.Header().Text(column));
  rtf += cells(captions);
  for (PVirtualNode node = pTree.GetFirst(); node != nullptr; node = pTree.GetNext(node)) {
    if (!IsWritten(pTree, node, pSettings)) continue;
    std::vector<std::string> texts;
    for (const int column : columns) texts.push_back(CellText(pTree, node, column, TVTExportType::etRTF));
    rtf += cells(texts);
  }
  return rtf;
}

}  // namespace

TVtExportSettings TVtExportSettings::Create(TFileFilter pFileType, std::string pTitle) {
  TVtExportSettings settings;
  settings.FileType = pFileType;
  settings.Title = std::move(pTitle);
  settings.Separator = std::string(1, TFormatSettings::Current().ListSeparator);
  settings.Quote = pFileType == TFileFilter::ffCsv ? "\"" : "";
  settings.IndentString = pFileType == TFileFilter::ffCsv ? "" : "  ";
  return settings;
}

std::string GetTextualRepresentation(IVirtualTree& pTree, const TVtExportSettings& pSettings) {
  if (!IsMainThread()) {
    std::string result;
    // Runs this same function again on the main thread, where the check above fails and the text
    // is built. The lambda writes into a local by reference, so the call has to finish before
    // result is returned.
    SynchronizeWithMainThread([&] { result = GetTextualRepresentation(pTree, pSettings); });
    return result;
  }
  // Lives until the chosen builder has returned, so the OnGetText calls made for the cells fall
  // inside the section.
  const TMetaDataNoAsyncSection noAsync;
  switch (pSettings.FileType) {
    case TFileFilter::ffText:
    case TFileFilter::ffCsv: return AsText(pTree, pSettings);
    case TFileFilter::ffHtml: return AsHtml(pTree, pSettings);
    case TFileFilter::ffRtf: return AsRtf(pTree, pSettings);
    default:
      throw sys::ENotImplemented("No textual representation for file type: " +
                                    TFileFilterHelper::GetExtension(pSettings.FileType));
  }
}

void CopyTreeToClipboard(IVirtualTree& pTree, const std::string& pTitle, bool pSelectedOnly) {
  const auto listText = [&](TFileFilter pFileType) {
    TVtExportSettings settings = TVtExportSettings::Create(pFileType, pTitle);
    // A selection of one row, or none, copies the whole list even when pSelectedOnly is set.
    if (pSelectedOnly && pTree.SelectedCount() > 1) settings.MarkStates.Include(TMarkState::ms_Selected);
    settings.Separator = pFileType == TFileFilter::ffCsv ? ";" : "\t";
    settings.Quote.clear();
    return GetTextualRepresentation(pTree, settings);
  };
  // Both texts are complete before the clipboard is requested, so it is not held during the tree
  // walks, and an exception while building leaves it untouched. If no clipboard is obtained,
  // nothing is copied.
  const std::string text = listText(TFileFilter::ffText);
  const std::string csv = listText(TFileFilter::ffCsv);
  if (const auto clipboard = GetClipboardWithRetry(true))
    TClipboardHelper::SetContent(*clipboard, text, {{std::string(kClipboardCsvFormat), csv}});
}

}  // namespace qel
