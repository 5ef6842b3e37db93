#pragma once
// The pop-up in which the user picks the date interval of a date filter:
// predefined intervals (this week, last month, ...), "within the last N
// days, weeks, months or years", and a custom interval from two calendars,
// each side optional and optionally with a time of day. Two fields show the
// start and end as text and take typed dates. The result is a TTimespan:
// relative to today for the predefined and time-since choices, absolute for
// the custom one. OnChange follows every change, not only the closing.
//
//   auto* popup = new TQelIntervalPickerPopup(form);
//   popup->SetPredefinedIntervals({TIntervalDefinition::ThisWeek, TIntervalDefinition::CustomInterval});
//   popup->SetOnChange([](QObject&) { ... popup->Timespan() ... });

#include <functional>
#include <vector>

#include <QtCore/QString>

#include "core/dates/DateTypes.h"
#include "core/dates/Timespan.h"
#include "ui/kit/AutoHideForm.h"
#include "ui/kit/ComboBoxes.h"

class QLabel;
class QMenu;
class QVBoxLayout;

namespace qel {

class TButtonEx;
class TIntervalDateEdit;
class TIntervalRadioButton;
class TIntervalTimePicker;
class TQelCalendarView;
class TQelCheckBox;
class TQelRoundablePanel;
class TQelSpinEditEx;
class TRadioButtonGroup;

class TQelIntervalPickerPopup : public TQelAutoHideForm {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TQelIntervalPickerPopup(QWidget* parent = nullptr);
  ~TQelIntervalPickerPopup() override;

  // Today 00:00 less 36 months, and the end of today.
  [[nodiscard]] static TDateTime DefaultIntervalStart();
  [[nodiscard]] static TDateTime DefaultIntervalEnd();
  // The open end: 9999-12-31 23:59:59.999.
  [[nodiscard]] static TDateTime LargestDateTime();

  [[nodiscard]] bool ShowCheckboxes() const noexcept { return fShowCheckboxes; }
  void SetShowCheckboxes(bool value);
  [[nodiscard]] bool ShowTimePickers() const;
  void SetShowTimePickers(bool value);
  [[nodiscard]] const QString& NothingSelectedCaption() const noexcept { return fNothingSelectedCaption; }
  void SetNothingSelectedCaption(const QString& value);
  void SetOnChange(TNotifyEvent handler) { fOnChange = std::move(handler); }
  [[nodiscard]] TIntervalDefinitions PredefinedIntervals() const noexcept { return fPredefinedIntervals; }
  // Adds the choices; meant to be called once.
  void SetPredefinedIntervals(TIntervalDefinitions value);
  [[nodiscard]] TTimespan Timespan() const { return GetTimespan(); }
  void SetTimespan(const TTimespan& value);
  [[nodiscard]] TDateTime MinDate() const noexcept { return fMinDate; }
  void SetMinDate(TDateTime value);
  [[nodiscard]] TDateTime MaxDate() const noexcept { return fMaxDate; }
  void SetMaxDate(TDateTime value);
  [[nodiscard]] const QString& FullRangeDescription() const noexcept { return fFullRangeDescription; }
  void SetFullRangeDescription(const QString& value) { fFullRangeDescription = value; }
  [[nodiscard]] bool ShowButtons() const noexcept { return fShowButtons; }
  void SetShowButtons(bool value);

  // The checked choice, the first in screen order; null when none.
  [[nodiscard]] TIntervalRadioButton* GetSelectedRadioButton() const;
  // The checked choice's span.
  [[nodiscard]] TTimespan GetTimespan() const;
  // One line that describes the choice ("Last week ...", "Between ... and ...").
  [[nodiscard]] QString GetIntervalCaption(bool pUseCalendarValuesIfInvalid) const;
  // The start (0: open) and the end (LargestDateTime: open) of the custom choice.
  [[nodiscard]] TDateTime GetDateFrom() const;
  [[nodiscard]] TDateTime GetDateTo() const;

  // The choices in screen order, the time-since row and the custom one last.
  [[nodiscard]] std::vector<TIntervalRadioButton*> RadioButtons() const;
  [[nodiscard]] TIntervalRadioButton* RadioButtonCustom() const noexcept { return fRadioButtonCustom; }
  [[nodiscard]] TIntervalRadioButton* RadioButtonCustomTimeSince() const noexcept {
    return fRadioButtonCustomTimeSince;
  }
  [[nodiscard]] TQelSpinEditEx* SpinEditSince() const noexcept { return fSpinEditSince; }
  [[nodiscard]] TTypedComboBox<TDateValue>* ComboboxSince() const noexcept { return fComboboxSince; }
  [[nodiscard]] TIntervalDateEdit& LabelFrom() const noexcept { return *fLabelFrom; }
  [[nodiscard]] TIntervalDateEdit& LabelTo() const noexcept { return *fLabelTo; }
  [[nodiscard]] TQelCalendarView& CalendarFrom() const noexcept { return *fCalendarFrom; }
  [[nodiscard]] TQelCalendarView& CalendarTo() const noexcept { return *fCalendarTo; }
  [[nodiscard]] TQelCheckBox& CheckBoxFrom() const noexcept { return *fCheckBoxFrom; }
  [[nodiscard]] TQelCheckBox& CheckBoxTo() const noexcept { return *fCheckBoxTo; }
  [[nodiscard]] TIntervalTimePicker& DateTimePickerFrom() const noexcept { return *fDateTimePickerFrom; }
  [[nodiscard]] TIntervalTimePicker& DateTimePickerTo() const noexcept { return *fDateTimePickerTo; }
  [[nodiscard]] QWidget& CalendarPanel() const noexcept { return *fCalendarPanel; }
  [[nodiscard]] QWidget& ButtonPanel() const noexcept { return *fButtonPanel; }
  [[nodiscard]] TButtonEx& ApplyButton() const noexcept { return *fApplyButton; }
  [[nodiscard]] TButtonEx& CancelButton() const noexcept { return *fCancelButton; }
  [[nodiscard]] QMenu& DateFromPopupMenu() const noexcept { return *fDateFromPopupMenu; }
  [[nodiscard]] QMenu& DateToPopupMenu() const noexcept { return *fDateToPopupMenu; }

