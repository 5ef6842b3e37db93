/*
 * Checks when the warning about missing content readers appears, what it shows and what each
 * answer leads to. The fixture replaces the reader query, the dialog and the article opener with
 * functions that record their calls and answer from its fields. A test sets fRegistered, fAnswer
 * and fTickDoNotShowAgain, runs the static check of TBaseSearch, and then reads what was recorded.
 */
#include "model/search/ContentReaderCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/logging/TaskDialog.h"
#include "filters/ContentExpressions.h"
#include "filters/ExpressionTesting.h"
#include "filters/StringExpression.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/search/BaseSearch.h"

namespace qel {
namespace {

// Installs content readers for the given extensions, a dialog that answers
// as the test says and records what it showed, and a knowledge-base opener
// that records the article; all for one test.
class ContentReaderCheckTest : public ::testing::Test {
 protected:
  ContentReaderCheckTest() {
    SetContentReaderQuery([this](const std::string& pExtension) {
      // Recorded in order, so a test can see at which extension the check stopped asking.
      fAskedExtensions.push_back(pExtension);
      return fRegistered.contains(pExtension);
    });
    SetTaskDialogHandler([this](TTaskDialogProperties& pDialog) {
      // Copied before the tick is set, so fShown holds the dialog as the check built it.
      fShown = pDialog;
      // The tick goes back through the reference, the chosen button through the return value.
      pDialog.CheckState = fTickDoNotShowAgain;
      return fAnswer;
    });
    SetKnowledgeBaseOpener([this](const std::string& pArticle) { fOpenedArticles.push_back(pArticle); });
  }
  ~ContentReaderCheckTest() override {
    // The installed functions capture this fixture and sit in process-wide slots, so they must be
    // taken out before it is destroyed.
    SetContentReaderQuery({});
    SetTaskDialogHandler({});
    SetKnowledgeBaseOpener({});
  }

  [[nodiscard]] bool WarningOn() const { return fOptions.Options().GetShowIFilterNotRegisteredWarning(); }

