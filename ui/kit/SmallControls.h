#pragma once
// The kit's small controls: a check box and a radio button that size
// themselves to their caption; a group that makes radio buttons in different
// containers exclusive and moves between them with the arrow keys; a list
// with check boxes that keeps a multi-selection when a box is clicked; a
// binder that copies one control's height (or width) to others; a splitter
// with a painted line, fill or gradient and an optional grip; a hotkey edit
// that reports every key. The calendar has a header of its own
// (CalendarView.h).

#include <functional>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>

#include "core/EnumTexts.h"
#include "options/common/Colors.h"
#include "ui/kit/CalendarView.h"

namespace qel {

class TRadioButtonGroup;

// Width (or, word-wrapped, height) follows the caption: text width plus
// scaled 28 for the box and its gap. An empty caption keeps the size.
class TQelCheckBox : public QCheckBox {
 public:
  explicit TQelCheckBox(QWidget* parent = nullptr);
  explicit TQelCheckBox(const QString& caption, QWidget* parent = nullptr);

  [[nodiscard]] bool AutoSize() const noexcept { return fAutoSize; }
  void SetAutoSize(bool value);
  [[nodiscard]] QString Caption() const { return text(); }
  void SetCaption(const QString& value);
  void SetCheckedWithoutClick(bool checked);
  void AdjustSize();

 private:
  bool fAutoSize = true;
};

class TQelRadioButton : public QRadioButton {
 public:
  explicit TQelRadioButton(QWidget* parent = nullptr);
  explicit TQelRadioButton(const QString& caption, QWidget* parent = nullptr);
  ~TQelRadioButton() override;

  [[nodiscard]] bool AutoSize() const noexcept { return fAutoSize; }
  void SetAutoSize(bool value);
  [[nodiscard]] QString Caption() const { return text(); }
  void SetCaption(const QString& value);
  // Leaves the old group and joins the new one (null: none).
  [[nodiscard]] TRadioButtonGroup* RadioGroup() const { return fRadioGroup; }
  void SetRadioGroup(TRadioButtonGroup* group);
  void AdjustSize();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  // A grouped button is not unchecked by a click on itself.
  void nextCheckState() override;

 private:
  friend class TRadioButtonGroup;
  QPointer<TRadioButtonGroup> fRadioGroup;
  bool fAutoSize = true;
};

// Radio buttons that exclude each other wherever they sit. The buttons' own
// clicked signals fire as before; checking one (by click, key or code)
// unchecks the others. Listed in screen order: rows from top to bottom,
// within a row from left to right.
class TRadioButtonGroup : public QObject {
 public:
  explicit TRadioButtonGroup(QObject* parent = nullptr);
  ~TRadioButtonGroup() override;

  void Add(QRadioButton* button);
  void Remove(QRadioButton* button);
  [[nodiscard]] int Count() const { return static_cast<int>(fRadioButtons.size()); }
  [[nodiscard]] QRadioButton* GetItem(int index) const;
  // The buttons in screen order.
  [[nodiscard]] std::vector<QRadioButton*> Items() const;

 private:
  struct TMember {
    QPointer<QRadioButton> Button;
    QMetaObject::Connection Toggled;
    bool AutoExclusive;
  };
  void ButtonChecked(QRadioButton* button);
  std::vector<TMember> fRadioButtons;
};

// Whether the left button lies before the right one in screen order.
[[nodiscard]] bool RadioButtonBefore(const QWidget& left, const QWidget& right);

// A list whose rows may carry check boxes (Qt::CheckStateRole). A click on a
// row's box while several rows are selected toggles that box (or runs
// OnCheckBoxClick) and keeps the selection.
class TQelControlList : public QListView {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;
  using TCheckBoxClick = std::function<void(const QModelIndex& index)>;

  explicit TQelControlList(QWidget* parent = nullptr);

  void SetOnScroll(TNotifyEvent handler) { fOnScroll = std::move(handler); }
  void SetOnCheckBoxClick(TCheckBoxClick handler) { fOnCheckBoxClick = std::move(handler); }
  // The first selected row in row order; -1 when none.
  [[nodiscard]] int GetFirstSelectedIndex() const;
  // The row at the viewport point and its rectangle; -1 when none.
  [[nodiscard]] int GetItemAtPos(int x, int y, QRect& rect) const;
  // The rectangle of the row's check box in viewport coordinates.
  [[nodiscard]] QRect CheckBoxRect(const QModelIndex& index) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool fSwallowRelease = false;
  TNotifyEvent fOnScroll;
  TCheckBoxClick fOnCheckBoxClick;
};

QEL_ENUM(TControlBinderMode, ApplyWidth, ApplyHeight);

// Copies the source's height (ApplyHeight) or width to every destination
// when the source is resized and when the source is set.
class TControlBinder : public QObject {
 public:
  explicit TControlBinder(QObject* parent = nullptr);

  [[nodiscard]] QWidget* Source() const { return fSource; }
  void SetSource(QWidget* source);
  [[nodiscard]] TControlBinderMode Mode() const noexcept { return fMode; }
  void SetMode(TControlBinderMode mode) { fMode = mode; }
  void Add(QWidget* control);
  void ApplySizeValues();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> fSource;
  TControlBinderMode fMode = TControlBinderMode::ApplyHeight;
  std::vector<QPointer<QWidget>> fDestinationControls;
};

QEL_ENUM(TSplitterStyle, SingleLine, Filled, Empty, Gradient);

// A splitter whose handles draw a line through their middle, a fill, nothing
// or a gradient, and optionally a grip of ten dots. OnStopSizing follows the
// release of a dragged handle.
class TQelSplitter : public QSplitter {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TQelSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

  [[nodiscard]] TSplitterStyle Style() const noexcept { return fStyle; }
  void SetStyle(TSplitterStyle value);
  [[nodiscard]] bool ShowGrip() const noexcept { return fShowGrip; }
  void SetShowGrip(bool value);
  [[nodiscard]] TColor Color() const noexcept { return fColor; }
  void SetColor(TColor value);
  [[nodiscard]] TColor GradientColor() const noexcept { return fGradientColor; }
  void SetGradientColor(TColor value);
  void SetOnStopSizing(TNotifyEvent handler) { fOnStopSizing = std::move(handler); }
  void StopSizing();

 protected:
  QSplitterHandle* createHandle() override;

 private:
  TSplitterStyle fStyle = TSplitterStyle::SingleLine;
  bool fShowGrip = false;
  TColor fColor = clActiveBorder;
  TColor fGradientColor = clNone;  // none: the splitter's colour
  TNotifyEvent fOnStopSizing;
};

// A key-sequence edit that tells its owner about every key pressed in it,
// after the edit has taken it.
class TQelHotKey : public QKeySequenceEdit {
 public:
  using TKeyEvent = std::function<void(QObject& sender, int key, Qt::KeyboardModifiers shift)>;

  explicit TQelHotKey(QWidget* parent = nullptr);
  TQelHotKey(const QKeySequence& sequence, QWidget* parent);

  void SetOnCustomKeyDown(TKeyEvent handler) { fCustomKeyDown = std::move(handler); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TKeyEvent fCustomKeyDown;
};

}  // namespace qel
