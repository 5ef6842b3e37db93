/*
 * Triggers the view commands of the result list and compares what each one leaves in the options,
 * on the list widget and in the check marks. The actions are looked up by object name below one
 * parent object, so Create has to run before a test asks for one. The check marks are compared
 * after an update run, which takes them from the current state rather than from the click.
 * Callbacks that would reach the presenter only record that they were called. The last test needs
 * none of this and works on a column set directly.
 */
#include "app/window/ViewCommands.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>

#include <string>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "model/ColumnSetTesting.h"
#include "model/results/ItemCellText.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/views/VirtualTreeHeader.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

// fSetting is declared first, so the options exist before the list and the actions are built and
// are still there when those are destroyed.
class ViewCommandsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on a registry that
  // is not ready.
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fList.resize(400, 300);
  }
  // The commands over the list; what the presenter would do is recorded.
  void Create() {
    TViewCommandTargets targets;
    targets.Options = fSetting.Options;
    targets.ResultList = &fList;
    // Gives each column a made-up id whose number is 10 plus the column index: column 0 gets 10,
    // column 2 gets 12. The sort test recognises the chosen column by that number.
    targets.ColumnIdOf = [](int pColumn) { return TShellColumnId(TGUID{0x1234u, 0, 0, {}}, 10u + pColumn); };
    // Only counts the call and leaves the header's sort untouched, so after a sort command the
    // stored sort and the list's own sort can differ. The sort test relies on that.
    targets.SortBySavedColumn = [this] { ++fSorts; };
    targets.SetHighlightingMode = [this](THighlight pMode) { fHighlights.push_back(pMode); };
    CreateViewCommands(fActions, std::move(targets));
  }
  // Throws on an unknown name instead of returning null, so a renamed or missing action fails its
  // test with the name in the message.
  QAction& Action(const char* pName) {
    auto* const action = fActions.findChild<QAction*>(QString::fromLatin1(pName));
    if (action == nullptr) throw std::runtime_error(std::string("no action ") + pName);
    return *action;
  }
  // Returns the checked names in the order of pNames, not in the order the actions were created.
  // Comparing the result with a one-element vector therefore proves that this action is checked
  // and the others in the list are not.
  std::vector<std::string> Checked(std::initializer_list<const char*> pNames) {
    RunActionUpdates(fActions);
    std::vector<std::string> checked;
    for (const char* name : pNames)
      if (Action(name).isChecked()) checked.emplace_back(name);
    return checked;
  }

  testing::TSearchBoxTestSetting fSetting;
  QObject fActions;
  TVirtualStringTreeEx fList;
  int fSorts = 0;
  std::vector<THighlight> fHighlights;
};

