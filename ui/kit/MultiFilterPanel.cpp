/*
 * Builds a horizontal row of filter controls and ties each one to its column through a map from
 * control to column id. A new filter is an interval picker, a combo or a check list; whichever it
 * is, its changes run through one method that finds the column, reads the control by its type and
 * calls the owner's handler. The layout decides the order of the row and the map decides what a
 * control stands for, so adding and removing must update both. Drop-down values are asked from the
 * owner when a list opens.
 */
#include "ui/kit/MultiFilterPanel.h"

#include <QtCore/QEvent>
#include <QtWidgets/QListWidget>

#include <algorithm>

#include "columns/MetaDataHelper.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/Translate.h"
#include "ui/kit/ComboBoxes.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/IntervalPickerPanel.h"
#include "ui/kit/PaletteColors.h"

namespace qel {
namespace {

// These sizes are unscaled; each goes through ScaleValue before a layout or control gets it.
constexpr int kFilterSpacing = 5;
constexpr int kFilterHeight = 23;
// Widths a filter starts with; the row grows with its filters.
constexpr int kValueFilterWidth = 150;
constexpr int kIntervalFilterWidth = 220;

QString NoFilterText() { return QString::fromStdString(Translate("No filter")); }

QStringList ToQStringList(const std::vector<std::string>& values) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(values.size()));
  for (const std::string& value : values) list << QString::fromStdString(value);
  return list;
}

// A value combo that tells its owner before its list opens.
class TFilterComboBox : public TQelComboBox {
 public:
  using TDropDown = std::function<void(QObject& sender)>;
  TFilterComboBox(QWidget* parent, TDropDown onDropDown) : TQelComboBox(parent), fOnDropDown(std::move(onDropDown)) {}
  void showPopup() override {
    // Must come before the base call: the handler may replace the items, and the popup has to open
    // with the new ones.
    fOnDropDown(*this);
    TQelComboBox::showPopup();
  }

 private:
  TDropDown fOnDropDown;
};

// Counts through the ordinals from 0 to CustomInterval, so it relies on the enumeration having no
// gaps and on CustomInterval being its last value. An interval added after it would be left out.
TIntervalDefinitions AllIntervals() {
  TIntervalDefinitions all;
  for (int ordinal = 0; ordinal <= static_cast<int>(TIntervalDefinition::CustomInterval); ++ordinal)
    all = all | TIntervalDefinitions{static_cast<TIntervalDefinition>(ordinal)};
  return all;
}

// Hands kNoDate to the conversion as its fallback, the same value that filters without dates
// report.
std::int64_t FileTimeValue(TQelFileTime time) {
  return VarToInt64OrDateDef(TShellPropertyValue::FromFileTime(time), TMultiFilterPanel::kNoDate);
}

}  // namespace

TMultiFilterPanel::TMultiFilterPanel(QWidget* const parent) : TRoundStackPanel(parent, Qt::Horizontal) {
  StackLayout().setContentsMargins(5, 3, 5, 3);
  // The row is as large as its controls.
  StackLayout().setSizeConstraint(QLayout::SetFixedSize);
  ApplyScale();
}

// A column counts as a date either by its view type or by its display type; the second test takes
// in date columns that the list of view types does not name.
bool TMultiFilterPanel::IsDateColumn(const TShellColumnId& column) {
  return TMetaDataHelper::IsViewTypeIn(column, {TViewType::vt_LastChange, TViewType::vt_LastAccess,
                                                TViewType::vt_CreationDate, TViewType::vt_CurrentDate,
                                                TViewType::vt_OfficeLastSaveDate}) ||
         column.GetDisplayType() == static_cast<std::uint8_t>(TPropertyDisplayType::PDDT_DATETIME);
}

// The date test comes first, so a date column gets an interval picker even with pMultiSelect set,
// and the given values are not used for it. The column is not looked up beforehand: a second call
// for it appends another control.
QWidget* TMultiFilterPanel::AddFilterPanel(const TShellColumnId& pMetaData,
                                           const std::vector<std::string>& pAvailableFilterValues, bool pMultiSelect) {
  QWidget* control = nullptr;
  if (IsDateColumn(pMetaData)) {
    control = AddIntervalFilter({});
  } else if (pMultiSelect) {
    control = AddCheckListFilter(pAvailableFilterValues);
  } else {
    control = AddComboFilter(pAvailableFilterValues);
  }
  // Entered only once the control is complete. Until then FilterChanged and LoadAvailableValues
  // find no column for it and do nothing.
  fFilterPanelToMetaDataMapper[control] = pMetaData;
  return control;
}

