#pragma once
// The kit's single-line edits. TQELEdit: a text edit with a set of valid
// characters, per-character replacement, a filtered paste (the clipboard is
// only read, never written), the whole text kept selected by the first click
// after entering, and selection of a file name without its extension.
// TQelRoundEdit: an edit with a rounded border. TQelSpinEditEx: a number box
// that corrects values outside its bounds (a bound of 0 is none) and ticks a
// linked check box when it is used. TQelMeasureEdit: a length in millimetres
// or inches, kept in tenths of a millimetre. TSizeValueEdit: a file size as a
// number and a unit (Bytes, KB, MB, GB).

#include <cstdint>
#include <functional>
#include <optional>

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "options/common/SizeFormat.h"
#include "ui/kit/CharacterFilter.h"
#include "ui/kit/Panel.h"

class QAbstractButton;

namespace qel {

class TQelComboBox;

class TQELEdit : public QLineEdit {
 public:
  explicit TQELEdit(QWidget* parent = nullptr);

  [[nodiscard]] const QString& ValidChars() const noexcept { return fFilter.ValidChars; }
  void SetValidChars(const QString& value) { fFilter.ValidChars = value; }
  [[nodiscard]] QMap<QChar, QString>& CharacterReplacementMap() noexcept { return fFilter.CharacterReplacementMap; }
  [[nodiscard]] bool IsValidChar(QChar ch) const { return fFilter.IsValidChar(ch); }
  [[nodiscard]] QString TransformString(const QString& text) const { return fFilter.TransformString(text); }
  // The text after filtering and replacement.
  void SetText(const QString& value);
  // Inserts the clipboard's text, filtered, in place of the selection.
  void PasteFiltered();

  // Selects the name in the focused edit without its extension.
  static void SelectAllWithoutExtension();
  // report.txt selects report, a.b.c selects a.b; .profile and a name
  // without a dot select everything.
  static void SelectAllWithoutExtension(QLineEdit& edit);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TCharacterFilter fFilter;
  bool fEnterSelectAll = false;
};

class TQelRoundEdit : public QLineEdit {
 public:
  explicit TQelRoundEdit(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

class TQelSpinEditEx : public QAbstractSpinBox {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TQelSpinEditEx(QWidget* parent = nullptr);

  [[nodiscard]] double Value() const noexcept { return fValue; }
  // Corrected into the bounds unless checkBounds is off (a value the program
  // sets that the bounds of typing must not change).
  void SetValue(double value, bool checkBounds = true);
  // The text part.
  [[nodiscard]] QLineEdit* Edit() const { return lineEdit(); }
  // The typed whole number read exactly, also beyond what a double holds;
  // nothing when the text is no whole number.
  [[nodiscard]] std::optional<std::int64_t> Int64Value() const;
  [[nodiscard]] double MinValue() const noexcept { return fMinValue; }
  void SetMinValue(double value) { fMinValue = value; }
  [[nodiscard]] double MaxValue() const noexcept { return fMaxValue; }
  void SetMaxValue(double value) { fMaxValue = value; }
  [[nodiscard]] int Decimal() const noexcept { return fDecimal; }
  void SetDecimal(int value);
  [[nodiscard]] double SmallStep() const noexcept { return fSmallStep; }
  void SetSmallStep(double value) { fSmallStep = value; }
  [[nodiscard]] TPanelStyle Style() const noexcept { return fStyle; }
  void SetStyle(TPanelStyle value);
  // The check box that enables the value: ticked when the value is used, and
  // the edit looks disabled while it is unchecked.
  [[nodiscard]] QAbstractButton* CheckBox() const { return fCheckBox; }
  void SetCheckBox(QAbstractButton* checkBox);
  void SetCheckboxChecked(bool value);
  void SetOnChangeValue(TNotifyEvent handler) { fOnChangeValue = std::move(handler); }

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void TextEdited(const QString& text);
  void CheckMinMaxValue();
  void ShowValue();
  void ValueChanged();
  void UpdateCheckBoxLook();

  double fValue = 0;
  double fMinValue = 0;
  double fMaxValue = 0;
  int fDecimal = 0;
  double fSmallStep = 1;
  TPanelStyle fStyle = TPanelStyle::Normal;
  QPointer<QAbstractButton> fCheckBox;
  TNotifyEvent fOnChangeValue;
};

// A length: whole millimetres where the locale measures metric, else inches
// with two decimals.
class TQelMeasureEdit : public TQelSpinEditEx {
 public:
  explicit TQelMeasureEdit(QWidget* parent = nullptr, std::optional<bool> metric = std::nullopt);

  [[nodiscard]] bool Metric() const noexcept { return fMetric; }
  // The value in tenths of a millimetre.
  [[nodiscard]] double InternalValue() const;
  void SetInternalValue(double loMetric);

 private:
  bool fMetric;
};

// A number and a unit side by side (40 % of the width for the number); the
// value lies between Min and Max (0: no bound).
class TCustomInt64Edit : public QWidget {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TCustomInt64Edit(QWidget* parent = nullptr);

  [[nodiscard]] TQelSpinEditEx& SpinEdit() const noexcept { return *fSpinEdit; }
  [[nodiscard]] TQelComboBox& ComboBox() const noexcept { return *fComboBox; }
  [[nodiscard]] std::int64_t Min() const noexcept { return fMinValue; }
  virtual void SetMin(std::int64_t value);
  [[nodiscard]] std::int64_t Max() const noexcept { return fMaxValue; }
  virtual void SetMax(std::int64_t value);
  [[nodiscard]] int Gap() const noexcept { return fGap; }
  void SetGap(int value);
  void SetOnChange(TNotifyEvent handler) { fOnChange = std::move(handler); }
  [[nodiscard]] virtual std::int64_t GetValue() const = 0;
  virtual void SetValue(std::int64_t value) = 0;

 protected:
  virtual void FillUnits() = 0;
  virtual void DoChange();
  void SpinEditChange();
  void UnitComboClick();
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

  TQelSpinEditEx* fSpinEdit;
  TQelComboBox* fComboBox;
  std::int64_t fMinValue = 0;
  std::int64_t fMaxValue = 9223372036854775806;
  int fGap = 1;
  bool fChanging = false;
  TNotifyEvent fOnChange;
};

class TSizeValueEdit : public TCustomInt64Edit {
 public:
  explicit TSizeValueEdit(QWidget* parent = nullptr);

  [[nodiscard]] std::int64_t Value() const { return GetValue(); }
  [[nodiscard]] std::int64_t GetValue() const override;
  void SetValue(std::int64_t value) override;
  void SetMax(std::int64_t value) override;
  [[nodiscard]] TSizeUnit SizeUnit() const;
  [[nodiscard]] double GetUnitFactor() const;
  [[nodiscard]] QAbstractButton* CheckBox() const { return fSpinEdit->CheckBox(); }
  void SetCheckBox(QAbstractButton* checkBox) { fSpinEdit->SetCheckBox(checkBox); }

 protected:
  void FillUnits() override;

 private:
  [[nodiscard]] std::int64_t UnitFactorAt(int index) const;
};

}  // namespace qel
