/*
 * Checks how a filter row turns columns into controls and how those controls talk back through two
 * callbacks. The fixture wires both callbacks before a test adds its first filter: one stores what
 * the panel reports, the other counts requests for values and answers with two fixed ones. A test
 * then adds filters, drives the returned Qt controls as a user would, and compares the stored
 * reports, the request counts or the order of the row. GoogleTest builds a new fixture for each
 * test, so no report or count carries over from one to the next.
 */
#include "ui/kit/MultiFilterPanel.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

#include <map>
#include <string>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/dates/DateTestSupport.h"
#include "core/dates/IntervalDefinition.h"
#include "ui/kit/ComboBoxes.h"
#include "ui/kit/IntervalPickerControls.h"
#include "ui/kit/IntervalPickerPanel.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Builds the id from the view type's numeric value under one shared format id, so two view types
// with different numbers give different columns.
TShellColumnId ViewTypeColumn(TViewType viewType) {
  return TShellColumnId(ViewTypeFmtid, static_cast<std::uint32_t>(viewType));
}

// Holds the arguments of one filter-changed call, in the order the callback receives them, so that
// a test can look at them after the control has acted.
struct TReport {
  TShellColumnId Column;
  std::string Text;
  std::int64_t Start = 0;
  std::int64_t End = 0;
};

// The callbacks capture this and write to members declared after fPanel. Those members are filled
// only once a test drives the panel, when the whole fixture exists.
class MultiFilterPanel : public ::testing::Test {
 protected:
  MultiFilterPanel() {
    fPanel.SetOnFilterChanged([this](const TShellColumnId& column, const std::string& text, std::int64_t start,
                                     std::int64_t end) { fReports.push_back({column, text, start, end}); });
    fPanel.SetOnGetAvailableFilterValues([this](const TShellColumnId& column) {
      // Counted under the column's debug text, so a test must look the count up through the same
      // function. operator[] starts an unknown column at 0.
      ++fValueRequests[ShellColumnIdToDebugText(column)];
      return std::vector<std::string>{"asked-1", "asked-2"};
    });
  }

  TMultiFilterPanel fPanel;
  std::vector<TReport> fReports;
  std::map<std::string, int> fValueRequests;
};

TEST_F(MultiFilterPanel, DateColumnsGetAnIntervalPickerOtherColumnsAValueDropDown) {
  struct TCase {
    TShellColumnId column;
    bool multiSelect;
    const char* kind;
  };
  const TCase cases[] = {
      {ViewTypeColumn(TViewType::vt_LastChange), false, "interval"},
      {ViewTypeColumn(TViewType::vt_OfficeLastSaveDate), true, "interval"},
      {TShellColumns::WriteTime(), false, "interval"},  // a property shown as a date-time
      {ViewTypeColumn(TViewType::vt_Extension), true, "check list"},
      {ViewTypeColumn(TViewType::vt_Extension), false, "combo"},
      {TShellColumnId::FromString("System.Size"), false, "combo"},
  };
  // The cases share one panel, so the row grows as the loop runs. The trace names the column and
  // the expected kind when a check fails.
  for (const TCase& c : cases) {
    SCOPED_TRACE(ShellColumnIdToDebugText(c.column) + " " + c.kind);
    QWidget* const control = fPanel.AddFilterPanel(c.column, {"a", "b"}, c.multiSelect);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &fPanel);
    const std::string kind = c.kind;
    if (kind == "interval") {
      auto* const picker = dynamic_cast<TQelIntervalPickerPanel*>(control);
      ASSERT_NE(picker, nullptr);
      EXPECT_FALSE(picker->ShowCheckbox());
      // 2047 is 2^11 - 1, eleven bits set, which agrees with the eleven radio buttons expected in
      // the popup.
      EXPECT_EQ(picker->PredefinedIntervals().Bits(), 2047u);
      EXPECT_EQ(picker->Popup()->RadioButtons().size(), 11u);
    } else if (kind == "check list") {
      auto* const list = dynamic_cast<TCheckListCombobox*>(control);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->Items(), (QStringList{"a", "b"}));
      // The values are offered but none is chosen, so the control shows its neutral text rather
      // than the first value.
      EXPECT_EQ(list->Text(), "No filter");
    } else {
      auto* const combo = dynamic_cast<TQelComboBox*>(control);
      ASSERT_NE(combo, nullptr);
      EXPECT_EQ(combo->count(), 2);
      EXPECT_EQ(combo->currentText(), "No filter");
    }
  }
  // Six calls can fill the places 0 to 5 at most, so 6 lies past the end; a negative index must
  // give null as well.
  EXPECT_EQ(fPanel.GetFilterPanelFromIndex(6), nullptr);
  EXPECT_EQ(fPanel.GetFilterPanelFromIndex(-1), nullptr);
}