QWidget* TMultiFilterPanel::AddComboFilter(const std::vector<std::string>& values) {
  auto* const combo = new TFilterComboBox(this, [this](QObject& sender) { LoadAvailableValues(sender); });
  combo->setEditable(true);
  // An editable combo gets a completer that finishes typed text by itself; without it the filter
  // text is just what the user typed.
  combo->setCompleter(nullptr);
  combo->SetPanelStyle(TPanelStyle::Rounded);
  combo->setFixedHeight(ScaleValue(*this, kFilterHeight));
  combo->setMinimumWidth(ScaleValue(*this, kValueFilterWidth));
  combo->addItems(ToQStringList(values));
  // Comes after addItems, which selects the first item of an empty combo and so changes the text,
  // and before the connect, so that the starting text is not reported as a filter.
  combo->setEditText(NoFilterText());
  connect(combo, &QComboBox::editTextChanged, this, [this, combo] { FilterChanged(*combo); });
  combo->installEventFilter(this);
  StackLayout().addWidget(combo);
  return combo;
}

QWidget* TMultiFilterPanel::AddCheckListFilter(const std::vector<std::string>& values) {
  auto* const list = new TCheckListCombobox(this);
  list->setMaximumHeight(ScaleValue(*this, kFilterHeight));
  list->setMinimumWidth(ScaleValue(*this, kValueFilterWidth));
  list->SetBorderStyle(TPanelBorderStyle::bsSingle);
  list->Popup()->resize(list->Popup()->width(), ScaleValue(*this, 300));
  list->SetColor(clWindow);
  list->SetAutoHeight(true);
  list->SetItems(ToQStringList(values));
  // Set ahead of the change handler, so that filling the control does not reach the owner as a
  // change.
  list->SetText(NoFilterText());
  list->SetOnChange([this](QObject& sender) { FilterChanged(sender); });
  list->SetOnPopupShow([this](QWidget& sender) { LoadAvailableValues(sender); });
  list->installEventFilter(this);
  StackLayout().addWidget(list);
  return list;
}

QWidget* TMultiFilterPanel::AddIntervalFilter(TIntervalDefinitions intervals) {
  auto* const picker = new TQelIntervalPickerPanel(this);
  picker->setMaximumHeight(ScaleValue(*this, kFilterHeight));
  picker->setMinimumWidth(ScaleValue(*this, kIntervalFilterWidth));
  picker->SetBorderStyle(TPanelBorderStyle::bsSingle);
  picker->SetAutoHeight(true);
  picker->SetShowCheckbox(false);
  picker->SetColor(clWindow);
  // An empty set stands for no restriction: AddFilterPanel passes {} and the picker then offers
  // all intervals.
  picker->SetPredefinedIntervals(intervals.Bits() != 0 ? intervals : AllIntervals());
  picker->installEventFilter(this);
  picker->SetOnChange([this](QObject& sender) { FilterChanged(sender); });
  StackLayout().addWidget(picker);
  return picker;
}

void TMultiFilterPanel::RemoveFilterPanel(const TShellColumnId& pMetaData) {
  for (auto entry = fFilterPanelToMetaDataMapper.begin(); entry != fFilterPanelToMetaDataMapper.end(); ++entry) {
    if (!(entry->second == pMetaData)) continue;
    // The map's keys are const QObject pointers, but AddFilterPanel enters only widgets, so the
    // cast back holds.
    auto* const control = const_cast<QWidget*>(static_cast<const QWidget*>(entry->first));
    StackLayout().removeWidget(control);
    // Leaving the layout does not hide a widget, and it remains a child of the panel, so it would
    // otherwise stay visible at its old place.
    control->hide();
    // Without its entry the control can no longer report changes or ask for values. The erase also
    // invalidates the iterator, so the loop has to end here.
    fFilterPanelToMetaDataMapper.erase(entry);
    return;
  }
}

QWidget* TMultiFilterPanel::GetFilterPanelFromIndex(int pIndex) const {
  if (pIndex < 0 || pIndex >= StackLayout().count()) return nullptr;
  return StackLayout().itemAt(pIndex)->widget();
}

int TMultiFilterPanel::FilterPanelCount() const { return StackLayout().count(); }

// Walks the layout and not the map, which has no order: if a column has several controls, the
// leftmost is returned, and removed ones are not found.
QWidget* TMultiFilterPanel::FindFilterPanel(const TShellColumnId& column) const {
  for (int index = 0; index < StackLayout().count(); ++index) {
    QWidget* const control = StackLayout().itemAt(index)->widget();
    const auto mapped = fFilterPanelToMetaDataMapper.find(control);
    if (mapped != fFilterPanelToMetaDataMapper.end() && mapped->second == column) return control;
  }
  return nullptr;
}

std::vector<TShellColumnId> TMultiFilterPanel::FilterColumns() const {
  std::vector<TShellColumnId> columns;
  for (int index = 0; index < StackLayout().count(); ++index) {
    const auto mapped = fFilterPanelToMetaDataMapper.find(StackLayout().itemAt(index)->widget());
    if (mapped != fFilterPanelToMetaDataMapper.end()) columns.push_back(mapped->second);
  }
  return columns;
}

