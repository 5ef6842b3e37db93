#include "export/HtmlPageParts.h"

namespace qel {

// The page's own style sheet.
const std::string_view kHtmlStyleSheet =
    "* { padding: 0; }\r\n"
    "body { margin: 0 auto; font-family: Arial, Helvetica, sans-serif, Serif; font-size: 11px; }\r\n"
    "body, body td, body a { font-weight: normal; color: #000; text-decoration: none; }\r\n"
    "body.prominent-links a { font-weight: bold !important; color: #00f !important; "
    "text-decoration: underline !important; }\r\n"
    "h1, h2, h3 { font-weight: normal; text-align: center; white-space: pre-line; }\r\n"
    "h1 { font-size: 1.5em; }\r\n"
    "h3 { font-size: 1.3em; }\r\n"
    "table { border-collapse: collapse; width: 100%; font-family: Arial, Calibri, Helvetica, sans-serif, Serif; "
    "font-size: 1em !important; position: relative; z-index: 0; table-layout: fixed; }\r\n"
    "td, th { vertical-align: top; white-space: nowrap; padding: 0 0.5em 0.5em 0.5em; background: #fff; "
    "overflow-x: hidden; position: relative; z-index: 1; }\r\n"
    "table td span { font-family: monospace; font-size: 150% !important; white-space: pre; color: #888; "
    "font-weight: normal !important; }\r\n"
    "table img { vertical-align: bottom; }\r\n"
    "table:hover tr td { background: #f0f0f0; }\r\n"
    ".container { margin: 1%; }\r\n"
    "th { background: #fff !important; font-weight: normal; font-size: 120% !important; "
    "border-bottom: 2px solid #999 !important; padding: 0 0.4em; }\r\n"
    ".leaf { display: none; }\r\n"
    "span[onclick=\"toggleFolding(this)\"] { font-family: Courier, sans-serif, Serif; border: 1px solid #999; "
    "font-size: 1em !important; padding: 0 0.2em; }\r\n"
    "span[onclick=\"toggleFolding(this)\"]:hover { cursor: pointer; background: #ccc; color: #000; "
    "border-color: #000; }\r\n"
    ".first-col { text-align: left !important; position: relative; z-index: 0; overflow: hidden; }\r\n";

// The toggle of a folder opens or closes the block after the item's table.
const std::string_view kHtmlFoldingScript =
    "<script>"
    "function getNextSibling(n) { n = n.nextSibling; while (n && n.nodeType != 1) n = n.nextSibling; return n; }"
    "function toggleFolding(e) {"
    " var block = getNextSibling(e.parentNode.parentNode.parentNode.parentNode);"
    " if (!block) return;"
    " if (block.style.display != 'block') { block.style.display = 'block'; e.textContent = '-'; }"
    " else { block.style.display = 'none'; e.textContent = '+'; } }"
    "</script>"
    "<noscript><style>.leaf { display: block; } td, th { white-space: normal; } .first-col { width: 30%; }</style>"
    "</noscript>";

}  // namespace qel
