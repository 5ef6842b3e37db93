/*
 * Checks the Excel export at three levels: the workbook object in memory, the reader on package
 * parts written by hand, and whole exports into a temporary folder. The exported files are read
 * back by openpyxl, by LibreOffice or by the project's own reader, so a mistake shared by writer
 * and reader can still show. The fixture prepares options and three items with known sizes; its
 * Export runs the exporter and disposes it, which writes the file, so a test opens the file after
 * Export has returned. The tests that start Python or soffice need these installed.
 */
#include "export/ExcelExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"
#include "export/ExportTesting.h"
#include "export/XlsxReader.h"
#include "export/XlsxWriter.h"
#include "model/ColumnSetTesting.h"
#include "model/ResultObjectsTesting.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TFakeBareResultObject;
using testing::TFakeListPresenter;
using testing::TFakeResultRoot;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Binary mode keeps the bytes as they are, which the before-and-after comparison of refused
// workbooks relies on. A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const std::string& pPath) {
  std::ifstream file(pPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The command's standard output (its errors too, to see a failing oracle).
std::string ShellOutput(const std::string& pCommand) {
  // Stays empty when the pipe cannot be opened. The exit status is dropped, so a failed command
  // shows through its text or a missing file.
  std::string output;
  if (FILE* pipe = popen((pCommand + " 2>&1").c_str(), "r")) {
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    pclose(pipe);
  }
  return output;
}

// Debian's openpyxl (the system Python's) runs the script with the workbook opened as `wb`.
std::string Openpyxl(const std::string& pPath, const std::string& pScript) {
  // The script lies beside the workbook under the same stem, out.xlsx giving out.py, so a second
  // call for that workbook overwrites the first script.
  const std::string script = std::filesystem::path(pPath).replace_extension(".py").string();
  // The stream is a temporary: it is flushed and closed at the end of this statement, before
  // Python opens the file.
  std::ofstream(script) << "import openpyxl, sys\nwb = openpyxl.load_workbook(sys.argv[1])\n" << pScript;
  return ShellOutput("/usr/bin/python3 '" + script + "' '" + pPath + "'");
}

// Replaces the current format settings for one scope and puts the previous ones back at its end.
// Nested scopes must end in reverse order, or the wrong settings are restored.
class TScopedFormat {
 public:
  TScopedFormat(char pDecimal, char pThousands) : fPrevious(TFormatSettings::Current()) {
    TFormatSettings format = TFormatSettings::Invariant();
    format.DecimalSeparator = pDecimal;
    format.ThousandSeparator = pThousands;
    // A decimal comma would clash with a comma between list entries, so the list separator is then
    // a semicolon.
    format.ListSeparator = pDecimal == ',' ? ';' : ',';
    format.DateSeparator = '-';
    format.ShortDateFormat = "yyyy-mm-dd";
    TFormatSettings::SetCurrent(format);
  }
  ~TScopedFormat() { TFormatSettings::SetCurrent(fPrevious); }

 private:
  TFormatSettings fPrevious;
};

const std::string kLink = "HYPERLINK";

// --- the workbook's rules ----------------------------------------------------

TEST(QelXLSReadWriteTest, SheetNamesAreCleanedCutAndMadeUnique) {
  // GetUniqueSheetName proposes a name without reserving it, so the sheet has to be added before
  // the next call can collide with it. The fallbacks come in order: the plain name, a time stamp,
  // then a number behind the stamp.
  TQelXLSReadWrite workbook;
  EXPECT_EQ(workbook.GetUniqueSheetName("Report", false), "Report");
  (void)workbook.AddSheetWithName("Report", 0, false);
  const std::string stamped = workbook.GetUniqueSheetName("Report", false);
  EXPECT_THAT(stamped, ::testing::MatchesRegex("Report [0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}"));
  (void)workbook.AddSheetWithName(stamped, 0, false);
  EXPECT_EQ(workbook.GetUniqueSheetName("Report", false), stamped + " (2)");
  // Characters are replaced one for one: slash and colon turn into underscores, and the two
  // characters of a line break into two spaces.
  EXPECT_EQ(workbook.GetUniqueSheetName("a/b:c", false), "a_b_c");
  EXPECT_EQ(workbook.GetUniqueSheetName("two\r\nlines", false), "two  lines");

  // Forty characters are cut to 31. An alternative name keeps its number whole and shortens the
  // text instead: 27 characters plus the four of " (2)" make 31 again.
  const std::string forty(40, 'x');
  (void)workbook.AddSheetWithName(forty, 0, false);
  // Index 0 is the sheet added last, because position 0 with false puts a new sheet in front of
  // the earlier ones.
  EXPECT_EQ(workbook.GetSheet(0).GetName(), std::string(31, 'x'));
  EXPECT_EQ(workbook.GetAlternativeSheetName(forty, 2), std::string(27, 'x') + " (2)");
  // Looked up on the first 31 characters, without regard to case.
  EXPECT_TRUE(workbook.GetSheetByName(std::string(40, 'X')).has_value());
  // A second sheet of the same name gets a number.
  EXPECT_EQ(workbook.AddSheetWithName("Report", 0, false).GetName(), "Report (1)");
}

TEST(QelXLSReadWriteTest, AFullSheetContinuesOnANumberedOneAndRestartsTheRow) {
  TQelXLSReadWrite workbook;
  workbook.SetMaxRowCount(5);
  std::optional<TQelXLSWorkSheet> sheet = workbook.AddSheetWithName("List", 0, true);
  // With a limit of five, row index 3 still stays on the sheet and index 4 moves on. The call
  // changes both arguments: the row restarts at 0 and the variable then refers to the new sheet.
  std::uint32_t row = 3;
  EXPECT_FALSE(workbook.CheckForNewSheet(sheet, row, true));
  row = 4;
  EXPECT_TRUE(workbook.CheckForNewSheet(sheet, row, true));
  EXPECT_EQ(row, 0U);
  EXPECT_EQ(sheet->GetName(), "List (2)");
  // Numbers count up from the base name: "List (2)" is followed by "List (3)", not by "List (2)
  // (2)".
  row = 4;
  EXPECT_TRUE(workbook.CheckForNewSheet(sheet, row, true));
  EXPECT_EQ(sheet->GetName(), "List (3)");
  // Appended to the right, in order.
  EXPECT_EQ(workbook.GetSheet(1).GetName(), "List (2)");
  EXPECT_EQ(workbook.GetSheet(2).GetName(), "List (3)");
}

TEST(QelXLSReadWriteTest, TextsBecomeNumbersWithTheirUnitsDatesLinksOrStrings) {
  // The expected number counts for number cells and the text for string cells; the format is
  // compared in both cases, an empty one meaning that none was set.
  struct Case {
    char decimal;
    const char* text;
    TXlsxCellKind kind;
    double number;
    const char* format;
  };
  // Separators follow the current settings, while the resulting format is written with a comma for
  // thousands and a point for decimals. With a decimal comma "1.024 KB" is therefore 1024; the
  // value is not scaled to bytes, and the unit goes into the format as quoted text. "12,5 %" is
  // stored as 0.125 because a percent format multiplies by 100 for display. The date becomes
  // Excel's day number: 45292 for 1 January 2024 plus 63 days gives 45355.
  const Case cases[] = {
      {',', "12,5 %", TXlsxCellKind::Number, 0.125, "#,0.00%"},
      {',', "1.024 KB", TXlsxCellKind::Number, 1024, "#,0.00 \"KB\""},
      {',', "42", TXlsxCellKind::Number, 42, ""},
      {'.', "4.5", TXlsxCellKind::Number, 4.5, "#,0.00"},
      {'.', "1,234 Bytes", TXlsxCellKind::Number, 1234, "#,0 \"Bytes\""},
      {'.', "2024-03-04", TXlsxCellKind::Number, 45355, "yyyy-mm-dd"},
      // Nothing a user typed turns into a formula.
      {'.', "=1+2", TXlsxCellKind::String, 0, ""},
      {'.', "plain words", TXlsxCellKind::String, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Must be in place before the text is parsed. It ends with the loop round, so the next case
    // starts from the previous settings again.
    const TScopedFormat format(c.decimal, c.decimal == ',' ? '.' : ',');
    TQelXLSReadWrite workbook;
    auto sheet = workbook.AddSheetWithName("S", 0, true);
    // Column comes before row in these calls: this is the second column of the first row.
    sheet.Text2Cell(c.text, 1, 0);
    const TXlsxCell* cell = sheet.Cell(1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Kind, c.kind);
    if (c.kind == TXlsxCellKind::Number) EXPECT_DOUBLE_EQ(cell->Number, c.number);
    if (c.kind == TXlsxCellKind::String) EXPECT_EQ(cell->Text, c.text);
    EXPECT_EQ(sheet.FormatOf(1, 0).NumberFormat, c.format);
  }
}

TEST(QelXLSReadWriteTest, PathsBecomeLinksUntilTheSheetIsFullThenShortOnesFormulas) {
  TQelXLSReadWrite workbook;
  auto sheet = workbook.AddSheetWithName("S", 0, true);
  // Not clickable means text alone: neither a hyperlink entry nor the underlined look of a link.
  sheet.AddPathAsLink(0, 0, "/data/a.txt", THyperLinkExportType::hetNotClickable, "a.txt");
  EXPECT_EQ(sheet.HyperlinkCount(), 0U);
  EXPECT_FALSE(sheet.FormatOf(0, 0).Underline);

  sheet.AddPathAsLink(0, 1, "/data/a.txt", THyperLinkExportType::hetClickableAndColorized, "a.txt");
  ASSERT_EQ(sheet.HyperlinkCount(), 1U);
  EXPECT_EQ(sheet.Data().Hyperlinks.begin()->second.Target, "/data/a.txt");
  EXPECT_TRUE(sheet.FormatOf(0, 1).Underline);
  EXPECT_EQ(sheet.FormatOf(0, 1).FontColor, TQelXLSWorkSheet::kLinkColor);
  // A text that is no path nor address stays plain.
  sheet.AddPathAsLink(0, 2, "no path", THyperLinkExportType::hetClickableAndColorized, "");
  EXPECT_EQ(sheet.HyperlinkCount(), 1U);

  // Fills the sheet up to its link limit, whatever that number is. Column 1 is used so that the
  // cells checked below stay free; the loop ends because a short path adds one link per round.
  for (std::uint32_t row = 3; sheet.HyperlinkCount() < TQelXLSWorkSheet::kMaxHyperlinks; ++row)
    sheet.AddPathAsLink(1, row, "/x", THyperLinkExportType::hetClickable, "x");
  // 300 characters are too long for the formula that replaces a link on a full sheet, so the path
  // stays a plain string, though it keeps the link's look.
  const std::string longPath = "/" + std::string(299, 'p');
  sheet.AddPathAsLink(0, 0, longPath, THyperLinkExportType::hetClickableAndColorized, "");
  EXPECT_EQ(sheet.Cell(0, 0)->Kind, TXlsxCellKind::String);
  EXPECT_EQ(sheet.Cell(0, 0)->Text, longPath);
  EXPECT_TRUE(sheet.FormatOf(0, 0).Underline);
  // A short path still becomes clickable through a formula. Quotes inside a formula string are
  // doubled, so say "hi" is written as say ""hi"", in the target and in the caption alike.
  sheet.AddPathAsLink(0, 2, "/data/say \"hi\".txt", THyperLinkExportType::hetClickable, "say \"hi\"");
  EXPECT_EQ(sheet.Cell(0, 2)->Kind, TXlsxCellKind::Formula);
  EXPECT_EQ(sheet.Cell(0, 2)->Text, kLink + "(\"/data/say \"\"hi\"\".txt\",\"say \"\"hi\"\"\")");
  // Formula links do not count towards the limit.
  EXPECT_EQ(sheet.HyperlinkCount(), TQelXLSWorkSheet::kMaxHyperlinks);
}

TEST(QelXLSReadWriteTest, OnlyPicturesOfTheKnownTypesGoIntoASheet) {
  TQelXLSReadWrite workbook;
  auto sheet = workbook.AddSheetWithName("S", 0, true);
  // The type is judged by the file name's extension, without regard to case, and a refused picture
  // must leave no trace on the sheet.
  EXPECT_THROW(sheet.Image2Cell("/tmp/chart.gif", 1, 0, 1.0), EArgumentException);
  EXPECT_TRUE(sheet.IsEmpty());
  sheet.Image2Cell("/tmp/chart.PNG", 1, 7, 1.0);
  // A picture counts as content: its row is the last used one even though no cell was written.
  EXPECT_EQ(sheet.GetLastUsedRow(), 7);
}

// --- the reader on hostile input ---------------------------------------------

TXlsxPackage Package(const std::map<std::string, std::string>& pParts) {
  // Builds a package in memory, so the reader can be given parts that no zip file has to hold.
  // ReadPart captures its own copy of the map, because the argument is often a temporary that is
  // gone before the reader asks. An unknown part raises the same error type as the reader's
  // refusals.
  TXlsxPackage package;
  for (const auto& [name, text] : pParts) package.PartNames.push_back(name);
  package.ReadPart = [pParts](const std::string& pName) {
    const auto found = pParts.find(pName);
    if (found == pParts.end()) throw EStreamError("missing " + pName);
    return found->second;
  };
  return package;
}

// The least the reader needs for one sheet: the workbook names it, and rId1 leads through the
// relationships to its part. The sheet data goes in unescaped, which lets a case close the element
// early and slip in another one. Without strings the shared string part is left out.
std::map<std::string, std::string> MinimalParts(const std::string& pSheetData, const std::string& pStrings = {}) {
  std::map<std::string, std::string> parts{
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"One\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"http://x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "</Relationships>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + pSheetData + "</sheetData></worksheet>"}};
  if (!pStrings.empty()) parts["xl/sharedStrings.xml"] = "<sst>" + pStrings + "</sst>";
  return parts;
}

TEST(XlsxReaderTest, ReadsCellsAndRefusesWhatItCannotKeepOrTrust) {
  const auto data = ReadXlsxPackage(Package(MinimalParts(
      "<row r=\"2\" hidden=\"1\" outlineLevel=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\"><v>1.5</v></c></row>",
      "<si><t>hello</t></si>")));
  ASSERT_EQ(data.Sheets.size(), 1U);
  // Rows and columns are counted from 0 here, so row 2 of the XML is index 1, and B2 and C2 are
  // cells 1 and 2. B2 holds the index 0 into the shared strings, hence "hello".
  const TXlsxRow& row = data.Sheets.front().Rows.at(1);
  EXPECT_TRUE(row.Hidden);
  EXPECT_EQ(row.OutlineLevel, 2);
  EXPECT_EQ(row.Cells.at(1).Text, "hello");
  EXPECT_DOUBLE_EQ(row.Cells.at(2).Number, 1.5);

  struct Case {
    const char* name;
    std::map<std::string, std::string> parts;
    const char* message;
  };
  // Starts from a readable package and adds one forbidden part, so the refusal can come from
  // nothing else.
  auto withChart = MinimalParts("");
  withChart["xl/charts/chart1.xml"] = "<chartSpace/>";
  auto withDtd = MinimalParts("");
  withDtd["xl/sharedStrings.xml"] = "<!DOCTYPE sst [<!ENTITY a \"aaaa\">]><sst><si><t>&a;</t></si></sst>";
  // The messages are fragments to be found in the error text. Index 7 points behind a table with
  // one string, and the merged cells case closes sheetData early to place mergeCells beside it.
  const Case cases[] = {
      {"chart", withChart, "cannot be kept (xl/charts/chart1.xml)"},
      {"DTD", withDtd, "document type declaration"},
      {"string index", MinimalParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>", "<si><t>x</t></si>"),
       "index out of range"},
      {"cell reference", MinimalParts("<row r=\"1\"><c r=\"A99999999\"><v>1</v></c></row>"), "invalid cell reference"},
      {"number", MinimalParts("<row r=\"1\"><c r=\"A1\"><v>1e</v></c></row>"), "invalid number"},
      {"merged cells", MinimalParts("</sheetData><mergeCells count=\"1\"/><sheetData>"), "mergeCells"},
      {"no XML", MinimalParts("<row"), "no valid XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Another exception type is not caught here and fails the whole test, so a refusal has to be
    // an EStreamError.
    try {
      (void)ReadXlsxPackage(Package(c.parts));
      ADD_FAILURE() << "read";
    } catch (const EStreamError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
}

// --- exports -------------------------------------------------------------------

std::shared_ptr<TFakeBareResultObject> Item(const std::string& pName, std::int64_t pSize) {
  // The item belongs to no result root; its path below /data is what the link cells are checked
  // against.
  auto item = New<TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/" + pName,
                                         std::weak_ptr<IHierarchicalRoot>());
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), pName);
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), pName);
  item->SetPlain(TViewType::vt_Size, pSize);
  return item;
}

class ExcelExportTest : public ::testing::Test {
 protected:
  // The options are created after the registry root is replaced, and the arguments are cleared
  // before and after a test so that none carries over to the next.
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    fOptions->SetExportTitle("Results of a search");
    // Without the report header the captions stand in the first row, which the row numbers in the
    // tests count on.
    Excel()->SetIncludeHeader(false);
    fItems = {Item("small.txt", 1500), Item("big.bin", 5 * 1024 * 1024), Item("tiny", 12)};
    auto& percent = fItems[0];
    // One million stands for the whole, so 125000 is exported as 0.125 and shown as 12.5%. The
    // largest 64-bit value stands for infinity and comes out as text.
    percent->SetPlain(TViewType::vt_Percent, 125000);
    fItems[1]->SetPlain(TViewType::vt_Percent, std::numeric_limits<std::int64_t>::max());
  }
  void TearDown() override { SetProcessArguments({}); }

  std::shared_ptr<TMediaSettings> Excel() const { return fOptions->GetMedia()->GetItem(TMediaType::cmExcel); }

  // Exports the items in Name, Size and Percent; the exception of the export, if any, passes.
  void Export(const std::string& pPath, std::uint32_t pMaxRows = 0, const std::string& pSheet = {}) {
    const auto columns = testing::ViewColumnSet({TViewType::vt_Name, TViewType::vt_Size, TViewType::vt_Percent});
    TExportSettings settings;
    settings.Presenter = {New<TFakeListPresenter>(std::vector<TExportItem>(fItems.begin(), fItems.end()), columns)};
    settings.SheetName = pSheet;
    const auto exporter = New<TExcelExport>(pPath);
    // Zero leaves the exporter's own limit in place.
    if (pMaxRows > 0) exporter->SetMaxRowCount(pMaxRows);
    // Disposes the exporter even when the export throws; a shared_ptr runs its deleter for a null
    // pointer too. Exceptions are swallowed here because one leaving a deleter during unwinding
    // would end the program. After a good export this is a second Dispose, which must therefore be
    // harmless.
    const std::shared_ptr<void> dispose(nullptr, [&exporter](void*) {
      try {
        exporter->Dispose();
      } catch (...) {
      }
    });
    exporter->PerformExport(settings);
    // Called openly as well, so that an error while writing the file reaches the test instead of
    // being swallowed by the guard.
    exporter->Dispose();
  }

  // Members are destroyed from the last to the first: items and options are released before the
  // folder and the registry root disappear.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  std::vector<std::shared_ptr<TFakeBareResultObject>> fItems;
};

