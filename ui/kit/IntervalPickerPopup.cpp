/*
 * Lets the user pick a date interval from a list of ready-made choices, from two calendars with
 * optional times, or by typing into two fields. Each choice is a radio button that carries its own
 * time span, and the checked one supplies the popup's value. Choosing a button loads its dates
 * into the calendars; a change in the calendars writes a span into the custom button, then the two
 * fields, and last raises OnChange. Because setters raise the same events as the user, several
 * steps rely on their order or on the flags fLabelsChanging and fSettingTimeSince. Changes take
 * effect at once, so cancelling restores the span noted when the popup was shown.
 */
#include "ui/kit/IntervalPickerPopup.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DateFormatter.h"
#include "core/dates/DateUtils.h"
#include "core/dates/DateValue.h"
#include "core/dates/FileTime.h"
#include "core/dates/IntervalDefinition.h"
#include "core/text/Format.h"
#include "core/text/Placeholders.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/CalendarView.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Edits.h"
#include "ui/kit/IntervalPickerControls.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Panel.h"
#include "ui/kit/PopupPanel.h"
#include "ui/kit/SmallControls.h"

namespace qel {
namespace {

QString PickerText(std::string_view text) { return QString::fromStdString(Translate(text)); }

TDateTime PickerNow() { return TQelFileTime::Now().ToLocal(); }

// The short date, and the long time unless it is 00:00:00.
QString DateTimeToStr(TDateTime value) {
  return QString::fromStdString(FormatDateTime("c", value, TFormatSettings::Current()));
}
QString TimeToStr(TDateTime value) {
  return QString::fromStdString(FormatDateTime("tt", value, TFormatSettings::Current()));
}
QString ShortDateToStr(TDateTime value) {
  return QString::fromStdString(FormatDateTime("ddddd", value, TFormatSettings::Current()));
}
bool TryParseDateTime(const QString& text, TDateTime& value) {
  return TryStrToDateTime(text.trimmed().toStdString(), value, TFormatSettings::Current());
}

// A choice's text without its placeholders ("Within the last {0} {1}" reads
// "Within the last").
QString WithoutPlaceholders(std::string text) {
  // The search restarts after each removal, so repeated placeholders go too. The call to
  // simplified then trims the ends and folds the double blanks left in the middle.
  for (const std::string_view placeholder : {"{0}", "{1}"}) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
      text.erase(at, placeholder.size());
  }
  return QString::fromStdString(text).simplified();
}

// The bounds of a span as local date-times for the calendars: an absolute
// span by its own dates (0 stays the open start), a relative one as it
// stands now. A start before the first real file date is the open start.
TDateTime SpanStartDate(const TTimespan& span) {
  if (!span.IsRelative()) return span.DateFrom();
  const TDateTime start = span.GetTimespanStart().ToLocal();
  // A start on 1969-12-31, for example, becomes 0, which SetDateFrom takes as no start at all.
  return start < kUnixEpochDate ? 0 : start;
}
TDateTime SpanEndDate(const TTimespan& span) {
  if (!span.IsRelative()) return span.DateTo();
  const TDateTime end = span.GetTimespanEnd().ToLocal();
  // The last moment loses its milliseconds on the way through the file time.
  return end >= EncodeDate(9999, 12, 31) ? TQelIntervalPickerPopup::LargestDateTime() : end;
}

int PickerTextWidth(const QWidget& control, const QString& text) {
  return QFontMetrics(control.font()).horizontalAdvance(text);
}

QFont PickerFont(QFont font, double points) {
  // A font sized in pixels reports a point size of -1 and is returned unchanged. Otherwise 9
  // points plus 4 give 13, and a reduction stops at 1.
  if (font.pointSizeF() > 0) font.setPointSizeF(std::max(1.0, font.pointSizeF() + points));
  return font;
}

// A fraction of a day that comes to about 1.97 seconds (86400 / 43920).
constexpr double kTimeResolution = 1.0 / 43920;
// The grey of what cannot be chosen.
constexpr TColor kPickerSilver = RGBToColor(192, 192, 192);

}  // namespace

// The order matters. The controls come first, then the button group and the caption for an open
// end, then the custom button. Setting dates runs UserSelectionChanged, which writes to
// fRadioButtonCustom, so that button must exist before SetTimespan. It stays in the list while
// hidden.
TQelIntervalPickerPopup::TQelIntervalPickerPopup(QWidget* const parent)
    : TQelAutoHideForm(parent), fMaxDate(LargestDateTime()) {
  setObjectName(QStringLiteral("QelIntervalPickerPopup"));
  SetPreserveFormSettings(false);
  CreateControls();
  SetShowButtons(false);
  fIntervalRadioButtons = new TRadioButtonGroup(this);
  fNothingSelectedCaption = PickerText("No restriction");
  AddIntervalRadioButton(TIntervalDefinition::CustomInterval);
  fRadioButtonCustom->hide();
  fMainPanel->SetColor(clWindow);
  SetTimespan(TTimespan::Create(DefaultIntervalStart(), DefaultIntervalEnd()));
  FitHeight();
}

TQelIntervalPickerPopup::~TQelIntervalPickerPopup() = default;

// Midnight 36 months ago: at 10:30 on 2024-05-15 this is 2021-05-15 00:00.
TDateTime TQelIntervalPickerPopup::DefaultIntervalStart() { return std::trunc(IncMonth(PickerNow(), -36)); }
TDateTime TQelIntervalPickerPopup::DefaultIntervalEnd() { return TDateUtils::EndOfDay(PickerNow()); }
// Stands for the open end: GetDateTo returns it for an end that is not in force, and SetDateTo
// unchecks the end when it gets it.
TDateTime TQelIntervalPickerPopup::LargestDateTime() { return EncodeDateTime(9999, 12, 31, 23, 59, 59, 999); }

// --- the form -----------------------------------------------------------------

