#include "ui/views/ColumnSelection.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "columns/ShellColumns.h"
#include "core/text/TextCompare.h"
#include "model/results/ColumnInfoProviders.h"
#include "ui/kit/ButtonEx.h"
#include "ui/views/ActionSearcherResultsForm.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

const TColumnType kOwnType{CustomColumnTypeId, "Own columns", ""};
const TColumnType kShellType{ShellColumnTypeId, "Shell/Windows Explorer columns", ""};
const TColumnType kUserType{UserColumnFmtid, "Statistics for users", "Space occupied by elements owned by {0}"};

TShellColumnId Shell(const char* name) { return TShellColumnId::FromString(name); }

TCanonicalColumnInfo Column(TShellColumnId id, const char* caption, bool visible = false) {
  return {id, visible, caption, caption};
}

// Caption and heading of every entry, in list order.
std::vector<std::pair<std::string, std::string>> Listing(const TActionSearcher& searcher) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& item : searcher.Items()) rows.emplace_back(item->GetCaption(), item->GetCategory());
  return rows;
}

std::shared_ptr<IActionSearcherItem> Entry(const TActionSearcher& searcher, const std::string& caption) {
  for (const auto& item : searcher.Items())
    if (item->GetCaption() == caption) return item;
  return nullptr;
}

// The catalogue as a list presenter hands it over: shell first, then the own
// type, a statistics type last; the user statistics registered after the
// shell still rank between own and shell columns.
class ColumnInfoSearcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fSearcher.RegisterColumns({Column(Shell("System.Author"), "Authors"),
                               Column(Shell("System.DueDate"), "Due date"),
                               Column(Shell("System.StartDate"), "Start date", true),
                               Column(TShellColumns::Attributes(), "Attributes"),
                               Column(Shell("System.Title"), "")},
                              kShellType);
    fSearcher.RegisterColumns({Column(TShellColumns::Size(), "Size", true), Column(TShellColumns::Name(), "Name")},
                              kOwnType);
    fSearcher.RegisterColumns({Column(TShellColumns::Size(), "alice")}, kUserType);
  }

  TColumnInfoSearcher fSearcher;
};

TEST_F(ColumnInfoSearcherTest, VisibleFirstThenOwnStatisticsAndShellGroups) {
  const std::string authors = Entry(fSearcher, "Authors")->GetCategory();
  const std::string attributes = Entry(fSearcher, "Attributes")->GetCategory();
  ASSERT_FALSE(authors.empty());
  ASSERT_FALSE(attributes.empty());
  const auto rows = Listing(fSearcher);
  ASSERT_EQ(rows.size(), 6u);  // no empty caption, no hidden "Due date"
  // Ticked entries first: the own Size before the shell's Start date, which
  // has no heading of its own but was visible.
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"Size", "Currently visible"}));
  EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"Start date", "Currently visible"}));
  EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"Name", "Own columns"}));
  EXPECT_EQ(rows[3], (std::pair<std::string, std::string>{"alice", "Statistics for users"}));
  // The shell groups by heading, ASCII case ignored.
  const bool authorsFirst = CompareTextAscii(authors, attributes) < 0;
  EXPECT_EQ(rows[4].first, authorsFirst ? "Authors" : "Attributes");
  EXPECT_EQ(rows[5].first, authorsFirst ? "Attributes" : "Authors");
  EXPECT_EQ(Entry(fSearcher, "Due date"), nullptr);
}

