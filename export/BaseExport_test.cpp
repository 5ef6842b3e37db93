/*
 * Runs a recording exporter over a small fake tree and compares the calls it notes, in order, with
 * an expected list. An item is noted as name, flags and level: F is first, L last, f leaf and B
 * last branch, so "c.txt LfB 1" is the last item one level below the top, with nothing under it to
 * export. Some tests call ExportList on an exporter that has already run an empty PerformExport;
 * others run PerformExport whole and look at presenters, summary and progress. Options set through
 * the fixture reach the exporter without being passed to it.
 */
#include "export/BaseExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "export/ExportTesting.h"
#include "model/ResultObjectsTesting.h"
#include "model/results/ExportInformationProvider.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TFakeChartPresenter;
using testing::TFakeListPresenter;
using testing::TFakeResultObject;
using testing::TFakeResultRoot;
using testing::TRecordingExport;
using testing::TRecordingProgress;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr TShellColumnId kDirLevel = TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel);

TRecursionLevel Level(THierarchicalObjectTypes pTypes, double pDepth = TRecursionLevel::kUnlimited) {
  return TRecursionLevel::Create(kDirLevel, pDepth, false, pTypes, nullptr);
}
const THierarchicalObjectTypes kFoldersAndFiles{THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile};

// The entries of such a list are siblings at level 0, whereas fRoot->Top() passed as a list is
// itself written at level 0 with its members at level 1.
TExportList ListOf(std::vector<TExportItem> pItems) {
  return New<TDeletionSafeEnumerator<TExportItem>>(std::move(pItems));
}

class BaseExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so no test runs without its scoped registry root.
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    // /data: a/ with x.txt, the empty b/, c.txt
    fRoot = TFakeResultRoot::Create("/data");
    // Members() keeps the order of adding: c.txt comes third and is reached as Members()[2] below.
    fA = fRoot->Top()->AddFolder("a");
    fA->AddFile("x.txt", 10);
    fRoot->Top()->AddFolder("b");
    fRoot->Top()->AddFile("c.txt", 20);
  }
  void TearDown() override { SetProcessArguments({}); }

  // An exporter set up as PerformExport leaves it, with a recording progress.
  std::shared_ptr<TRecordingExport> StartedExport() {
    auto exporter = New<TRecordingExport>();
    TExportSettings settings;
    settings.Progress = fProgress;
    exporter->PerformExport(settings);
    // PerformExport may note calls of its own, such as Summary; they would otherwise stand before
    // those of the ExportList under test.
    exporter->Calls.clear();
    return exporter;
  }

  // Members are destroyed in reverse order, so the fixture lets go of the options before the
  // folder of their settings file and the registry root disappear.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  std::shared_ptr<TFakeResultRoot> fRoot;
  std::shared_ptr<TFakeResultObject> fA;
  std::shared_ptr<TRecordingProgress> fProgress = New<TRecordingProgress>();
};

TEST_F(BaseExportTest, AnItemListIsExportedWithItsTreeAndLevels) {
  const auto exporter = StartedExport();
  exporter->ExportList(fRoot->Top(), nullptr, Level(kFoldersAndFiles), nullptr);
  EXPECT_THAT(exporter->Calls, ElementsAre("BeginList", "data FLB 0", "Begin data", "a F 1", "Begin a", "x.txt FLf 2",
                                           "End a", "b f 1", "c.txt LfB 1", "End data", "EndList"));
}

TEST_F(BaseExportTest, APlainListStartsAtLevelZero) {
  const auto exporter = StartedExport();
  exporter->ExportList(ListOf({fA, fRoot->Top()->Members()[2]}), nullptr, Level(kFoldersAndFiles), nullptr);
  EXPECT_THAT(exporter->Calls,
              ElementsAre("BeginList", "a F 0", "Begin a", "x.txt FLf 1", "End a", "c.txt LfB 0", "EndList"));
}