TEST_F(ExcelExportTest, OpenpyxlReadsTypedCellsFormatsLinksAndProperties) {
  const std::string path = fFolder / "out.xlsx";
  Export(path, 0, "Found");
  // The fifth field of the account entry up to its first comma is the user's full name, which the
  // workbook must carry as its last editor.
  const std::string gecos = ShellOutput("getent passwd $(id -un) | cut -d: -f5 | cut -d, -f1");
  const std::string cells = Openpyxl(path, R"(ws = wb.active
print(wb.sheetnames)
for row in ws.iter_rows():
    print("|".join("%s:%s:%s:%s" % (c.value, type(c.value).__name__, c.number_format,
                   c.hyperlink.target if c.hyperlink else "") for c in row))
print(ws["C3"].alignment.horizontal, ws["A2"].font.u)
print(wb.properties.title)
print(wb.properties.lastModifiedBy)
)");
  // Sizes are scaled to a fitting unit: 1500 / 1024 = 1.46484375 KB, 5 * 1024 * 1024 bytes are 5
  // MB, and 12 stays in bytes. The number is stored unrounded and the format shortens it. A
  // missing percentage is written as 0. C3 is the infinity text, aligned to the right like the
  // numbers around it, and A2 is a link, hence the underline.
  EXPECT_THAT(cells, HasSubstr("['Found']\n"
                               "Name:str:General:|Size:str:General:|% of Parent:str:General:\n"
                               "small.txt:str:General:file:///data/small.txt|1.46484375:float:#,0.0 \"KB\":|0.125:float:#,0.0%:\n"
                               "big.bin:str:General:file:///data/big.bin|5:int:#,0.0 \"MB\":|+\xE2\x88\x9E:str:General:\n"
                               "tiny:str:General:file:///data/tiny|12:int:#,0 \"Bytes\":|0:int:#,0.0%:\n"
                               "right single\n"));
  EXPECT_THAT(cells, ::testing::ContainsRegex("\n[^\n]* Found, [^\n]*\n" + gecos));
}