TEST_F(ColumnInfoSearcherTest, TicksReachTheColumnsButNotTheHeadings) {
  Entry(fSearcher, "Size")->SetChecked(false);
  Entry(fSearcher, "Name")->SetChecked(true);
  Entry(fSearcher, "alice")->Execute();
  // A cleared entry stays where it was listed; a ticked one too.
  EXPECT_EQ(Entry(fSearcher, "Size")->GetCategory(), "Currently visible");
  EXPECT_TRUE(Entry(fSearcher, "Size")->IsExpandedByDefault());
  EXPECT_EQ(Entry(fSearcher, "Name")->GetCategory(), "Own columns");
  EXPECT_FALSE(Entry(fSearcher, "Name")->IsExpandedByDefault());
  // Running an entry shows its column but leaves the tick.
  EXPECT_FALSE(Entry(fSearcher, "alice")->GetChecked());

  std::vector<std::pair<std::string, bool>> visibility;
  for (const auto& column : fSearcher.GetColumns()) visibility.emplace_back(column.Caption, column.Visible);
  ASSERT_EQ(visibility.size(), 6u);
  EXPECT_EQ(visibility[0], (std::pair<std::string, bool>{"Size", false}));
  EXPECT_EQ(visibility[1], (std::pair<std::string, bool>{"Start date", true}));
  EXPECT_EQ(visibility[2], (std::pair<std::string, bool>{"Name", true}));
  EXPECT_EQ(visibility[3], (std::pair<std::string, bool>{"alice", true}));
  EXPECT_EQ(fSearcher.GetColumns()[0].ColumnID, TShellColumns::Size());
}

TEST_F(ColumnInfoSearcherTest, HintsAndSearchByHeading) {
  EXPECT_EQ(Entry(fSearcher, "alice")->GetHint(), "Space occupied by elements owned by alice");
  EXPECT_EQ(Entry(fSearcher, "Name")->GetHint(), "");
  EXPECT_EQ(Entry(fSearcher, "Authors")->GetHint(), "");
  // A heading finds its entries although their captions do not hold it.
  const auto found = fSearcher.GetMatchingItems("own col");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->GetCaption(), "Name");
  EXPECT_EQ(fSearcher.GetMatchingItems("").size(), 6u);
}

TEST(ColumnSelectionDialog, FormIsACheckListWithOkAndCancel) {
  TColumnSelectionDialog dialog(nullptr);
  auto& form = dialog.SelectionDialog();
  EXPECT_EQ(form.windowTitle(), "Select visible columns");
  EXPECT_EQ(form.Mode(), TActionSearcherMode::SelectionList);
  EXPECT_TRUE(form.ShowCheckboxes());
  EXPECT_EQ(form.SearchInputEdit().placeholderText(), "Search for columns");
  EXPECT_EQ(form.ResultList().EmptyListMessage(), "No column found that matches your search");
  EXPECT_NE(dynamic_cast<TColumnInfoSearcher*>(form.ActionSearcher()), nullptr);
}

// The modal loop ends with the button that closed the form; what was ticked
// is in GetColumns either way.
TEST(ColumnSelectionDialog, ShowModalAnswersTheClosingButton) {
  for (const bool ok : {true, false}) {
    TColumnSelectionDialog dialog(nullptr);
    dialog.RegisterColumns({Column(TShellColumns::Name(), "Name")}, kOwnType);
    TButtonEx& button = ok ? dialog.SelectionDialog().OkButton() : dialog.SelectionDialog().CancelButton();
    QTimer::singleShot(0, &button, [&dialog, &button] {
      dialog.SelectionDialog().ActionSearcher()->Items()[0]->SetChecked(true);
      button.click();
    });
    EXPECT_EQ(dialog.ShowModal(), ok ? kColumnDialogOk : kColumnDialogCancel) << ok;
    EXPECT_FALSE(dialog.SelectionDialog().isVisible());
    ASSERT_EQ(dialog.GetColumns().size(), 1u);
    EXPECT_TRUE(dialog.GetColumns()[0].Visible);
  }
}

TEST(ColumnSelectionDialog, EscapeCancels) {
  TColumnSelectionDialog dialog(nullptr);
  QTimer::singleShot(0, &dialog.SelectionDialog(),
                     [&dialog] { QTest::keyClick(&dialog.SelectionDialog().SearchInputEdit(), Qt::Key_Escape); });
  QTimer::singleShot(3000, &dialog.SelectionDialog(), [&dialog] { dialog.SelectionDialog().close(); });
  EXPECT_EQ(dialog.ShowModal(), kColumnDialogCancel);
}

}  // namespace
}  // namespace qel