TEST_F(BaseExportTest, LevelsDecideLeavesAndSiblingFlags) {
  struct Case {
    const char* name;
    TRecursionLevel level;
    std::vector<std::string> calls;
  };
  // In the second case the folders still open and close their levels, so x.txt keeps level 2
  // although no item was written before it.
  const Case cases[] = {
      // x.txt lies below the level: a gets no BeginChildren.
      {"depth 1", Level(kFoldersAndFiles, 1),
       {"BeginList", "data FLB 0", "Begin data", "a Ff 1", "b f 1", "c.txt LfB 1", "End data", "EndList"}},
      // Only files: the folders are walked but not written; c.txt is still the last.
      {"files only", Level({THierarchicalObjectType::htFile}),
       {"BeginList", "Begin data", "Begin a", "x.txt FLf 2", "End a", "c.txt LfB 1", "End data", "EndList"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new exporter for each case, since Calls would otherwise add up over the cases.
    const auto exporter = StartedExport();
    exporter->ExportList(fRoot->Top(), nullptr, c.level, nullptr);
    EXPECT_THAT(exporter->Calls, ElementsAreArray(c.calls));
  }

  // The middle of three siblings left out: the others are first and last.
  const auto flat = TFakeResultRoot::Create("/flat");
  flat->Top()->AddFile("one.txt");
  flat->Top()->AddFolder("middle");
  flat->Top()->AddFile("three.txt");
  const auto exporter = StartedExport();
  exporter->ExportList(ListOf(std::vector<TExportItem>(flat->Top()->Members().begin(), flat->Top()->Members().end())),
                       nullptr, Level({THierarchicalObjectType::htFile}), nullptr);
  // The folder named middle has nothing below it to export and leaves no trace, not even a Begin
  // and End pair.
  EXPECT_THAT(exporter->Calls, ElementsAre("BeginList", "one.txt Ff 0", "three.txt LfB 0", "EndList"));
}

// Cancelling is not a failure: b and c.txt are passed over, but each Begin still gets its End and
// EndList is called, so a medium can close what it opened.
TEST_F(BaseExportTest, CancellingEndsEveryOpenLevelAndTheList) {
  const auto exporter = StartedExport();
  exporter->CancelAfter = "x.txt";
  exporter->ExportList(fRoot->Top(), nullptr, Level(kFoldersAndFiles), nullptr);
  EXPECT_THAT(exporter->Calls, ElementsAre("BeginList", "data FLB 0", "Begin data", "a F 1", "Begin a", "x.txt FLf 2",
                                           "End a", "End data", "EndList"));
}

// When an item throws, the open levels still get their End calls, innermost first, but EndList is
// left out. An exporter must therefore not rely on EndList to release what BeginList acquired.
TEST_F(BaseExportTest, AFailureEndsTheOpenLevelsButNotTheList) {
  fOptions->SetMaxThrottleWaitTime(10);
  const auto exporter = StartedExport();
  exporter->FailAt = "x.txt";
  EXPECT_THROW(exporter->ExportList(fRoot->Top(), nullptr, Level(kFoldersAndFiles), nullptr), EInvalidOperation);
  EXPECT_THAT(exporter->Calls,
              ElementsAre("BeginList", "data FLB 0", "Begin data", "a F 1", "Begin a", "End a", "End data"));
  // The walk lowers a configured 10 to -1, so reading 10 here shows that the failing path restores
  // it too.
  EXPECT_EQ(fOptions->GetMaxThrottleWaitTime(), 10);
}

TEST_F(BaseExportTest, ThrottlingIsOffWhileAListIsExported) {
  // A wait of 10 is replaced by -1 during the walk and put back afterwards, while 20 stays as it
  // is; the loop covers both.
  for (const std::int32_t configured : {10, 20}) {
    fOptions->SetMaxThrottleWaitTime(configured);
    const auto exporter = StartedExport();
    std::vector<std::int32_t> during;
    exporter->OnItem = [&](const TExportItem&) { during.push_back(fOptions->GetMaxThrottleWaitTime()); };
    exporter->ExportList(ListOf({fA}), nullptr, Level(kFoldersAndFiles), nullptr);
    // Each also matches an empty vector, so the count makes sure that both a and x.txt were seen.
    EXPECT_EQ(during.size(), 2u);
    EXPECT_THAT(during, ::testing::Each(configured == 10 ? -1 : configured)) << configured;
    EXPECT_EQ(fOptions->GetMaxThrottleWaitTime(), configured);
  }
}

TEST_F(BaseExportTest, PresentersAreExportedInOrderWithTheirBudget) {
  const auto list = New<TFakeListPresenter>(std::vector<TExportItem>{fA, fRoot->Top()->Members()[2]});
  TExportSettings settings;
  settings.Progress = fProgress;
  settings.Presenter = {New<TFakeChartPresenter>(), list};
  const auto exporter = New<TRecordingExport>();
  exporter->PerformExport(settings);
  EXPECT_THAT(exporter->Calls, ElementsAre("Summary", "Presenter", "Separate", "BeginList", "a F 0", "Begin a",
                                           "x.txt FLf 1", "End a", "c.txt LfB 0", "EndList"));
  // Two steps of 50 for the chart and 2 for the list make 102. The list writes three items but
  // steps only twice, so the bar does not run past its maximum.
  EXPECT_EQ(fProgress->GetMax(), 102);
  // 50 around the chart; the list's budget of 2 is used up by its items.
  EXPECT_THAT(fProgress->Steps(), ElementsAre(50, 50, 1, 1));
  EXPECT_FALSE(fProgress->GetMarquee());

  exporter->Dispose();
  EXPECT_EQ(fProgress->Closes, 1);
  exporter->Dispose();
  EXPECT_EQ(fProgress->Closes, 1);
}

// The root itself is not written, and its members start at level 0. The double space in "a  0" is
// an empty set of flags: a is neither first nor last and has a child to export.
TEST_F(BaseExportTest, WithoutPresentersTheRootsTreeIsWalked) {
  TExportSettings settings;
  settings.Progress = fProgress;
  settings.RootFolder = fRoot->Top();
  settings.RecursionLevel = Level(kFoldersAndFiles);
  fOptions->GetMedia()->GetItem(TMediaType::cmText)->SetIncludeHeader(false);
  const auto exporter = New<TRecordingExport>();
  exporter->PerformExport(settings);
  // In the view's order: by allocated size, the largest first.
  EXPECT_THAT(exporter->Calls, ElementsAre("BeginList", "c.txt Ff 0", "a  0", "Begin a", "x.txt FLf 1", "End a",
                                           "b LfB 0", "EndList"));
}

// With a single presenter there is no Separate either; that call stands between two presenters.
TEST_F(BaseExportTest, ASummaryOnlyWhenTheMediumAsksForIt) {
  fOptions->GetMedia()->GetItem(TMediaType::cmText)->SetIncludeHeader(false);
  TExportSettings settings;
  settings.Progress = fProgress;
  settings.Presenter = {New<TFakeChartPresenter>()};
  const auto exporter = New<TRecordingExport>();
  exporter->PerformExport(settings);
  EXPECT_THAT(exporter->Calls, ElementsAre("Presenter"));
}

TEST_F(BaseExportTest, ACallerRunProgressKeepsItsTexts) {
  fProgress->SetCaption("mine");
  fProgress->SetMax(7);
  TExportSettings settings;
  settings.Progress = fProgress;
  settings.Presenter = {New<TFakeChartPresenter>()};
  const auto exporter = New<TRecordingExport>();
  // Has to come before PerformExport, which would otherwise replace the 7 by its own maximum.
  // Dispose then leaves the display open for its owner.
  exporter->SetProgressInitialized(true);
  exporter->PerformExport(settings);
  exporter->Dispose();
  EXPECT_EQ(fProgress->GetCaption(), "mine");
  EXPECT_EQ(fProgress->GetMax(), 7);
  EXPECT_EQ(fProgress->Closes, 0);
}

}  // namespace
}  // namespace qel
