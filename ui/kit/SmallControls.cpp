/*
 * Adds to Qt's stock controls by overriding a few event handlers and leaving the rest to the base
 * classes. A radio button and its group refer to each other: joining through SetRadioGroup or Add
 * sets both sides, and Remove clears both. A member that becomes checked reaches the group through
 * its toggled signal, and the group unchecks the others. The binder watches its source through an
 * event filter. The splitter's handles read style and colours from the splitter when they paint,
 * so its setters store the value and ask for a repaint.
 */
#include "ui/kit/SmallControls.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitterHandle>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include "options/common/ColorHelper.h"
#include "shell/ExplorerSettingsHelper.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"

namespace qel {

namespace {

// Sizes a check box or radio button to its caption.
void AdjustButtonToCaption(QAbstractButton& button) {
  if (button.text().isEmpty()) return;
  const QSize extent = TShellControlHelper::GetTextExtent(button.text().toStdString(), button.font());
  button.resize(extent.width() + ScaleValue(button, 28), button.height());
  button.setMinimumWidth(button.width());
}

}  // namespace

// --- TQelCheckBox -------------------------------------------------------------

TQelCheckBox::TQelCheckBox(QWidget* const parent) : QCheckBox(parent) {}

// fAutoSize already has its default of true when the body runs, so the caption is measured here.
// An empty caption equals the text of a new box and changes nothing.
TQelCheckBox::TQelCheckBox(const QString& caption, QWidget* const parent) : QCheckBox(parent) { SetCaption(caption); }

// Switching it off leaves the present size and minimum width in place.
void TQelCheckBox::SetAutoSize(const bool value) {
  fAutoSize = value;
  if (value) AdjustSize();
}

void TQelCheckBox::SetCaption(const QString& value) {
  if (value == text()) return;
  setText(value);
  if (fAutoSize) AdjustSize();
}

// The qualification is needed: inside the class the plain name finds this member and hides the
// free function.
void TQelCheckBox::SetCheckedWithoutClick(const bool checked) { qel::SetCheckedWithoutClick(*this, checked); }

void TQelCheckBox::AdjustSize() { AdjustButtonToCaption(*this); }

// --- TQelRadioButton ----------------------------------------------------------

TQelRadioButton::TQelRadioButton(QWidget* const parent) : QRadioButton(parent) {}

TQelRadioButton::TQelRadioButton(const QString& caption, QWidget* const parent) : QRadioButton(parent) {
  SetCaption(caption);
}

// Takes the entry out while the button is still whole, so the group does not keep a dead one.
TQelRadioButton::~TQelRadioButton() {
  if (fRadioGroup) fRadioGroup->Remove(this);
}

void TQelRadioButton::SetAutoSize(const bool value) {
  fAutoSize = value;
  if (value) AdjustSize();
}

void TQelRadioButton::SetCaption(const QString& value) {
  if (value == text()) return;
  setText(value);
  if (fAutoSize) AdjustSize();
}

// The old group is left before the pointer changes. Add takes a button only out of the group its
// pointer names, so with the pointer already moved the old entry would stay and go on unchecking
// buttons there.
void TQelRadioButton::SetRadioGroup(TRadioButtonGroup* const group) {
  if (group == fRadioGroup) return;
  if (fRadioGroup) fRadioGroup->Remove(this);
  fRadioGroup = group;
  if (group) group->Add(this);
}

void TQelRadioButton::AdjustSize() { AdjustButtonToCaption(*this); }

// The extent was measured in the old font, so a font change calls for a new measurement.
void TQelRadioButton::changeEvent(QEvent* const event) {
  QRadioButton::changeEvent(event);
  if (event->type() == QEvent::FontChange && fAutoSize) AdjustSize();
}

// The group switches Qt's auto-exclusivity off, and without it a click on a checked button would
// uncheck it and leave the group with no choice.
void TQelRadioButton::nextCheckState() {
  if (fRadioGroup && isChecked()) return;
  QRadioButton::nextCheckState();
}

void TQelRadioButton::keyPressEvent(QKeyEvent* const event) {
  const int key = event->key();
  const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
  const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
  if (!fRadioGroup || (!back && !forward)) {
    QRadioButton::keyPressEvent(event);
    return;
  }
  const std::vector<QRadioButton*> buttons = fRadioGroup->Items();
  const int count = static_cast<int>(buttons.size());
  const auto own = std::find(buttons.begin(), buttons.end(), this);
  // -1 stands for a button that is not in the list; the first step then leads to the last button
  // going back, or to the first going forward.
  int position = own == buttons.end() ? -1 : static_cast<int>(own - buttons.begin());
  // Steps round the group until a visible button; none but this one: stays.
  for (int step = 0; step < count; ++step) {
    // Wraps at both ends. With three buttons, back from 0 gives 2 and forward from 2 gives 0.
    // After count steps the walk is at this button again, which bounds the loop.
    position = back ? (position <= 0 ? count - 1 : position - 1) : (position + 1 >= count ? 0 : position + 1);
    QRadioButton* const next = buttons[static_cast<std::size_t>(position)];
    if (!next->isVisible()) continue;
    if (next != this) {
      next->setFocus(Qt::TabFocusReason);
      // As with the arrow keys in a window's own radio group, the focused
      // button becomes the chosen one.
      next->click();
    }
    break;
  }
  event->accept();
}

// --- TRadioButtonGroup --------------------------------------------------------

bool RadioButtonBefore(const QWidget& left, const QWidget& right) {
  // Global coordinates make buttons with different parents comparable.
  const QPoint a = left.mapToGlobal(QPoint(0, 0));
  const QPoint b = right.mapToGlobal(QPoint(0, 0));
  // A row means exactly the same top pixel: (200, 10) comes before (5, 11). Treating nearly equal
  // tops as one row would not give the consistent order that sorting requires.
  if (a.y() != b.y()) return a.y() < b.y();
  return a.x() < b.x();
}

TRadioButtonGroup::TRadioButtonGroup(QObject* const parent) : QObject(parent) {}

TRadioButtonGroup::~TRadioButtonGroup() {
  // The buttons outlive the group: each gets its own exclusivity back.
  while (!fRadioButtons.empty()) {
    // Null when the button was destroyed before the group; such an entry is merely dropped. Either
    // branch removes one entry, so the loop ends.
    QRadioButton* const button = fRadioButtons.back().Button;
    if (button) {
      Remove(button);
    } else {
      fRadioButtons.pop_back();
    }
  }
}

// Adding a button twice has no effect, and a TQelRadioButton in another group leaves that one
// first. When SetRadioGroup calls, the button's pointer already names this group and both pointer
// steps below are skipped.
void TRadioButtonGroup::Add(QRadioButton* const button) {
  if (!button) return;
  for (const TMember& member : fRadioButtons) {
    if (member.Button == button) return;
  }
  if (auto* const own = dynamic_cast<TQelRadioButton*>(button); own && own->fRadioGroup && own->fRadioGroup != this) {
    own->fRadioGroup->Remove(own);
  }
  // The button's own setting is read before the next statement overwrites it; Remove puts it back.
  TMember member{button, {}, button->autoExclusive()};
  // Qt's own exclusivity covers one parent only; the group takes it over.
  button->setAutoExclusive(false);
  member.Toggled = connect(button, &QAbstractButton::toggled, this, [this, button](const bool checked) {
    if (checked) ButtonChecked(button);
  });
  fRadioButtons.push_back(std::move(member));
  if (auto* const own = dynamic_cast<TQelRadioButton*>(button); own && own->fRadioGroup != this) {
    own->fRadioGroup = this;
  }
  // A button that arrives checked wins over the earlier members: with A checked in the group,
  // adding a checked B unchecks A.
  if (button->isChecked()) ButtonChecked(button);
}

// Leaves the button's checked state alone and gives back the exclusivity it had before Add. An
// unknown button is ignored.
void TRadioButtonGroup::Remove(QRadioButton* const button) {
  const auto found = std::find_if(fRadioButtons.begin(), fRadioButtons.end(),
                                  [button](const TMember& member) { return member.Button == button; });
  if (found == fRadioButtons.end()) return;
  disconnect(found->Toggled);
  // Copied first, because erase invalidates the iterator.
  const bool autoExclusive = found->AutoExclusive;
  fRadioButtons.erase(found);
  if (button) {
    button->setAutoExclusive(autoExclusive);
    if (auto* const own = dynamic_cast<TQelRadioButton*>(button); own && own->fRadioGroup == this) {
      own->fRadioGroup = nullptr;
    }
  }
}

// The index counts in screen order, not in the order of adding, and the list is sorted anew on
// each call. The same index can therefore name another button once widgets have moved. Outside the
// range the result is null.
QRadioButton* TRadioButtonGroup::GetItem(const int index) const {
  const std::vector<QRadioButton*> items = Items();
  return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)] : nullptr;
}

