/*
 * Drives the interval pop-up, its calendar and its panel through clicks, typed text, check boxes
 * and written spans, then reads back the span, the caption and the fields. The pop-up tests share
 * a fixture that pins the time zone, the clock and the text formats before it builds the pop-up,
 * so that relative spans and captions have fixed expected values. A choice can be clicked only
 * after SetPredefinedIntervals has made its button available. The bounds of two predefined spans
 * are checked against the system's date command rather than against the program's own date
 * arithmetic. The calendar tests need no pinned clock, because they name their dates outright.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <QtCore/QProcess>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QCheckBox>

#include "core/Exceptions.h"
#include "core/dates/DateClock.h"
#include "core/dates/DateTestSupport.h"
#include "core/dates/IntervalDefinition.h"
#include "core/text/FormatSettings.h"
#include "tests/TestSupport.h"
#include "ui/kit/CalendarView.h"
#include "ui/kit/Edits.h"
#include "ui/kit/IntervalPickerControls.h"
#include "ui/kit/IntervalPickerPanel.h"
#include "ui/kit/IntervalPickerPopup.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/SmallControls.h"

namespace qel {
namespace {

using enum TIntervalDefinition;

// Used for the fixture's zone and for the date command's environment: the two must agree, or the
// compared instants differ by the offset between the zones.
constexpr const char* kZone = "America/New_York";

// Friday 20 March 2026, noon, New York: daylight-saving time started on
// 8 March, so the month and the year began under another UTC offset.
TDateTime PinnedNow() { return EncodeDateTime(2026, 3, 20, 12, 0, 0, 0); }

// What the system's date command makes of the text, under the test's zone.
std::string DateCommand(const QString& when, const QString& format) {
  // The zone goes into the child's own environment, so the result does not depend on how the test
  // process switches zones. LC_ALL=C keeps the output free of the machine's language.
  QProcess date;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TZ"), QString::fromLatin1(kZone));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  date.setProcessEnvironment(environment);
  date.start(QStringLiteral("date"), {QStringLiteral("-d"), when, QStringLiteral("+") + format});
  // A command that cannot start, runs over ten seconds or exits with an error gives an empty
  // string, which the caller has to tell apart from a result.
  if (!date.waitForFinished(10000) || date.exitCode() != 0) return {};
  // The command ends its output with a newline, which would make each comparison fail.
  return date.readAllStandardOutput().trimmed().toStdString();
}

// Milliseconds since 1970 as the date command's "+%s%3N" prints them.
std::string UnixMilliseconds(TQelFileTime time) {
  // The ticks are 100 ns long, so 10000 make a millisecond: one second after the epoch is
  // 10,000,000 ticks and gives "1000". Both sides become signed before the subtraction, and the
  // division drops what is finer than a millisecond.
  return std::to_string((static_cast<std::int64_t>(time.Date()) - static_cast<std::int64_t>(kUnixEpochFileTimeTicks)) /
                        10000);
}

// The texts typed and expected below, such as "03/05/2026", depend on this date order and on the
// leading zeros.
TFormatSettings UsSettings() {
  TFormatSettings settings;  // mm/dd/yyyy, hh:nn:ss
  return settings;
}

// Each test gets a new pop-up under the pinned surroundings. None is shown unless the test does so
// itself, since the controls answer without being visible.
class IntervalPickerPopup : public ::testing::Test {
 protected:
  IntervalPickerPopup() : fZone(kZone), fNow(testing::TScopedNow::AtLocal(PinnedNow())), fFormat(UsSettings()) {}

  // Searches the pop-up's own list on each call, so it also works after the choices were added.
  // The result is null when the definition has no button.
  TIntervalRadioButton* ButtonOf(TIntervalDefinition definition) const {
    for (TIntervalRadioButton* const button : fPopup.RadioButtons())
      if (button->IntervalDefinition() == definition) return button;
    return nullptr;
  }
  // Goes through click() and so through the same path as a user's choice. A failed ASSERT leaves
  // only this helper, not the calling test, and it requires the void return type.
  void Choose(TIntervalDefinition definition) {
    TIntervalRadioButton* const button = ButtonOf(definition);
    ASSERT_NE(button, nullptr);
    button->click();
  }

  // The order of these members matters: the pinned time is given as local time and needs the zone
  // first, and the pop-up is built last. Destruction runs in reverse, so the pop-up is gone before
  // the clock, zone and formats are put back.
  testing::TScopedTimeZone fZone;
  testing::TScopedNow fNow;
  tolvane::testing::ScopedFormatSettings fFormat;
  TQelIntervalPickerPopup fPopup;
};

TEST_F(IntervalPickerPopup, ChoicesStandInEnumerationOrderWithTimeSinceAndCustomLastAndTheFirstChecked) {
  // The definitions are handed over out of order on purpose, so that the order read back shows the
  // sorting and not the order of this list.
  fPopup.SetPredefinedIntervals({LastYear, ThisWeek, CustomInterval, ThisYear, CustomTimeSince, ThisMonth});
  std::vector<TIntervalDefinition> order;
  for (const TIntervalRadioButton* const button : fPopup.RadioButtons()) order.push_back(button->IntervalDefinition());
  EXPECT_EQ(order, (std::vector{ThisWeek, ThisMonth, ThisYear, LastYear, CustomTimeSince, CustomInterval}));
  // First means first on the screen: ThisWeek is checked although LastYear leads the list above.
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(ThisWeek));
  EXPECT_EQ(ButtonOf(CustomTimeSince)->Caption(), "Within the last");
  EXPECT_EQ(ButtonOf(CustomInterval)->Caption(), "Select manually ...");
  EXPECT_EQ(ButtonOf(ThisMonth)->Caption(), "This month (March)");
  EXPECT_FALSE(ButtonOf(CustomInterval)->isHidden());
  // Only the custom choice shows the calendars.
  EXPECT_TRUE(fPopup.CalendarPanel().isHidden());
  Choose(CustomInterval);
  EXPECT_FALSE(fPopup.CalendarPanel().isHidden());
}

TEST_F(IntervalPickerPopup, WithoutTheCustomChoiceTheFieldsAreReadOnlyAndTheCalendarsHidden) {
  fPopup.SetPredefinedIntervals({ThisDay, Yesterday});
  // The custom button exists even when it was not asked for, so it is found here but hidden. The
  // fields and calendars edit the custom choice and are closed to the user along with it.
  EXPECT_TRUE(ButtonOf(CustomInterval)->isHidden());
  EXPECT_TRUE(fPopup.CalendarPanel().isHidden());
  EXPECT_TRUE(fPopup.LabelFrom().isReadOnly());
  EXPECT_TRUE(fPopup.LabelTo().isReadOnly());
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(ThisDay));
}

// The bounds of this month and of last year as the system's date command
// computes them for the same day in the same zone.
TEST_F(IntervalPickerPopup, ThisMonthAndLastYearSpanWhatTheDateCommandComputes) {
  fPopup.SetPredefinedIntervals({ThisMonth, LastYear, CustomInterval});
  const QString today = QStringLiteral("2026-03-20 12:00:00");
  const QString monthStart = QString::fromStdString(DateCommand(today, QStringLiteral("%Y-%m-01")));
  const QString lastYear = QString::fromStdString(DateCommand(today + QStringLiteral(" 1 year ago"), QStringLiteral("%Y")));
  // These fixed values guard the comparisons below: a missing command would otherwise show up as a
  // puzzling mismatch of empty strings.
  ASSERT_EQ(monthStart, "2026-03-01") << "the date command did not run";
  ASSERT_EQ(lastYear, "2025");

  struct TCase {
    TIntervalDefinition definition;
    QString start;
    QString end;
  };
  const TCase cases[] = {
      // A span of the current unit reaches to now and beyond: its end is the last moment of time.
      {ThisMonth, monthStart + QStringLiteral(" 00:00:00"), QStringLiteral("9999-12-31 23:59:59.999")},
      {LastYear, lastYear + QStringLiteral("-01-01 00:00:00"), lastYear + QStringLiteral("-12-31 23:59:59.999")},
  };
  // The order of the cases counts, because the checks after the loop read what the last choice,
  // LastYear, left in the calendars and fields.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(EnumToString(c.definition)));
    Choose(c.definition);
    const TTimespan span = fPopup.Timespan();
    // For ThisMonth the start is midnight at UTC-5, that is 05:00 UTC. Reckoning with the offset
    // of the pinned noon, UTC-4, would give 04:00 UTC and miss by 3,600,000 ms.
    EXPECT_EQ(UnixMilliseconds(span.GetTimespanStart()), DateCommand(c.start, QStringLiteral("%s%3N")));
    EXPECT_EQ(UnixMilliseconds(span.GetTimespanEnd()), DateCommand(c.end, QStringLiteral("%s%3N")));
  }
  // The calendars and fields follow the last choice.
  EXPECT_EQ(fPopup.CalendarFrom().Date(), EncodeDate(2025, 1, 1));
  EXPECT_EQ(fPopup.CalendarTo().Date(), EncodeDate(2025, 12, 31));
  EXPECT_EQ(fPopup.LabelFrom().text(), "01/01/2025");
  EXPECT_EQ(fPopup.LabelTo().text(), "12/31/2025");
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "Last year (2025)");
}

TEST_F(IntervalPickerPopup, ADateTypedAloneStartsAtMidnightAndEndsAtTheLastSecondAndOtherTextIsIgnored) {
  fPopup.SetPredefinedIntervals({ThisWeek, CustomInterval});
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(ThisWeek));
  // Typing a readable date is enough to move the choice from ThisWeek to the custom one; no button
  // is clicked.
  fPopup.LabelFrom().setText(QStringLiteral("03/05/2026"));
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(CustomInterval));
  fPopup.LabelTo().setText(QStringLiteral("03/10/2026"));
  EXPECT_EQ(fPopup.GetDateFrom(), EncodeDate(2026, 3, 5));
  // A typed end gets 23:59:59 with zero milliseconds, unlike the predefined LastYear, whose end is
  // at .999.
  EXPECT_EQ(fPopup.GetDateTo(), EncodeDateTime(2026, 3, 10, 23, 59, 59, 0));
  TTimespan span = fPopup.Timespan();
  EXPECT_FALSE(span.IsRelative());
  EXPECT_EQ(span.GetTimespanStart(), TQelFileTime::FromLocal(EncodeDate(2026, 3, 5)));
  EXPECT_EQ(span.GetTimespanEnd(), TQelFileTime::FromLocal(EncodeDateTime(2026, 3, 10, 23, 59, 59, 0)));

  // In turn: words, a day that does not exist, a date without leading zeros, a time while the time
  // pickers are off, and an empty field. Each leaves both earlier dates in force.
  for (const char* ignored : {"no date", "03/32/2026", "3/7/2026", "03/07/2026 10:00:00", ""}) {
    SCOPED_TRACE(ignored);
    fPopup.LabelFrom().setText(QString::fromLatin1(ignored));
    fPopup.LabelTo().setText(QString::fromLatin1(ignored));
    EXPECT_EQ(fPopup.GetDateFrom(), EncodeDate(2026, 3, 5));
    EXPECT_EQ(fPopup.GetDateTo(), EncodeDateTime(2026, 3, 10, 23, 59, 59, 0));
  }

  // With time pickers a typed time counts.
  fPopup.SetShowTimePickers(true);
  // The same form of text was ignored in the loop above; only the time pickers make the
  // difference.
  fPopup.LabelFrom().setText(QStringLiteral("03/05/2026 08:30:00"));
  EXPECT_EQ(fPopup.GetDateFrom(), EncodeDateTime(2026, 3, 5, 8, 30, 0, 0));
}

TEST_F(IntervalPickerPopup, AnEndBeforeTheStartFramesBothFieldsUntilItIsPutRight) {
  fPopup.SetPredefinedIntervals({CustomInterval});
  fPopup.LabelFrom().setText(QStringLiteral("03/10/2026"));
  fPopup.LabelTo().setText(QStringLiteral("03/05/2026"));
  // The reversed dates are kept and reported as an invalid span; they are neither swapped nor
  // refused.
  EXPECT_FALSE(fPopup.Timespan().IsValid());
  for (const TIntervalDateEdit* const edit : {&fPopup.LabelFrom(), &fPopup.LabelTo()}) {
    EXPECT_TRUE(edit->FrameVisible());
    EXPECT_EQ(edit->toolTip(), "Start date must not be after end date.");
  }
  // Correcting one side clears the frame and the hint on both, because the check looks at the pair
  // and not at the edited field alone.
  fPopup.LabelTo().setText(QStringLiteral("03/12/2026"));
  for (const TIntervalDateEdit* const edit : {&fPopup.LabelFrom(), &fPopup.LabelTo()}) {
    EXPECT_FALSE(edit->FrameVisible());
    EXPECT_TRUE(edit->toolTip().isEmpty());
  }
}

TEST_F(IntervalPickerPopup, WrittenSpansCheckTheirChoiceOrBecomeATimeSinceSpan) {
  fPopup.SetPredefinedIntervals({LastWeek, LastMonth, CustomTimeSince, CustomInterval});
  // A span equal to that of an offered choice checks this choice, even though the time-since row
  // could also take relative spans.
  fPopup.SetTimespan(TIntervalDefinitionHelper::ToTimespan(LastMonth));
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(LastMonth));
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "Last month (February)");

  struct TCase {
    TTimespan written;
    double spinValue;
    TDateValue unit;
    const char* caption;
  };
  // The written spans differ from what is read back. The row holds just a number and a unit, so
  // the 2 in the third case is lost, and 2000 days come back as 66 months although 285 weeks would
  // also fit below 1000.
  const TCase cases[] = {
      {TTimespan::Create(0, 45, TDateValue::dvDays, false), 45, TDateValue::dvDays, "Within the last 45 days"},
      // Beyond the spin edit's 1000: in a coarser unit, not cut to 1000 days.
      {TTimespan::Create(0, 2000, TDateValue::dvDays, true), 66, TDateValue::dvMonths, "Within the last 66 months"},
      {TTimespan::Create(2, 3, TDateValue::dvWeeks, false), 3, TDateValue::dvWeeks, "Within the last 3 weeks"},
  };
  // The cases share one pop-up, so each also shows that the row takes over a new number and unit
  // after an earlier span.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.caption);
    fPopup.SetTimespan(c.written);
    EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(CustomTimeSince));
    EXPECT_EQ(fPopup.SpinEditSince()->Value(), c.spinValue);
    EXPECT_TRUE(fPopup.ComboboxSince()->IsSelected(c.unit));
    // The row builds its span anew with 0 in front and true at the end, whatever the written span
    // had there. Hence the comparison with a span made from the expected number and unit instead
    // of with c.written.
    EXPECT_TRUE(fPopup.Timespan().Equals(
        TTimespan::Create(0, static_cast<std::int32_t>(c.spinValue), c.unit, true)));
    EXPECT_EQ(fPopup.GetIntervalCaption(false), c.caption);
  }

  // No offered choice has these bounds, so the custom one takes them, and Equals shows that the
  // end keeps its 23:59:59 although the caption gives dates alone.
  const TTimespan absolute = TTimespan::Create(EncodeDate(2026, 1, 2), EncodeDateTime(2026, 2, 3, 23, 59, 59, 0));
  fPopup.SetTimespan(absolute);
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(CustomInterval));
  EXPECT_TRUE(fPopup.Timespan().Equals(absolute));
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "Between 01/02/2026 and 02/03/2026");
}

TEST_F(IntervalPickerPopup, ARelativeSpanWithoutTheTimeSinceRowIsRefused) {
  fPopup.SetPredefinedIntervals({ThisDay, CustomInterval});
  // Forty-five days match neither offered choice, and turning them into fixed dates would lose
  // their relation to today, so the call throws.
  EXPECT_THROW(fPopup.SetTimespan(TTimespan::Create(0, 45, TDateValue::dvDays, false)), EInvalidOperation);
}

TEST_F(IntervalPickerPopup, OpenSidesReadAfterBeforeOrNoRestriction) {
  fPopup.SetPredefinedIntervals({CustomInterval});
  fPopup.SetTimespan(TTimespan::Create(EncodeDate(2026, 1, 2), EncodeDateTime(2026, 2, 3, 23, 59, 59, 0)));
  fPopup.CheckBoxTo().setChecked(false);
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "After 01/02/2026");
  EXPECT_EQ(fPopup.LabelTo().text(), "No restriction");
  EXPECT_EQ(fPopup.GetDateTo(), TQelIntervalPickerPopup::LargestDateTime());
  // The end's date outlives the unchecking: once the box is on again the caption names 02/03/2026
  // without anyone entering it.
  fPopup.CheckBoxTo().setChecked(true);
  fPopup.CheckBoxFrom().setChecked(false);
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "Before 02/03/2026");
  EXPECT_EQ(fPopup.GetDateFrom(), 0);
  EXPECT_FALSE(fPopup.CalendarFrom().isEnabled());
  fPopup.CheckBoxTo().setChecked(false);
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "No restriction");
  // With both sides open the span runs from 0 to LargestDateTime, which is still in order and
  // therefore valid.
  EXPECT_TRUE(fPopup.Timespan().IsValid());
  // An open start is no date of 1601 when the custom choice is clicked again.
  fPopup.RadioButtonCustom()->setChecked(false);
  // The button was unchecked just before, so this click makes a new choice and sends the open
  // start through the span and back to the controls.
  fPopup.RadioButtonCustom()->click();
  EXPECT_FALSE(fPopup.CheckBoxFrom().isChecked());
  EXPECT_EQ(fPopup.GetDateFrom(), 0);
}

TEST_F(IntervalPickerPopup, TheLabelThatSaysNoRestrictionEmptiesWhenClicked) {
  fPopup.SetPredefinedIntervals({FullRange, CustomInterval});
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(FullRange));
  EXPECT_EQ(fPopup.LabelFrom().text(), "No restriction");
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "No restriction");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The event goes straight to the field, so the pop-up need not be visible or have the focus.
  QApplication::sendEvent(&fPopup.LabelFrom(), &press);
  EXPECT_TRUE(fPopup.LabelFrom().text().isEmpty());
  // Emptying the field is no input yet: an empty text is not a date, so the choice stays until a
  // readable one is typed.
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(FullRange));
}

TEST_F(IntervalPickerPopup, CancelRestoresTheSpanOfTheShowingAndEnterKeepsTheChoice) {
  fPopup.SetPredefinedIntervals({ThisDay, Yesterday, CustomInterval});
  fPopup.SetShowButtons(true);
  // The span that Cancel goes back to is the one in force at this showing. Choosing Yesterday
  // before show() would leave Cancel nothing to undo.
  fPopup.show();
  Choose(Yesterday);
  fPopup.CancelButtonClick();
  EXPECT_FALSE(fPopup.isVisible());
  EXPECT_EQ(fPopup.ModalResult(), TPopupResult::mrCancel);
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(ThisDay));

  // After the cancel this showing starts from ThisDay again, so finding Yesterday at the end
  // proves that Enter kept the new choice.
  fPopup.show();
  Choose(Yesterday);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&fPopup, &enter);
  EXPECT_FALSE(fPopup.isVisible());
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(Yesterday));
}

TEST_F(IntervalPickerPopup, MinAndMaxDateClampAbsoluteChoicesAndLeaveRelativeOnesAlone) {
  fPopup.SetPredefinedIntervals({FullRange, ThisMonth, CustomInterval});
  fPopup.SetTimespan(TTimespan::Create(EncodeDate(2026, 1, 2), EncodeDateTime(2026, 2, 3, 23, 59, 59, 0)));
  // The start of 2 January lies before the new minimum and moves to 10 January at once, without
  // another click on the choice.
  fPopup.SetMinDate(EncodeDate(2026, 1, 10));
  EXPECT_EQ(fPopup.Timespan().DateFrom(), EncodeDate(2026, 1, 10));
  EXPECT_EQ(fPopup.CalendarFrom().Date(), EncodeDate(2026, 1, 10));
  fPopup.SetMaxDate(EncodeDate(2026, 1, 31));
  // The maximum is taken as the moment it is: given as a bare date, it ends the span at 00:00 on
  // 31 January, not at the end of that day.
  EXPECT_EQ(fPopup.Timespan().DateTo(), EncodeDate(2026, 1, 31));
  EXPECT_TRUE(ButtonOf(FullRange)->Timespan().Equals(
      TTimespan::Create(EncodeDate(2026, 1, 10), EncodeDate(2026, 1, 31))));
  // The current month is March and lies wholly after the maximum of 31 January, yet the relative
  // span stays as it was.
  EXPECT_TRUE(ButtonOf(ThisMonth)->Timespan().Equals(TIntervalDefinitionHelper::ToTimespan(ThisMonth)));
}

TEST_F(IntervalPickerPopup, HandlersRefuseControlsTheyDoNotKnow) {
  QCheckBox foreign;
  EXPECT_THROW(fPopup.CheckBoxClicked(foreign), ENotSupportedException);
  // A picker of the right type is still refused, because the side, and with it the default time,
  // follows from which of the pop-up's own two pickers it is.
  TIntervalTimePicker picker;
  EXPECT_THROW((void)fPopup.HasNonDefaultTime(picker), EInvalidArgumentValue);
  EXPECT_FALSE(fPopup.HasNonDefaultTime(fPopup.DateTimePickerFrom()));
}

TEST_F(IntervalPickerPopup, OnChangeFollowsEveryChangeNotOnlyTheClosing) {
  fPopup.SetPredefinedIntervals({ThisDay, CustomInterval});
  // Today reaches to the open end: the end side is off until it is checked.
  EXPECT_FALSE(fPopup.CheckBoxTo().isChecked());
  // The end side is switched on before the handler is set, so the changes counted below come from
  // the calendar alone.
  fPopup.CheckBoxTo().setChecked(true);
  int changes = 0;
  fPopup.SetOnChange([&](QObject&) { ++changes; });
  fPopup.CalendarTo().SetDate(EncodeDate(2026, 3, 25));
  // One picked day may notify more than once, so the test asks for at least one call and fixes no
  // number.
  EXPECT_GT(changes, 0);
  EXPECT_EQ(fPopup.RadioButtonCustom()->Timespan().DateTo(), EncodeDateTime(2026, 3, 25, 23, 59, 59, 0));
}

TEST_F(IntervalPickerPopup, TheTimeSinceRowBuildsItsSpanFromTheNumberAndTheUnitTheUserSets) {
  fPopup.SetPredefinedIntervals({ThisDay, CustomTimeSince, CustomInterval});
  // Setting the number is enough to check the time-since row. The unit then changes within that
  // choice, and 20 March less 21 days is 27 February.
  fPopup.SpinEditSince()->SetValue(3);
  EXPECT_EQ(fPopup.GetSelectedRadioButton(), ButtonOf(CustomTimeSince));
  fPopup.ComboboxSince()->setCurrentIndex(fPopup.ComboboxSince()->GetIndexOfTypedItem(TDateValue::dvWeeks));
  EXPECT_TRUE(fPopup.Timespan().Equals(TTimespan::Create(0, 3, TDateValue::dvWeeks, true)));
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "Within the last 3 weeks");
  // Three weeks back from the pinned noon, to the open end.
  EXPECT_EQ(fPopup.CalendarFrom().Date(), EncodeDate(2026, 2, 27));
  EXPECT_EQ(fPopup.LabelTo().text(), "No restriction");
}

TEST_F(IntervalPickerPopup, ACaptionOfUnreadableFieldsFallsBackToTheSpanWhenAsked) {
  fPopup.SetPredefinedIntervals({CustomInterval});
  fPopup.SetTimespan(TTimespan::Create(EncodeDate(2026, 3, 5), EncodeDateTime(2026, 3, 10, 23, 59, 59, 0)));
  fPopup.LabelFrom().setText(QStringLiteral("half typed"));
  // With false the caption takes the field's text as it stands; with true an unreadable field
  // gives way to the date still held, here 5 March.
  EXPECT_EQ(fPopup.GetIntervalCaption(false), "Between half typed and 03/10/2026");
  EXPECT_EQ(fPopup.GetIntervalCaption(true), "Between 03/05/2026 and 03/10/2026");
}

// A pop-up whose mouse stands where the test puts it.
class TPointedIntervalPickerPopup : public TQelIntervalPickerPopup {
 public:
  // In global coordinates, as the real mouse position would be.
  QPoint fCursor;

 protected:
  // CalendarDblClick receives the calendar but no position, so the place of the mouse has to come
  // from here.
  [[nodiscard]] QPoint CursorPosition() const override { return fCursor; }
};

TEST_F(IntervalPickerPopup, ADoubleClickOnADayClosesThePopupAndTheTodayItemsGoBackToTheDays) {
  TPointedIntervalPickerPopup popup;
  popup.SetPredefinedIntervals({CustomInterval});
  TQelCalendarView& calendar = popup.CalendarFrom();
  popup.show();
  calendar.SetDisplayMode(TCalendarDisplayMode::dmYear);
  // Sets the pointed position before sending the event, because the handler runs inside sendEvent.
  // Both carry the same global point.
  const auto doubleClick = [&](const QPoint& at) {
    popup.fCursor = calendar.mapToGlobal(at);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, popup.fCursor, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&calendar, &event);
  };
  // On the header, or on a month of the year view, it stays open.
  doubleClick(calendar.TitleRect().center());
  EXPECT_TRUE(popup.isVisible());

  // The end side's item is triggered first; the start calendar stays in its year view until its
  // own item runs below.
  popup.DateToPopupMenu().actions().front()->trigger();
  EXPECT_EQ(popup.CalendarTo().DisplayMode(), TCalendarDisplayMode::dmMonth);
  EXPECT_EQ(popup.CalendarTo().Date(), EncodeDate(2026, 3, 20));
  popup.DateFromPopupMenu().actions().front()->trigger();
  EXPECT_EQ(calendar.DisplayMode(), TCalendarDisplayMode::dmMonth);
  EXPECT_EQ(popup.GetDateFrom(), EncodeDate(2026, 3, 20));
  EXPECT_EQ(popup.CalendarFrom().Date(), EncodeDate(2026, 3, 20));

  // Three pixels above the lower edge and halfway across lies within the bottom row of days.
  const QPoint lastRow(calendar.width() / 2, calendar.height() - 3);
  // Read before the double click, so that the expected day does not depend on what the click
  // changes. A zero would mean that the point hits no cell.
  const TDateTime day = calendar.CellDateAt(lastRow);
  ASSERT_NE(day, 0);
  doubleClick(lastRow);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(calendar.Date(), day);
}

// --- the calendar -------------------------------------------------------------------

TEST(QelCalendarView, TheHeaderGoesUpAViewAndACellGoesDownAgainToItsMonth) {
  TQelCalendarView calendar;
  // A widget that is not shown has no laid-out size yet, and the rectangles and cells used below
  // are computed from the size.
  calendar.resize(calendar.sizeHint());
  int views = 0;
  calendar.SetOnChangeView([&](QObject&) { ++views; });
  calendar.SetDate(EncodeDate(2026, 3, 20));
  EXPECT_EQ(calendar.Title(), "March 2026");
  const auto press = [&calendar](const QPoint& at) {
    QMouseEvent event(QEvent::MouseButtonPress, at, calendar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&calendar, &event);
  };
  press(calendar.TitleRect().center());
  EXPECT_EQ(calendar.DisplayMode(), TCalendarDisplayMode::dmYear);
  press(calendar.TitleRect().center());
  EXPECT_EQ(calendar.DisplayMode(), TCalendarDisplayMode::dmDecade);
  EXPECT_EQ(calendar.Title(), "2020 - 2029");
  // In the decade view the arrows move by ten years: once forward to 2030, then twice back to
  // 2010.
  press(calendar.NextButtonRect().center());
  EXPECT_EQ(calendar.Title(), "2030 - 2039");
  press(calendar.PreviousButtonRect().center());
  press(calendar.PreviousButtonRect().center());
  EXPECT_EQ(calendar.Title(), "2010 - 2019");
  // The cells run from the year before the decade: the third is 2011.
  const QRect grid(0, calendar.TitleRect().bottom() + 1, calendar.width(),
                   calendar.height() - calendar.TitleRect().bottom() - 1);
  // The twelve cells stand in four columns and three rows. Five eighths of the width is the middle
  // of the third column, one sixth of the height the middle of the first row.
  const QPoint thirdYear(grid.left() + grid.width() * 5 / 8, grid.top() + grid.height() / 6);
  EXPECT_EQ(calendar.CellDateAt(thirdYear), EncodeDate(2011, 1, 1));
  press(thirdYear);
  EXPECT_EQ(calendar.DisplayMode(), TCalendarDisplayMode::dmYear);
  EXPECT_EQ(calendar.Title(), "2011");
  // The year view uses the same four by three grid but starts with January, so the same point now
  // means March.
  EXPECT_EQ(calendar.CellDateAt(thirdYear), EncodeDate(2011, 3, 1));
  press(thirdYear);
  EXPECT_EQ(calendar.DisplayMode(), TCalendarDisplayMode::dmMonth);
  EXPECT_EQ(calendar.Title(), "March 2011");
  // One for each change of level: month to year, year to decade, decade to year and year to month.
  // The three presses on the arrows do not count.
  EXPECT_EQ(views, 4);
  // Paging changed no date.
  EXPECT_EQ(calendar.Date(), EncodeDate(2026, 3, 20));
}

TEST(QelCalendarView, APressOnADaySelectsItAndTheGridStartsOnTheMondayBefore) {
  TQelCalendarView calendar;
  calendar.resize(calendar.sizeHint());
  EXPECT_FALSE(calendar.HasDate());
  EXPECT_EQ(calendar.Date(), TQelCalendarView::kEmptyDate);
  // Brings June 2026 into view while the calendar has no selected date, and before the handler is
  // set, so it cannot add to the count.
  calendar.SetFocusedDate(EncodeDate(2026, 6, 10));
  int changes = 0;
  calendar.SetOnChange([&](QObject&) { ++changes; });
  // June 2026 starts on a Monday: the grid shows the week before it first.
  const QRect title = calendar.TitleRect();
  // Walks down from the title until a point lies in the grid, which spares the test from knowing
  // the height of what stands between. The x of 2 keeps a found point from being null, so the loop
  // ends there; two pixels further down is clear of the cell's edge.
  QPoint firstCell;
  for (int y = title.bottom() + 1; y < calendar.height() && firstCell.isNull(); ++y)
    if (calendar.IsInCellGrid(QPoint(2, y))) firstCell = QPoint(2, y + 2);
  EXPECT_EQ(calendar.CellDateAt(firstCell), EncodeDate(2026, 5, 25));
  QMouseEvent event(QEvent::MouseButtonPress, firstCell, calendar.mapToGlobal(firstCell), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&calendar, &event);
  EXPECT_EQ(calendar.Date(), EncodeDate(2026, 5, 25));
  // The pressed day belongs to May while June is shown, and still there is a single notification.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(calendar.CellDateAt(title.center()), 0);
}

// --- the panel ----------------------------------------------------------------------

TEST_F(IntervalPickerPopup, ThePanelCaptionsTheChoiceAndItsBoxTellsWhetherASideIsInForce) {
  // The panel brings its own pop-up. The fixture is used for its pinned clock and formats; its own
  // pop-up stays idle.
  TQelIntervalPickerPanel panel;
  panel.SetPredefinedIntervals({LastWeek, CustomInterval});
  int changes = 0;
  panel.SetOnChange([&](QObject&) { ++changes; });
  // The box sits over the start of the caption.
  EXPECT_TRUE(panel.ShowCheckbox());
  // The six leading spaces keep the caption clear of the box and go away with it below.
  EXPECT_EQ(panel.Text(), "      Last week (Monday - Sunday)");
  panel.SetShowCheckbox(false);
  EXPECT_EQ(panel.Text(), "Last week (Monday - Sunday)");
  panel.SetShowCheckbox(true);
  EXPECT_TRUE(panel.Value().Equals(TIntervalDefinitionHelper::ToTimespan(LastWeek)));

  panel.Popup()->SetTimespan(TTimespan::Create(EncodeDate(2026, 1, 2), EncodeDateTime(2026, 2, 3, 23, 59, 59, 0)));
  EXPECT_GT(changes, 0);
  EXPECT_EQ(panel.Text(), "      Between 01/02/2026 and 02/03/2026");
  EXPECT_TRUE(panel.Checked());
  panel.Popup()->CheckBoxFrom().setChecked(false);
  panel.Popup()->CheckBoxTo().setChecked(false);
  // The panel's box sums up both sides: it is off when neither restricts the interval.
  EXPECT_FALSE(panel.Checked());
  EXPECT_EQ(panel.Text(), "      No restriction");

  // Checking the panel's box with both sides open turns them on again.
  int clicks = 0;
  panel.SetOnCheckboxClick([&](QObject&) { ++clicks; });
  // This click turns the box on, since it was just off, and it also opens the pop-up.
  panel.Checkbox().click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(panel.Popup()->CheckBoxFrom().isChecked());
  EXPECT_TRUE(panel.Popup()->CheckBoxTo().isChecked());
  EXPECT_TRUE(panel.Popup()->isVisible());
  // The click above left the pop-up open; it is closed before the panel goes out of scope.
  panel.Popup()->close();
}

}  // namespace
}  // namespace qel
