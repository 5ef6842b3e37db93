/*
 * Checks the steps around the export that need no worker pool: filling the save dialog, asking
 * about an existing file and turning the dialog's answer into a type and a name. Lists that carry
 * nothing but counts go into a real presenter manager, and the dialog is built from what that
 * manager holds. The options made in SetUp are not passed along, yet a value set on them shows up
 * in the dialog. A task dialog handler answers the append question in place of a user.
 */
#include "ui/views/ExportSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QtCore/QTimer>
#include <string>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/TaskDialog.h"
#include "model/PresenterManager.h"
#include "model/results/ResultSummary.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"
#include "ui/kit/CheckBoxFileDialogs.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/SearchListPresenter.h"

namespace qel {
namespace {

// A result list whose summary the test sets.
class TFakeSearchList final : public TInterfacedObject, public virtual IQelBaseSearchListPresenter {
 public:
  // The two counts are entered separately: checked items are part of pItems and do not add to it,
  // so (3, 1) stands for three items of which one is checked.
  TFakeSearchList(std::int32_t pItems, std::int32_t pChecked) {
    fSummary->IncreaseNumberOfItems(TMarkState::ms_All, pItems);
    fSummary->IncreaseNumberOfItems(TMarkState::ms_Checked, pChecked);
  }
  [[nodiscard]] std::shared_ptr<ISearchResultSummary> GetResultSummary() const override { return fSummary; }
  void RemoveMatchingItems(const TResultCondition&, TMarkState, const std::shared_ptr<IQelProgressControl>&) override {}
  int LockAllMatching(const TExpressionPtr&, TMarkState, bool) override { return 0; }
  void Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) override {}
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}

 private:
  const std::shared_ptr<TSearchResultSummary> fSummary = New<TSearchResultSummary>(TGUID{});
};

class ExportSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here skips the test body but not TearDown, which therefore relies on
    // fManager being made as a member and not in this method.
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  }
  void TearDown() override {
    fManager->Dispose();
    SetProcessArguments({});
  }
  void AddList(const TGUID& pId, std::int32_t pItems, std::int32_t pChecked) {
    fManager->RegisterPresenter(pId, New<TFakeSearchList>(pItems, pChecked), false);
  }

  // The order of the members matters: fFolder comes before fOptions, so the options, whose
  // settings file lies in that folder, are destroyed first, and the registry root goes last.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  const std::shared_ptr<TPresenterManager<IHierarchicalObject>> fManager =
      New<TPresenterManager<IHierarchicalObject>>(nullptr);
};