std::vector<QRadioButton*> TRadioButtonGroup::Items() const {
  std::vector<QRadioButton*> items;
  for (const TMember& member : fRadioButtons) {
    if (member.Button) items.push_back(member.Button);
  }
  // Stable, so buttons at the same position keep the order in which they were added.
  std::stable_sort(items.begin(), items.end(),
                   [](const QRadioButton* a, const QRadioButton* b) { return RadioButtonBefore(*a, *b); });
  return items;
}

// Unchecking a member emits toggled(false), which the connected lambda ignores, so this does not
// call itself again.
void TRadioButtonGroup::ButtonChecked(QRadioButton* const button) {
  for (const TMember& member : fRadioButtons) {
    if (member.Button && member.Button != button) member.Button->setChecked(false);
  }
}

// --- TQelControlList ----------------------------------------------------------

TQelControlList::TQelControlList(QWidget* const parent) : QListView(parent) {
  // The handler is looked up at each signal, so it may be set or replaced later. Scrolling by code
  // that changes the bar's value reports too.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (fOnScroll) fOnScroll(*this);
  });
}

int TQelControlList::GetFirstSelectedIndex() const {
  if (!selectionModel()) return -1;
  int first = -1;
  // The selection model does not promise row order, so the smallest row is searched for: 7, 2, 5
  // gives 2.
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    if (first < 0 || index.row() < first) first = index.row();
  }
  return first;
}

