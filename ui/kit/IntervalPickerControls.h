#pragma once
// The pieces of the interval picker: a radio button that stands for one
// date interval, the edit that shows and takes one end of the interval and
// frames itself while the interval is invalid, and a time of day that can
// be switched off.

#include <functional>

#include <QtCore/QString>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "core/dates/DateTypes.h"
#include "core/dates/Timespan.h"
#include "ui/kit/SmallControls.h"

class QCheckBox;
class QTimeEdit;

namespace qel {

class TIntervalRadioButton : public TQelRadioButton {
 public:
  TIntervalRadioButton(QWidget* parent, TIntervalDefinition pIntervalDefinition);

  [[nodiscard]] const TTimespan& Timespan() const noexcept { return fTimespan; }
  void SetTimespan(const TTimespan& value) { fTimespan = value; }
  [[nodiscard]] TIntervalDefinition IntervalDefinition() const noexcept { return fIntervalDefinition; }
  // The description as set, else the caption.
  [[nodiscard]] QString IntervalDescription() const;
  void SetIntervalDescription(const QString& value) { fIntervalDescription = value; }

 private:
  TTimespan fTimespan;
  QString fIntervalDescription;
  TIntervalDefinition fIntervalDefinition;
};

// One end of the interval as text; a press on it raises OnClick first.
class TIntervalDateEdit : public QLineEdit {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TIntervalDateEdit(QWidget* parent = nullptr);

  [[nodiscard]] bool FrameVisible() const noexcept { return fFrameVisible; }
  // A red frame marks the text as wrong.
  void SetFrameVisible(bool value);
  void SetOnClick(TNotifyEvent handler) { fOnClick = std::move(handler); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool fFrameVisible = false;
  TNotifyEvent fOnClick;
};

// A time of day (hours, minutes, seconds) with a check box in front: unchecked,
// the time does not count.
class TIntervalTimePicker : public QWidget {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TIntervalTimePicker(QWidget* parent = nullptr);

  [[nodiscard]] bool Checked() const;
  void SetChecked(bool value);
  // The time of day as a fraction of a day (0 to 1).
  [[nodiscard]] TDateTime Time() const;
  void SetTime(TDateTime timeOfDay);
  [[nodiscard]] QTimeEdit& TimeEdit() const noexcept { return *fTimeEdit; }
  void SetOnChange(TNotifyEvent handler) { fOnChange = std::move(handler); }

 private:
  void Changed();

  QCheckBox* fCheckBox;
  QTimeEdit* fTimeEdit;
  TNotifyEvent fOnChange;
};

}  // namespace qel