TEST_F(MultiFilterPanel, ADateFilterReportsItsColumnTheStoredSpanAndBothEndsAsFileTimes) {
  // The expected ends are local times, so the zone is pinned; otherwise the test would depend on
  // the machine it runs on. Both scoped objects must live until the last check.
  const testing::TScopedTimeZone zone("Europe/Berlin");
  // Wednesday 1 April 2026: last week ran from Monday 23 to Sunday 29 March,
  // across the change to summer time on the 29th.
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2026, 4, 1, 9, 0, 0, 0));
  const TShellColumnId column = ViewTypeColumn(TViewType::vt_CreationDate);
  auto* const picker = dynamic_cast<TQelIntervalPickerPanel*>(fPanel.AddFilterPanel(column, {}, false));
  ASSERT_NE(picker, nullptr);
  // Drops whatever adding the filter may have reported, so that the reports checked below come
  // from the click.
  fReports.clear();
  // Finds the button by its interval instead of its position, so a new order of the buttons does
  // not break the test.
  for (TIntervalRadioButton* const button : picker->Popup()->RadioButtons()) {
    if (button->IntervalDefinition() == TIntervalDefinition::LastWeek) button->click();
  }
  ASSERT_FALSE(fReports.empty());
  const TReport& report = fReports.back();
  EXPECT_EQ(report.Column, column);
  EXPECT_EQ(report.Text, TIntervalDefinitionHelper::ToTimespan(TIntervalDefinition::LastWeek).ToSerializableString());
  // Monday 00:00 is still winter time (UTC+1) while Sunday's end is summer time (UTC+2). The week
  // therefore lasts 167 hours less a millisecond, and an end computed as start plus seven days
  // would fail here.
  EXPECT_EQ(report.Start,
            static_cast<std::int64_t>(TQelFileTime::FromLocal(EncodeDate(2026, 3, 23)).Date()));
  EXPECT_EQ(report.End,
            static_cast<std::int64_t>(TQelFileTime::FromLocal(EncodeDateTime(2026, 3, 29, 23, 59, 59, 999)).Date()));
  EXPECT_EQ(picker->Text(), "Last week (Monday - Sunday)");
}

TEST_F(MultiFilterPanel, ValueFiltersReportTheirTextWithoutDates) {
  const TShellColumnId extension = ViewTypeColumn(TViewType::vt_Extension);
  auto* const combo = dynamic_cast<TQelComboBox*>(fPanel.AddFilterPanel(extension, {"txt", "pdf"}, false));
  ASSERT_NE(combo, nullptr);
  // Index 1 is "pdf", the second of the two values; setting it from code is enough to bring a
  // report.
  combo->setCurrentIndex(1);
  ASSERT_FALSE(fReports.empty());
  EXPECT_EQ(fReports.back().Column, extension);
  EXPECT_EQ(fReports.back().Text, "pdf");
  EXPECT_EQ(fReports.back().Start, TMultiFilterPanel::kNoDate);
  EXPECT_EQ(fReports.back().End, TMultiFilterPanel::kNoDate);

  const TShellColumnId owner = ViewTypeColumn(TViewType::vt_Owner);
  auto* const list = dynamic_cast<TCheckListCombobox*>(fPanel.AddFilterPanel(owner, {"anna", "ben"}, true));
  ASSERT_NE(list, nullptr);
  // Checks the second entry, "ben". The combo's report is still in fReports, so the column check
  // below also shows that a newer report has arrived.
  list->SetChecked(1, true);
  EXPECT_EQ(fReports.back().Column, owner);
  EXPECT_EQ(fReports.back().Text, "ben");
  EXPECT_EQ(fReports.back().Start, TMultiFilterPanel::kNoDate);
}