// When no row lies at the point, rect keeps the caller's value.
int TQelControlList::GetItemAtPos(const int x, const int y, QRect& rect) const {
  const QModelIndex index = indexAt(QPoint(x, y));
  if (!index.isValid()) return -1;
  rect = visualRect(index);
  return index.row();
}

// initViewItemOption fills in only what holds for the whole view; rectangle, index and the check
// feature are set here. Without the feature the style reserves no room for a box. The row's flags
// are not looked at, so callers test whether it is checkable.
QRect TQelControlList::CheckBoxRect(const QModelIndex& index) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  option.index = index;
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void TQelControlList::mousePressEvent(QMouseEvent* const event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // With at most one row selected the stock handling does the job. The row pressed need not be
  // part of the selection.
  if (event->button() == Qt::LeftButton && index.isValid() && (index.flags() & Qt::ItemIsEnabled) &&
      (index.flags() & Qt::ItemIsUserCheckable) && selectionModel() &&
      selectionModel()->selectedIndexes().size() > 1 && CheckBoxRect(index).contains(event->position().toPoint())) {
    // A box ticked within a multi-selection: the selection stays.
    if (fOnCheckBoxClick) {
      // The handler replaces the toggle: the model is left to it.
      fOnCheckBoxClick(index);
    } else {
      // Only a fully checked box is cleared; a partially checked one becomes checked.
      const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
      model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // Its release would toggle the box a second time.
    fSwallowRelease = true;
    event->accept();
    return;
  }
  QListView::mousePressEvent(event);
}

void TQelControlList::mouseReleaseEvent(QMouseEvent* const event) {
  if (fSwallowRelease) {
    // Good for one release only, so the next ordinary click reaches the list again.
    fSwallowRelease = false;
    event->accept();
    return;
  }
  QListView::mouseReleaseEvent(event);
}

// --- TControlBinder -----------------------------------------------------------

TControlBinder::TControlBinder(QObject* const parent) : QObject(parent) {}

// The filter moves along with the source. With null the binder rests and the destinations keep
// their sizes.
void TControlBinder::SetSource(QWidget* const source) {
  if (fSource) fSource->removeEventFilter(this);
  fSource = source;
  if (source) source->installEventFilter(this);
  ApplySizeValues();
}

void TControlBinder::Add(QWidget* const control) {
  fDestinationControls.emplace_back(control);
  ApplySizeValues();
}

// Only one dimension is copied: in ApplyHeight a 200 x 30 source makes an 80 x 20 control 80 x 30.
// Destroyed destinations are skipped.
void TControlBinder::ApplySizeValues() {
  if (!fSource) return;
  for (const QPointer<QWidget>& control : fDestinationControls) {
    if (!control) continue;
    if (fMode == TControlBinderMode::ApplyHeight) {
      control->resize(control->width(), fSource->height());
    } else {
      control->resize(fSource->width(), control->height());
    }
  }
}

bool TControlBinder::eventFilter(QObject* const watched, QEvent* const event) {
  // The source already has its new size when the resize event arrives. The event is passed on, so
  // the source handles it as well.
  if (watched == fSource && event->type() == QEvent::Resize) ApplySizeValues();
  return QObject::eventFilter(watched, event);
}

// --- TQelSplitter -------------------------------------------------------------

namespace {

class TQelSplitterHandle final : public QSplitterHandle {
 public:
  TQelSplitterHandle(Qt::Orientation orientation, TQelSplitter* splitter)
      : QSplitterHandle(orientation, splitter), fSplitter(splitter) {}

 protected:
  // The base class is not called, so the style decides alone what is drawn; Empty adds nothing of
  // its own.
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const QColor color = ToQColor(fSplitter->Color());
    painter.setPen(color);
    const bool vertical = orientation() == Qt::Horizontal;  // the handle stands upright between side-by-side panes
    switch (fSplitter->Style()) {
      case TSplitterStyle::SingleLine:
        if (vertical) {
          // A handle 6 pixels wide gets its line at x = 3, over the full height.
          painter.drawLine(width() / 2, 0, width() / 2, height());
        } else {
          painter.drawLine(0, height() / 2, width(), height() / 2);
        }
        break;
      case TSplitterStyle::Filled:
        painter.fillRect(rect(), color);
        break;
      case TSplitterStyle::Empty:
        break;
      case TSplitterStyle::Gradient: {
        // The end is a lighter shade of Color() even when GradientColor() sets the start.
        const QColor end = ToQColor(TColorHelper::IncreaseRgbValues(fSplitter->Color(), 38, 38, 38));
        const QColor start =
            fSplitter->GradientColor() == clNone ? color : ToQColor(fSplitter->GradientColor());
        QLinearGradient gradient(0, 0, vertical ? width() : 0, vertical ? 0 : height());
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, end);
        painter.fillRect(rect(), gradient);
        // Draws the near edge, left or top, in the splitter's colour, which is still the pen.
        painter.drawLine(0, 0, vertical ? 0 : width(), vertical ? height() : 0);
        break;
      }
    }
    // Comes after the switch so that the dots lie on top of the fill; the grip also shows in the
    // Empty style.
    if (fSplitter->ShowGrip()) DrawGrip(painter, vertical);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    // The base class goes first: without opaque resizing it moves the panes only on release, and
    // the owner's handler should find the final sizes.
    QSplitterHandle::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) fSplitter->StopSizing();
  }

 private:
  // Ten dots along the handle's middle, each a dark square with a white one
  // below right.
  void DrawGrip(QPainter& painter, const bool vertical) const {
    const int step = ScaleValue(*this, 4);
    // At least 1, since 0 would make the squares empty.
    const int half = std::max(1, ScaleValue(*this, 1));
    QPoint point(width() / 2, height() / 2);
    if (vertical) {
      // Four dots lie before the middle, one on it and five after. In a handle 100 high with a
      // step of 4 they run from 34 to 70.
      point.ry() -= 4 * step;
    } else {
      point.rx() -= 4 * step;
    }
    for (int dot = 0; dot < 10; ++dot) {
      painter.fillRect(QRect(point.x() - half, point.y() - half, 2 * half, 2 * half), ToQColor(cl3DDkShadow));
      // Painted second, so white covers the quarter that both squares share.
      painter.fillRect(QRect(point.x(), point.y(), 2 * half, 2 * half), Qt::white);
      if (vertical) {
        point.ry() += step;
      } else {
        point.rx() += step;
      }
    }
  }

  TQelSplitter* fSplitter;
};

}  // namespace