  // Handlers of the controls, public for the owner's and the tests' use.
  void CheckBoxClicked(QObject& sender);
  // Whether the picker holds another time than its side's default (00:00 for
  // the start, the end of the day for the end).
  [[nodiscard]] bool HasNonDefaultTime(const QObject& picker) const;
  void DateFromSelectNow();
  void DateToSelectNow();
  void ApplyButtonClick();
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void AddIntervalRadioButton(TIntervalDefinition definition);
  void CreateControlsForTimeSince();
  // Where a new predefined choice goes: after every one with a smaller definition.
  [[nodiscard]] int RadioInsertIndex(TIntervalDefinition definition) const;
  [[nodiscard]] QString RadioButtonCaption(TIntervalDefinition definition) const;
  // Checks the button; a button that was not checked yet runs RadioButtonClick.
  void CheckRadioButton(TIntervalRadioButton& button);
  void RadioButtonClick(TIntervalRadioButton& button);
  void UserSelectionChanged(QObject* sender);
  void Changed();
  void ValidateDates();
  void TimeSinceChanged();
  [[nodiscard]] QString GetTimeSinceDescription() const;
  void SetDateFrom(TDateTime value);
  void SetDateTo(TDateTime value);
  void SetSideEnabled(TQelCalendarView& calendar, TIntervalTimePicker& picker, bool enabled);
  void ShowCalendars(bool visible);
  void UpdateDateLabels();
  [[nodiscard]] QString GetDateToText() const;
  void LabelFromToClick(TIntervalDateEdit& edit);
  void DateEditLabelChange(TIntervalDateEdit& edit);
  void ApplyTypedDate(TIntervalDateEdit& edit, TDateTime value, bool withTime);
  void CalendarDblClick(TQelCalendarView& calendar);
  void CalendarChangeView(TQelCalendarView& calendar);
  void RestoreInitialTimespan();
  void UpdateMainPanelColor();
  void FitHeight();
  // Lets an editor of the pop-up take the keyboard while the pop-up is a
  // window without focus.
  void LendFocusTo(QWidget& editor);

  QString fNothingSelectedCaption;
  TNotifyEvent fOnChange;
  TIntervalDefinitions fPredefinedIntervals;
  TIntervalRadioButton* fRadioButtonCustom = nullptr;
  TIntervalRadioButton* fRadioButtonCustomTimeSince = nullptr;
  TRadioButtonGroup* fIntervalRadioButtons = nullptr;
  TQelSpinEditEx* fSpinEditSince = nullptr;
  TTypedComboBox<TDateValue>* fComboboxSince = nullptr;
  TDateTime fMinDate = 0;
  TDateTime fMaxDate;
  QString fFullRangeDescription;
  TTimespan fInitialTimeSpan;
  bool fShowCheckboxes = true;
  bool fLabelsChanging = false;
  bool fShowButtons = true;

  // The controls, children of the pop-up.
  QWidget* fTopPanel = nullptr;
  QLabel* fLabelIntervalStart = nullptr;
  QLabel* fLabelIntervalEnd = nullptr;
  TIntervalDateEdit* fLabelFrom = nullptr;
  TIntervalDateEdit* fLabelTo = nullptr;
  TQelRoundablePanel* fMainPanel = nullptr;
  QWidget* fRadioButtonsPanel = nullptr;
  QVBoxLayout* fRadioLayout = nullptr;
  QWidget* fTimeSincePanel = nullptr;
  QWidget* fCalendarPanel = nullptr;
  TQelCalendarView* fCalendarFrom = nullptr;
  TQelCalendarView* fCalendarTo = nullptr;
  TQelCheckBox* fCheckBoxFrom = nullptr;
  TQelCheckBox* fCheckBoxTo = nullptr;
  TIntervalTimePicker* fDateTimePickerFrom = nullptr;
  TIntervalTimePicker* fDateTimePickerTo = nullptr;
  QWidget* fButtonPanel = nullptr;
  TButtonEx* fApplyButton = nullptr;
  TButtonEx* fCancelButton = nullptr;
  QMenu* fDateFromPopupMenu = nullptr;
  QMenu* fDateToPopupMenu = nullptr;
  QPointer<QWidget> fFocusBeforeTyping;
  bool fLendingFocus = false;
  // The time-since row is being set from a span: its controls' changes wait.
  bool fSettingTimeSince = false;
};

}  // namespace qel
