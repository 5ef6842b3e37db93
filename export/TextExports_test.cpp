/*
 * Runs the exporters over fake presenters into a temporary folder and compares the resulting bytes
 * with golden files, literal strings or the cells Python reads back. The fixture first brings
 * number formats, process arguments and options into a known state, because all of these are
 * shared beyond a single exporter. An export goes through construction, PerformExport and Dispose
 * before its file is read. Exporting to an existing path appends by default, so tests either count
 * on that, take a new name or remove the file first. Expected text spells out the byte-order mark,
 * CR LF and UTF-8 bytes, since they are part of what is checked.
 */
#include "export/TextExports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/text/FormatSettings.h"
#include "export/ExportRuns.h"
#include "export/ExportTesting.h"
#include "model/ColumnSetTesting.h"
#include "model/PresenterManager.h"
#include "model/ResultObjectsTesting.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::FakeDuplicateGroup;
using testing::TFakeBareResultObject;
using testing::TFakeImagePresenter;
using testing::TFakeListPresenter;
using testing::TFakeTextualPresenter;
using ::testing::HasSubstr;
using ::testing::Not;

// Binary mode keeps CR LF as two bytes on any platform, which the comparisons rely on. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::string& pPath) {
  std::ifstream file(pPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The folder is derived from the path this source was compiled under, so the test data must still
// be there at run time, whatever the working directory.
std::string Golden(const std::string& pName) {
  return ReadFile((std::filesystem::path(__FILE__).parent_path() / "testdata" / pName).string());
}

// Runs a command and gives its standard output.
std::string CommandOutput(const std::string& pCommand) {
  // Stays empty when the command cannot be started. A line longer than the buffer arrives in
  // pieces of up to 511 characters, which the appending joins again.
  std::string output;
  if (FILE* pipe = popen(pCommand.c_str(), "r")) {
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    pclose(pipe);
  }
  return output;
}

// Builds a file below /data that belongs to no root. The size is stored as a number, so the export
// formats it under the current settings, while the date is ready-made text that no format setting
// alters.
std::shared_ptr<TFakeBareResultObject> Item(const std::string& pName, std::int64_t pSize, const std::string& pDate) {
  auto item = New<TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/" + pName,
                                         std::weak_ptr<IHierarchicalRoot>());
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), pName);
  // Lists show the title in the name column.
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), pName);
  item->SetPlain(TViewType::vt_Size, pSize);
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_LastChange), pDate);
  return item;
}