TEST_F(ViewCommandsTest, TogglesWriteTheirOptionAndShowItAtTheNextUpdate) {
  Create();
  auto& options = *fSetting.Options;
  struct TCase {
    const char* Name;
    // A function rather than a value, because the option is read again before and after each
    // click. Highlighting counts as on only in the mode hlDefault.
    std::function<bool()> Option;
  };
  const TCase cases[] = {
      {"ShowCheckboxAction", [&] { return options.GetShowCheckBoxes(); }},
      {"AutoSortAction", [&] { return options.GetAutoSort(); }},
      {"HighlightingAction", [&] { return options.GetHighLightingMode() == THighlight::hlDefault; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QAction& action = Action(c.Name);
    // Two rounds take each option both ways: one that starts off goes on in the first round and
    // off again in the second, so it ends as it began.
    for (int round = 0; round < 2; ++round) {
      const bool before = c.Option();
      action.trigger();
      EXPECT_NE(c.Option(), before);
      // Whatever the click did to the check mark, the update shows the option.
      action.setChecked(!c.Option());
      RunActionUpdates(fActions);
      EXPECT_EQ(action.isChecked(), c.Option());
    }
  }
  // One highlighting action times two rounds makes 2; a call from the check box or auto sort
  // command would raise the number.
  EXPECT_EQ(fHighlights.size(), 2U) << "the list and preview get each new highlighting mode";
}

TEST_F(ViewCommandsTest, UnitCommandsCheckExactlyTheStoredUnit) {
  Create();
  const std::initializer_list<const char*> names = {"UnitMixedAction", "UnitBytesAction", "UnitKBAction",
                                                    "UnitMBAction",    "UnitGBAction",    "UnitTBAction"};
  // The automatic unit comes last, so its command has to replace a stored suTera and cannot pass
  // merely because the automatic unit was there from the start.
  const std::pair<const char*, TSizeUnit> cases[] = {
      {"UnitBytesAction", TSizeUnit::suByte}, {"UnitKBAction", TSizeUnit::suKilo}, {"UnitMBAction", TSizeUnit::suMega},
      {"UnitGBAction", TSizeUnit::suGiga},    {"UnitTBAction", TSizeUnit::suTera}, {"UnitMixedAction", TSizeUnit::suAuto}};
  for (const auto& [name, unit] : cases) {
    Action(name).trigger();
    EXPECT_EQ(fSetting.Options->GetSizeUnit(), unit) << name;
    EXPECT_EQ(Checked(names), std::vector<std::string>{name});
  }
  // A unit no command names shows as the automatic one.
  fSetting.Options->SetSizeUnit(TSizeUnit::suDefault);
  EXPECT_EQ(Checked(names), std::vector<std::string>{"UnitMixedAction"});
  EXPECT_EQ(Action("UnitGBAction").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  // Qt fires a shortcut of this context only while a widget that owns the action has the focus,
  // not for the whole window.
  EXPECT_EQ(Action("UnitGBAction").shortcutContext(), Qt::WidgetShortcut) << "Ctrl+G stays the copy command's";
}

TEST_F(ViewCommandsTest, RowHeightsFollowTheFontSize) {
  // The height grows with the resolution as well as with the font: 14 points need 34 pixels at 96
  // per inch and 51 at 144, both 1.5 times as much; 9 points go from 24 to 30 at 120, which is
  // 1.25 times.
  const struct {
    int Points, Ppi, Height;
  } cases[] = {{9, 96, 24}, {10, 96, 26}, {12, 96, 30}, {14, 96, 34}, {14, 144, 51}, {9, 120, 30}};
  for (const auto& c : cases) EXPECT_EQ(ResultListNodeHeight(c.Points, c.Ppi), c.Height) << c.Points << "pt " << c.Ppi;
}

TEST_F(ViewCommandsTest, ExtraLargeFontMakesRows34AndHeader35PixelsHigh) {
  Create();
  fList.show();
  // The pixel heights below hold for 96 pixels per inch only, so the test stops here on any other
  // screen.
  ASSERT_EQ(fList.Header().PixelsPerInch(), 96) << "the offscreen screen has 96 DPI";
  Action("FontSizeExtraLargeAction").trigger();
  EXPECT_EQ(fList.font().pointSize(), 14);
  // The row height is right as soon as the command returns, while the header gets its new height
  // only once events are processed, hence the wait below.
  EXPECT_EQ(fList.DefaultNodeHeight(), 34);
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fList.HeaderEx().height() == 35; }))
      << fList.HeaderEx().height();
  EXPECT_EQ(fSetting.Options->GetFontSize(), 14);
  const std::initializer_list<const char*> names = {"FontSizeSmallAction", "FontSizeMediumAction",
                                                    "FontSizeLargeAction", "FontSizeExtraLargeAction"};
  EXPECT_EQ(Checked(names), std::vector<std::string>{"FontSizeExtraLargeAction"});
  testing::SaveScreenshot(fList, "result_list_extra_large_font");

  Action("FontSizeSmallAction").trigger();
  EXPECT_EQ(fList.DefaultNodeHeight(), 24);
  EXPECT_EQ(Checked(names), std::vector<std::string>{"FontSizeSmallAction"});
  // A size none of the commands sets checks none.
  QFont font = fList.font();
  // This sets the font on the list itself and bypasses the commands. Checks that remembered the
  // last command would still show the small size; the empty result shows that they follow the
  // list's font.
  font.setPointSize(11);
  fList.setFont(font);
  EXPECT_TRUE(Checked(names).empty());
}

