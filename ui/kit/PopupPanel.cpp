#include "ui/kit/PopupPanel.h"

#include <functional>
#include <utility>

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ControlStyle.h"
#include "ui/kit/ExecuteLater.h"
#include "ui/kit/Form.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/PanelGeometry.h"

namespace qel {
namespace {

constexpr int kPopupPanelButtonWidth = 18;

bool PopupPanelIsEscape(const QEvent& event) {
  return event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
}

// Hands every event of the application to a handler; true swallows it.
class TPopupPanelKeyWatch final : public QObject {
 public:
  TPopupPanelKeyWatch(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
      : QObject(parent), fHandler(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return fHandler(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> fHandler;
};

}  // namespace

void KeepFocusInOwner(QWidget& popup) {
  popup.setAttribute(Qt::WA_ShowWithoutActivating);
  popup.setWindowFlags(popup.windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::WindowStaysOnTopHint);
}

QPointer<QWidget> LendKeyboardFocus(QWidget& popup, QWidget& editor) {
  QPointer<QWidget> previous = QApplication::focusWidget();
  if (previous != nullptr && previous->window() == popup.window()) previous = nullptr;
  // The window's own flag, not the widget's: changing the widget's flags
  // would hide and re-create the open pop-up.
  if (QWindow* const window = popup.windowHandle()) window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
  popup.activateWindow();
  editor.setFocus(Qt::OtherFocusReason);
  return previous;
}

void ReturnKeyboardFocus(QWidget& popup, QWidget* previous) {
  if (QWindow* const window = popup.windowHandle()) window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
  if (previous == nullptr || !previous->isVisible()) return;
  previous->activateWindow();
  previous->setFocus(Qt::OtherFocusReason);
}

TQelPopupPanelBase::TQelPopupPanelBase(QWidget* parent)
    : TQelRoundablePanel(parent),
      fComboButton(new QToolButton(this)),
      fCaptionPanel(new QWidget(this)),
      fCaptionLabel(new QLineEdit(fCaptionPanel)),
      fKeyWatch(new TPopupPanelKeyWatch(this, [this](QObject* watched, QEvent* event) {
        return CancelOnEscape(watched, event);
      })) {
  SetDrawFocusedState(true);
  setFocusPolicy(Qt::StrongFocus);

  fCaptionPanel->setVisible(false);
  fCaptionLabel->setFrame(false);
  fCaptionLabel->setGeometry(fCaptionPanel->rect());
  fCaptionLabel->installEventFilter(this);
  connect(fCaptionLabel, &QLineEdit::textChanged, this, [this] { CaptionChange(fCaptionLabel); });

  fComboButton->setArrowType(Qt::DownArrow);
  fComboButton->setAutoRaise(true);
  fComboButton->setFocusPolicy(Qt::NoFocus);
  fComboButton->setGeometry(width() - kPopupPanelButtonWidth + 1, 0, kPopupPanelButtonWidth, height() + 2);
  connect(fComboButton, &QToolButton::clicked, this, [this] { TogglePopup(fComboButton); });

  SetReadOnly(true);
}

TQelPopupPanelBase::~TQelPopupPanelBase() {
  if (fWatchingKeys) qApp->removeEventFilter(fKeyWatch);
}

void TQelPopupPanelBase::AttachPopup(TQelAutoHideForm* popup) {
  if (fPopup != nullptr) fPopup->removeEventFilter(this);
  fPopup = popup;
  if (popup == nullptr) return;
  KeepFocusInOwner(*popup);
  popup->installEventFilter(this);
  popup->TriggerControls().emplace_back(this);
  popup->TriggerControls().emplace_back(fComboButton);
  // The pop-up never takes the focus, so the panel keeps it while it is open.
  popup->FocussableControls().emplace_back(this);
  popup->FocussableControls().emplace_back(fCaptionLabel);
}

void TQelPopupPanelBase::SetAutoHeight(bool value) {
  fAutoHeight = value;
  AdjustHeight();
}

bool TQelPopupPanelBase::ReadOnly() const { return !fCaptionPanel->isEnabled(); }

void TQelPopupPanelBase::SetReadOnly(bool value) {
  fCaptionPanel->setEnabled(!value);
  // A read-only caption is part of the panel's surface: presses go through
  // to the panel and open the pop-up.
  fCaptionPanel->setAttribute(Qt::WA_TransparentForMouseEvents, value);
  fCaptionLabel->setFocusPolicy(value ? Qt::NoFocus : Qt::StrongFocus);
  if (!value) fCaptionPanel->setVisible(true);
}

QString TQelPopupPanelBase::Text() const { return fCaptionLabel->text(); }

void TQelPopupPanelBase::SetText(const QString& value) {
  if (value == fCaptionLabel->text()) return;
  fCaptionPanel->setVisible(true);
  {
    // One CaptionChange per new text, from the panel.
    const QSignalBlocker blocker(fCaptionLabel);
    fCaptionLabel->setText(value);
  }
  fCaptionLabel->setCursorPosition(0);
  fCaptionLabel->setToolTip(value);
  setToolTip(value);
  CaptionChange(this);
}

QWidget* TQelPopupPanelBase::GetParentQELForm() const {
  QWidget* const form = window();
  return form != this && dynamic_cast<TQELFormCore*>(form) != nullptr ? form : nullptr;
}

QRect TQelPopupPanelBase::MonitorBounds() const {
  if (const QWidget* const form = GetParentQELForm(); form != nullptr && form->screen() != nullptr)
    return form->screen()->geometry();
  const QScreen* const primary = QGuiApplication::primaryScreen();
  return QRect(0, 0, 0, primary != nullptr ? primary->geometry().height() : 0);
}

void TQelPopupPanelBase::TogglePopup(QObject* /*sender*/) {
  if (fPopup == nullptr) return;
  if (fPopup->isVisible()) {
    fPopup->close();
    return;
  }
  const QRect panelRect(mapToGlobal(QPoint(0, 0)), size());
  const QRect monitor = MonitorBounds();
  fPopup->move(PopupPosition(panelRect, fPopup->height(), monitor.top(), monitor.height()));
  // The width follows the panel after the vertical choice, which went by
  // the pop-up's height alone.
  if (fApplyWidthToPopup) fPopup->resize(width(), fPopup->height());
  fPopup->show();
}

void TQelPopupPanelBase::PopupShown(QObject* /*sender*/) {
  SetFocused(true);
  if (fPopup->ContainingForm() == nullptr) fPopup->SetContainingForm(GetParentQELForm());
  SetComboButtonState(TComboButtonState::bsPressed);
  if (!fWatchingKeys) {
    qApp->installEventFilter(fKeyWatch);
    fWatchingKeys = true;
  }
  // Opened while the focus was elsewhere (a press on the button, which takes
  // no focus): the panel takes it, so that leaving it closes the pop-up.
  if (!fPopup->OwnsFocus()) setFocus(Qt::PopupFocusReason);
  if (fOnPopupShow) fOnPopupShow(*this);
  update();
}

void TQelPopupPanelBase::PopupHidden(QObject* /*sender*/) {
  SetFocused(hasFocus());
  if (fWatchingKeys) {
    qApp->removeEventFilter(fKeyWatch);
    fWatchingKeys = false;
  }
  if (fComboButtonState == TComboButtonState::bsPressed) SetComboButtonState(TComboButtonState::bsNormal);
  if (fOnPopupHide) fOnPopupHide(*this);
  update();
}

void TQelPopupPanelBase::SetComboButtonState(TComboButtonState state) {
  fComboButtonState = state;
  fComboButton->setDown(state == TComboButtonState::bsPressed);
  fComboButton->update();
}

void TQelPopupPanelBase::AlignComboButton() {
  TComboButtonMetrics metrics;
  metrics.PanelSize = size();
  metrics.BorderWidth = BorderWidth();
  metrics.ButtonWidth = ScaleValue(*fComboButton, kPopupPanelButtonWidth);
  metrics.SystemStyle = &GetControlStyleServices(*this) == QApplication::style();
  metrics.OnePixel = ScaleValue(*this, 1);
  metrics.TwoPixels = ScaleValue(*this, 2);
  fComboButton->setGeometry(ComboButtonBounds(metrics));
}

void TQelPopupPanelBase::AlignCaption() {
  const int textHeight = QFontMetrics(fCaptionLabel->font()).boundingRect("GfIjQA").height();
  fCaptionPanel->setGeometry(
      CaptionAreaBounds(size(), textHeight, ScaleValue(*this, 3), fComboButton->width()));
  fCaptionLabel->setGeometry(fCaptionPanel->rect());
}

void TQelPopupPanelBase::AdjustHeight() {
  if (!fAutoHeight) return;
  const int height = QFontMetrics(font()).height() + 8 * ScaleValue(*this, 1);
  setMaximumHeight(height);
  resize(width(), height);
}

void TQelPopupPanelBase::UpdateRegion() {
  TQelRoundablePanel::UpdateRegion();
  if (Style() == TPanelStyle::Rounded && fComboButton != nullptr) SetRoundedCorners(*fComboButton, 4);
}

void TQelPopupPanelBase::SetColor(TColor value) {
  TQelRoundablePanel::SetColor(value);
  const QColor color = ToQColor(value);
  QPalette editPalette = fCaptionLabel->palette();
  editPalette.setColor(QPalette::Base, color);
  fCaptionLabel->setPalette(editPalette);
  QPalette buttonPalette = fComboButton->palette();
  buttonPalette.setColor(QPalette::Button, color);
  fComboButton->setPalette(buttonPalette);
}

void TQelPopupPanelBase::mousePressEvent(QMouseEvent* event) {
  event->accept();
  TogglePopup(this);
}

void TQelPopupPanelBase::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier) {
    TogglePopup(this);
    return;
  }
  TQelRoundablePanel::keyPressEvent(event);
}

void TQelPopupPanelBase::resizeEvent(QResizeEvent* event) {
  TQelRoundablePanel::resizeEvent(event);
  AlignComboButton();
  AlignCaption();
  UpdateRegion();
}

void TQelPopupPanelBase::enterEvent(QEnterEvent* event) {
  if (fComboButtonState == TComboButtonState::bsNormal) SetComboButtonState(TComboButtonState::bsHot);
  TQelRoundablePanel::enterEvent(event);
}

void TQelPopupPanelBase::leaveEvent(QEvent* event) {
  if (fComboButtonState == TComboButtonState::bsHot) SetComboButtonState(TComboButtonState::bsNormal);
  TQelRoundablePanel::leaveEvent(event);
}

void TQelPopupPanelBase::changeEvent(QEvent* event) {
  TQelRoundablePanel::changeEvent(event);
  switch (event->type()) {
    case QEvent::EnabledChange:
      fCaptionLabel->setEnabled(isEnabled());
      break;
    case QEvent::FontChange:
      fCaptionLabel->setFont(font());
      AdjustHeight();
      AlignCaption();
      break;
    case QEvent::StyleChange:
      AlignComboButton();
      break;
    default:
      break;
  }
}

void TQelPopupPanelBase::showEvent(QShowEvent* event) {
  TQelRoundablePanel::showEvent(event);
  // After the form has laid itself out at its resolution.
  ExecuteLater(this, [this] {
    AdjustHeight();
    AlignComboButton();
    AlignCaption();
  });
}

bool TQelPopupPanelBase::CancelOnEscape(QObject* watched, QEvent* event) {
  if (!PopupPanelIsEscape(*event) || fPopup == nullptr || !fPopup->isVisible()) return false;
  if (watched != QApplication::focusWidget() || !fPopup->OwnsFocus()) return false;
  fPopup->SetModalResult(TPopupResult::mrCancel);
  fPopup->close();
  return true;
}

bool TQelPopupPanelBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fPopup && fPopup != nullptr) {
    if (event->type() == QEvent::Show && !fPopupOpen) {
      fPopupOpen = true;
      PopupShown(fPopup);
    } else if (event->type() == QEvent::Hide && fPopupOpen) {
      fPopupOpen = false;
      PopupHidden(fPopup);
    }
    return false;
  }
  if (watched == fCaptionLabel && event->type() == QEvent::KeyPress) {
    auto* const keyEvent = static_cast<QKeyEvent*>(event);
    int key = keyEvent->key();
    CaptionKeyDown(fCaptionLabel, key, keyEvent->modifiers());
    if (key == 0) return true;
  }
  return false;
}

}  // namespace qel