TQelSplitter::TQelSplitter(const Qt::Orientation orientation, QWidget* const parent)
    : QSplitter(orientation, parent) {}

// QSplitter calls this for the widgets put into it, and the new handle belongs to the splitter as
// its child.
QSplitterHandle* TQelSplitter::createHandle() { return new TQelSplitterHandle(orientation(), this); }

void TQelSplitter::SetStyle(const TSplitterStyle value) {
  fStyle = value;
  update();
  // Handles are widgets of their own, one per pane; Qt keeps the first one hidden.
  for (int i = 0; i < count(); ++i) handle(i)->update();
}

void TQelSplitter::SetShowGrip(const bool value) {
  fShowGrip = value;
  for (int i = 0; i < count(); ++i) handle(i)->update();
}

void TQelSplitter::SetColor(const TColor value) {
  fColor = value;
  for (int i = 0; i < count(); ++i) handle(i)->update();
}

void TQelSplitter::SetGradientColor(const TColor value) {
  fGradientColor = value;
  for (int i = 0; i < count(); ++i) handle(i)->update();
}

// Public because the handle, a separate class, reports the release through it.
void TQelSplitter::StopSizing() {
  if (fOnStopSizing) fOnStopSizing(*this);
}

// --- TQelHotKey ---------------------------------------------------------------

TQelHotKey::TQelHotKey(QWidget* const parent) : QKeySequenceEdit(parent) {}

TQelHotKey::TQelHotKey(const QKeySequence& sequence, QWidget* const parent) : QKeySequenceEdit(sequence, parent) {}

void TQelHotKey::keyPressEvent(QKeyEvent* const event) {
  QKeySequenceEdit::keyPressEvent(event);
  // Nothing is filtered here, so a modifier pressed alone is reported too.
  if (fCustomKeyDown) fCustomKeyDown(*this, event->key(), event->modifiers());
}

}  // namespace qel