TEST_F(ExcelExportTest, ASecondExportAddsASheetAndLeavesTheFirstAsItWas) {
  const std::string path = fFolder / "twice.xlsx";
  Export(path);
  // Prints the first word of the title, since the second sheet's name is the first one's with an
  // addition that changes from run to run.
  const std::string script = R"(for ws in wb.worksheets:
    print(ws.title.split(" ")[0], [c.value for c in ws["A"]])
)";
  const std::string first = Openpyxl(path, script);
  // One item fewer makes the new sheet's list differ from the old one, so the comparison shows
  // that the new sheet was put in front.
  fItems.pop_back();
  Export(path);
  const std::string second = Openpyxl(path, script);
  EXPECT_EQ(second, "list ['Name', 'small.txt', 'big.bin']\n" + first) << first;
}

TEST_F(ExcelExportTest, AppendingToANamedSheetContinuesThreeRowsBelowItsLastRow) {
  const std::string path = fFolder / "append.xlsx";
  Export(path, 0, "Log");
  Export(path, 0, "Log");
  const auto data = ReadXlsxFile(path);
  ASSERT_EQ(data.Sheets.size(), 1U);
  const auto& rows = data.Sheets.front().Rows;
  // Rows 0-3 of the first export, then the header in row 6.
  EXPECT_EQ(rows.count(4) + rows.count(5), 0U);
  EXPECT_EQ(rows.at(6).Cells.at(0).Text, "Name");
  // The caption in row 6 is followed by the items in rows 7 to 9.
  EXPECT_EQ(rows.at(9).Cells.at(0).Text, "tiny");
}

