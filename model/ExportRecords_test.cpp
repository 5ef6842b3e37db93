#include "model/ExportRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/Core.h"
#include "model/ProgressControl.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

using enum THierarchicalObjectType;
using testing::TFakeResultRoot;

// What the default factory made: the options and texts of the display.
const TDummyProgressControl& ExportTestDisplay(const std::shared_ptr<IQelProgressControl>& progress) {
  const auto* display = dynamic_cast<const TDummyProgressControl*>(progress.get());
  if (!display) throw std::runtime_error("not a headless display");
  return *display;
}

TEST(ExportOptions, CreateExportsFoldersAsTextWithoutImageSizesOrRequiredStates) {
  const auto root = TFakeResultRoot::Create("/data");
  const auto options = TExportOptions::Create(root->Top(), "/tmp/out.txt");
  EXPECT_EQ(options.MediaType, TMediaType::cmText);
  EXPECT_EQ(options.ImageWidth, -1);
  EXPECT_EQ(options.ImageHeight, -1);
  EXPECT_EQ(options.MinImageWidth, -1);
  EXPECT_EQ(options.MinImageHeight, -1);
  EXPECT_TRUE(options.RequiredStates.Empty());
  EXPECT_EQ(options.FilePath, "/tmp/out.txt");
  EXPECT_EQ(options.Title, "");

  const auto& settings = options.Settings;
  EXPECT_TRUE(settings.RecursionLevel.Equals(TRecursionLevel::Full()));
  EXPECT_EQ(settings.RecursionLevel.MarkState, TMarkState::ms_All);
  EXPECT_TRUE(settings.Presenter.empty());
  EXPECT_FALSE(settings.WYSIWYG);
  EXPECT_EQ(settings.SheetName, "");
  EXPECT_EQ(settings.HierarchicalObject(), std::static_pointer_cast<IHierarchicalObject>(root->Top()));
  ASSERT_NE(settings.RootFolder, nullptr);
  EXPECT_EQ(ExportTestDisplay(settings.Progress).Strings().UnitString, "Folders");
}

TEST(ExportOptions, RootsThatCannotListTheirItemsLeaveTheRootEmpty) {
  const auto root = TFakeResultRoot::Create("/data");
  const auto bare = New<testing::TFakeBareResultObject>(htFolder, "/data/bare", root);
  const auto settings = TExportSettings::Create(bare, TRecursionLevel::Full(), {}, false, "Sheet");
  EXPECT_EQ(settings.RootFolder, nullptr);
  EXPECT_EQ(settings.HierarchicalObject(), nullptr);
  EXPECT_EQ(settings.SheetName, "Sheet");
}

TEST(ExportOptions, ProgressIsModalOnlyOnTheMainThreadInTheForeground) {
  ASSERT_TRUE(IsMainThread());
  const auto optionsOf = [](bool explicitAsync) {
    return ExportTestDisplay(TExportSettings::Create(nullptr, TRecursionLevel::Full(), {}, explicitAsync, {}).Progress)
        .Options();
  };
  EXPECT_EQ(optionsOf(false), 2059u);
  EXPECT_EQ(optionsOf(true), 2058u);
  TProgressDialogOptions onWorker = 0;
  TProgressDialogOptions listOnWorker = 0;
  std::thread([&] {
    onWorker = optionsOf(false);
    listOnWorker =
        ExportTestDisplay(
            TExportOptions::ListExportOptions("out.csv", TMediaType::cmCSV, "List", false, false).Settings.Progress)
            .Options();
  }).join();
  EXPECT_EQ(onWorker, 2058u);
  EXPECT_EQ(listOnWorker, 2059u) << "list exports are always modal";
}

TEST(ExportOptions, ProgressCountsFoldersOnlyWhenNoFilesAreIncluded) {
  const struct {
    THierarchicalObjectTypes kinds;
    const char* unitText;
  } cases[] = {
      {{htFolder}, "Folders"},
      {{htFolder, htFileCollection}, "Folders"},
      {{htFileCollection}, "Folders"},
      {{htFolder, htFile}, ""},
      {{htFile}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    auto level = TRecursionLevel::Full();
    level.HierarchicalObjectTypes = c.kinds;
    const auto settings = TExportSettings::Create(nullptr, level, {}, false, {});
    EXPECT_EQ(ExportTestDisplay(settings.Progress).Strings().UnitString, c.unitText) << c.kinds.Bits();
  }
}

TEST(ExportOptions, ListExportsTakeNoKindsAndTheRequestedMarkStates) {
  const auto options = TExportOptions::ListExportOptions("out.csv", TMediaType::cmCSV, "My list", true, true);
  EXPECT_TRUE(options.Settings.RecursionLevel.HierarchicalObjectTypes.Empty());
  EXPECT_EQ(options.Settings.RootFolder, nullptr);
  EXPECT_EQ(options.MediaType, TMediaType::cmCSV);
  EXPECT_EQ(options.Title, "My list");
  EXPECT_EQ(options.RequiredStates, (TMarkStates{TMarkState::ms_Selected, TMarkState::ms_Checked}));
  EXPECT_EQ(ExportTestDisplay(options.Settings.Progress).Strings(), TProgressDialogStrings{});
  EXPECT_EQ(TExportOptions::ListExportOptions("a", TMediaType::cmText, "", false, true).RequiredStates,
            TMarkStates{TMarkState::ms_Checked});

  const auto chart = TExportOptions::ChartExportOptions(nullptr, "chart.png", 800, 600);
  EXPECT_EQ(chart.ImageWidth, 800);
  EXPECT_EQ(chart.ImageHeight, 600);
  EXPECT_EQ(chart.MinImageWidth, -1);
  EXPECT_EQ(TExportOptions::UnattendedExportOptions(nullptr, "x.pdf", TMediaType::cmPDF).MediaType, TMediaType::cmPDF);
}

}  // namespace
}  // namespace qel
