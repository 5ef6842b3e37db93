/*
 * Drives the exclude dialog through clicks and direct calls against a real options object. Each
 * test starts with one active pattern, "*.bak", and the filter on, then checks results such as the
 * stored list, the filter switch and the number of searches. Stored() reads the options and not
 * the table, so it shows what was really written.
 */
#include "ui/filters/ExcludePatternDialog.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "filters/WildcardPattern.h"
#include "product/ExcludePatternList.h"
#include "product/FilterOptions.h"
#include "ui/filters/PatternManagerEx.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// The member order matters: options and searches are declared before dialog, so they exist when it
// is built and are destroyed after it, and its callback never counts into a dead member.
struct TExcludeDialogFixture : ::testing::Test {
  TExcludeDialogFixture() : dialog(nullptr, [this] { ++searches; }) {
    auto list = std::make_shared<tolvane::TVZExcludePatternList>(false);
    list->Add(std::make_shared<TWildcardPattern>("*.bak", TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName),
                                                 TPatternType::ptyExclude));
    options->SetExcludePatterns(list);
    options->SetExcludeFilterEnabled(true);
    dialog.SetFilterOptions(options);
  }
  [[nodiscard]] std::vector<std::string> Stored() const {
    std::vector<std::string> texts;
    for (const auto& pattern : options->GetExcludePatterns()->GetPatterns()) {
      // The suffix lets one string comparison cover both the text and the active state.
      texts.push_back(pattern->GetPattern() + (pattern->GetActive() ? "" : " (off)"));
    }
    return texts;
  }
  std::shared_ptr<tolvane::TXQTFilterOptions> options = std::make_shared<tolvane::TXQTFilterOptions>();
  int searches = 0;
  TExcludePatternOptionForm dialog;
};

TEST_F(TExcludeDialogFixture, OkWritesTheRowsAndSearches) {
  dialog.show();
  TPatternGridPanel& row = dialog.PatternManager().AddCommand();
  row.PatternEdit()->setText("*.log");
  // The first row may need some rounds of the event loop before it is ready for the screenshot.
  testing::ProcessEventsUntil([&] { return dialog.PatternManager().GetPatternGridPanel(0)->IsInitialized(); });
  testing::SaveScreenshot(dialog, "exclude_pattern_dialog");
  QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"*.bak", "*.log"}));
  // The test sets no type on the new row, so this checks the default type that the dialog gives
  // its pattern manager.
  EXPECT_EQ(options->GetExcludePatterns()->GetPatterns().at(1)->GetPatternType(), TPatternType::ptyExclude);
  EXPECT_TRUE(options->GetExcludeFilterEnabled());
  EXPECT_EQ(searches, 1);
}

TEST_F(TExcludeDialogFixture, OkWithEveryPatternInactiveSwitchesTheFilterOff) {
  dialog.PatternManager().GetPatternGridPanel(0)->SetActive(false);
  dialog.accept();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"*.bak (off)"}));
  EXPECT_FALSE(options->GetExcludeFilterEnabled());
  // Switching the last pattern off is an accepted edit like any other, so the search still runs.
  EXPECT_EQ(searches, 1);
}

TEST_F(TExcludeDialogFixture, CancelLosesNothing) {
  dialog.show();
  dialog.PatternManager().AddCommand().PatternEdit()->setText("*.log");
  dialog.PatternManager().GetPatternGridPanel(0)->SetActive(false);
  QTest::mouseClick(&dialog.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"*.bak"}));
  // The row was switched off in the table only. done() finds the stored "*.bak" active and leaves
  // the filter on.
  EXPECT_TRUE(options->GetExcludeFilterEnabled());
  EXPECT_EQ(searches, 0);
  // Shown again, the table holds the stored list once more.
  dialog.SetFilterOptions(options);
  // Two rows were in the table at Cancel; the reload drops the added one.
  EXPECT_EQ(dialog.PatternManager().Count(), 1);
}

TEST_F(TExcludeDialogFixture, CancelSwitchesAnEmptyFilterOff) {
  // Changes the stored pattern directly, so the filter is still on with nothing active until
  // done() corrects it on the way out.
  options->GetExcludePatterns()->GetPatterns().at(0)->SetActive(false);
  dialog.reject();
  EXPECT_FALSE(options->GetExcludeFilterEnabled());
}

TEST_F(TExcludeDialogFixture, DefaultFiltersAreAddedOnce) {
  QTest::mouseClick(&dialog.DefaultFilterButton(), Qt::LeftButton);
  QTest::mouseClick(&dialog.DefaultFilterButton(), Qt::LeftButton);
  dialog.accept();
  const tolvane::TVZExcludePatternList defaults(true);
  // The 1 is the fixture's "*.bak". If the second click added the defaults again, the count would
  // be 1 + 2 * defaults.
  EXPECT_EQ(options->GetExcludePatterns()->Count(false), 1 + defaults.Count(false));
}

TEST_F(TExcludeDialogFixture, InvalidPatternKeepsTheDialogOpen) {
  dialog.show();
  TPatternGridPanel& row = dialog.PatternManager().AddCommand();
  // The class is chosen by its enum value, so the combo box items must stand in the order of
  // TPatternClass.
  row.PatternClassComboBox()->setCurrentIndex(static_cast<int>(TPatternClass::pcRegEx));
  // The group is not closed, so this is no valid regular expression.
  row.PatternEdit()->setText("a(b");
  QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.MessageLabel().isVisible());
  EXPECT_TRUE(dialog.MessageLabel().text().startsWith("The given pattern is not valid:"));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"*.bak"}));
  EXPECT_EQ(searches, 0);
  // Typing alone hides the message; the corrected text is validated with the next OK.
  row.PatternEdit()->setText("a(b)");
  EXPECT_FALSE(dialog.MessageLabel().isVisible());
  QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored(), (std::vector<std::string>{"*.bak", "a(b)"}));
}

}  // namespace
}  // namespace qel