TEST_F(ViewCommandsTest, SortingWithoutSortColumnSortsByTheFirstVisibleColumnAndStoresIt) {
  Create();
  IColumnSetHeader& header = fList.Header();
  while (header.ColumnCount() < 3) header.AddColumn();
  header.SetVisible(0, false);
  header.SetPosition(2, 0);  // shown order: 2, 0 (hidden), 1
  // The first half of the test needs a list without a sort column, which the header reports as a
  // negative index.
  ASSERT_LT(header.SortColumn(), 0);

  Action("SortDescendingAction").trigger();
  // 12 stands for column 2, the first one in shown order. A search by index would skip the hidden
  // column 0, stop at column 1 and store 11.
  EXPECT_EQ(fSetting.Options->GetSortBy(), TShellColumnId(TGUID{0x1234u, 0, 0, {}}, 12u));
  EXPECT_EQ(fSetting.Options->GetSortDirection(), TSortDirection::sdDescending);
  EXPECT_EQ(fSorts, 1);

  // With a sort column, only the direction changes.
  header.SetSort(1, TSortDirection::sdDescending);
  Action("SortAscendingAction").trigger();
  // The header now sorts by column 1, whose id would be 11. The stored 12 stays, so a direction
  // command does not write the column again once there is one.
  EXPECT_EQ(fSetting.Options->GetSortBy(), TShellColumnId(TGUID{0x1234u, 0, 0, {}}, 12u));
  EXPECT_EQ(fSetting.Options->GetSortDirection(), TSortDirection::sdAscending);
  EXPECT_EQ(Checked({"SortAscendingAction", "SortDescendingAction"}), std::vector<std::string>{"SortDescendingAction"})
      << "the checks show the list's own sort";
  // Without a sort column neither direction is checked, although the header still holds an
  // ascending one.
  header.SetSort(-1, TSortDirection::sdAscending);
  EXPECT_TRUE(Checked({"SortAscendingAction", "SortDescendingAction"}).empty());
}

TEST_F(ViewCommandsTest, DateAndThemeCommandsStoreTheirChoiceAndCheckOnlyIt) {
  const TDateFormat previous = ItemDateTimeFormat();
  // A shared_ptr with a deleter runs it even for a null pointer, so the earlier format returns on
  // every way out of the test, a failed assertion included. The format lives outside the fixture,
  // and later tests in the same process would otherwise see the changed one.
  const std::shared_ptr<void> restore(nullptr, [previous](void*) { SetItemDateTimeFormat(previous); });
  Create();
  const std::initializer_list<const char*> dates = {"ShowDateAction", "ShowDateWithTimeShortAction",
                                                    "ShowDateWithTimeLongAction"};
  Action("ShowDateWithTimeLongAction").trigger();
  EXPECT_EQ(fSetting.Options->GetDateTimeFormat(), TDateFormat::dfDateTimeLong);
  EXPECT_EQ(ItemDateTimeFormat(), TDateFormat::dfDateTimeLong) << "the cells use the new format";
  EXPECT_EQ(Checked(dates), std::vector<std::string>{"ShowDateWithTimeLongAction"});
  EXPECT_NE(Action("ShowDateAction").text(), Action("ShowDateWithTimeLongAction").text())
      << "each item shows the moment in its own format";
  Action("ShowDateAction").trigger();
  EXPECT_EQ(ItemDateTimeFormat(), TDateFormat::dfDate);

  const std::initializer_list<const char*> themes = {"DarkThemeAction", "LightThemeAction", "AutoThemeAction"};
  // Writing std::pair out turns each literal into a const char*, so the three elements have one
  // type and the loop can deduce its list.
  for (const auto& [name, style] : {std::pair{"DarkThemeAction", TUIStyle::Dark},
                                    std::pair{"AutoThemeAction", TUIStyle::Auto},
                                    std::pair{"LightThemeAction", TUIStyle::Light}}) {
    EXPECT_TRUE(Action(name).isEnabled());
    Action(name).trigger();
    EXPECT_EQ(fSetting.Options->GetUIStyle(), style);
    EXPECT_EQ(Checked(themes), std::vector<std::string>{name});
  }
}

