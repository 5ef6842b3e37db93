#pragma once
// The fixed parts of every HTML page: its style sheet (CR LF lines) and the
// script that folds the tree of the dynamic page, with the style that shows
// every level when scripts are off.

#include <string_view>

namespace qel {

extern const std::string_view kHtmlStyleSheet;
extern const std::string_view kHtmlFoldingScript;

}  // namespace qel
