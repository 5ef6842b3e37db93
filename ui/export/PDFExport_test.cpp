/*
 * Exports a long list to PDF files, both directly and through the printer object, and reads the
 * results back with command-line tools. Page counts, properties and text come from pdfinfo and
 * pdftotext, so the checks do not rely on the code that wrote the files. The fixture supplies the
 * items, the options and a temporary folder; each output must be disposed of before it is read,
 * since only then is it complete.
 */
#include "ui/export/PDFExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "export/ExportTesting.h"
#include "model/ColumnSetTesting.h"
#include "model/ResultObjectsTesting.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"
#include "ui/export/PrinterExport.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PrinterHelper.h"

namespace qel {
namespace {

using testing::TFakeBareResultObject;
using testing::TFakeListPresenter;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

std::string Shell(const std::string& pCommand) {
  std::string output;
  // Error output is merged into the result, so a tool's complaint shows up in the message of a
  // failed check.
  if (FILE* pipe = popen((pCommand + " 2>&1").c_str(), "r")) {
    // A line longer than the buffer arrives in pieces, which the appending joins again.
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    pclose(pipe);
  }
  return output;
}

// The value of one field of pdfinfo.
std::string Info(const std::string& pPath, const std::string& pField) {
  const std::string info = Shell("pdfinfo '" + pPath + "'");
  // The field must stand at the start of the text or of a line, so the same word inside another
  // field's value is not taken. The second group holds the value.
  const std::regex field("(^|\n)" + pField + ":\\s*([^\n]*)");
  std::smatch match;
  return std::regex_search(info, match, field) ? match[2].str() : std::string("<none>");
}

// The page numbers that the footers of the PDF's pages show, page by page.
std::vector<int> FooterNumbers(const std::string& pPath) {
  std::vector<int> numbers;
  // If pdfinfo fails, the text is no number and stoi throws, which fails the test instead of
  // checking zero pages.
  const int pages = std::stoi(Info(pPath, "Pages"));
  for (int page = 1; page <= pages; ++page) {
    const std::string text =
        Shell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pPath + "' -");
    std::smatch match;
    // A page without a footer gives 0, so the list keeps one entry per page and a mismatch shows
    // where it is.
    numbers.push_back(std::regex_search(text, match, std::regex("Page ([0-9]+)")) ? std::stoi(match[1].str()) : 0);
  }
  return numbers;
}

class PrintedExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    fOptions->SetExportTitle("Results of a search");
    // With 340 rows the table runs over several pages, which the footer and page-range checks
    // need.
    for (int index = 1; index <= 340; ++index) {
      char name[32];
      std::snprintf(name, sizeof(name), "item-%03d.txt", index);
      auto item = New<TFakeBareResultObject>(THierarchicalObjectType::htFile, std::string("/data/") + name,
                                             std::weak_ptr<IHierarchicalRoot>());
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), name);
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), name);
      item->SetPlain(TViewType::vt_Size, index * 1000);
      fItems.push_back(item);
    }
  }
  // The arguments are process-wide and are cleared again for the tests that follow.
  void TearDown() override { SetProcessArguments({}); }

  TExportSettings Settings() const {
    TExportSettings settings;
    settings.Presenter = {
        New<TFakeListPresenter>(fItems, testing::ViewColumnSet({TViewType::vt_Name, TViewType::vt_Size}))};
    return settings;
  }

  // Prints into a PDF file through the printer object, as a real printer would get it.
  std::string Print(const std::shared_ptr<TPrinterExport>& pExporter) {
    // Each print gets a file of its own, so one case cannot read the pages of another.
    const std::string path = fFolder / ("printed" + std::to_string(++fPrints) + ".pdf");
    // The output file has to be set before the job begins, because the printer opens it at that
    // point.
    TPrinterHelper::Printer().setOutputFileName(QString::fromStdString(path));
    EXPECT_TRUE(TPrinterHelper::BeginPrintJob("test job"));
    pExporter->PerformExport(Settings());
    pExporter->Dispose();
    // The exporter's Dispose is expected to end the job begun above; until then the PDF is
    // unfinished and cannot be read.
    EXPECT_FALSE(TPrinterHelper::JobRunning());
    return path;
  }

  // Members are destroyed in reverse order, so the items and options go before the folder holding
  // the settings file and before the registry root.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  std::vector<TExportItem> fItems;
  int fPrints = 0;
};