// A result list of awkward names in three columns, exported under fixed
// options: a fixed title, US number formats.
class TextExportsTest : public ::testing::Test {
 protected:
  // Order counts: the current format is saved before it is replaced, and the options are set up
  // after it. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fPreviousFormat = TFormatSettings::Current();
    TFormatSettings format = TFormatSettings::Invariant();
    format.DecimalSeparator = '.';
    format.ThousandSeparator = ',';
    format.ListSeparator = ',';
    TFormatSettings::SetCurrent(format);
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    fOptions->SetExportTitle("Results of a search");
    // In bytes, 1234567 keeps all its digits, so grouping shows up in the output; a larger unit
    // would shorten the number.
    fOptions->SetSizeUnit(TSizeUnit::suByte);
    // The names hold quotes, a comma and letters of two and three bytes, which try out quoting,
    // separators and character counts. The sizes run from 0 and 42, which need no grouping, over
    // 1000 to 1234567, which is grouped twice.
    fItems = {Item("plain.txt", 1234567, "2024-01-02 10:00"), Item("with \"quote\".txt", 0, "2023-12-31 23:59"),
              Item("comma, and blank.txt", 1000, "2020-02-29 00:00"),
              Item("\xC3\x9Cn\xC3\xAF""c\xC3\xB8""d\xC3\xA9 \xE2\x9C\x93.txt", 42, "1999-09-09 09:09")};
  }
  // The format settings are process-wide, so without this step the next test would start from the
  // US format set above.
  void TearDown() override {
    TFormatSettings::SetCurrent(fPreviousFormat);
    SetProcessArguments({});
  }

  // Makes a new exporter on every call, so a second call with the same path tests appending to a
  // finished file and not the reuse of an object.
  template <class TExporter>
  void Export(const std::string& pPath) {
    const auto columns = testing::ViewColumnSet({TViewType::vt_Name, TViewType::vt_Size, TViewType::vt_LastChange});
    TExportSettings settings;
    settings.Presenter = {New<TFakeListPresenter>(fItems, columns)};
    const auto exporter = New<TExporter>(pPath);
    exporter->PerformExport(settings);
    exporter->Dispose();
  }

  // Plain results and two groups of equal files, some with paths too long
  // for their column, in four columns of fixed text widths.
  void ExportGroups(const std::shared_ptr<TBaseExport>& pExporter) {
    // Takes the exporter ready-made because the path list needs a constructor argument that Export
    // does not pass.
    const auto columns = testing::ViewColumnSet(
        {TViewType::vt_Name, TViewType::vt_FullPath, TViewType::vt_Size, TViewType::vt_LastChange});
    const std::pair<TViewType, int> widths[] = {{TViewType::vt_Name, 20},
                                                {TViewType::vt_FullPath, 28},
                                                {TViewType::vt_Size, 15},
                                                {TViewType::vt_LastChange, 16}};
    for (const auto& [viewType, width] : widths) {
      const auto column = columns->GetColumn(TViewTypeHelper::ToMetaData(viewType));
      // Set for cmText alone, the medium of the fixed-width exporter. The CSV medium's settings
      // are left as they are.
      column->GetSettings(TMediaType::cmText)->SetWidth(width);
      column->SetAlignment(viewType == TViewType::vt_Size ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
    }
    // Groups and plain items alternate, so the output shows that the indent ends with the group.
    // The last item's path exceeds 28 characters outside a group and is shortened in the middle;
    // the long member path in the second group is cut at its end instead.
    const std::vector<TExportItem> items{
        fItems[0],
        FakeDuplicateGroup("report \"final\".pdf (2 files)", {"/data/a/report \"final\".pdf", "/data/b, c/report \"final\".pdf"},
                           5000, "2024-03-04 05:06"),
        fItems[2],
        FakeDuplicateGroup("\xC3\x9C (2 files)",
                           {"/data/\xC3\x9C", "/data/a very long folder name/with a deeper one/\xC3\x9C"}, 7,
                           "2001-01-01 01:01"),
        Item("a long folder/whose path is shortened/in the middle.txt", 1, "2000-01-01 00:00")};
    TExportSettings settings;
    settings.Presenter = {New<TFakeListPresenter>(items, columns)};
    pExporter->PerformExport(settings);
    pExporter->Dispose();
  }

  // Members are destroyed in reverse order: items and options go first, then the folder that holds
  // the options' file, and the registry root last. Keep it declared ahead of them.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  std::vector<TExportItem> fItems;
  TFormatSettings fPreviousFormat;
};

