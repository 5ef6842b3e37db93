/*
 * Turns the XML parts of an .xlsx package into a TXlsxWorkbookData. ReadXlsxPackage first checks
 * the part names against what can be kept, then reads relationships, styles and shared strings,
 * and then each sheet in workbook order. That order matters, because cells hold bare indexes into
 * the style and string tables, which TReadState carries from sheet to sheet together with a
 * running cell count. Elements are found by local name, so the namespace prefixes a file uses make
 * no difference. A missing element mostly reads as empty, while a bad index, number or reference
 * goes through Fail, which throws and abandons the whole read.
 */
#include "export/XlsxReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <set>

#include "core/Exceptions.h"

namespace qel {

namespace {

}  // namespace

// Stands outside the unnamed namespaces because the header declares it for callers elsewhere. It
// throws the same exception as the local Fail below.
[[noreturn]] void FailXlsxRead(const std::string& pWhat) { throw EStreamError(pWhat); }

namespace {

[[noreturn]] void Fail(const std::string& pWhat) { throw EStreamError(pWhat); }

// A text shorter than the prefix gives a shorter substr and compares unequal, so no length check
// is needed here.
bool StartsWith(std::string_view pText, std::string_view pPrefix) { return pText.substr(0, pPrefix.size()) == pPrefix; }
// The size check must come first: without it the subtraction would wrap for a short text and
// substr would throw.
bool EndsWith(std::string_view pText, std::string_view pSuffix) {
  return pText.size() >= pSuffix.size() && pText.substr(pText.size() - pSuffix.size()) == pSuffix;
}

// The parts we read, or keep as they are, or may drop without loss (the
// document properties, the theme, the calculation chain and printer
// settings are written anew). Everything else would be lost: refused.
bool IsKeptPart(std::string_view pName) {
  // Names ending in a slash are directory entries of the archive and carry no content to lose.
  if (pName.empty() || pName.back() == '/') return true;
  static const std::set<std::string_view, std::less<>> exact{
      "[Content_Types].xml", "_rels/.rels",     "xl/workbook.xml",  "xl/_rels/workbook.xml.rels",
      "xl/styles.xml",       "xl/sharedStrings.xml", "xl/calcChain.xml", "xl/vbaProject.bin"};
  // These names must match in full. The set holds views of string literals, which live as long as
  // the program.
  if (exact.contains(pName)) return true;
  for (const std::string_view prefix : {"docProps/", "xl/theme/", "xl/printerSettings/"})
    if (StartsWith(pName, prefix)) return true;
  // Relationship parts of sheets pass here by name alone. What they point to is judged later in
  // ReadSheet, by relationship type.
  if (StartsWith(pName, "xl/worksheets/_rels/") && EndsWith(pName, ".xml.rels")) return true;
  // The search for a further slash starts behind the folder, so "xl/worksheets/sheet1.xml" passes
  // and "xl/worksheets/sub/sheet1.xml" does not.
  return StartsWith(pName, "xl/worksheets/") && EndsWith(pName, ".xml") &&
         pName.find('/', std::string_view("xl/worksheets/").size()) == std::string_view::npos;
}

// Loads one part as a DOM. The nodes taken from the result, and the names and values read from
// them, point into the document, so a caller must keep it in a variable for as long as it uses
// them.
pugi::xml_document ParsePart(const TXlsxPackage& pPackage, const std::string& pName) {
  const std::string text = pPackage.ReadPart(pName);
  if (text.size() > kXlsxMaxPartSize) Fail("The workbook part " + pName + " is too large.");
  // Entity declarations are a way to blow text up; a workbook has none.
  if (text.find("<!DOCTYPE") != std::string::npos || text.find("<!ENTITY") != std::string::npos)
    Fail("The workbook part " + pName + " holds a document type declaration.");
  pugi::xml_document document;
  // load_buffer copies the text, so the local string may go when the function returns. The
  // encoding is fixed to UTF-8 rather than detected, so the parser reads the same bytes that were
  // searched above.
  const auto result = document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) Fail("The workbook part " + pName + " is no valid XML: " + result.description());
  return document;
}

// The local name, without namespace prefix.
std::string_view LocalName(const char* pName) {
  // "x:row" gives "row", and "row" stays as it is. The view points into the node's own name and
  // copies nothing.
  const std::string_view name(pName);
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Returns the first matching child, or a null node. In pugixml a null node has no children and
// empty attributes, so calls can be nested without checking each level.
pugi::xml_node Child(const pugi::xml_node& pNode, std::string_view pName) {
  for (const auto child : pNode.children())
    if (LocalName(child.name()) == pName) return child;
  return {};
}

template <class F>
void ForChildren(const pugi::xml_node& pNode, std::string_view pName, F&& pCall) {
  // Visits the matching children in document order and skips others. Order counts for fonts,
  // borders, cell formats and shared strings, since their position is their index.
  for (const auto child : pNode.children())
    if (LocalName(child.name()) == pName) pCall(child);
}

// The relationship id: an attribute "id" in the relationships namespace, whatever its prefix.
std::string RelationshipId(const pugi::xml_node& pNode) {
  for (const auto attribute : pNode.attributes()) {
    const std::string_view name(attribute.name());
    // A colon is required: "r:id" matches, while a plain "id" or "sheetId" does not. The prefix
    // itself is not resolved to its namespace.
    if (name.find(':') != std::string_view::npos && LocalName(attribute.name()) == "id") return attribute.value();
  }
  return {};
}

struct TRelationship {
  std::string Type;
  std::string Target;
  bool External = false;
};

// Relationships by id; targets of internal ones resolved against pFolder ("xl/").
std::map<std::string, TRelationship> ReadRelationships(const TXlsxPackage& pPackage, const std::string& pName,
                                                       const std::string& pFolder) {
  std::map<std::string, TRelationship> relationships;
  // A sheet without links or other relations has no relationship part, so its absence gives an
  // empty map and no error.
  if (std::find(pPackage.PartNames.begin(), pPackage.PartNames.end(), pName) == pPackage.PartNames.end())
    return relationships;
  const auto document = ParsePart(pPackage, pName);
  ForChildren(Child(document, "Relationships"), "Relationship", [&](const pugi::xml_node& node) {
    TRelationship relationship;
    relationship.Type = node.attribute("Type").value();
    relationship.Target = node.attribute("Target").value();
    relationship.External = std::string_view(node.attribute("TargetMode").value()) == "External";
    // With pFolder "xl/", both "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" become
    // "xl/worksheets/sheet1.xml", the form used in PartNames. External targets are addresses and
    // stay untouched. A "../" is not folded.
    if (!relationship.External) {
      if (StartsWith(relationship.Target, "/"))
        relationship.Target.erase(0, 1);
      else
        relationship.Target = pFolder + relationship.Target;
    }
    // If an id occurs twice, the later entry replaces the earlier one.
    relationships[node.attribute("Id").value()] = std::move(relationship);
  });
  return relationships;
}

// from_chars ignores the locale, so the decimal point is a dot on every system. The whole text
// must be used up: "1.5x" and an empty text both fail.
double ParseNumber(std::string_view pText, const std::string& pPart) {
  double value = 0;
  const auto [end, error] = std::from_chars(pText.data(), pText.data() + pText.size(), value);
  if (error != std::errc() || end != pText.data() + pText.size()) Fail("The workbook part " + pPart + " holds an invalid number.");
  return value;
}

// Accepts 0 to pLimit - 1. Passing a table's size as pLimit therefore makes the result fit to
// index that table, and an empty table refuses every index. A sign, an overflow, trailing
// characters or a missing attribute, which reads as empty text, fail as well.
std::uint32_t ParseIndex(const char* pText, std::uint32_t pLimit, const std::string& pPart) {
  const std::string_view text(pText);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value >= pLimit)
    Fail("The workbook part " + pPart + " holds an index out of range.");
  return value;
}

// All text of an <si> or <is> element, without its phonetic runs.
void CollectText(const pugi::xml_node& pNode, std::string& pText) {
  // Rich text is split into runs, each with its own <t>; the recursion joins them in order, so
  // runs "Ab" and "cd" give "Abcd". The text is appended, so the caller starts with an empty
  // string.
  for (const auto child : pNode.children()) {
    const std::string_view name = LocalName(child.name());
    if (name == "rPh") continue;
    if (name == "t")
      pText += child.text().get();
    else if (child.type() == pugi::node_element)
      CollectText(child, pText);
  }
}

// Reads six or eight hex digits and drops a leading alpha byte: "FF1F4E79" gives 0x1F4E79. Colors
// given in another way, such as by theme, leave pHasColor false. The flag is needed because 0 is
// also the valid color black.
std::uint32_t ParseColor(const pugi::xml_node& pColor, bool& pHasColor) {
  const std::string_view rgb = pColor.attribute("rgb").value();
  pHasColor = false;
  if (rgb.size() != 8 && rgb.size() != 6) return 0;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(rgb.data(), rgb.data() + rgb.size(), value, 16);
  if (error != std::errc() || end != rgb.data() + rgb.size()) return 0;
  pHasColor = true;
  return value & 0xFFFFFFU;
}

const std::map<std::uint32_t, std::string>& BuiltInNumberFormats() {
  static const std::map<std::uint32_t, std::string> formats{
      {1, "0"},           {2, "0.00"},          {3, "#,##0"},        {4, "#,##0.00"},      {9, "0%"},
      {10, "0.00%"},      {11, "0.00E+00"},     {12, "# ?/?"},       {13, "# ?\?/?\?"},    {14, "mm-dd-yy"},
      {15, "d-mmm-yy"},   {16, "d-mmm"},        {17, "mmm-yy"},      {18, "h:mm AM/PM"},   {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},       {21, "h:mm:ss"},      {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"},
      {47, "mmss.0"},     {48, "##0.0E+0"},     {49, "@"}};
  return formats;
}

// The cell formats of styles.xml, as indexes into the workbook's formats.
std::vector<std::uint32_t> ReadStyles(const TXlsxPackage& pPackage, TXlsxWorkbookData& pData) {
  // Position n holds the workbook format for style n of the file. It stays empty without a styles
  // part, and ReadCell then leaves cells at the default format.
  std::vector<std::uint32_t> formats;
  const std::string name = "xl/styles.xml";
  if (std::find(pPackage.PartNames.begin(), pPackage.PartNames.end(), name) == pPackage.PartNames.end()) return formats;
  const auto document = ParsePart(pPackage, name);
  const auto styleSheet = Child(document, "styleSheet");
  // Starts from a copy of the built-in codes, so a declaration in the file with the same id
  // overrides the built-in one.
  std::map<std::uint32_t, std::string> numberFormats = BuiltInNumberFormats();
  ForChildren(Child(styleSheet, "numFmts"), "numFmt", [&](const pugi::xml_node& node) {
    numberFormats[ParseIndex(node.attribute("numFmtId").value(), 100000, name)] = node.attribute("formatCode").value();
  });
  // Fonts are kept as partly filled cell formats, so that a cell format can begin as a copy of its
  // font.
  std::vector<TXlsxCellFormat> fonts;
  ForChildren(Child(styleSheet, "fonts"), "font", [&](const pugi::xml_node& node) {
    if (fonts.size() >= kXlsxMaxFormats) Fail("The workbook part " + name + " holds too many fonts.");
    TXlsxCellFormat font;
    // The element's presence switches the flag on unless its value says otherwise: <b/> is true,
    // <b val="0"/> and <u val="none"/> are false. Other underline styles count as plain underline.
    const auto flag = [&node](std::string_view flagName) {
      const auto element = Child(node, flagName);
      if (!element) return false;
      const std::string_view value = element.attribute("val").value();
      return value.empty() || (value != "0" && value != "false" && value != "none");
    };
    font.Bold = flag("b");
    font.Italic = flag("i");
    font.Underline = flag("u");
    if (const auto color = Child(node, "color")) font.FontColor = ParseColor(color, font.HasFontColor);
    fonts.push_back(font);
  });
  // Reduces each border to whether it has a bottom line, indexed by border id. Line style and the
  // other sides are not carried over.
  std::vector<bool> bottomBorders;
  ForChildren(Child(styleSheet, "borders"), "border", [&](const pugi::xml_node& node) {
    if (bottomBorders.size() >= kXlsxMaxFormats) Fail("The workbook part " + name + " holds too many borders.");
    const std::string_view style = Child(node, "bottom").attribute("style").value();
    bottomBorders.push_back(!style.empty() && style != "none");
  });
  // Finds formats already in the workbook, so equal ones share an entry. The default at index 0 is
  // among them, so a plain style maps to 0.
  std::map<TXlsxCellFormat, std::uint32_t> known;
  for (std::uint32_t index = 0; index < pData.Formats.size(); ++index) known.emplace(pData.Formats[index], index);
  ForChildren(Child(styleSheet, "cellXfs"), "xf", [&](const pugi::xml_node& node) {
    if (formats.size() >= kXlsxMaxFormats) Fail("The workbook part " + name + " holds too many cell formats.");
    TXlsxCellFormat format;
    // The font is assigned to the whole format, so this must come before the border, number format
    // and alignment, which it would otherwise reset.
    if (const auto fontId = node.attribute("fontId"); fontId && !fonts.empty())
      format = fonts[ParseIndex(fontId.value(), static_cast<std::uint32_t>(fonts.size()), name)];
    if (const auto borderId = node.attribute("borderId"); borderId && !bottomBorders.empty())
      format.BottomBorder = bottomBorders[ParseIndex(borderId.value(), static_cast<std::uint32_t>(bottomBorders.size()), name)];
    if (const auto numFmtId = node.attribute("numFmtId")) {
      const auto found = numberFormats.find(ParseIndex(numFmtId.value(), 100000, name));
      // An unknown id leaves the number format empty, which means "General". A declared "General"
      // is stored as empty too, so both compare equal.
      if (found != numberFormats.end() && found->second != "General") format.NumberFormat = found->second;
    }
    if (const auto alignment = Child(node, "alignment")) {
      const std::string_view horizontal = alignment.attribute("horizontal").value();
      if (horizontal == "left") format.Horizontal = TXlsxHorizontalAlignment::Left;
      if (horizontal == "center") format.Horizontal = TXlsxHorizontalAlignment::Center;
      if (horizontal == "right") format.Horizontal = TXlsxHorizontalAlignment::Right;
      const std::string_view vertical = alignment.attribute("vertical").value();
      if (vertical == "top") format.Vertical = TXlsxVerticalAlignment::Top;
      if (vertical == "center") format.Vertical = TXlsxVerticalAlignment::Center;
    }
    // emplace does nothing when the format is known and returns the existing entry. Styles plain,
    // bold, bold thus give indexes 0, 1, 1 when only the default existed before, and one new
    // format.
    const auto [place, added] = known.emplace(format, static_cast<std::uint32_t>(pData.Formats.size()));
    if (added) pData.Formats.push_back(format);
    formats.push_back(place->second);
  });
  return formats;
}

std::vector<std::string> ReadSharedStrings(const TXlsxPackage& pPackage) {
  std::vector<std::string> strings;
  const std::string name = "xl/sharedStrings.xml";
  if (std::find(pPackage.PartNames.begin(), pPackage.PartNames.end(), name) == pPackage.PartNames.end()) return strings;
  const auto document = ParsePart(pPackage, name);
  ForChildren(Child(document, "sst"), "si", [&](const pugi::xml_node& node) {
    if (strings.size() >= kXlsxMaxCells) Fail("The workbook part " + name + " holds too many strings.");
    std::string text;
    CollectText(node, text);
    // An empty string is stored as well; skipping it would shift the index of each string after
    // it.
    strings.push_back(std::move(text));
  });
  return strings;
}

// Holds references to tables owned by ReadXlsxPackage, which must outlive it. Cells counts over
// the sheets together, so the limit applies to the workbook and not to one sheet.
struct TReadState {
  const TXlsxPackage& Package;
  const std::vector<std::string>& Strings;
  const std::vector<std::uint32_t>& Styles;
  std::uint64_t Cells = 0;
};

// Converts one <c> element and stores it in the row at pColumn. The formula is tested first,
// because for a formula cell the type describes the cached result, not the cell.
void ReadCell(const pugi::xml_node& pNode, std::uint32_t pRow, std::uint16_t pColumn, TXlsxRow& pTarget,
              TReadState& pState, const std::string& pPart) {
  TXlsxCell cell;
  if (const auto style = pNode.attribute("s"); style && !pState.Styles.empty())
    cell.Format = pState.Styles[ParseIndex(style.value(), static_cast<std::uint32_t>(pState.Styles.size()), pPart)];
  const std::string_view type = pNode.attribute("t").value();
  const auto value = Child(pNode, "v");
  const std::string_view valueText = value.text().get();
  const auto formula = Child(pNode, "f");
  const std::string_view formulaText = formula ? formula.text().get() : "";
  // A formula element may be present but empty, as in the followers of a shared formula. Such a
  // cell falls through to the branches below and keeps its result as a plain value.
  if (!formulaText.empty()) {
    cell.Kind = TXlsxCellKind::Formula;
    cell.Text = formulaText;
    // Text, error and shared-string results go to FormulaText; anything else is parsed into
    // Number. A formula without a cached value is kept with Number 0.
    if (type == "str" || type == "e" || type == "s")
      cell.FormulaText = type == "s" && !valueText.empty()
                             ? pState.Strings[ParseIndex(value.text().get(), static_cast<std::uint32_t>(pState.Strings.size()), pPart)]
                             : std::string(valueText);
    else if (!valueText.empty())
      cell.Number = ParseNumber(valueText, pPart);
  } else if (type == "s") {
    if (!value) return;
    cell.Kind = TXlsxCellKind::String;
    // The value of an "s" cell is a position in the shared strings: <v>3</v> takes the fourth one.
    cell.Text = pState.Strings[ParseIndex(value.text().get(), static_cast<std::uint32_t>(pState.Strings.size()), pPart)];
  } else if (type == "inlineStr") {
    cell.Kind = TXlsxCellKind::String;
    CollectText(Child(pNode, "is"), cell.Text);
  } else if (type == "str" || type == "e") {
    // A formula's result without its formula (a shared one): the text stays.
    cell.Kind = TXlsxCellKind::String;
    cell.Text = valueText;
  } else if (!valueText.empty()) {
    // Numbers, dates (numbers with a date format) and booleans (0 or 1).
    cell.Kind = TXlsxCellKind::Number;
    cell.Number = ParseNumber(valueText, pPart);
  } else if (cell.Format == 0) {
    // With neither value nor format there is nothing to keep. An empty cell with a format goes on
    // and is stored as Empty.
    return;
  }
  if (++pState.Cells > kXlsxMaxCells) Fail("The workbook holds too many cells.");
  // Fills gaps with empty cells: a first cell in column 3 makes the vector four long. The check
  // keeps an earlier column from shortening the row.
  if (pTarget.Cells.size() <= pColumn) pTarget.Cells.resize(pColumn + 1U);
  pTarget.Cells[pColumn] = std::move(cell);
  (void)pRow;
}

// Fills pSheet from its part: columns, rows with cells, then links. Throws before reading any of
// these if the sheet holds an element that would be lost.
void ReadSheet(const std::string& pPart, TXlsxSheet& pSheet, TReadState& pState) {
  const auto document = ParsePart(pState.Package, pPart);
  const auto worksheet = Child(document, "worksheet");
  if (!worksheet) Fail("The workbook part " + pPart + " is no worksheet.");
  for (const std::string_view unkept : {"mergeCells", "conditionalFormatting", "dataValidations", "drawing",
                                        "legacyDrawing", "tableParts", "oleObjects", "controls"})
    if (Child(worksheet, unkept)) Fail("The worksheet " + pSheet.Name + " holds content that cannot be kept (" + std::string(unkept) + ").");
  ForChildren(Child(worksheet, "cols"), "col", [&](const pugi::xml_node& node) {
    // Columns count from 1 in the file, so the limit is one above the maximum to let 16384 itself
    // pass. A range of 2 to 4 sets the keys 1, 2 and 3.
    const std::uint32_t first = ParseIndex(node.attribute("min").value(), kXlsxMaxColumns + 1U, pPart);
    const std::uint32_t last = ParseIndex(node.attribute("max").value(), kXlsxMaxColumns + 1U, pPart);
    const auto width = node.attribute("width");
    if (first == 0 || last < first || !width) return;
    const double characters = ParseNumber(width.value(), pPart);
    // A range to the last column is a default; only the columns up to 255 are kept one by one.
    for (std::uint32_t column = first; column <= std::min<std::uint32_t>(last, 256); ++column)
      pSheet.ColumnWidths[static_cast<std::uint16_t>(column - 1)] = characters;
  });
  // A row without a number follows the one before it. After row "5", stored as 4, nextRow is 5,
  // which is the file's row 6.
  std::uint32_t nextRow = 0;
  ForChildren(Child(worksheet, "sheetData"), "row", [&](const pugi::xml_node& node) {
    std::uint32_t rowIndex = nextRow;
    if (const auto r = node.attribute("r")) rowIndex = ParseIndex(r.value(), kXlsxMaxRows + 1U, pPart);
    // Must come before the decrement, which would wrap 0 to the largest unsigned value.
    if (node.attribute("r") && rowIndex == 0) Fail("The workbook part " + pPart + " holds row 0.");
    if (node.attribute("r")) --rowIndex;
    nextRow = rowIndex + 1;
    // A row number that occurs twice reaches the same entry: its cells are added to the row, and
    // its attributes are set again.
    TXlsxRow& row = pSheet.Rows[rowIndex];
    row.Hidden = node.attribute("hidden").as_bool();
    row.Collapsed = node.attribute("collapsed").as_bool();
    row.OutlineLevel = static_cast<std::uint8_t>(std::min(7U, node.attribute("outlineLevel").as_uint()));
    // Without customHeight the stored height is a computed one, so Height stays 0 for the default.
    if (node.attribute("customHeight").as_bool()) row.Height = std::clamp(node.attribute("ht").as_double(), 0.0, 409.0);
    std::uint16_t nextColumn = 0;
    ForChildren(node, "c", [&](const pugi::xml_node& cellNode) {
      std::uint32_t cellRow = rowIndex;
      std::uint16_t column = nextColumn;
      // The reference has to agree with its row: in row 5, "B5" gives column 1, while "B6" fails.
      // A cell without a reference takes the column after the previous cell.
      if (const auto reference = cellNode.attribute("r"))
        if (!ParseCellReference(reference.value(), cellRow, column) || cellRow != rowIndex)
          Fail("The workbook part " + pPart + " holds an invalid cell reference.");
      // ParseCellReference checks the range itself; this catches cells without a reference that
      // run past the last column.
      if (column >= kXlsxMaxColumns) Fail("The workbook part " + pPart + " holds a cell out of range.");
      nextColumn = static_cast<std::uint16_t>(column + 1);
      ReadCell(cellNode, rowIndex, column, row, pState, pPart);
    });
  });
  // "xl/worksheets/sheet1.xml" gives the folder "xl/worksheets/" and the relationship part
  // "xl/worksheets/_rels/sheet1.xml.rels".
  const std::string folder = pPart.substr(0, pPart.find_last_of('/') + 1);
  const std::string relsName = folder + "_rels/" + pPart.substr(folder.size()) + ".rels";
  const auto relationships = ReadRelationships(pState.Package, relsName, folder);
  for (const auto& [id, relationship] : relationships) {
    const std::string_view type = relationship.Type;
    // Any other relation, such as comments or a drawing, means content that rewriting would drop.
    // Printer settings may be dropped.
    if (!EndsWith(type, "/hyperlink") && !EndsWith(type, "/printerSettings"))
      Fail("The worksheet " + pSheet.Name + " holds content that cannot be kept (" + relationship.Target + ").");
  }
  ForChildren(Child(worksheet, "hyperlinks"), "hyperlink", [&](const pugi::xml_node& node) {
    TXlsxHyperlink link;
    std::string reference = node.attribute("ref").value();
    // A link over a range is kept on its first cell: "A1:B2" becomes "A1". Without a colon, find
    // returns npos and the whole text stays.
    reference = reference.substr(0, reference.find(':'));
    if (!ParseCellReference(reference, link.Row, link.Column)) Fail("The workbook part " + pPart + " holds an invalid link.");
    // A relationship id leads to a target in the relationship part. Without one, the location
    // attribute names a place in this workbook.
    if (const std::string id = RelationshipId(node); !id.empty()) {
      const auto found = relationships.find(id);
      if (found == relationships.end()) Fail("The workbook part " + pPart + " names a missing link.");
      link.Target = found->second.Target;
    } else {
      link.Target = node.attribute("location").value();
      link.Internal = true;
    }
    // Links without a target are left out. For two links on one cell, the later one wins.
    if (!link.Target.empty()) pSheet.Hyperlinks[{link.Row, link.Column}] = std::move(link);
  });
}

}  // namespace

// Reads the letters as a base-26 number with A as 1: "AB12" gives 1 * 26 + 2 = 28, so column 27
// and row 11. Lowercase letters and "$" are refused. The outputs are set only on success, so a
// caller's defaults survive a failure.
bool ParseCellReference(std::string_view pReference, std::uint32_t& pRow, std::uint16_t& pColumn) {
  std::size_t index = 0;
  std::uint32_t column = 0;
  // Three letters are enough for the last column, "XFD" = 24 * 676 + 6 * 26 + 4 = 16384, and keep
  // the sum from overflowing. A fourth letter is left to the digit parser, which refuses it.
  while (index < pReference.size() && pReference[index] >= 'A' && pReference[index] <= 'Z' && index < 3)
    column = column * 26 + static_cast<std::uint32_t>(pReference[index++] - 'A' + 1);
  if (column == 0 || column > kXlsxMaxColumns) return false;
  std::uint32_t row = 0;
  const auto digits = pReference.substr(index);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || row == 0 || row > kXlsxMaxRows)
    return false;
  pRow = row - 1;
  pColumn = static_cast<std::uint16_t>(column - 1);
  return true;
}