TEST_F(ExportSearchTest, TwoListsWithResultsOfferBothChoicesAndCheckedItemsTheBox) {
  AddList(GuidLiteral("{11111111-1111-1111-1111-111111111111}"), 3, 1);
  AddList(GuidLiteral("{22222222-2222-2222-2222-222222222222}"), 2, 0);
  TQELCheckBoxSaveDialog dialog;
  // ffUndefined names no preselected type, which leaves the choice to the type remembered in the
  // options.
  const TExportSearchChoice choice = PrepareExportSearchDialog(
      dialog, *fManager, {TFileFilter::ffText, TFileFilter::ffCsv}, TFileFilter::ffUndefined);
  // Both lists hold items, so both count, although the second has nothing checked; the one checked
  // item of the first is enough to offer the second box.
  EXPECT_EQ(choice.ListsWithResults, 2);
  ASSERT_EQ(dialog.RadioButtons().size(), 2u);
  EXPECT_EQ(dialog.RadioButtons()[0], "Save the current result list only");
  EXPECT_EQ(dialog.RadioButtons()[1], "Save all result lists");
  EXPECT_EQ(dialog.SelectedRadioGroupIndex(), 0);
  EXPECT_EQ(dialog.CheckBoxCaption1(), "O&pen file after saving");
  EXPECT_EQ(dialog.CheckBoxCaption2(), "Save only checked items");
  EXPECT_EQ(dialog.Title(), "Save Search Results");
  // The remembered type is not offered: all files.
  EXPECT_EQ(dialog.FileType(), TFileFilter::ffAllFiles);
  // Shown as the command shows it, then closed.
  QTimer::singleShot(500, &dialog, [&dialog] {
    // Execute returns when the dialog closes, so the picture has to be taken from a timer started
    // beforehand; without the reject the test would hang.
    qel::testing::SaveScreenshot(dialog, "export_search_dialog");
    dialog.reject();
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(ExportSearchTest, OneListWithoutCheckedItemsOffersNeither) {
  AddList(GuidLiteral("{11111111-1111-1111-1111-111111111111}"), 3, 0);
  // An empty list is registered but does not count: of 3 and 0 items one list is left, and with a
  // single list there is nothing to choose between, hence no radio buttons.
  AddList(GuidLiteral("{22222222-2222-2222-2222-222222222222}"), 0, 0);
  // Has to be set before the dialog is prepared. Csv is among the offered types, so it is
  // preselected, unlike the remembered type in the test above.
  fOptions->SetLastReportType(TFileFilter::ffCsv);
  TQELCheckBoxSaveDialog dialog;
  const TExportSearchChoice choice = PrepareExportSearchDialog(
      dialog, *fManager, {TFileFilter::ffText, TFileFilter::ffCsv}, TFileFilter::ffUndefined);
  EXPECT_EQ(choice.ListsWithResults, 1);
  EXPECT_TRUE(dialog.RadioButtons().empty());
  EXPECT_EQ(dialog.CheckBoxCaption2(), "");
  EXPECT_EQ(dialog.FileType(), TFileFilter::ffCsv);
}

TEST_F(ExportSearchTest, TheAppendQuestionByFileTypeAndItsRememberedAnswer) {
  std::vector<int> customResults;
  int answer = 0;
  bool tickBox = false;
  SetTaskDialogHandler([&](TTaskDialogProperties& properties) {
    // Emptied at each question, so the vector holds the buttons of the latest one and stays as it
    // was when no question comes.
    customResults.clear();
    for (int i = 0; i < properties.CustomButtons().Count(); ++i)
      customResults.push_back(properties.CustomButtons().Get(i).ModalResult);
    properties.CheckState = tickBox;
    return answer;
  });
  // Workbooks are appended to without a question.
  EXPECT_EQ(ShowAppendOverrideDialog("/tmp/book.xlsx"), TFileExistsUserSelection::Append);
  EXPECT_TRUE(customResults.empty());
  // A PDF can only be replaced.
  answer = 101;
  // 101 is the result of the Replace button. The box is not ticked, so this answer is not kept for
  // the text file below.
  EXPECT_EQ(ShowAppendOverrideDialog("/tmp/report.pdf"), TFileExistsUserSelection::Overwrite);
  EXPECT_EQ(customResults, (std::vector<int>{101}));
  // Text: append, replace or abort; a ticked box with Abort remembers nothing.
  answer = mrAbort;
  tickBox = true;
  EXPECT_EQ(ShowAppendOverrideDialog("/tmp/list.txt"), TFileExistsUserSelection::Abort);
  EXPECT_EQ(customResults, (std::vector<int>{100, 101}));
  answer = 100;
  // Had the Abort been kept, this call would answer Abort without asking. The box is still ticked,
  // so this time Append is kept.
  EXPECT_EQ(ShowAppendOverrideDialog("/tmp/list.txt"), TFileExistsUserSelection::Append);
  // Cleared by hand, because the handler, which otherwise does it, is expected not to run.
  customResults.clear();
  // 101 would give Overwrite if the question came; getting Append shows that the answer kept for
  // list.txt also serves another file of another type.
  answer = 101;
  EXPECT_EQ(ShowAppendOverrideDialog("/tmp/other.csv"), TFileExistsUserSelection::Append);
  EXPECT_TRUE(customResults.empty()) << "remembered: no question";
  // The handler refers to locals of this test and must be gone before they are.
  SetTaskDialogHandler({});
}

// The save dialog may answer a type no exporter writes ("All Files"): the
// name's extension decides then, a bare name takes the first offered type,
// and an extension no offered type has is refused with a message.
TEST(ExportSearchFileType, TheDialogsAnswerBecomesAnExportableTypeOrAClearError) {
  // Text is the first offered type and so the fallback for a name without an extension.
  const TFileFilters offered{TFileFilter::ffText, TFileFilter::ffCsv};
  struct TCase {
    TFileFilter Chosen;
    std::string Name;
    TFileFilter Type;
    std::string Written;
  };
  // An offered type wins over the name: Csv with list.txt stays Csv and the name is not touched.
  // Html is a type of its own but not offered here, so it is handled like All Files: the bare name
  // has no extension to go by, takes Text and becomes list.txt.
  const std::vector<TCase> cases = {
      {TFileFilter::ffCsv, "/r/list.txt", TFileFilter::ffCsv, "/r/list.txt"},
      {TFileFilter::ffAllFiles, "/r/list.csv", TFileFilter::ffCsv, "/r/list.csv"},
      {TFileFilter::ffUndefined, "/r/list.txt", TFileFilter::ffText, "/r/list.txt"},
      {TFileFilter::ffAllFiles, "/r/list", TFileFilter::ffText, "/r/list.txt"},
      {TFileFilter::ffHtml, "/r/list", TFileFilter::ffText, "/r/list.txt"},
  };
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.Name);
    const TResolvedExportFile resolved = ResolveExportFile(each.Chosen, each.Name, offered);
    EXPECT_EQ(resolved.FileType, each.Type);
    EXPECT_EQ(resolved.FileName, each.Written);
  }
  EXPECT_THROW((void)ResolveExportFile(TFileFilter::ffAllFiles, "/r/list.pdf", offered), EInvalidArgumentValue);
  // With nothing offered there is no first type to fall back on, so even a bare name raises.
  EXPECT_THROW((void)ResolveExportFile(TFileFilter::ffAllFiles, "/r/list", TFileFilters{}), EInvalidArgumentValue);
}

}  // namespace
}  // namespace qel