// Two runs on one path cover both states: the first meets no file, the second finds the first
// one's output and must add to it.
TEST_F(TextExportsTest, TextCsvAndPathListEqualTheirGoldenFilesNewAndAppended) {
  // The comma is also the thousands separator of the fixture, so the CSV run takes the branch that
  // drops the grouping.
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetListSeparatorEnum(TListSeparatorType::lsComma);
  struct Case {
    const char* golden;
    std::function<void(const std::string&)> run;
  };
  // The exporter type is a template argument and cannot be stored in a table, so each case wraps
  // its own call in a function.
  const Case cases[] = {
      {"text_export.txt", [this](const std::string& path) { Export<TTextExport>(path); }},
      {"csv_export.csv", [this](const std::string& path) { Export<TCSVExport>(path); }},
      {"path_list.txt", [this](const std::string& path) { Export<TPathListExport>(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string path = fFolder / c.golden;
    c.run(path);
    EXPECT_EQ(ReadFile(path), Golden(c.golden));
    c.run(path);
    EXPECT_EQ(ReadFile(path), Golden(std::string("appended_") + c.golden));
  }
}

// An independent parser checks the quoting: if the comma in "comma, and blank.txt" were not
// protected, that row would come back with four cells instead of three.
TEST_F(TextExportsTest, PythonReadsTheCsvBackToTheSameCells) {
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetListSeparatorEnum(TListSeparatorType::lsComma);
  // Without the caption line, the rows read back are just the four items.
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetIncludeHeader(false);
  const std::string path = fFolder / "cells.csv";
  Export<TCSVExport>(path);
  // The encoding utf-8-sig removes the byte-order mark, which would otherwise stick to the first
  // cell. An empty newline argument leaves the line ends for the csv module to interpret.
  const std::string cells = CommandOutput("python3 -c 'import csv,sys\n"
                                "for row in csv.reader(open(sys.argv[1], encoding=\"utf-8-sig\", newline=\"\")):\n"
                                "  print(\"|\".join(row))' '" +
                                path + "'");
  EXPECT_EQ(cells,
            "plain.txt|1234567 Bytes|2024-01-02 10:00\n"
            "with \"quote\".txt|0 Bytes|2023-12-31 23:59\n"
            "comma, and blank.txt|1000 Bytes|2020-02-29 00:00\n"
            "\xC3\x9Cn\xC3\xAF""c\xC3\xB8""d\xC3\xA9 \xE2\x9C\x93.txt|42 Bytes|1999-09-09 09:09\n");
}

// In the first case the thousands separator equals the list separator and has to go. In the
// second, '.', ',' and ';' all differ, so the grouping must survive.
TEST_F(TextExportsTest, TheCsvDropsGroupingOnlyWhereItWouldBeAmbiguousAndOnlyOnItsThread) {
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetIncludeHeader(false);
  struct Case {
    TListSeparatorType separator;
    char decimal;
    char thousands;
    const char* size;
  };
  const Case cases[] = {
      {TListSeparatorType::lsComma, '.', ',', "1234567 Bytes"},
      {TListSeparatorType::lsSemicolon, ',', '.', "1.234.567 Bytes"},
  };
  for (const Case& c : cases) {
    TFormatSettings format = TFormatSettings::Current();
    format.DecimalSeparator = c.decimal;
    format.ThousandSeparator = c.thousands;
    // Follows the decimal character, so that in the semicolon case the format settings hold no
    // clash of their own that would drop the grouping.
    format.ListSeparator = c.decimal == ',' ? ';' : ',';
    TFormatSettings::SetCurrent(format);
    fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetListSeparatorEnum(c.separator);
    const std::string path = fFolder / "grouping.csv";
    // Both cases share one path, and an appended file would still hold the size written by the
    // case before.
    std::filesystem::remove(path);
    Export<TCSVExport>(path);
    EXPECT_THAT(ReadFile(path), HasSubstr(c.size)) << c.size;
    // The process-wide settings stay as they were.
    EXPECT_EQ(TFormatSettings::Current().ThousandSeparator, c.thousands);
  }
}

// Covers a fresh file, an appended one, CSV without a summary and appending switched off.
TEST_F(TextExportsTest, RuleLinesOnlyBetweenExportsOfOneFile) {
  const std::string text = fFolder / "rule.txt";
  Export<TTextExport>(text);
  EXPECT_TRUE(ReadFile(text).starts_with("\xEF\xBB\xBFResults of a search\r\n"));
  Export<TTextExport>(text);
  const std::string twice = ReadFile(text);
  // The first CR LF ends the last row and the next two are the blank lines. The first three bytes,
  // the byte-order mark, are skipped.
  EXPECT_THAT(twice.substr(3), HasSubstr("\r\n\r\n\r\n" + std::string(kTextExportRule) + "\r\nResults of a search"));
  // The search starts at index 1, past the mark that opens the file, so a hit would be a second
  // one.
  EXPECT_EQ(twice.find("\xEF\xBB\xBF", 1), std::string::npos) << "one byte-order mark";

  // CSV without a summary never gets the rule.
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetIncludeHeader(false);
  const std::string csv = fFolder / "rule.csv";
  Export<TCSVExport>(csv);
  Export<TCSVExport>(csv);
  EXPECT_THAT(ReadFile(csv), Not(HasSubstr("____")));

  // Appending switched off replaces the file.
  fOptions->GetMedia()->GetItem(TMediaType::cmText)->SetAppendtoFiles(false);
  // The file already holds two exports with a rule between them, so a missing rule afterwards
  // proves that it was replaced.
  Export<TTextExport>(text);
  EXPECT_TRUE(ReadFile(text).starts_with("\xEF\xBB\xBFResults of a search\r\n"));
  EXPECT_THAT(ReadFile(text), Not(HasSubstr("____")));
}

// The two columns are aligned in opposite ways to show both cuts: left-aligned text keeps its
// start, right-aligned text its end.
TEST_F(TextExportsTest, FixedWidthCellsAreCutWithAnEllipsisAndMarked) {
  const auto columns = testing::ViewColumnSet({TViewType::vt_Annotation, TViewType::vt_Size});
  const auto annotation = columns->GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_Annotation));
  const auto size = columns->GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_Size));
  // The annotation has ten characters, the first of them two bytes long. Five characters and the
  // ellipsis fill the width of 6; a count in bytes would cut one letter earlier.
  annotation->GetSettings(TMediaType::cmText)->SetWidth(6);
  annotation->SetAlignment(TAlignment::taLeftJustify);
  size->GetSettings(TMediaType::cmText)->SetWidth(5);
  size->SetAlignment(TAlignment::taRightJustify);
  const auto item = Item("x", 1234567, "");
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Annotation), "\xC3\xA4nnotation");
  fOptions->GetMedia()->GetItem(TMediaType::cmText)->SetIncludeHeader(false);
  // With no summary and no captions the file is the byte-order mark and a single row, which can be
  // compared as a whole.
  fOptions->GetMedia()->GetItem(TMediaType::cmText)->SetHeaderSettings({});
  TExportSettings settings;
  settings.Presenter = {New<TFakeListPresenter>(std::vector<TExportItem>{item}, columns)};
  const std::string path = fFolder / "fixed.txt";
  const auto exporter = New<TFormattedTextExport>(path);
  exporter->PerformExport(settings);
  exporter->Dispose();
  // "1,234,567 Bytes" is right-aligned: its end stays.
  EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF\xE2\x80\x8E\xC3\xA4nnot\xE2\x80\xA6 \xE2\x80\x8E\xE2\x80\xA6ytes\r\n");
}