TEST_F(ExcelExportTest, ALongListGoesOnNumberedSheetsWithItsHeader) {
  const std::string path = fFolder / "long.xlsx";
  // Three rows hold the caption and two items, so the third item opens "Long (2)", where the
  // caption is repeated.
  Export(path, 3, "Long");
  const auto data = ReadXlsxFile(path);
  std::vector<std::string> names;
  for (const auto& sheet : data.Sheets) {
    std::string column;
    for (const auto& [index, row] : sheet.Rows) column += row.Cells.at(0).Text + ",";
    names.push_back(sheet.Name + ": " + column);
  }
  EXPECT_THAT(names, ElementsAre("Long: Name,small.txt,big.bin,", "Long (2): Name,tiny,"));
}

TEST_F(ExcelExportTest, ATreeExportsCollapsedRowGroupsWithTheFirstLevelOpen) {
  // Row groups are wanted here; the export reads this setting from the media options.
  Excel()->SetExpandableReport(true);
  const auto root = TFakeResultRoot::Create("/data");
  const auto a = root->Top()->AddFolder("a");
  const auto b = a->AddFolder("b");
  b->AddFile("deep.txt", 1);
  root->Top()->AddFile("c.txt", 2);
  TExportSettings settings;
  // The list holds just the top folder. The rows below it come from the exporter's walk through
  // the tree.
  settings.Presenter = {New<TFakeListPresenter>(std::vector<TExportItem>{root->Top()},
                                                testing::ViewColumnSet({TViewType::vt_FullPath}))};
  const std::string path = fFolder / "tree.xlsx";
  const auto exporter = New<TExcelExport>(path);
  exporter->PerformExport(settings);
  exporter->Dispose();
  // The level is the depth below /data. The rows under a are hidden since its group is closed,
  // while c.txt is back at level 1 and visible, which shows that the deeper groups ended before
  // it.
  const std::string outline = Openpyxl(path, R"(ws = wb.active
for r in range(1, ws.max_row + 1):
    d = ws.row_dimensions[r]
    print(ws.cell(r, 1).value, d.outline_level, d.hidden)
)");
  // Every group starts collapsed; the list's first level is shown open.
  EXPECT_THAT(outline, HasSubstr("/data 0 False\n/data/a 1 False\n/data/a/b 2 True\n/data/a/b/deep.txt 3 True\n"
                                 "/data/c.txt 1 False\n"));
}