TEST_F(MultiFilterPanel, AComboAsksForItsValuesAtEachDropDownAndACheckListOnlyWhileItHasNone) {
  const TShellColumnId extension = ViewTypeColumn(TViewType::vt_Extension);
  auto* const combo = dynamic_cast<TQelComboBox*>(fPanel.AddFilterPanel(extension, {"txt"}, false));
  ASSERT_NE(combo, nullptr);
  // Typed text that is not among the values; it has to survive the refilling of the list at the
  // drop-downs below.
  combo->setEditText("typed");
  // Two openings must ask twice. The count stays 2 because the answer replaces the old values:
  // appending would give "txt" plus twice two, that is five.
  for (int opening = 0; opening < 2; ++opening) {
    combo->showPopup();
    combo->hidePopup();
  }
  EXPECT_EQ(fValueRequests[ShellColumnIdToDebugText(extension)], 2);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "asked-1");
  EXPECT_EQ(combo->currentText(), "typed");

  const TShellColumnId owner = ViewTypeColumn(TViewType::vt_Owner);
  // Starts without values, so the first opening asks for them. The second finds two entries and
  // must not ask again, which leaves the count at 1.
  auto* const list = dynamic_cast<TCheckListCombobox*>(fPanel.AddFilterPanel(owner, {}, true));
  ASSERT_NE(list, nullptr);
  for (int opening = 0; opening < 2; ++opening) {
    // The first toggle opens the popup and the second closes it, so each round begins with a
    // closed list.
    list->TogglePopup(list);
    ASSERT_TRUE(list->Popup()->isVisible());
    list->TogglePopup(list);
  }
  EXPECT_EQ(fValueRequests[ShellColumnIdToDebugText(owner)], 1);
  EXPECT_EQ(list->Items(), (QStringList{"asked-1", "asked-2"}));
  EXPECT_EQ(list->Text(), "No filter");
}

TEST_F(MultiFilterPanel, RemovingAFilterMovesTheNextIntoItsPlaceAndAColumnWithoutOneChangesNothing) {
  const TShellColumnId first = ViewTypeColumn(TViewType::vt_Extension);
  const TShellColumnId second = ViewTypeColumn(TViewType::vt_Owner);
  QWidget* const firstControl = fPanel.AddFilterPanel(first, {}, false);
  QWidget* const secondControl = fPanel.AddFilterPanel(second, {}, true);

  // This column was never added, so both controls must keep their places.
  fPanel.RemoveFilterPanel(ViewTypeColumn(TViewType::vt_Name));
  EXPECT_EQ(fPanel.GetFilterPanelFromIndex(0), firstControl);
  EXPECT_EQ(fPanel.GetFilterPanelFromIndex(1), secondControl);

  fPanel.RemoveFilterPanel(first);
  EXPECT_EQ(fPanel.GetFilterPanelFromIndex(0), secondControl);
  EXPECT_EQ(fPanel.GetFilterPanelFromIndex(1), nullptr);
  // Still the panel's, out of sight, and no longer reported.
  EXPECT_EQ(firstControl->parentWidget(), &fPanel);
  EXPECT_TRUE(firstControl->isHidden());
  fReports.clear();
  // The cast relies on the first filter having been added without multi-select on the extension
  // column, which gives a combo. The hidden control can still be edited, but the edit must not
  // reach the callback.
  static_cast<TQelComboBox*>(firstControl)->setEditText("x");
  EXPECT_TRUE(fReports.empty());
  // Removing the same column twice must leave the remaining filter alone.
  fPanel.RemoveFilterPanel(first);
  EXPECT_EQ(fPanel.GetFilterPanelFromIndex(0), secondControl);
}

TEST_F(MultiFilterPanel, AControlMovesToAnyPlaceOfTheRowAndPastTheEndToTheLast) {
  const TShellColumnId name = ViewTypeColumn(TViewType::vt_Name);
  const TShellColumnId extension = ViewTypeColumn(TViewType::vt_Extension);
  const TShellColumnId owner = ViewTypeColumn(TViewType::vt_Owner);
  // The row starts as name, extension, owner; the expectations below follow from that order.
  for (const TShellColumnId& column : {name, extension, owner}) fPanel.AddFilterPanel(column, {}, false);
  ASSERT_EQ(fPanel.FilterPanelCount(), 3);
  QWidget* const ownerControl = fPanel.FindFilterPanel(owner);
  ASSERT_EQ(fPanel.GetFilterPanelFromIndex(2), ownerControl);

  // Moving from place 2 to 0 shifts the other two right by one and keeps their order.
  fPanel.SetFilterPanelIndex(ownerControl, 0);
  EXPECT_EQ(fPanel.FilterColumns(), (std::vector<TShellColumnId>{owner, name, extension}));
  // Place 7 does not exist in a row of three, so the control ends up at place 2, the last.
  fPanel.SetFilterPanelIndex(ownerControl, 7);
  EXPECT_EQ(fPanel.FilterColumns(), (std::vector<TShellColumnId>{name, extension, owner}));

  // A control outside the row stays where it is; a removed column has no control.
  fPanel.RemoveFilterPanel(name);
  // A widget the panel never created. The row is already down to extension and owner, and both
  // must stay as they are.
  QLabel stranger;
  fPanel.SetFilterPanelIndex(&stranger, 0);
  EXPECT_EQ(fPanel.FindFilterPanel(name), nullptr);
  EXPECT_EQ(fPanel.FilterColumns(), (std::vector<TShellColumnId>{extension, owner}));
  EXPECT_EQ(fPanel.FilterPanelCount(), 2);
}

}  // namespace
}  // namespace qel