// The CSV report comes as a bare string without a byte-order mark. The HTML report starts with a
// header of byte offsets, which are checked against the real lengths.
TEST_F(TextExportsTest, ReportAsStringHasTheClipboardHeaderForHtmlOnly) {
  TExportSettings settings;
  settings.Presenter = {New<TFakeListPresenter>(fItems, testing::ViewColumnSet({TViewType::vt_Name}))};
  const std::string text = TFileStreamExport::GetReportAsString<TCSVExport>(settings);
  EXPECT_THAT(text, HasSubstr("\"plain.txt\"\r\n"));
  EXPECT_TRUE(text.ends_with("\r\n"));
  EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));

  // The unnamed stream is destroyed at the end of the statement, which closes the file before
  // ReportText opens it.
  std::ofstream(fFolder / "cells.html", std::ios::binary) << "";
  const std::string html = TFileStreamExport::ReportText(fFolder / "cells.html", true);
  EXPECT_TRUE(html.starts_with("Version:1\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:000079\r\nEndFragment:"));
  // "EndFragment:" has 12 characters and six digits follow. The file is empty, so the fragment is
  // just CR LF and ends at 79 + 2 = 81.
  EXPECT_EQ(html.substr(html.find("EndFragment:") + 12, 6), "000081");
  std::ofstream(fFolder / "wide.html", std::ios::binary) << "\xC3\xA4\xC3\xA4";
  const std::string wide = TFileStreamExport::ReportText(fFolder / "wide.html", true);
  // Bytes, not characters: two two-byte characters and CR LF after 79 bytes.
  EXPECT_EQ(wide.substr(wide.find("EndFragment:") + 12, 6), "000085");
  // The total equals the end offset, so nothing follows the fragment.
  EXPECT_EQ(wide.size(), 85u);
}