// The metrics come from a static function of one number, so this test needs neither the fixture
// nor a printer. Changed lengths would move the line and page breaks of printed and PDF exports
// alike.
TEST(CanvasExportTest, TheReportFontGivesTheLayoutsLengths) {
  const auto metrics = TCanvasExport::MetricsFor(32);
  EXPECT_EQ(metrics.LineLength, 25);
  EXPECT_EQ(metrics.Margin, 25);
  EXPECT_EQ(metrics.Spacing, 5);
}

TEST_F(PrintedExportTest, APdfHoldsEveryRowAFooterPerPageAndItsProperties) {
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape);
    // Set before the export starts, because the exporter reads the orientation only once, in
    // Initialize.
    fOptions->SetOrientationLandscape(landscape);
    const std::string path = fFolder / (landscape ? "wide.pdf" : "list.pdf");
    const auto exporter = New<TPDFExport>(path);
    exporter->PerformExport(Settings());
    // The target name exists only after this call has renamed the finished file.
    exporter->Dispose();
    const int pages = std::stoi(Info(path, "Pages"));
    // A landscape page has less height and holds fewer rows, so the same 340 items need more
    // pages. Only a lower bound is set, as the exact count depends on the font.
    EXPECT_GE(pages, landscape ? 6 : 4);
    EXPECT_EQ(Info(path, "Title"), "Results of a search");
    // The expected author is the full name in the user's account entry: the fifth field up to its
    // first comma. The line feed is removed because Info returns none.
    EXPECT_EQ(Info(path, "Author"), Shell("getent passwd $(id -un) | cut -d: -f5 | cut -d, -f1 | tr -d '\\n'"));
    EXPECT_THAT(Info(path, "Creator"), HasSubstr("Tolvane"));
    // A4 measures 595 by 842 points, so this check expects a metric locale.
    EXPECT_THAT(Info(path, "Page size"), HasSubstr(landscape ? "842 x 595 pts" : "595 x 842 pts"));
    EXPECT_THAT(Shell("qpdf --check '" + path + "'"), HasSubstr("No syntax or stream encoding errors"));
    const std::string text = Shell("pdftotext -layout '" + path + "' -");
    // Looking for each name shows that no row is lost where a page breaks.
    for (const auto& item : fItems) EXPECT_THAT(text, HasSubstr(item->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
    std::vector<int> expected(static_cast<std::size_t>(pages));
    for (int page = 1; page <= pages; ++page) expected[static_cast<std::size_t>(page - 1)] = page;
    // The footers must count 1, 2, 3 and so on, with no page lacking one.
    EXPECT_THAT(FooterNumbers(path), ElementsAreArray(expected));
    // No file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(fFolder.Path()))
      EXPECT_EQ(entry.path().string().find(".~"), std::string::npos) << entry.path();
  }
}

TEST_F(PrintedExportTest, ThePrinterGetsOnlyThePagesOfTheRangeThatWereNotDeleted) {
  struct Case {
    const char* name;
    std::shared_ptr<TPrinterExport> exporter;
    std::vector<int> pages;
  };
  // Skipped pages keep their numbers: the range 1 to 5 without page 2 prints footers 1, 3, 4, 5,
  // not 1 to 4. The numbers thus show which pages of the full document reached the printer.
  const Case cases[] = {
      {"range 2-3", New<TPrinterExport>(TPrintProperties{}, std::vector<int>{}, 2, 3), {2, 3}},
      {"first page only", New<TPrinterExport>(TPrintProperties{TPrintProperty::ppFirstPageOnly}), {1}},
      {"page 2 deleted in the preview", New<TPrinterExport>(TPrintProperties{}, std::vector<int>{2}, 1, 5), {1, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(FooterNumbers(Print(c.exporter)), ElementsAreArray(c.pages));
  }
}

}  // namespace
}  // namespace qel
