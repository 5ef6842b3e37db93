/*
 * Checks the wording of captions, item lines, drive information and the title with fake items and
 * a recording exporter. The fixture builds fresh program options on a temporary settings file for
 * each test, and changes made to them show up in what the exporter code returns. Texts are
 * compared in full where the test controls them and in part where sizes, dates or captions may
 * vary.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "core/CommandLine.h"
#include "columns/ShellColumns.h"
#include "export/ExportTesting.h"
#include "model/ColumnSetTesting.h"
#include "model/ResultObjectsTesting.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TRecordingExport;

class ExportReportLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    // Emptied before and after each test, so that arguments set by one test do not reach the next.
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  }
  void TearDown() override { SetProcessArguments({}); }

  // Members are destroyed in reverse order: the options go before the folder of their settings
  // file, and the registry root goes last.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
};

TEST_F(ExportReportLinesTest, ASizeCaptionTellsItsFixedUnitWhenValuesCarryNone) {
  const auto columns = testing::ViewColumnSet({TViewType::vt_Size, TViewType::vt_Name});
  const auto size = columns->GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_Size));
  const auto name = columns->GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_Name));
  const auto text = fOptions->GetMedia()->GetItem(TMediaType::cmText);
  const auto exporter = New<TRecordingExport>(TMediaType::cmText);
  struct Case {
    bool units;
    TSizeUnit unit;
    bool suffixed;
  };
  // Only the first case gets a suffix: the values carry no unit and the unit is fixed. In the
  // second the values show it themselves, and the last two have no fixed unit to name.
  for (const Case& c : {Case{false, TSizeUnit::suMega, true}, Case{true, TSizeUnit::suMega, false},
                        Case{false, TSizeUnit::suAuto, false}, Case{false, TSizeUnit::suDefault, false}}) {
    text->SetIncludeUnits(c.units);
    text->SetSizeUnit(c.unit);
    EXPECT_EQ(exporter->GetColumnCaption(size), size->GetCaption() + (c.suffixed ? " (MB)" : ""))
        << c.units << " " << static_cast<int>(c.unit);
    EXPECT_EQ(exporter->GetColumnCaption(name), name->GetCaption());
  }
}

TEST_F(ExportReportLinesTest, LinesJoinTheMediumsSeparatorAndCsvQuotesOnlyTextColumns) {
  const auto columns = testing::ViewColumnSet({TViewType::vt_Name, TViewType::vt_Annotation, TViewType::vt_Size});
  const auto item = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/a",
                                                        std::weak_ptr<IHierarchicalRoot>());
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), "a \"b\"");
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Annotation), "say \"hi\"");
  item->SetPlain(TViewType::vt_Size, 42);
  const auto exporter = New<TRecordingExport>(TMediaType::cmCSV);
  // Without a view model the cells come straight from the item. Name and annotation are quoted
  // with their inner quotes doubled, while the size stays bare.
  EXPECT_EQ(exporter->GetItemLine(item, TMediaType::cmCSV, columns, nullptr, ";"),
            "\"a \"\"b\"\"\";\"say \"\"hi\"\"\";42");
  // The exporter was made for CSV, but the medium argument decides: the empty separator falls back
  // to the HTML one, and quotes in the text are left as they are.
  EXPECT_EQ(exporter->GetItemLine(item, TMediaType::cmHTML, columns, nullptr, ""),
            "a \"b\"</td><td>say \"hi\"</td><td>42");
  EXPECT_EQ(exporter->GetColumnHeaderLine(columns, "|").find('|') != std::string::npos, true);
}

TEST_F(ExportReportLinesTest, DriveInformationOnlyWithSomethingKnown) {
  EXPECT_EQ(TBaseExport::GetDriveInformationString(nullptr, "     "), "");
  // A root outside every mount: the folder's own quota values.
  const auto root = testing::TFakeResultRoot::Create("relative/place");
  const auto folder = root->Top();
  const auto capacity = TShellColumns::FullCapacity();
  const auto free = TShellColumns::FreeSize();
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
  folder->SetPlain(capacity, kNone);
  folder->SetPlain(free, kNone);
  EXPECT_EQ(TBaseExport::GetDriveInformationString(folder, " "), "");
  // Capacity alone is enough for a line; used space cannot be computed without the free size, so
  // both read n/a.
  folder->SetPlain(capacity, 1000);
  const std::string line = TBaseExport::GetDriveInformationString(folder, " ");
  EXPECT_TRUE(line.starts_with("Quota Usage: Size: ")) << line;
  EXPECT_NE(line.find("Used: n/a"), std::string::npos) << line;
  EXPECT_NE(line.find("Free: n/a"), std::string::npos) << line;

  fOptions->SetExportTitle("Fixed");
  EXPECT_EQ(TBaseExport::GetExportTitleLine(), "Fixed");
  // An empty title brings back the built-in one. It holds the current date and time, so just the
  // fixed wording is looked for.
  fOptions->SetExportTitle("");
  EXPECT_TRUE(TBaseExport::GetExportTitleLine().starts_with("Tolvane Report, ") ||
              TBaseExport::GetExportTitleLine().find(" Report, ") != std::string::npos);
}

}  // namespace
}  // namespace qel
