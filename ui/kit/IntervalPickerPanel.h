#pragma once
// The drop-down panel of a date filter: one line that describes the chosen
// interval, a button that opens the interval picker below it, and an
// optional check box over the start of the line that tells whether the
// filter is in force.

#include <functional>

#include "core/dates/DateTypes.h"
#include "core/dates/Timespan.h"
#include "ui/kit/IntervalPickerPopup.h"
#include "ui/kit/PopupPanel.h"

class QCheckBox;

namespace qel {

class TQelIntervalPickerPanel : public TQelPopupPanel<TQelIntervalPickerPopup> {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TQelIntervalPickerPanel(QWidget* parent = nullptr);

  [[nodiscard]] bool ShowCheckbox() const;
  void SetShowCheckbox(bool value);
  [[nodiscard]] bool Checked() const;
  void SetChecked(bool value);
  [[nodiscard]] QCheckBox& Checkbox() const noexcept { return *fCheckbox; }
  // A press that checks the box while neither end of the interval is in
  // force turns both ends on and opens the picker; then the handler runs.
  void SetOnCheckboxClick(TNotifyEvent handler);
  [[nodiscard]] TIntervalDefinitions PredefinedIntervals() const { return Popup()->PredefinedIntervals(); }
  void SetPredefinedIntervals(TIntervalDefinitions value);
  void SetOnChange(TNotifyEvent handler) { fOnChange = std::move(handler); }

  [[nodiscard]] TTimespan Value() const { return Popup()->GetTimespan(); }
  void UpdateCaption();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Blanks that keep the caption clear of the check box.
  [[nodiscard]] QString GetCaptionIndent() const;
  void PopupChanged();
  void PlaceCheckbox();
  void UpdateCaptionColor();

  QCheckBox* fCheckbox;  // a child
  TNotifyEvent fOnCheckboxClick;
  TNotifyEvent fOnChange;
  QMetaObject::Connection fCheckboxConnection;
};

}  // namespace qel