// The column selection offers each column once, checked as the screen shows
// it; the choice shows and hides on the screen only and adds what is missing.
TEST(ViewCommandsColumns, ChoiceShowsHidesAndAddsColumnsOnTheScreenOnly) {
  using enum TViewType;
  // The set covers three situations: vt_Name and vt_Size are shown, vt_LastChange is present but
  // hidden on the screen, and vt_Allocated, offered below, is absent.
  const auto set = testing::ViewColumnSet({vt_Name, vt_Size, vt_LastChange});
  set->GetColumn(testing::ViewColumnId(vt_LastChange))->GetSettings(TMediaType::cmScreen)->SetVisible(false);

  const auto choices =
      ColumnChoices(*set, testing::ViewColumnIds({vt_Name, vt_LastChange, vt_Allocated, vt_Name, vt_Size}));
  ASSERT_EQ(choices.size(), 4U) << "vt_Name is offered twice but listed once";
  // The choices keep the order of the offer, with a repeated column at its first place. Hidden and
  // absent columns both come out as not visible.
  const std::vector<std::pair<TViewType, bool>> expected{
      {vt_Name, true}, {vt_LastChange, false}, {vt_Allocated, false}, {vt_Size, true}};
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_EQ(choices[n].Id, testing::ViewColumnId(expected[n].first)) << n;
    EXPECT_EQ(choices[n].Visible, expected[n].second) << n;
    EXPECT_EQ(choices[n].Caption, TMetaDataHelper::GetDisplayName(choices[n].Id)) << n;
  }

  // Unchanged choice: nothing to do.
  EXPECT_FALSE(ApplyColumnChoice(*set, testing::ViewColumnIds({vt_Name, vt_Size}),
                                 testing::ViewColumnIds({vt_LastChange, vt_Allocated})));
  EXPECT_EQ(set->GetCount(), 3) << "an unchosen column the set lacks is not added";

  EXPECT_TRUE(ApplyColumnChoice(*set, testing::ViewColumnIds({vt_Name, vt_LastChange, vt_Allocated}),
                                testing::ViewColumnIds({vt_Size})));
  // Uses the column without a null check, so it may be asked only about columns in the set; for
  // vt_Allocated that holds after the choice above has added it.
  const auto visible = [&set](TViewType pType, TMediaType pMedium) {
    return set->GetColumn(testing::ViewColumnId(pType))->GetSettings(pMedium)->GetVisible();
  };
  EXPECT_TRUE(visible(vt_LastChange, TMediaType::cmScreen));
  EXPECT_FALSE(visible(vt_Size, TMediaType::cmScreen));
  EXPECT_TRUE(visible(vt_Size, TMediaType::cmPrinter)) << "other media keep their columns";
  EXPECT_TRUE(visible(vt_Allocated, TMediaType::cmScreen));
  EXPECT_FALSE(visible(vt_Allocated, TMediaType::cmCSV)) << "a new column shows on the screen only";
  // The three are vt_Name, which stayed, vt_LastChange, shown again, and the added vt_Allocated;
  // vt_Size remains in the set but is hidden.
  EXPECT_EQ(set->GetVisibleColumnCount(TMediaType::cmScreen), 3);
}

}  // namespace
}  // namespace qel