void TQelIntervalPickerPopup::CreateControls() {
  auto* const formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(ScaleValue(*this, 6), ScaleValue(*this, 6), ScaleValue(*this, 6),
                                 ScaleValue(*this, 6));
  formLayout->setSpacing(ScaleValue(*this, 6));
  // This keeps the form from getting smaller than its content but does not shrink it when parts
  // are hidden; FitHeight does that.
  formLayout->setSizeConstraint(QLayout::SetMinimumSize);
  SetBorderWidth(1);

  fTopPanel = new QWidget(this);
  fTopPanel->setObjectName(QStringLiteral("TopPanel"));
  auto* const topLayout = new QGridLayout(fTopPanel);
  topLayout->setContentsMargins(0, 0, 0, 0);
  fLabelIntervalStart = new QLabel(PickerText("Interval starts at:"), fTopPanel);
  fLabelIntervalStart->setObjectName(QStringLiteral("LabelIntervalStart"));
  fLabelIntervalEnd = new QLabel(PickerText("Interval ends at:"), fTopPanel);
  fLabelIntervalEnd->setObjectName(QStringLiteral("LabelIntervalEnd"));
  fLabelFrom = new TIntervalDateEdit(fTopPanel);
  fLabelFrom->setObjectName(QStringLiteral("LabelFrom"));
  fLabelTo = new TIntervalDateEdit(fTopPanel);
  fLabelTo->setObjectName(QStringLiteral("LabelTo"));
  // The labels stand out from the form's font.
  fLabelIntervalStart->setFont(PickerFont(font(), 4));
  fLabelIntervalEnd->setFont(PickerFont(font(), 4));
  topLayout->addWidget(fLabelIntervalStart, 0, 0);
  topLayout->addWidget(fLabelIntervalEnd, 0, 1);
  topLayout->addWidget(fLabelFrom, 1, 0);
  topLayout->addWidget(fLabelTo, 1, 1);
  for (TIntervalDateEdit* const edit : {fLabelFrom, fLabelTo}) {
    // Set before textChanged is connected, so the initial text is not taken for typed input.
    edit->setText(PickerText("No restriction"));
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { DateEditLabelChange(*edit); });
    edit->SetOnClick([this, edit](QObject&) { LabelFromToClick(*edit); });
  }
  formLayout->addWidget(fTopPanel);

  fMainPanel = new TQelRoundablePanel(this);
  fMainPanel->setObjectName(QStringLiteral("MainPanel"));
  auto* const mainLayout = new QVBoxLayout(fMainPanel);
  mainLayout->setContentsMargins(ScaleValue(*this, 6), ScaleValue(*this, 2), ScaleValue(*this, 6),
                                 ScaleValue(*this, 6));
  fRadioButtonsPanel = new QWidget(fMainPanel);
  fRadioButtonsPanel->setObjectName(QStringLiteral("RadioButtonsPanel"));
  fRadioLayout = new QVBoxLayout(fRadioButtonsPanel);
  fRadioLayout->setContentsMargins(0, ScaleValue(*this, 4), ScaleValue(*this, 3), ScaleValue(*this, 4));
  fRadioLayout->setSpacing(ScaleValue(*this, 8));
  mainLayout->addWidget(fRadioButtonsPanel);

  fCalendarPanel = new QWidget(fMainPanel);
  fCalendarPanel->setObjectName(QStringLiteral("CalendarPanel"));
  auto* const calendarLayout = new QGridLayout(fCalendarPanel);
  calendarLayout->setContentsMargins(0, 0, 0, 0);
  fCheckBoxFrom = new TQelCheckBox(fCalendarPanel);
  fCheckBoxFrom->setObjectName(QStringLiteral("CheckBoxFrom"));
  fCheckBoxTo = new TQelCheckBox(fCalendarPanel);
  fCheckBoxTo->setObjectName(QStringLiteral("CheckBoxTo"));
  fCalendarFrom = new TQelCalendarView(fCalendarPanel);
  fCalendarFrom->setObjectName(QStringLiteral("CalendarFrom"));
  fCalendarFrom->setToolTip(PickerText("Select the start point of the interval"));
  fCalendarTo = new TQelCalendarView(fCalendarPanel);
  fCalendarTo->setObjectName(QStringLiteral("CalendarTo"));
  fCalendarTo->setToolTip(PickerText("Select the end point of the interval"));
  fDateTimePickerFrom = new TIntervalTimePicker(fCalendarPanel);
  fDateTimePickerFrom->setObjectName(QStringLiteral("DateTimePickerFrom"));
  fDateTimePickerTo = new TIntervalTimePicker(fCalendarPanel);
  fDateTimePickerTo->setObjectName(QStringLiteral("DateTimePickerTo"));
  calendarLayout->addWidget(fCheckBoxFrom, 0, 0, Qt::AlignTop);
  calendarLayout->addWidget(fCalendarFrom, 0, 1);
  calendarLayout->addWidget(fCheckBoxTo, 0, 2, Qt::AlignTop);
  calendarLayout->addWidget(fCalendarTo, 0, 3);
  calendarLayout->addWidget(fDateTimePickerFrom, 1, 1);
  calendarLayout->addWidget(fDateTimePickerTo, 1, 3);
  // Hidden explicitly, so ShowTimePickers starts out false although the form itself is not shown
  // yet.
  fDateTimePickerFrom->hide();
  fDateTimePickerTo->hide();
  mainLayout->addWidget(fCalendarPanel);
  formLayout->addWidget(fMainPanel);

  for (TQelCalendarView* const calendar : {fCalendarFrom, fCalendarTo}) {
    calendar->SetHeaderFontIncrease(3);
    calendar->SetWeekdayFontIncrease(2);
    // The sender is passed on because UserSelectionChanged treats a calendar without a date
    // differently from other controls.
    calendar->SetOnChange([this](QObject& sender) { UserSelectionChanged(&sender); });
    calendar->SetOnChangeView([this, calendar](QObject&) { CalendarChangeView(*calendar); });
    calendar->SetOnDblClick([this, calendar](QObject&) { CalendarDblClick(*calendar); });
    // The limits are cut to whole days: with an earliest date of 10 March 14:00, the cell of 10
    // March still counts as inside. This changes the colour alone; GetDateFrom and GetDateTo bring
    // a date beyond the limits back inside.
    calendar->SetOnDrawDayItem([this, calendar](QObject&, TDateTime date, TQelCalendarView::TCellColors& colors) {
      const QDate shown = TQelCalendarView::ToQDate(calendar->FocusedDate());
      const QDate day = TQelCalendarView::ToQDate(date);
      if (date < std::trunc(fMinDate) || date > std::trunc(fMaxDate) || day.month() != shown.month())
        colors.Text = ToQColor(kPickerSilver);
    });
    calendar->SetOnDrawMonthItem([this, calendar](QObject&, TDateTime date, TQelCalendarView::TCellColors& colors) {
      const auto monthNumber = [](TDateTime value) {
        // Numbers months in one row across years: December 2023 is 24288 and January 2024 is
        // 24289. Comparing month numbers alone would put January before the December that precedes
        // it.
        return TQelDateTimeHelper::GetYear(value) * 12 + TQelDateTimeHelper::GetMonth(value);
      };
      if (monthNumber(date) < monthNumber(fMinDate) || monthNumber(date) > monthNumber(fMaxDate) ||
          TQelDateTimeHelper::GetYear(date) != TQelDateTimeHelper::GetYear(calendar->FocusedDate()))
        colors.Text = ToQColor(kPickerSilver);
    });
    calendar->SetOnDrawYearItem([this, calendar](QObject&, TDateTime date, TQelCalendarView::TCellColors& colors) {
      const int year = TQelDateTimeHelper::GetYear(date);
      if (year < TQelDateTimeHelper::GetYear(fMinDate) || year > TQelDateTimeHelper::GetYear(fMaxDate))
        colors.Text = ToQColor(kPickerSilver);
      if (year != TQelDateTimeHelper::GetYear(calendar->FocusedDate())) colors.Background = ToQColor(clWindow);
    });
    calendar->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  for (TQelCheckBox* const box : {fCheckBoxFrom, fCheckBoxTo}) {
    // Checked before the connection is made: CheckBoxClicked leads to UserSelectionChanged, which
    // needs the custom button that the constructor adds later.
    box->setChecked(true);
    // toggled also fires when code sets the box, so SetDateFrom, SetDateTo and the owning panel
    // enable and disable the calendars by the same path as the user.
    connect(box, &QCheckBox::toggled, this, [this, box] { CheckBoxClicked(*box); });
  }
  for (TIntervalTimePicker* const picker : {fDateTimePickerFrom, fDateTimePickerTo}) {
    picker->SetOnChange([this](QObject& sender) { UserSelectionChanged(&sender); });
  }

  fDateFromPopupMenu = new QMenu(this);
  fDateFromPopupMenu->setObjectName(QStringLiteral("DateFromPopupMenu"));
  fDateFromPopupMenu->addAction(PickerText("&Select \"Today\""), this, [this] { DateFromSelectNow(); });
  fDateToPopupMenu = new QMenu(this);
  fDateToPopupMenu->setObjectName(QStringLiteral("DateToPopupMenu"));
  fDateToPopupMenu->addAction(PickerText("&Select \"Today\""), this, [this] { DateToSelectNow(); });
  // The signal gives the position in the calendar's coordinates, while a menu opens at a screen
  // position.
  connect(fCalendarFrom, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { fDateFromPopupMenu->popup(fCalendarFrom->mapToGlobal(at)); });
  connect(fCalendarTo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { fDateToPopupMenu->popup(fCalendarTo->mapToGlobal(at)); });

  fButtonPanel = new QWidget(this);
  fButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
  auto* const buttonLayout = new QHBoxLayout(fButtonPanel);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->addStretch(1);
  fApplyButton = new TButtonEx(PickerText("Apply"), fButtonPanel);
  fApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  fCancelButton = new TButtonEx(PickerText("Cancel"), fButtonPanel);
  fCancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttonLayout->addWidget(fApplyButton);
  buttonLayout->addWidget(fCancelButton);
  connect(fApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
  connect(fCancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  formLayout->addWidget(fButtonPanel);
}

// Recomputes the layout first, so that parts shown or hidden just before count in the size hint.
// The height follows the hint both ways, but the width does not shrink: a hint of 300 by 180 on a
// form 420 wide gives 420 by 180.
void TQelIntervalPickerPopup::FitHeight() {
  layout()->invalidate();
  layout()->activate();
  const QSize hint = sizeHint();
  resize(std::max(hint.width(), width()), hint.height());
}

// --- the choices --------------------------------------------------------------

QString TQelIntervalPickerPopup::RadioButtonCaption(TIntervalDefinition definition) const {
  QString caption = WithoutPlaceholders(TIntervalDefinitionHelper::ToString(definition));
  // With a description such as "2010 - 2020" the full range reads as its name followed by "(2010 -
  // 2020)".
  if (definition == TIntervalDefinition::FullRange && !fFullRangeDescription.isEmpty())
    caption += QStringLiteral(" (") + fFullRangeDescription + ')';
  return caption;
}

// Counts the buttons with a lower definition, so the list follows the order of the enumeration
// however the choices are added. With buttons for ordinals 0, 2 and 5, ordinal 3 gets index 2 and
// lands between 2 and 5. The custom button is left out of the count.
int TQelIntervalPickerPopup::RadioInsertIndex(TIntervalDefinition definition) const {
  int index = 0;
  for (int i = 0; i < fRadioLayout->count(); ++i) {
    auto* const button = dynamic_cast<TIntervalRadioButton*>(fRadioLayout->itemAt(i)->widget());
    if (button != nullptr && button != fRadioButtonCustom && button->IntervalDefinition() < definition) ++index;
  }
  return index;
}

void TQelIntervalPickerPopup::AddIntervalRadioButton(TIntervalDefinition definition) {
  if (definition == TIntervalDefinition::CustomTimeSince) {
    CreateControlsForTimeSince();
    return;
  }
  auto* const button = new TIntervalRadioButton(fRadioButtonsPanel, definition);
  button->setFont(PickerFont(fLabelIntervalStart->font(), -2));
  button->SetCaption(RadioButtonCaption(definition));
  button->setFixedHeight(ScaleValue(*this, 23));
  button->SetTimespan(TIntervalDefinitionHelper::ToTimespan(definition));
  button->SetRadioGroup(fIntervalRadioButtons);
  connect(button, &QAbstractButton::toggled, this, [this, button](bool checked) {
    // toggled also fires for the button that loses its check; ignoring that one makes a change of
    // choice run RadioButtonClick for the new button alone.
    if (checked) RadioButtonClick(*button);
  });
  if (definition == TIntervalDefinition::CustomInterval) {
    fRadioButtonCustom = button;
    // Appended as the first button by the constructor; later choices are inserted in front of it,
    // which keeps it last.
    fRadioLayout->addWidget(button);
  } else {
    fRadioLayout->insertWidget(RadioInsertIndex(definition), button);
  }
}

void TQelIntervalPickerPopup::CreateControlsForTimeSince() {
  // The row exists at most once; a further request leaves the present one with its number and
  // unit.
  if (fTimeSincePanel != nullptr) return;
  fTimeSincePanel = new QWidget(fRadioButtonsPanel);
  fTimeSincePanel->setFixedHeight(ScaleValue(*this, 23));
  auto* const row = new QHBoxLayout(fTimeSincePanel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(ScaleValue(*this, 4));

  fRadioButtonCustomTimeSince = new TIntervalRadioButton(fTimeSincePanel, TIntervalDefinition::CustomTimeSince);
  fRadioButtonCustomTimeSince->setFont(fRadioButtonCustom->font());
  // With automatic sizing off, the width set below is indicator, gap, text and a small margin, so
  // the number field follows the caption directly like the next word of a sentence.
  fRadioButtonCustomTimeSince->SetAutoSize(false);
  fRadioButtonCustomTimeSince->SetCaption(RadioButtonCaption(TIntervalDefinition::CustomTimeSince));
  const int checkWidth = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this) +
                         style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
  fRadioButtonCustomTimeSince->setFixedWidth(
      checkWidth + PickerTextWidth(*fRadioButtonCustomTimeSince, fRadioButtonCustomTimeSince->Caption()) +
      ScaleValue(*this, 6));
  fRadioButtonCustomTimeSince->SetRadioGroup(fIntervalRadioButtons);
  fRadioButtonCustomTimeSince->SetTimespan(TIntervalDefinitionHelper::ToTimespan(TIntervalDefinition::CustomTimeSince));
  connect(fRadioButtonCustomTimeSince, &QAbstractButton::toggled, this, [this](bool checked) {
    if (checked) RadioButtonClick(*fRadioButtonCustomTimeSince);
  });
  row->addWidget(fRadioButtonCustomTimeSince);

  fSpinEditSince = new TQelSpinEditEx(fTimeSincePanel);
  fSpinEditSince->setFixedWidth(ScaleValue(*this, 60));
  fSpinEditSince->SetMinValue(1);
  fSpinEditSince->SetMaxValue(1000);
  // The range and value are set before the handler is attached. TimeSinceChanged reads the unit
  // list too, and that does not exist at this point.
  fSpinEditSince->SetValue(1);
  fSpinEditSince->SetOnChangeValue([this](QObject&) { TimeSinceChanged(); });
  // The filter sees a press on the inner text field, which needs the keyboard lent to it before
  // typing can work; see LendFocusTo.
  fSpinEditSince->Edit()->installEventFilter(this);
  row->addWidget(fSpinEditSince);

  fComboboxSince = new TTypedComboBox<TDateValue>(fTimeSincePanel);
  fComboboxSince->setFixedWidth(ScaleValue(*this, 100));
  for (const TDateValue unit : {TDateValue::dvDays, TDateValue::dvWeeks, TDateValue::dvMonths, TDateValue::dvYears}) {
    fComboboxSince->AddTypedItem(unit, [](TDateValue value) {
      return QString::fromStdString(TDateValueHelper::ToString(value));
    });
  }
  // Selected before the connection below, so filling the list does not make this choice the
  // checked one.
  fComboboxSince->setCurrentIndex(0);
  connect(fComboboxSince, &QComboBox::currentIndexChanged, this, [this] { TimeSinceChanged(); });
  row->addWidget(fComboboxSince);
  row->addStretch(1);

  // The description is put together from the number and the unit, so both controls must be there
  // and filled.
  fRadioButtonCustomTimeSince->SetIntervalDescription(GetTimeSinceDescription());
  setTabOrder(fRadioButtonCustomTimeSince, fSpinEditSince);
  setTabOrder(fSpinEditSince, fComboboxSince);
  fRadioLayout->insertWidget(RadioInsertIndex(TIntervalDefinition::CustomTimeSince), fTimeSincePanel);
}

void TQelIntervalPickerPopup::SetPredefinedIntervals(TIntervalDefinitions value) {
  fPredefinedIntervals = value;
  // The loop relies on the ordinals running without gaps from 0 up to CustomInterval. The custom
  // choice is not added here: its button exists from the constructor on, and below it is just
  // shown or hidden.
  for (int ordinal = 0; ordinal < static_cast<int>(TIntervalDefinition::CustomInterval); ++ordinal) {
    const auto definition = static_cast<TIntervalDefinition>(ordinal);
    if (value.Contains(definition)) AddIntervalRadioButton(definition);
  }
  const bool custom = value.Contains(TIntervalDefinition::CustomInterval);
  fRadioButtonCustom->setVisible(custom);
  // Typing a date always leads to the custom choice, so without that choice the fields can be read
  // but not edited.
  fLabelFrom->setReadOnly(!custom);
  fLabelTo->setReadOnly(!custom);
  if (!custom) ShowCalendars(false);
  const std::vector<TIntervalRadioButton*> buttons = RadioButtons();
  // The first button in the list becomes the choice, and its dates go into the calendars through
  // RadioButtonClick.
  if (!buttons.empty()) CheckRadioButton(*buttons.front());
  FitHeight();
}

// Returns the buttons in the order shown. The time-since button sits inside a row of its own, so
// that row is recognised and its button takes its place. The hidden custom button is included,
// which lets SetTimespan find it and GetSelectedRadioButton report it.
std::vector<TIntervalRadioButton*> TQelIntervalPickerPopup::RadioButtons() const {
  std::vector<TIntervalRadioButton*> buttons;
  for (int i = 0; i < fRadioLayout->count(); ++i) {
    QWidget* const widget = fRadioLayout->itemAt(i)->widget();
    // A layout item without a widget gives null, which would equal fTimeSincePanel while that row
    // does not exist; the second test rules this out.
    if (widget == fTimeSincePanel && fTimeSincePanel != nullptr) {
      buttons.push_back(fRadioButtonCustomTimeSince);
    } else if (auto* const button = dynamic_cast<TIntervalRadioButton*>(widget)) {
      buttons.push_back(button);
    }
  }
  return buttons;
}

TIntervalRadioButton* TQelIntervalPickerPopup::GetSelectedRadioButton() const {
  for (TIntervalRadioButton* const button : RadioButtons()) {
    if (button->isChecked()) return button;
  }
  return nullptr;
}

TTimespan TQelIntervalPickerPopup::GetTimespan() const {
  const TIntervalRadioButton* const button = GetSelectedRadioButton();
  // With no button checked the filter restricts nothing.
  return button != nullptr ? button->Timespan() : TTimespan::Unrestricted();
}

// A button that is already checked emits nothing, so a caller that needs its dates loaded again
// has to call RadioButtonClick itself, as TimeSinceChanged does.
void TQelIntervalPickerPopup::CheckRadioButton(TIntervalRadioButton& button) {
  // Checking runs RadioButtonClick through the toggled signal.
  if (!button.isChecked()) button.setChecked(true);
}

void TQelIntervalPickerPopup::RadioButtonClick(TIntervalRadioButton& button) {
  ShowCalendars(&button == fRadioButtonCustom);
  // A copy is needed. Setting the start runs UserSelectionChanged, which writes a span of new
  // start and old end into the custom button. If that is the button being clicked, reading its
  // span again for SetDateTo would give the old end.
  const TTimespan span = button.Timespan();
  // An unrestricted span has no dates to show, so the calendars keep the ones they have.
  if (!span.Equals(TTimespan::Unrestricted())) {
    SetDateFrom(SpanStartDate(span));
    SetDateTo(SpanEndDate(span));
  }
  UserSelectionChanged(&button);
}

void TQelIntervalPickerPopup::TimeSinceChanged() {
  // SetTimespan raises the flag while it changes number and unit one after the other.
  if (fSettingTimeSince || fRadioButtonCustomTimeSince == nullptr) return;
  fRadioButtonCustomTimeSince->SetTimespan(TTimespan::Create(
      0, static_cast<std::int32_t>(std::lround(fSpinEditSince->Value())),
      static_cast<TDateValue>(fComboboxSince->GetTypedItemOrdinalValue(std::max(0, fComboboxSince->currentIndex()))),
      true));
  fRadioButtonCustomTimeSince->SetIntervalDescription(GetTimeSinceDescription());
  // Editing the number or unit selects this choice. If it is checked already, checking it again
  // would emit nothing, so the handler is called directly to load the new dates.
  if (fRadioButtonCustomTimeSince->isChecked()) {
    RadioButtonClick(*fRadioButtonCustomTimeSince);
  } else {
    CheckRadioButton(*fRadioButtonCustomTimeSince);
  }
}

// Fills the number into {0} and the unit's name into {1}. GetIntervalCaption shows this text for
// the choice instead of the two dates.
QString TQelIntervalPickerPopup::GetTimeSinceDescription() const {
  const TDateValue unit = static_cast<TDateValue>(
      fComboboxSince->GetTypedItemOrdinalValue(std::max(0, fComboboxSince->currentIndex())));
  return QString::fromStdString(FormatPlaceholders(Translate("Within the last {0} {1}"),
                                                   std::to_string(std::lround(fSpinEditSince->Value())),
                                                   TDateValueHelper::ToString(unit)));
}

// Looks for a choice with an equal span first, so a value that matches a ready-made interval
// selects that one. Otherwise an absolute span goes to the custom choice and a relative one to the
// time-since row, which must have been added through SetPredefinedIntervals.
void TQelIntervalPickerPopup::SetTimespan(const TTimespan& value) {
  for (TIntervalRadioButton* const button : RadioButtons()) {
    if (button->Timespan().Equals(value)) {
      CheckRadioButton(*button);
      return;
    }
  }
  SetDateFrom(SpanStartDate(value));
  SetDateTo(SpanEndDate(value));
  if (!value.IsRelative()) {
    // Written after the dates, because their change events store a span read from the calendars in
    // this same button.
    fRadioButtonCustom->SetTimespan(value);
    CheckRadioButton(*fRadioButtonCustom);
    return;
  }
  if (fRadioButtonCustomTimeSince == nullptr)
    throw EInvalidOperation("A relative time span needs the time-since choice of the interval picker.");
  TDateValueAmount amount{value.IntervalLength(), value.IntervalUnit()};
  // The number field ends at 1000, so a longer count of days, such as 1095, is first restated by
  // FromDays.
  if (amount.Unit == TDateValue::dvDays && amount.Count > fSpinEditSince->MaxValue())
    amount = TDateValueHelper::FromDays(amount.Count);
  {
    // Without the flag, going from 1 day to 2 years would pass through 2 days and report that to
    // the listener. With it, TimeSinceChanged runs once below, with both parts set.
    fSettingTimeSince = true;
    fSpinEditSince->SetValue(amount.Count);
    fComboboxSince->setCurrentIndex(fComboboxSince->GetIndexOfTypedItem(amount.Unit));
    fSettingTimeSince = false;
  }
  TimeSinceChanged();
}

// The full range always starts at the new limit. Other absolute spans are cut if they begin
// earlier, so 2010-01-01 to 2010-12-31 with a limit of 2010-06-01 becomes 2010-06-01 to
// 2010-12-31; an open start of 0 is cut as well. Relative spans stay as they are. The checked
// button is run again to bring calendars and fields up to date.
void TQelIntervalPickerPopup::SetMinDate(TDateTime value) {
  fMinDate = value;
  for (TIntervalRadioButton* const button : RadioButtons()) {
    const TTimespan span = button->Timespan();
    const bool fullRange = button->IntervalDefinition() == TIntervalDefinition::FullRange;
    if (!fullRange && (span.IsRelative() || span.DateFrom() >= value)) continue;
    button->SetTimespan(TTimespan::Create(value, span.DateTo()));
    if (button->isChecked()) RadioButtonClick(*button);
  }
}

// The mirror image for the end: the full range takes the limit as its end, and other absolute
// spans are cut if they end later. With a limit of 2010-06-30 the year 2010 ends on that day.
void TQelIntervalPickerPopup::SetMaxDate(TDateTime value) {
  fMaxDate = value;
  for (TIntervalRadioButton* const button : RadioButtons()) {
    const TTimespan span = button->Timespan();
    const bool fullRange = button->IntervalDefinition() == TIntervalDefinition::FullRange;
    if (!fullRange && (span.IsRelative() || span.DateTo() <= value)) continue;
    button->SetTimespan(TTimespan::Create(span.DateFrom(), value));
    if (button->isChecked()) RadioButtonClick(*button);
  }
}

// --- the calendars --------------------------------------------------------------

void TQelIntervalPickerPopup::UserSelectionChanged(QObject* const sender) {
  // Returning after SetDate matters: the nested call has already updated the fields and told the
  // listener, and going on would do it twice.
  if (auto* const calendar = dynamic_cast<TQelCalendarView*>(sender); calendar != nullptr && !calendar->HasDate()) {
    calendar->SetDate(calendar->FocusedDate());  // raises OnChange again, which does the rest
    return;
  }
  // The custom button follows the calendars even while another choice is checked, so switching to
  // it starts from the dates last shown. The fields are written before Changed because a listener
  // may ask for GetIntervalCaption, which reads their text.
  fRadioButtonCustom->SetTimespan(TTimespan::Create(GetDateFrom(), GetDateTo()));
  UpdateDateLabels();
  Changed();
}

void TQelIntervalPickerPopup::Changed() {
  ValidateDates();
  if (fOnChange) fOnChange(*this);
}

void TQelIntervalPickerPopup::ValidateDates() {
  // What is checked is the span of the selected button, not the text in the fields. Both fields
  // get the frame and the hint, since the fault lies in their order and not in one of them.
  const bool valid = GetTimespan().IsValid();
  const QString hint = valid ? QString() : PickerText("Start date must not be after end date.");
  for (TIntervalDateEdit* const edit : {fLabelFrom, fLabelTo}) {
    edit->SetFrameVisible(!valid);
    edit->setToolTip(hint);
  }
}

// Returns 0, the open start, when the end is switched off or has no date; otherwise a moment
// inside the limits. With the time picker shown and checked at 14:30, 10 March becomes 10 March
// plus 0.604 of a day. If the latest date is noon of that day, the result is noon.
TDateTime TQelIntervalPickerPopup::GetDateFrom() const {
  if (!fCheckBoxFrom->isChecked() || !fCalendarFrom->HasDate()) return 0;
  const TDateTime date = fCalendarFrom->Date();
  if (date < fMinDate) return fMinDate;
  if (date > fMaxDate) return fMaxDate;
  const TDateTime value =
      ShowTimePickers() && fDateTimePickerFrom->Checked() ? date + fDateTimePickerFrom->Time() : date;
  // The time of day must not carry the start past the latest date either.
  return std::min(value, fMaxDate);
}

// Returns LargestDateTime for an end that is off or has no date. Without a chosen time the whole
// day counts, up to one second before the next midnight: 10 March gives 10 March 23:59:59, while a
// picker set to 18:00 gives 18:00.
TDateTime TQelIntervalPickerPopup::GetDateTo() const {
  if (!fCheckBoxTo->isChecked() || !fCalendarTo->HasDate()) return LargestDateTime();
  const TDateTime date = fCalendarTo->Date();
  if (date < fMinDate) return fMinDate;
  if (date > fMaxDate) return fMaxDate;
  const TDateTime value = ShowTimePickers() && fDateTimePickerTo->Checked() ? date + fDateTimePickerTo->Time()
                                                                             : date + 1 - 1.0 / kSecsPerDay;
  // The last day of a range that ends at a moment of that day ends there,
  // not at the day's last second.
  return std::max(std::min(value, fMaxDate), fMinDate);
}

void TQelIntervalPickerPopup::SetDateFrom(TDateTime value) {
  if (value == 0) {
    // The calendar keeps its date, so checking the box again brings the same day back. With the
    // boxes switched off, 0 changes nothing.
    if (fShowCheckboxes) fCheckBoxFrom->setChecked(false);
    return;
  }
  // The box goes first. Checking it runs CheckBoxClicked, which puts the default start into a
  // calendar without a date; the lines below then replace that with the wanted value.
  if (fShowCheckboxes) fCheckBoxFrom->setChecked(true);
  fDateTimePickerFrom->SetTime(TimeOfDay(value));
  // Reads the time set one line above. A start at midnight leaves the picker unchecked, one at
  // 14:30 checks it.
  fDateTimePickerFrom->SetChecked(HasNonDefaultTime(*fDateTimePickerFrom));
  fCalendarFrom->SetDate(std::trunc(value));
}

void TQelIntervalPickerPopup::SetDateTo(TDateTime value) {
  if (value >= LargestDateTime()) {
    if (fShowCheckboxes) fCheckBoxTo->setChecked(false);
    return;
  }
  if (fShowCheckboxes) fCheckBoxTo->setChecked(true);
  fDateTimePickerTo->SetTime(TimeOfDay(value));
  // A time at the end of the day leaves the picker unchecked, because GetDateTo supplies the day's
  // last second by itself.
  fDateTimePickerTo->SetChecked(HasNonDefaultTime(*fDateTimePickerTo));
  fCalendarTo->SetDate(std::trunc(value));
}

// The default is midnight for the start and the end of the day for the end. The second test goes
// through Compare with a resolution, because the picker holds whole seconds and an exact match of
// fractions cannot be counted on. Another object raises an exception.
bool TQelIntervalPickerPopup::HasNonDefaultTime(const QObject& picker) const {
  if (&picker == fDateTimePickerFrom) return fDateTimePickerFrom->Time() != 0;
  if (&picker == fDateTimePickerTo)
    return TDateUtils::Compare(fDateTimePickerTo->Time(), TimeOfDay(TDateUtils::EndOfDay(0)), kTimeResolution) != 0;
  throw EInvalidArgumentValue("Cannot determine default value for given date time picker");
}

void TQelIntervalPickerPopup::CheckBoxClicked(QObject& sender) {
  TQelCalendarView* calendar = nullptr;
  TIntervalTimePicker* picker = nullptr;
  bool checked = false;
  if (&sender == fCheckBoxFrom) {
    checked = fCheckBoxFrom->isChecked();
    // A start that still reads 0 although its box is now checked has no date yet. The nested
    // SetDateFrom finds the box checked, so it does not come back here through toggled.
    if (checked && GetDateFrom() == 0) SetDateFrom(DefaultIntervalStart());
    calendar = fCalendarFrom;
    picker = fDateTimePickerFrom;
  } else if (&sender == fCheckBoxTo) {
    checked = fCheckBoxTo->isChecked();
    // An end side without a date reads as the open end.
    if (checked && GetDateTo() >= LargestDateTime()) SetDateTo(DefaultIntervalEnd());
    calendar = fCalendarTo;
    picker = fDateTimePickerTo;
  } else {
    throw ENotSupportedException("Event handler was called for a control that is not supported.");
  }
  SetSideEnabled(*calendar, *picker, checked);
  // The sender is a check box, so UserSelectionChanged skips its calendar case and goes straight
  // on to the span, the fields and the listener.
  UserSelectionChanged(&sender);
}

void TQelIntervalPickerPopup::SetSideEnabled(TQelCalendarView& calendar, TIntervalTimePicker& picker, bool enabled) {
  calendar.setEnabled(enabled);
  if (enabled) {
    calendar.SetColors(ToQColor(clWhite), ToQColor(clWindowText), ToQColor(clWindowText));
  } else {
    calendar.SetColors(ToQColor(clBtnFace), ToQColor(kPickerSilver), ToQColor(kPickerSilver));
  }
  // Hidden pickers are left alone; SetShowTimePickers sets their state from the check boxes when
  // it shows them.
  if (ShowTimePickers()) picker.setEnabled(enabled);
}

void TQelIntervalPickerPopup::ShowCalendars(bool visible) {
  // Nothing to do when the state already fits: a hidden panel asked to hide gives true != false
  // and returns, and a shown one asked to show gives false != true. Using isHidden makes this work
  // before the popup is on screen.
  if (fCalendarPanel->isHidden() != visible) return;
  fCalendarPanel->setVisible(visible);
  if (fShowCheckboxes) {
    fCheckBoxFrom->setVisible(visible);
    fCheckBoxTo->setVisible(visible);
  }
  FitHeight();
}

void TQelIntervalPickerPopup::SetShowCheckboxes(bool value) {
  if (value == fShowCheckboxes) return;
  // Once the flag is off, SetDateFrom and SetDateTo leave the boxes in their present state, while
  // the getters go on reading them.
  fShowCheckboxes = value;
  fCheckBoxFrom->setVisible(value);
  fCheckBoxTo->setVisible(value);
}

bool TQelIntervalPickerPopup::ShowTimePickers() const {
  // Asks for the pickers' own state, so times still count while the calendar panel around them is
  // hidden.
  return !fDateTimePickerFrom->isHidden() && !fDateTimePickerTo->isHidden();
}

void TQelIntervalPickerPopup::SetShowTimePickers(bool value) {
  if (value == ShowTimePickers()) return;
  fDateTimePickerFrom->setVisible(value);
  fDateTimePickerTo->setVisible(value);
  // Brings the pickers in line with the check boxes, since changes made while they were hidden
  // passed them by.
  fDateTimePickerFrom->setEnabled(fCheckBoxFrom->isChecked());
  fDateTimePickerTo->setEnabled(fCheckBoxTo->isChecked());
  FitHeight();
  UpdateDateLabels();
}

void TQelIntervalPickerPopup::SetShowButtons(bool value) {
  if (value == fShowButtons) return;
  fShowButtons = value;
  fButtonPanel->setVisible(value);
  FitHeight();
}

void TQelIntervalPickerPopup::SetNothingSelectedCaption(const QString& value) {
  fNothingSelectedCaption = value;
  // Rewrites the fields at once, because LabelFromToClick recognises an open end by comparing the
  // text with this caption.
  UpdateDateLabels();
}

void TQelIntervalPickerPopup::CalendarChangeView(TQelCalendarView& calendar) {
  if (calendar.DisplayMode() == TCalendarDisplayMode::dmYear)
    calendar.SetFocusedDate(EncodeDate(TQelDateTimeHelper::GetYear(calendar.FocusedDate()), 1, 1));
}

void TQelIntervalPickerPopup::CalendarDblClick(TQelCalendarView& calendar) {
  // The cursor position is in screen coordinates and has to be mapped before a cell can be looked
  // up. A double click closes the popup in the month view on a cell with a date; elsewhere, as on
  // the header, it stays open.
  const QPoint at = calendar.mapFromGlobal(CursorPosition());
  if (calendar.DisplayMode() == TCalendarDisplayMode::dmMonth && calendar.CellDateAt(at) != 0 &&
      calendar.IsInCellGrid(at))
    close();
}

void TQelIntervalPickerPopup::DateFromSelectNow() {
  // The present time of day goes into the picker as well, but GetDateFrom adds it only while the
  // pickers are shown; otherwise the start is the beginning of today.
  SetDateFrom(PickerNow());
  fCalendarFrom->SetDisplayMode(TCalendarDisplayMode::dmMonth);
}

void TQelIntervalPickerPopup::DateToSelectNow() {
  SetDateTo(PickerNow());
  fCalendarTo->SetDisplayMode(TCalendarDisplayMode::dmMonth);
}

// --- the from and to fields -----------------------------------------------------

QString TQelIntervalPickerPopup::GetDateToText() const {
  // Uses the calendar's date rather than GetDateTo, so an end without a chosen time shows as a
  // plain date and not with 23:59:59 behind it. The caller makes sure that the calendar has a
  // date.
  QString text = DateTimeToStr(fCalendarTo->Date());
  if (ShowTimePickers() && fDateTimePickerTo->Checked() && HasNonDefaultTime(*fDateTimePickerTo))
    text += ' ' + TimeToStr(fDateTimePickerTo->Time());
  return text;
}

// Writes the span back into the fields. The full range, an unchecked end and a calendar without a
// date show the caption for an open end instead of a date.
void TQelIntervalPickerPopup::UpdateDateLabels() {
  const TIntervalRadioButton* const selected = GetSelectedRadioButton();
  const bool fullRange = selected != nullptr && selected->IntervalDefinition() == TIntervalDefinition::FullRange;
  const QString from =
      !fullRange && fCheckBoxFrom->isChecked() && fCalendarFrom->HasDate() ? DateTimeToStr(GetDateFrom())
                                                                           : fNothingSelectedCaption;
  const QString to =
      !fullRange && fCheckBoxTo->isChecked() && fCalendarTo->HasDate() ? GetDateToText() : fNothingSelectedCaption;
  // setText emits textChanged. The flag keeps DateEditLabelChange from reading the popup's own
  // text as typed input and setting the dates again.
  fLabelsChanging = true;
  // Only a different text is written: the same one would move the caret of
  // a field being typed in.
  if (fLabelFrom->text() != from) fLabelFrom->setText(from);
  if (fLabelTo->text() != to) fLabelTo->setText(to);
  fLabelsChanging = false;
}

void TQelIntervalPickerPopup::LabelFromToClick(TIntervalDateEdit& edit) {
  if (!edit.isReadOnly()) LendFocusTo(edit);
  if (edit.text() != fNothingSelectedCaption) return;
  // The caption is cleared so that typing starts in an empty field; the flag keeps the empty text
  // from being reported as a change.
  fLabelsChanging = true;
  edit.clear();
  fLabelsChanging = false;
}

void TQelIntervalPickerPopup::DateEditLabelChange(TIntervalDateEdit& edit) {
  if (fLabelsChanging) return;
  TDateTime value = 0;
  const QString text = edit.text().trimmed();
  if (TryParseDateTime(text, value)) {
    const QString dateText = ShortDateToStr(value);
    // Text counts as a date once it equals the date written back in the short format. If that
    // format has four-digit years, "1/2/20" may parse but is written back as "1/2/2020", so it
    // does not move the calendars while the user is still typing. The same test with a time
    // applies when the pickers are shown.
    if (text == dateText) {
      ApplyTypedDate(edit, std::trunc(value), false);
    } else if (ShowTimePickers() && text == dateText + ' ' + TimeToStr(value)) {
      ApplyTypedDate(edit, value, true);
    }
  }
  // Runs for text that was not accepted too, so the listener can follow the typing; the span then
  // stays as it was.
  Changed();
}

void TQelIntervalPickerPopup::ApplyTypedDate(TIntervalDateEdit& edit, TDateTime value, bool withTime) {
  if (&edit == fLabelFrom) {
    SetDateFrom(value);
  } else {
    // A typed end without a time means the whole day, so it is moved to the day's end. SetDateTo
    // then leaves the time picker unchecked.
    SetDateTo(withTime ? value : TDateUtils::EndOfDay(value));
  }
  // Comes after the dates: their change events have put the typed span into the custom button, and
  // checking it loads that span rather than an earlier one.
  CheckRadioButton(*fRadioButtonCustom);
}

// --- the caption ----------------------------------------------------------------

QString TQelIntervalPickerPopup::GetIntervalCaption(bool pUseCalendarValuesIfInvalid) const {
  // Decides from the special to the general: no choice gives an empty text, a relative span its
  // description, an unrestricted span or two unchecked ends the text for no restriction. What
  // remains is put together from the fields and the ends in force.
  const TIntervalRadioButton* const button = GetSelectedRadioButton();
  if (button == nullptr) return {};
  const TTimespan span = button->Timespan();
  if (span.IsRelative()) return button->IntervalDescription();
  if (span.Equals(TTimespan::Unrestricted())) return PickerText("No restriction");
  const bool fromChecked = fCheckBoxFrom->isChecked();
  const bool toChecked = fCheckBoxTo->isChecked();
  if (!fromChecked && !toChecked) return PickerText("No restriction");
  QString from = fLabelFrom->text();
  QString to = fLabelTo->text();
  // A field may hold half-typed text. With this option, an end in force whose text does not parse
  // is shown from the selected button's span instead.
  if (pUseCalendarValuesIfInvalid) {
    TDateTime parsed = 0;
    if (fromChecked && !TryParseDateTime(from, parsed))
      from = QString::fromStdString(span.GetTimespanStart().ToString(ShowTimePickers()));
    if (toChecked && !TryParseDateTime(to, parsed))
      to = QString::fromStdString(span.GetTimespanEnd().ToString(ShowTimePickers()));
  }
  if (fromChecked && toChecked)
    return QString::fromStdString(Format(Translate("Between %s and %s"), {from.toStdString(), to.toStdString()}));
  if (fromChecked) return QString::fromStdString(Format(Translate("After %s"), {from.toStdString()}));
  return QString::fromStdString(Format(Translate("Before %s"), {to.toStdString()}));
}

// --- showing and closing --------------------------------------------------------

void TQelIntervalPickerPopup::UpdateMainPanelColor() { fMainPanel->SetColor(clWindow); }

void TQelIntervalPickerPopup::showEvent(QShowEvent* event) {
  TQelAutoHideForm::showEvent(event);
  UpdateMainPanelColor();
  // The week, month and year in the captions stay current.
  for (TIntervalRadioButton* const button : RadioButtons()) {
    // The full range is left out because its caption does not depend on the current date.
    if (button->IntervalDefinition() != TIntervalDefinition::FullRange)
      button->SetCaption(RadioButtonCaption(button->IntervalDefinition()));
  }
  // Noted at each showing, so Cancel goes back to the state of this opening and not to an earlier
  // one.
  fInitialTimeSpan = GetTimespan();
  UpdateDateLabels();
}

void TQelIntervalPickerPopup::hideEvent(QHideEvent* event) {
  if (fLendingFocus) {
    // The flag shows that LendFocusTo took the keyboard; without it there is nothing to give back.
    // The focus returns before the base class handles the hiding.
    fLendingFocus = false;
    ReturnKeyboardFocus(*this, fFocusBeforeTyping.data());
  }
  TQelAutoHideForm::hideEvent(event);
}

void TQelIntervalPickerPopup::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (fComboboxSince == nullptr || !fComboboxSince->IsDroppedDown())) {
    close();
    return;
  }
  TQelAutoHideForm::keyPressEvent(event);
}

