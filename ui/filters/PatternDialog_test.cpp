/*
 * Runs the real dialog twice on the same list, first cancelled and then accepted, with a handler
 * that plays the user. The handler is installed before each ShowPatternDialog call, since that
 * call returns only when the dialog has closed. Results seen inside the handler are kept in locals
 * and checked afterwards.
 */
#include "ui/filters/PatternDialog.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "filters/WildcardPattern.h"
#include "ui/filters/PatternManagerEx.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ModalDialogTesting.h"

namespace qel {
namespace {

TPatternManagerEx& ManagerOf(QDialog& dialog) { return *dialog.findChild<TPatternManagerEx*>(); }

// Inactive patterns are left out, so one comparison covers both the rows and their active state:
// had Cancel let the edits through, \"*.a\" would be missing and \"*.b\" present.
std::vector<std::string> ActiveTexts(const IPatterns& patterns) {
  std::vector<std::string> texts;
  for (const auto& pattern : patterns.GetPatterns()) {
    if (pattern->GetActive()) texts.push_back(pattern->GetPattern());
  }
  return texts;
}

TEST(PatternDialog, OkWritesTheRowsAndCancelLeavesTheListAlone) {
  TPatternList patterns;
  patterns.Add(std::make_shared<TWildcardPattern>("*.a", TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName),
                                                  TPatternType::ptyInclude));
  // Cancel after switching the pattern off and adding another: nothing changes.
  testing::OnModalDialog([](QDialog& dialog) {
    TPatternManagerEx& manager = ManagerOf(dialog);
    manager.GetPatternGridPanel(0)->SetActive(false);
    manager.AddCommand().PatternEdit()->setText("*.b");
    dialog.reject();
  });
  EXPECT_EQ(ShowPatternDialog(patterns, TPatternDialogConfig::Simple()), QDialog::Rejected);
  EXPECT_EQ(ActiveTexts(patterns), (std::vector<std::string>{"*.a"}));

  // Both start with values the checks below refuse, so the test also fails if the handler does not
  // run.
  bool actionShown = true;
  int targets = 0;
  testing::OnModalDialog([&](QDialog& dialog) {
    TPatternManagerEx& manager = ManagerOf(dialog);
    TPatternGridPanel& row = manager.AddCommand();
    actionShown = row.PatternTypeComboBox()->isVisible();
    // Read while the dialog is open, as the row and its boxes are gone once the call returns.
    targets = row.PatternTargetComboBox()->count();
    row.PatternEdit()->setText("*.b");
    testing::SaveScreenshot(dialog, "pattern_dialog");
    dialog.accept();
  });
  EXPECT_EQ(ShowPatternDialog(patterns, TPatternDialogConfig::Simple()), QDialog::Accepted);
  EXPECT_EQ(ActiveTexts(patterns), (std::vector<std::string>{"*.a", "*.b"}));
  // One pattern type: no "Action" column; names and paths only.
  EXPECT_FALSE(actionShown);
  EXPECT_EQ(targets, 2);
}

}  // namespace
}  // namespace qel