  testing::TScopedSizeArrayOptions fOptions;
  std::set<std::string> fRegistered;
  std::vector<std::string> fAskedExtensions;
  std::optional<TTaskDialogProperties> fShown;
  // Unless a test says otherwise the dialog is closed without a button, which counts as
  // continuing.
  int fAnswer = kTaskDialogClosed;
  bool fTickDoNotShowAgain = false;
  std::vector<std::string> fOpenedArticles;
};

std::shared_ptr<IExpression> ContentSearch() {
  return New<TFileContentExpression>(
      TStringExpressionParameters::CreateForFileContent("budget", TStringOperator::Contains, {}, false));
}

TEST_F(ContentReaderCheckTest, NothingIsAskedWhenTheWarningIsOffOrTheExpressionSearchesNoContent) {
  const auto nameOnly = testing::FakeExpression("name");
  EXPECT_EQ(TBaseSearch::CheckIfIFilterMissing(nameOnly, true), TModalResult::mrContinue);
  EXPECT_FALSE(fShown);
  // The expression is looked at first: without a content part not even the readers are asked
  // about.
  EXPECT_TRUE(fAskedExtensions.empty());

  fOptions.Options().SetShowIFilterNotRegisteredWarning(false);
  EXPECT_EQ(TBaseSearch::CheckIfIFilterMissing(ContentSearch(), true), TModalResult::mrContinue);
  // With false the expression does not matter and a name search would be warned about too, so here
  // only the switched-off option keeps the dialog away.
  EXPECT_EQ(TBaseSearch::CheckIfIFilterMissing(nameOnly, false), TModalResult::mrContinue);
  EXPECT_FALSE(fShown);
}

TEST_F(ContentReaderCheckTest, WithReadersForWordExcelAndPowerPointNoDialogIsShown) {
  fRegistered = {"docx", "xlsx", "pptx"};
  EXPECT_EQ(TBaseSearch::CheckIfIFilterMissing(ContentSearch(), true), TModalResult::mrContinue);
  EXPECT_FALSE(fShown);
  // With every reader present the check has to ask for all three, in this order.
  EXPECT_EQ(fAskedExtensions, (std::vector<std::string>{"docx", "xlsx", "pptx"}));
  // Without an installed query no reader counts as installed.
  SetContentReaderQuery({});
  EXPECT_FALSE(IsContentReaderRegistered("docx"));
}

TEST_F(ContentReaderCheckTest, TheFirstMissingReaderLeadsToTheWarning) {
  // Only xlsx is missing. The check finds docx, fails at xlsx and stops, so pptx is not asked for
  // and two extensions are recorded.
  fRegistered = {"docx", "pptx"};
  // The result of the Continue button, which is also the dialog's default.
  fAnswer = 100;
  EXPECT_EQ(TBaseSearch::CheckIfIFilterMissing(ContentSearch(), true), TModalResult::mrContinue);
  EXPECT_EQ(fAskedExtensions, (std::vector<std::string>{"docx", "xlsx"}));
  ASSERT_TRUE(fShown);
  EXPECT_EQ(fShown->MessageTitle, "No file content reader for Office files is installed on your system.");
  EXPECT_EQ(fShown->MessageText,
            "Your search results could be incomplete. Please check our knowledge base for further details.");
  EXPECT_EQ(fShown->CheckBoxMessage, "&Do not show again");
  EXPECT_EQ(fShown->IconType, TQelDialogIcon::diQuestion);
  EXPECT_EQ(fShown->DefaultButton, 100);
  std::vector<int> results;
  std::vector<std::string> captions;
  for (int index = 0; index < fShown->CustomButtons().Count(); ++index) {
    const TQelDialogCustomButton button = fShown->CustomButtons().Get(index);
    results.push_back(button.ModalResult);
    captions.push_back(button.Caption + " / " + button.Hint);
  }
  // Both lists follow the order of the buttons, so they pair by position: 101 shows more
  // information, 100 continues, 102 aborts.
  EXPECT_EQ(results, (std::vector<int>{101, 100, 102}));
  EXPECT_EQ(captions, (std::vector<std::string>{
                          "Show more information / Open the knowledge base and show how to install the missing "
                          "file handler",
                          "Continue / Ignore this error and continue the current operation",
                          "Abort / Abort the current operation"}));
}

TEST_F(ContentReaderCheckTest, TheChosenButtonDecidesAndTheCheckBoxSwitchesTheWarningOff) {
  struct TCase {
    int Answer;
    bool Tick;
    TModalResult Result;
    std::vector<std::string> Opened;
  };
  // Only 101 opens the article, and like 102 it aborts; 100 and closing the dialog continue. In
  // the two ticked cases the button still decides the current operation, so a tick together with
  // 102 aborts and also turns the warning off.
  const std::vector<TCase> cases = {
      {101, false, TModalResult::mrAbort, {"7570"}},
      {102, false, TModalResult::mrAbort, {}},
      {100, false, TModalResult::mrContinue, {}},
      {kTaskDialogClosed, false, TModalResult::mrContinue, {}},
      {102, true, TModalResult::mrAbort, {}},
      {100, true, TModalResult::mrContinue, {}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(std::to_string(testCase.Answer) + (testCase.Tick ? " ticked" : ""));
    // A ticked case leaves the option off, and the next case would then see no dialog.
    fOptions.Options().SetShowIFilterNotRegisteredWarning(true);
    fOpenedArticles.clear();
    fShown.reset();
    fAnswer = testCase.Answer;
    fTickDoNotShowAgain = testCase.Tick;
    // Without checking the expression, a search with no content part is warned about too.
    EXPECT_EQ(TBaseSearch::CheckIfIFilterMissing(testing::FakeExpression("name"), false), testCase.Result);
    EXPECT_TRUE(fShown);
    EXPECT_EQ(fOpenedArticles, testCase.Opened);
    EXPECT_EQ(WarningOn(), !testCase.Tick);
    if (testCase.Tick) {
      // Cleared, so that a dialog from the second check could not be mistaken for the first one.
      fShown.reset();
      // No reader is registered, so this content search would be warned about if the option were
      // on. After the case with 102 a dialog would also give mrAbort, so mrContinue shows that
      // none was asked.
      EXPECT_EQ(TBaseSearch::CheckIfIFilterMissing(ContentSearch(), true), TModalResult::mrContinue);
      EXPECT_FALSE(fShown) << "the warning stays off";
    }
  }
}

}  // namespace
}  // namespace qel
