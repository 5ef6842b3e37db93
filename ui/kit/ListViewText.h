#pragma once
// The rows of any report-style item view as delimited text, the way the
// user sees them: the columns in the order the header shows them, without
// the hidden ones and those narrower than 3 pixels, each cell the model's
// display text.

#include <string>
#include <string_view>

class QTreeView;

namespace qel {

// Optionally a header line of the column captions, then one line per row;
// every line ends with CR LF. Cells are joined by the separator, each
// enclosed in the quote. Every shown column but the first starts with the
// separator, so cells stay under their captions also when the first column
// is left out.
[[nodiscard]] std::string ListViewToText(const QTreeView& view, bool includeHeader, std::string_view separator,
                                         std::string_view quote);

}  // namespace qel
