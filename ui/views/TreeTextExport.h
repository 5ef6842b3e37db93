#pragma once
// A tree as text the way it shows itself: its visible columns in display
// order, the texts its cells display, optionally only selected or checked
// rows or those under expanded parents. Text and CSV are written line by line;
// HTML is a table of the same cells and RTF a table fragment for embedding.
// Copying a list puts its text and its CSV on the clipboard in one go.

#include <string>
#include <vector>

#include "core/Interfaces.h"
#include "model/ResultModelTypes.h"
#include "ui/views/VirtualTree.h"

namespace qel {

struct TVtExportSettings {
  TFileFilter FileType = TFileFilter::ffText;
  // Write the subtitle lines and the caption line.
  bool IncludeHeader = true;
  std::string Separator;
  // Around texts; empty: no quoting.
  std::string Quote;
  TMarkStates MarkStates;
  // Rows of a collapsed parent are left out (a flat list has none).
  bool ExpandedOnly = false;
  // Before the first cell, once per level of the row.
  std::string IndentString;
  std::string Title;
  std::vector<std::string> SubTitleList;

  // The locale's list separator, quotes for CSV, two blanks of indent but none for CSV.
  [[nodiscard]] static TVtExportSettings Create(TFileFilter pFileType, std::string pTitle);
};

// Text, CSV, HTML or RTF; ENotImplemented for any other type. Main thread
// (callers on other threads are run on it).
[[nodiscard]] std::string GetTextualRepresentation(IVirtualTree& pTree, const TVtExportSettings& pSettings);

// The list as "CF_Text" (tab-separated, two blanks per level) and "CSV"
// (";"-separated, no indent, no quotes), both on the clipboard at once.
void CopyTreeToClipboard(IVirtualTree& pTree, const std::string& pTitle, bool pSelectedOnly = false);

}  // namespace qel