void TMultiFilterPanel::SetFilterPanelIndex(QWidget* const control, const int index) {
  const int current = control != nullptr ? StackLayout().indexOf(control) : -1;
  if (current < 0) return;
  // A control was found, so the count is at least 1 and the range is valid. With three controls,
  // index 9 becomes 2 and -1 becomes 0.
  const int target = std::clamp(index, 0, StackLayout().count() - 1);
  if (target == current) return;
  // The target counts places after the removal: moving A to 2 in A, B, C leaves B, C and inserts
  // behind them, giving B, C, A.
  StackLayout().removeWidget(control);
  StackLayout().insertWidget(target, control);
}

// A combo is refilled each time it opens, while a check list is filled only as long as it has no
// items, so values it was created with or loaded earlier stay.
void TMultiFilterPanel::LoadAvailableValues(QObject& sender) {
  if (!fOnGetAvailableFilterValues) return;
  const auto mapped = fFilterPanelToMetaDataMapper.find(&sender);
  if (mapped == fFilterPanelToMetaDataMapper.end()) return;
  if (auto* const combo = dynamic_cast<TQelComboBox*>(&sender)) {
    const QStringList values = ToQStringList(fOnGetAvailableFilterValues(mapped->second));
    const QString text = combo->currentText();
    // Clearing and refilling changes the edit text several times. With the signals blocked, none
    // of this reaches FilterChanged, and the saved text is put back at the end.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(values);
    combo->setEditText(text);
  } else if (auto* const list = dynamic_cast<TCheckListCombobox*>(&sender); list != nullptr && list->Items().isEmpty()) {
    const QStringList values = ToQStringList(fOnGetAvailableFilterValues(mapped->second));
    const QString text = list->Text();
    list->SetItems(values);
    list->SetText(text);
  }
}

// A control without a map entry, such as a removed one, is passed over silently.
void TMultiFilterPanel::FilterChanged(QObject& sender) {
  if (!fOnFilterChanged) return;
  const auto mapped = fFilterPanelToMetaDataMapper.find(&sender);
  if (mapped == fFilterPanelToMetaDataMapper.end()) return;
  std::string text;
  std::int64_t start = kNoDate;
  std::int64_t end = kNoDate;
  // Only the picker replaces the two kNoDate values; its text is the serialized form of the
  // interval, while the other controls give the text they show.
  if (const auto* const picker = dynamic_cast<const TQelIntervalPickerPanel*>(&sender)) {
    const TTimespan value = picker->Value();
    start = FileTimeValue(value.GetTimespanStart());
    end = FileTimeValue(value.GetTimespanEnd());
    text = value.ToSerializableString();
  } else if (const auto* const combo = dynamic_cast<const TQelComboBox*>(&sender)) {
    text = combo->currentText().toStdString();
  } else if (const auto* const list = dynamic_cast<const TCheckListCombobox*>(&sender)) {
    text = list->Text().toStdString();
  }
  fOnFilterChanged(mapped->second, text, start, end);
}

bool TMultiFilterPanel::eventFilter(QObject* watched, QEvent* event) {
  // A control that changed its size: the row follows it.
  if (event->type() == QEvent::Resize && fFilterPanelToMetaDataMapper.contains(watched)) adjustSize();
  // The resize is only observed, so the event goes on to the base class in every case.
  return TRoundStackPanel::eventFilter(watched, event);
}

void TMultiFilterPanel::ApplyScale() { StackLayout().setSpacing(ScaleValue(*this, kFilterSpacing)); }

// The palettes hold the colour that clWindow stood for when they were set, so it has to be looked
// up and assigned again after a change of style or palette.
void TMultiFilterPanel::ApplyStyle() {
  for (const auto& [object, column] : fFilterPanelToMetaDataMapper) {
    auto* const control = const_cast<QWidget*>(static_cast<const QWidget*>(object));
    if (auto* const combo = dynamic_cast<TQelComboBox*>(control)) {
      QPalette palette = combo->palette();
      palette.setColor(QPalette::Base, ToQColor(clWindow));
      combo->setPalette(palette);
    } else if (auto* const list = dynamic_cast<TCheckListCombobox*>(control)) {
      list->SetColor(clWindow);
      // The list inside the popup is a widget with a palette of its own, which is set here
      // separately from the control's colour.
      QPalette palette = list->Popup()->CheckListBox().List().palette();
      palette.setColor(QPalette::Base, ToQColor(clWindow));
      list->Popup()->CheckListBox().List().setPalette(palette);
    } else if (auto* const picker = dynamic_cast<TQelIntervalPickerPanel*>(control)) {
      picker->SetColor(clWindow);
    }
  }
}

void TMultiFilterPanel::changeEvent(QEvent* event) {
  TRoundStackPanel::changeEvent(event);
  // The new palettes go to the child controls, and Qt sends the resulting PaletteChange to them
  // and not to this panel, so the call does not repeat itself.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) ApplyStyle();
  // Another screen can have another scale, so the spacing is worked out again.
  if (event->type() == QEvent::ScreenChangeInternal) ApplyScale();
}

}  // namespace qel
