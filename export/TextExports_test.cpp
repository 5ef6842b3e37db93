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
#include "export/ExportTesting.h"
#include "model/ColumnSetTesting.h"
#include "model/ResultObjectsTesting.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TFakeBareResultObject;
using testing::TFakeListPresenter;
using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadFile(const std::string& pPath) {
  std::ifstream file(pPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string Golden(const std::string& pName) {
  return ReadFile((std::filesystem::path(__FILE__).parent_path() / "testdata" / pName).string());
}

// Runs a command and gives its standard output.
std::string CommandOutput(const std::string& pCommand) {
  std::string output;
  if (FILE* pipe = popen(pCommand.c_str(), "r")) {
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    pclose(pipe);
  }
  return output;
}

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
    fOptions->SetSizeUnit(TSizeUnit::suByte);
    fItems = {Item("plain.txt", 1234567, "2024-01-02 10:00"), Item("with \"quote\".txt", 0, "2023-12-31 23:59"),
              Item("comma, and blank.txt", 1000, "2020-02-29 00:00"),
              Item("\xC3\x9Cn\xC3\xAF""c\xC3\xB8""d\xC3\xA9 \xE2\x9C\x93.txt", 42, "1999-09-09 09:09")};
  }
  void TearDown() override {
    TFormatSettings::SetCurrent(fPreviousFormat);
    SetProcessArguments({});
  }

  template <class TExporter>
  void Export(const std::string& pPath) {
    const auto columns = testing::ViewColumnSet({TViewType::vt_Name, TViewType::vt_Size, TViewType::vt_LastChange});
    TExportSettings settings;
    settings.Presenter = {New<TFakeListPresenter>(fItems, columns)};
    const auto exporter = New<TExporter>(pPath);
    exporter->PerformExport(settings);
    exporter->Dispose();
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  std::vector<TExportItem> fItems;
  TFormatSettings fPreviousFormat;
};

TEST_F(TextExportsTest, TextCsvAndPathListEqualTheirGoldenFilesNewAndAppended) {
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetListSeparatorEnum(TListSeparatorType::lsComma);
  struct Case {
    const char* golden;
    std::function<void(const std::string&)> run;
  };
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

TEST_F(TextExportsTest, PythonReadsTheCsvBackToTheSameCells) {
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetListSeparatorEnum(TListSeparatorType::lsComma);
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetIncludeHeader(false);
  const std::string path = fFolder / "cells.csv";
  Export<TCSVExport>(path);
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
    format.ListSeparator = c.decimal == ',' ? ';' : ',';
    TFormatSettings::SetCurrent(format);
    fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetListSeparatorEnum(c.separator);
    const std::string path = fFolder / "grouping.csv";
    std::filesystem::remove(path);
    Export<TCSVExport>(path);
    EXPECT_THAT(ReadFile(path), HasSubstr(c.size)) << c.size;
    // The process-wide settings stay as they were.
    EXPECT_EQ(TFormatSettings::Current().ThousandSeparator, c.thousands);
  }
}

TEST_F(TextExportsTest, RuleLinesOnlyBetweenExportsOfOneFile) {
  const std::string text = fFolder / "rule.txt";
  Export<TTextExport>(text);
  EXPECT_TRUE(ReadFile(text).starts_with("\xEF\xBB\xBFResults of a search\r\n"));
  Export<TTextExport>(text);
  const std::string twice = ReadFile(text);
  EXPECT_THAT(twice.substr(3), HasSubstr("\r\n\r\n\r\n" + std::string(kTextExportRule) + "\r\nResults of a search"));
  EXPECT_EQ(twice.find("\xEF\xBB\xBF", 1), std::string::npos) << "one byte-order mark";

  // CSV without a summary never gets the rule.
  fOptions->GetMedia()->GetItem(TMediaType::cmCSV)->SetIncludeHeader(false);
  const std::string csv = fFolder / "rule.csv";
  Export<TCSVExport>(csv);
  Export<TCSVExport>(csv);
  EXPECT_THAT(ReadFile(csv), Not(HasSubstr("____")));

  // Appending switched off replaces the file.
  fOptions->GetMedia()->GetItem(TMediaType::cmText)->SetAppendtoFiles(false);
  Export<TTextExport>(text);
  EXPECT_TRUE(ReadFile(text).starts_with("\xEF\xBB\xBFResults of a search\r\n"));
  EXPECT_THAT(ReadFile(text), Not(HasSubstr("____")));
}

TEST_F(TextExportsTest, FixedWidthCellsAreCutWithAnEllipsisAndMarked) {
  const auto columns = testing::ViewColumnSet({TViewType::vt_Annotation, TViewType::vt_Size});
  const auto annotation = columns->GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_Annotation));
  const auto size = columns->GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_Size));
  annotation->GetSettings(TMediaType::cmText)->SetWidth(6);
  annotation->SetAlignment(TAlignment::taLeftJustify);
  size->GetSettings(TMediaType::cmText)->SetWidth(5);
  size->SetAlignment(TAlignment::taRightJustify);
  const auto item = Item("x", 1234567, "");
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Annotation), "\xC3\xA4nnotation");
  fOptions->GetMedia()->GetItem(TMediaType::cmText)->SetIncludeHeader(false);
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

TEST_F(TextExportsTest, ReportAsStringHasTheClipboardHeaderForHtmlOnly) {
  TExportSettings settings;
  settings.Presenter = {New<TFakeListPresenter>(fItems, testing::ViewColumnSet({TViewType::vt_Name}))};
  const std::string text = TFileStreamExport::GetReportAsString<TCSVExport>(settings);
  EXPECT_THAT(text, HasSubstr("\"plain.txt\"\r\n"));
  EXPECT_TRUE(text.ends_with("\r\n"));
  EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));

  std::ofstream(fFolder / "cells.html", std::ios::binary) << "";
  const std::string html = TFileStreamExport::ReportText(fFolder / "cells.html", true);
  EXPECT_TRUE(html.starts_with("Version:1\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:000079\r\nEndFragment:"));
  EXPECT_EQ(html.substr(html.find("EndFragment:") + 12, 6), "000081");
  std::ofstream(fFolder / "wide.html", std::ios::binary) << "\xC3\xA4\xC3\xA4";
  const std::string wide = TFileStreamExport::ReportText(fFolder / "wide.html", true);
  // Bytes, not characters: two two-byte characters and CR LF after 79 bytes.
  EXPECT_EQ(wide.substr(wide.find("EndFragment:") + 12, 6), "000085");
  EXPECT_EQ(wide.size(), 85u);
}

}  // namespace
}  // namespace qel