TXlsxWorkbookData ReadXlsxPackage(const TXlsxPackage& pPackage) {
  // The names are checked before any part is parsed, so a workbook that cannot be kept is refused
  // early.
  if (pPackage.PartNames.size() > kXlsxMaxParts) Fail("The workbook holds too many parts.");
  for (const auto& name : pPackage.PartNames)
    if (!IsKeptPart(name)) Fail("The workbook holds content that cannot be kept (" + name + ").");
  TXlsxWorkbookData data;
  const auto workbookRelationships = ReadRelationships(pPackage, "xl/_rels/workbook.xml.rels", "xl/");
  const auto workbookDocument = ParsePart(pPackage, "xl/workbook.xml");
  const auto workbook = Child(workbookDocument, "workbook");
  if (!workbook) Fail("The workbook part xl/workbook.xml is no workbook.");
  if (Child(workbook, "definedNames")) Fail("The workbook holds content that cannot be kept (defined names).");
  // Also adds the formats to data.Formats. Styles and strings must stay alive until the last sheet
  // is read, since state refers to them.
  const auto styles = ReadStyles(pPackage, data);
  const auto strings = ReadSharedStrings(pPackage);
  TReadState state{pPackage, strings, styles};
  std::set<std::string> names;
  ForChildren(Child(workbook, "sheets"), "sheet", [&](const pugi::xml_node& node) {
    if (data.Sheets.size() >= kXlsxMaxSheets) Fail("The workbook holds too many sheets.");
    TXlsxSheet sheet;
    sheet.Name = node.attribute("name").value();
    // insert reports whether the name is new, so one call both checks and records it.
    if (sheet.Name.empty() || !names.insert(sheet.Name).second) Fail("The workbook holds a sheet without a unique name.");
    const auto found = workbookRelationships.find(RelationshipId(node));
    // The missing entry is tested first, because found may not be dereferenced then. Sheets of
    // another kind, such as chart sheets, have a different relationship type and are refused.
    if (found == workbookRelationships.end() || found->second.External || !EndsWith(found->second.Type, "/worksheet"))
      Fail("The workbook holds content that cannot be kept (sheet " + sheet.Name + ").");
    // Checked here so that the message names the missing part, before ReadSheet asks for it.
    if (std::find(pPackage.PartNames.begin(), pPackage.PartNames.end(), found->second.Target) == pPackage.PartNames.end())
      Fail("The workbook misses its part " + found->second.Target + ".");
    ReadSheet(found->second.Target, sheet, state);
    data.Sheets.push_back(std::move(sheet));
  });
  if (data.Sheets.empty()) Fail("The workbook holds no sheet.");
  const auto vba = std::find(pPackage.PartNames.begin(), pPackage.PartNames.end(), "xl/vbaProject.bin");
  // The macros are copied as raw bytes and not interpreted; without the part the string stays
  // empty, which the writer takes as no macros.
  if (vba != pPackage.PartNames.end()) data.VbaProject = pPackage.ReadPart(*vba);
  return data;
}

}  // namespace qel