// Compares the four ways of writing groups, first into a new file and then appended to it.
TEST_F(TextExportsTest, GroupsOfDuplicatesEqualTheirGoldenFilesNewAndAppended) {
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetListSeparatorEnum(TListSeparatorType::lsComma);
  // Starts with two line ends, not three, because the golden text before it already ends its last
  // row. CSV gets the rule as well: the summary is on, and ExportSummaryHeader makes no exception
  // for that medium.
  const std::string rule = "\r\n\r\n" + std::string(kTextExportRule) + "\r\n";
  struct Case {
    const char* golden;
    std::function<std::shared_ptr<TBaseExport>(const std::string&)> make;
    // What an appended export starts with.
    std::string between;
  };
  const Case cases[] = {
      // Members four blanks in; their paths cut at the end, the others' in the middle.
      {"groups_text.txt", [](const std::string& path) { return New<TFormattedTextExport>(path); }, rule},
      // Headings are rows of their own; members are not indented.
      {"groups.csv", [](const std::string& path) { return New<TCSVExport>(path); }, rule},
      // The group's name, then its members three blanks in; no line between exports.
      {"groups_path_list.txt", [](const std::string& path) { return New<TPathListExport>(path, true); }, ""},
      // Members only, headings left out.
      {"groups_plain_path_list.txt", [](const std::string& path) { return New<TPathListExport>(path, false); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string path = fFolder / c.golden;
    ExportGroups(c.make(path));
    const std::string golden = Golden(c.golden);
    EXPECT_EQ(ReadFile(path), golden);
    // Appended: the same bytes again, without a second byte-order mark.
    ExportGroups(c.make(path));
    EXPECT_EQ(ReadFile(path), golden + c.between + golden.substr(3));
  }
}

// Goes through PerformPathListExport, which has to combine the option with the number of lists,
// and not through an exporter whose flag the test sets itself.
TEST_F(TextExportsTest, APathListRunSavesGroupsOnlyForOneListWhenTheOptionSaysSo) {
  fOptions->SetOpenSavedFiles(false);
  const auto list = [] {
    return New<TFakeListPresenter>(std::vector<TExportItem>{FakeDuplicateGroup("x (2 files)", {"/d/x", "/e/x"}, 1, "")},
                                   testing::ViewColumnSet({TViewType::vt_Name}));
  };
  struct Case {
    bool option;
    int lists;
    const char* expected;
  };
  // With the flag on, the heading is written and the separator indents both members. With it off,
  // GetItemLine returns an empty string for the heading and ExportItem skips it.
  const Case cases[] = {
      {true, 1, "\xEF\xBB\xBFx (2 files)\r\n   /d/x\r\n   /e/x\r\n"},
      {false, 1, "\xEF\xBB\xBF/d/x\r\n/e/x\r\n"},
      // Headings of two lists would read as groups of one.
      {true, 2, "\xEF\xBB\xBF/d/x\r\n/e/x\r\n/d/x\r\n/e/x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.lists));
    fOptions->SetSaveDuplicatesWithGroups(c.option);
    TExportSettings settings;
    for (int index = 0; index < c.lists; ++index) settings.Presenter.push_back(list());
    const std::string path = fFolder / "paths.txt";
    // The cases share a path, and leftover text would break the comparison of the whole file.
    std::filesystem::remove(path);
    EXPECT_TRUE(PerformPathListExport(path, TMediaType::cmText, settings));
    EXPECT_EQ(ReadFile(path), c.expected);
  }
}

// Exports three panels at once: one with text, one with a picture and one whose picture comes to
// nothing. A second export then runs without a root folder.
TEST_F(TextExportsTest, PanelsAreWrittenAsTheirTextOrAsAPictureBesideTheFile) {
  const auto root = testing::TFakeResultRoot::Create("/data");
  // Must differ from the root, or the checks below could not tell the update for the export from
  // the one that restores the window's object.
  const auto current = root->Top()->AddFolder("current");
  const auto manager = New<TPresenterManager<IHierarchicalObject>>(nullptr);
  manager->SetCurrentHierarchicalObject(current);
  const auto textual = New<TFakeTextualPresenter>("Sizes by type", "pdf\t10\r\ntxt\t5\r\n");
  // ExportPresenter asks the presenter's manager for the object to show again, so the fake needs
  // one.
  textual->Manager = manager;
  std::ofstream(fFolder / "picture.png", std::ios::binary) << "PNG bytes";
  const auto chart = New<TFakeImagePresenter>("Top folders", fFolder / "picture.png");
  const auto blank = New<TFakeImagePresenter>("Nothing drawn", "");
  TExportSettings settings;
  settings.RootFolder = root->Top();
  settings.Presenter = {textual, chart, blank};

  // The blank in the file name is kept in the picture's name, while the blank in the title "Top
  // folders" turns into an underscore.
  const std::string path = fFolder / "panels report.csv";
  const auto exporter = New<TCSVExport>(path);
  exporter->PerformExport(settings);
  exporter->Dispose();

  // The text for the medium's type, taken while the panel shows the root;
  // then the panel shows the window's object again.
  EXPECT_EQ(textual->FileTypes, std::vector<TFileFilter>{TFileFilter::ffCsv});
  EXPECT_EQ(textual->ShownWhileTaken, root->Top());
  // Fatal on purpose, since calling back() on an empty vector is undefined.
  ASSERT_FALSE(textual->Shown.empty());
  EXPECT_EQ(textual->Shown.back(), current);
  const std::string text = ReadFile(path);
  EXPECT_THAT(text, HasSubstr("Sizes by type\r\n\r\npdf\t10\r\ntxt\t5\r\n"));
  // The picture's file beside the export, named relative to it.
  ASSERT_EQ(chart->Files.size(), 1u);
  EXPECT_EQ(chart->Files[0], fFolder / "panels report_Top_folders.png");
  EXPECT_TRUE(std::filesystem::exists(chart->Files[0]));
  EXPECT_THAT(text, HasSubstr("\r\nTop folders: panels report_Top_folders.png\r\n"));
  // A panel that drew nothing names no file.
  EXPECT_THAT(text, Not(HasSubstr("Nothing drawn")));

  // Without a root the panel's own object stays shown: nothing would empty it.
  const auto unrooted = New<TFakeTextualPresenter>("Sizes by type", "pdf\t10\r\n");
  // RootFolder stays unset, so ExportPresenter holds no presenter to update and neither the first
  // update nor the restoring one takes place.
  TExportSettings search;
  search.Presenter = {unrooted};
  const auto searchExporter = New<TTextExport>(fFolder / "search report.txt");
  searchExporter->PerformExport(search);
  searchExporter->Dispose();
  EXPECT_TRUE(unrooted->Shown.empty());
  EXPECT_THAT(ReadFile(fFolder / "search report.txt"), HasSubstr("pdf\t10\r\n"));
}

// The failure must reach the caller of PerformExport with the panel's title in its message.
TEST_F(TextExportsTest, APanelWithNeitherTextNorPictureFailsTheExport) {
  TExportSettings settings;
  settings.Presenter = {New<testing::TFakePanelPresenter>("Map")};
  const auto exporter = New<TFormattedTextExport>(fFolder / "map.txt");
  // The exception is caught by hand because the test looks into its message, which EXPECT_THROW
  // would not hand over. An exception of another type passes this handler and fails the test.
  try {
    exporter->PerformExport(settings);
    FAIL() << "no failure";
  } catch (const EInvalidOperation& error) {
    // The message is checked in two parts that leave out the class name between them, so the test
    // does not depend on how ShortTypeName spells it.
    EXPECT_THAT(error.what(), HasSubstr("The presenter Map of class "));
    EXPECT_THAT(error.what(), HasSubstr("does not support the interface IHasTextualRepresentation or IImageFileExportable"));
  }
  exporter->Dispose();
}

}  // namespace
}  // namespace qel
