/*
 * Ties a checkable action to a pane that it shows and hides, along with an optional splitter and a
 * close button inside the pane. Toggle does the work: it remembers the bounds before hiding,
 * applies them after showing, then updates the splitter, the close button and the check mark and
 * calls fOnAfterToggle last. The check mark follows the pane through the update handler, and a
 * changed check mark toggles the pane only if the two disagree, which keeps them from calling each
 * other endlessly. Bounds are kept in 96 PPI units while the widget works in its own.
 */
#include "ui/kit/ToggleControlAction.h"

#include <algorithm>
#include <utility>

#include <QtCore/QEvent>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include "shell/ControlHelpers.h"
#include "ui/kit/ActionUpdate.h"

namespace qel {

namespace {

// The close button's size and its distance from the pane's edges; the same
// at every resolution.
constexpr int kToggleCloseButtonSize = 12;
constexpr int kToggleCloseButtonMargin = 6;

// Bounds pass through this on their way into the fields and through ToggleFrom96 on their way back
// to the widget.
int ToggleTo96(const QWidget& control, int value) { return static_cast<int>(ScaleFromControlPPI(control, value)); }
int ToggleFrom96(const QWidget& control, int value) { return static_cast<int>(ScaleToControlPPI(control, value)); }

}  // namespace

TToggleControlAction::TToggleControlAction(QObject* parent) : QAction(parent) {
  setCheckable(true);
  SetActionUpdateHandler(*this, [this](QAction& action) { action.setChecked(ControlShown()); });
  // Checking the command shows the pane, unchecking hides it; a state that
  // matches the pane already changes nothing.
  connect(this, &QAction::toggled, this, [this](bool checked) {
    // RunActionUpdate may change the check mark and so end up here, but by then it equals
    // ControlShown() and nothing more happens.
    if (!fControl.isNull() && checked != ControlShown()) Toggle();
  });
}

TToggleControlAction::~TToggleControlAction() {
  if (!fControl.isNull()) fControl->removeEventFilter(this);
  // The button is a child of the pane, not of the action, so it would otherwise stay behind in the
  // pane.
  delete fCloseButton.data();
}

// isHidden rather than isVisible: a pane whose window isn't on screen yet counts as shown unless
// it was hidden itself.
bool TToggleControlAction::ControlShown() const { return !fControl.isNull() && !fControl->isHidden(); }

void TToggleControlAction::SetControl(QWidget* control) {
  if (control == fControl.data()) return;
  // The old pane gives up the filter and its close button before the pointer moves on to the new
  // one.
  if (!fControl.isNull()) fControl->removeEventFilter(this);
  delete fCloseButton.data();
  fControl = control;
  if (control == nullptr) {
    // Without a pane ControlShown() is false, so this clears the check mark; fOnAfterToggle isn't
    // called.
    RunActionUpdate(*this);
    return;
  }
  control->installEventFilter(this);
  // The bounds the pane has now are the ones to restore until others are
  // remembered or handed in.
  fLeft = ToggleTo96(*control, control->x());
  fTop = ToggleTo96(*control, control->y());
  fWidth = ToggleTo96(*control, control->width());
  fHeight = ToggleTo96(*control, control->height());
  UpdateSplitter();
  UpdateCloseButton();
  RunActionUpdate(*this);
  // Also called when a pane is assigned, although nothing was toggled.
  if (fOnAfterToggle) fOnAfterToggle(*this);
}

void TToggleControlAction::SetSplitter(QWidget* splitter) {
  fSplitter = splitter;
  // Does nothing until both pane and splitter are set, so they may be set in either order.
  UpdateSplitter();
}

void TToggleControlAction::SetShowCloseButton(bool value) {
  if (value == fShowCloseButton) return;
  fShowCloseButton = value;
  UpdateCloseButton();
}

// The object name tells actions apart, so it has to be set before the prefix is used; unnamed
// actions share one prefix.
std::string TToggleControlAction::PropertyPrefix() const {
  return "TToggleControlAction." + objectName().toStdString();
}

// While the pane is shown its live position counts, otherwise the remembered one; the same goes
// for the other three getters.
int TToggleControlAction::ControlLeft() const { return ControlShown() ? ToggleTo96(*fControl, fControl->x()) : fLeft; }
int TToggleControlAction::ControlTop() const { return ControlShown() ? ToggleTo96(*fControl, fControl->y()) : fTop; }
int TToggleControlAction::ControlWidth() const {
  return ControlShown() ? ToggleTo96(*fControl, fControl->width()) : fWidth;
}
int TToggleControlAction::ControlHeight() const {
  return ControlShown() ? ToggleTo96(*fControl, fControl->height()) : fHeight;
}

void TToggleControlAction::SetControlLeft(int value) {
  fLeft = value;
  // For a hidden pane the value waits in the field until Toggle shows the pane and applies it.
  if (ControlShown()) ApplyBounds(true);
}
void TToggleControlAction::SetControlTop(int value) {
  fTop = value;
  if (ControlShown()) ApplyBounds(true);
}
void TToggleControlAction::SetControlWidth(int value) {
  fWidth = value;
  if (ControlShown()) ApplyBounds(false);
}
void TToggleControlAction::SetControlHeight(int value) {
  fHeight = value;
  if (ControlShown()) ApplyBounds(false);
}

// Has to run while the pane is still shown. Once it is hidden the getters return the fields, and
// this would copy them onto themselves.
void TToggleControlAction::RememberBounds() {
  fLeft = ControlLeft();
  fTop = ControlTop();
  fWidth = ControlWidth();
  fHeight = ControlHeight();
}

// Needs a pane, as fControl is dereferenced unchecked. Inside a QSplitter the position is ignored.
void TToggleControlAction::ApplyBounds(bool withPosition) {
  QWidget& control = *fControl;
  const int width = ToggleFrom96(control, fWidth);
  const int height = ToggleFrom96(control, fHeight);
  if (auto* splitter = qobject_cast<QSplitter*>(control.parentWidget())) {
    // The splitter places its panes: the pane's share grows or shrinks at the
    // cost of the largest other shown pane.
    QList<int> sizes = splitter->sizes();
    const int index = splitter->indexOf(&control);
    if (index < 0 || index >= sizes.size()) return;
    const int wanted = splitter->orientation() == Qt::Horizontal ? width : height;
    int other = -1;
    for (int i = 0; i < sizes.size(); ++i) {
      // Hidden panes take up no room in the splitter, so they have none to give.
      if (i == index || splitter->widget(i)->isHidden()) continue;
      if (other < 0 || sizes[i] > sizes[other]) other = i;
    }
    // The sum of the two panes stays the same, so the others keep their sizes. With 100 and 500, a
    // wanted 250 gives 250 and 350; a wanted 700 is cut to 600 and leaves 0. Without another shown
    // pane the size stays as it is.
    const int total = other < 0 ? sizes[index] : sizes[index] + sizes[other];
    sizes[index] = std::min(wanted, total);
    if (other >= 0) sizes[other] = total - sizes[index];
    splitter->setSizes(sizes);
    return;
  }
  if (withPosition) {
    control.setGeometry(ToggleFrom96(control, fLeft), ToggleFrom96(control, fTop), width, height);
  } else {
    control.resize(width, height);
  }
}

void TToggleControlAction::Toggle() {
  if (fControl.isNull()) return;
  if (ControlShown()) {
    RememberBounds();
    fControl->hide();
  } else {
    // Showing comes first because QSplitter reports a size of 0 for a hidden pane, and ApplyBounds
    // calculates with these sizes.
    fControl->show();
    ApplyBounds(true);
  }
  UpdateSplitter();
  if (!fCloseButton.isNull()) fCloseButton->setVisible(ControlShown());
  RunActionUpdate(*this);
  if (fOnAfterToggle) fOnAfterToggle(*this);
}

void TToggleControlAction::UpdateSplitter() {
  if (fSplitter.isNull() || fControl.isNull()) return;
  fSplitter->setVisible(ControlShown());
}

void TToggleControlAction::UpdateCloseButton() {
  // Always built anew, since the button is a child of one particular pane and may have to move to
  // another.
  delete fCloseButton.data();
  if (!fShowCloseButton || fControl.isNull()) return;
  auto* button = new QToolButton(fControl.data());
  button->setObjectName(QStringLiteral("ToggleControlCloseButton"));
  button->setAutoRaise(true);
  button->setIcon(button->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  button->setToolTip(toolTip());
  button->setFixedSize(kToggleCloseButtonSize, kToggleCloseButtonSize);
  button->setIconSize(QSize(kToggleCloseButtonSize, kToggleCloseButtonSize));
  connect(button, &QToolButton::clicked, this, [this] {
    // The button only ever hides; a click that arrives when the pane is already hidden must not
    // show it again.
    if (ControlShown()) Toggle();
  });
  fCloseButton = button;
  PlaceCloseButton();
  button->setVisible(ControlShown());
  // Lifts the button above the pane's other children, which could cover it.
  button->raise();
}

void TToggleControlAction::PlaceCloseButton() {
  if (fCloseButton.isNull() || fControl.isNull()) return;
  // In a pane 200 wide the button sits at x = 200 - 12 - 6 = 182 and y = 6.
  fCloseButton->move(fControl->width() - kToggleCloseButtonSize - kToggleCloseButtonMargin, kToggleCloseButtonMargin);
}

bool TToggleControlAction::eventFilter(QObject* watched, QEvent* event) {
  // The close button keeps to the pane's right edge.
  if (watched == fControl.data() && event->type() == QEvent::Resize) PlaceCloseButton();
  // The resize is only observed here and goes on to the base class, so the pane still handles it.
  return QAction::eventFilter(watched, event);
}

}  // namespace qel