bool TQelIntervalPickerPopup::eventFilter(QObject* watched, QEvent* event) {
  if (fSpinEditSince != nullptr && watched == fSpinEditSince->Edit() && event->type() == QEvent::MouseButtonPress)
    LendFocusTo(*fSpinEditSince->Edit());
  // The press is passed on after lending the focus, so the field still handles the click itself.
  return TQelAutoHideForm::eventFilter(watched, event);
}

void TQelIntervalPickerPopup::LendFocusTo(QWidget& editor) {
  const QWindow* const window = windowHandle();
  // Lending applies to a visible window that does not accept the focus by itself. In an ordinary
  // window the field gets the keyboard in the usual way, and before the native window exists there
  // are no flags to ask.
  if (!isVisible() || window == nullptr || !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) return;
  fFocusBeforeTyping = LendKeyboardFocus(*this, editor);
  fLendingFocus = true;
}

// Every change has been reported as it was made, so there is nothing left to apply and closing
// keeps the choice.
void TQelIntervalPickerPopup::ApplyButtonClick() { close(); }

void TQelIntervalPickerPopup::RestoreInitialTimespan() { SetTimespan(fInitialTimeSpan); }

void TQelIntervalPickerPopup::CancelButtonClick() {
  // Restoring comes before closing, so the listener hears of the old span while the popup is still
  // open.
  RestoreInitialTimespan();
  SetModalResult(TPopupResult::mrCancel);
  close();
}

}  // namespace qel