TEST_F(ExcelExportTest, WorkbooksThatCannotBeKeptAreRefusedAndStayAsTheyWere) {
  const std::string chart = fFolder / "chart.xlsx";
  (void)ShellOutput("/usr/bin/python3 -c 'import openpyxl, openpyxl.chart as c, sys\n"
                      "wb = openpyxl.Workbook(); ws = wb.active; ws.append([1]); ws.append([2])\n"
                      "ch = c.BarChart(); ch.add_data(c.Reference(ws, min_col=1, min_row=1, max_row=2)); ws.add_chart(ch, \"C1\")\n"
                      "wb.save(sys.argv[1])' '" + chart + "'");
  const std::string garbage = fFolder / "garbage.xlsx";
  // Begins like a zip file but holds no archive, so a look at the first bytes is not enough to
  // refuse it.
  std::ofstream(garbage) << "PK\x03\x04 not really";
  for (const std::string& path : {chart, garbage}) {
    SCOPED_TRACE(path);
    const std::string before = ReadWholeFile(path);
    // An empty result means the workbook was not created, and then the comparison below would
    // prove nothing.
    ASSERT_FALSE(before.empty());
    try {
      Export(path);
      ADD_FAILURE() << "exported";
    } catch (const EStreamError& error) {
      // The message has to name the file, so that a user knows which workbook was refused.
      EXPECT_THAT(error.what(), HasSubstr(path));
    }
    EXPECT_EQ(ReadWholeFile(path), before);
  }
  // The old formats: a clear error, no file.
  for (const char* name : {"old.xls", "macros.xlsm"}) {
    SCOPED_TRACE(name);
    const std::string path = fFolder / name;
    EXPECT_THROW(Export(path), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST_F(ExcelExportTest, LibreOfficeWorkbooksKeepTheirSheetsAndShowOurFormulas) {
  const std::string csv = fFolder / "theirs.csv";
  std::ofstream(csv) << "kept,1.5\nalso kept,2\n";
  // A HOME of its own gives LibreOffice a fresh profile, apart from that of the user running the
  // tests.
  const std::string office =
      "HOME='" + (fFolder / "home") + "' soffice --headless --norestore --convert-to ";
  (void)ShellOutput(office + "xlsx --outdir '" + fFolder.Path() + "' '" + csv + "'");
  const std::string path = fFolder / "theirs.xlsx";
  // Stops here when the conversion produced nothing; otherwise the export would simply create a
  // new workbook under this name.
  ASSERT_TRUE(std::filesystem::exists(path));
  Export(path);
  // Our sheet goes in front, so theirs is the last one, with its numbers still numbers.
  EXPECT_EQ(Openpyxl(path, "print(wb.sheetnames[-1], [[c.value for c in r] for r in wb.worksheets[-1].iter_rows()])\n"),
            "theirs [['kept', 1.5], ['also kept', 2]]\n");

  // A formula link as LibreOffice shows it.
  TQelXLSReadWrite workbook;
  auto sheet = workbook.AddSheetWithName("F", 0, true);
  // The last argument is the text stored as the formula's result, the caption without doubled
  // quotes.
  sheet.WriteFormula(0, 0, kLink + "(\"/data/say \"\"hi\"\".txt\",\"say \"\"hi\"\"\")", "say \"hi\"");
  const std::string formulas = fFolder / "formulas.xlsx";
  WriteXlsxFile(workbook.Data(), formulas, {"t", "a"});
  (void)ShellOutput(office + "csv --outdir '" + fFolder.Path() + "' '" + formulas + "'");
  // CSV wraps a field containing quotes and doubles them inside, so this is the caption say "hi"
  // without the path.
  EXPECT_EQ(ReadWholeFile(fFolder / "formulas.csv"), "\"say \"\"hi\"\"\"\n");
}

}  // namespace
}  // namespace qel
