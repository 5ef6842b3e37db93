/*
 * Draws and runs one navigation entry: image, caption, optional check box, badges and busy bar, in
 * the look of a tab, a left tab or a button. Mouse, keyboard, accelerator and check box all end in
 * ActivateItem, which takes the focus, shows the linked page and then calls OnClick. Setters store
 * a value and request a repaint; those that change the space needed first run AlignChildren, then
 * UpdateAutoWidth, which reads widths that AlignChildren has set. Background, frame and image are
 * painted by the entry itself, while caption and check box are child widgets above them. Captions
 * and hints are kept untranslated, so a language change can simply set them again.
 */
#include "ui/kit/NavigationPanel.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShortcut>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>

#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "core/text/Format.h"
#include "options/common/ColorHelper.h"
#include "shell/ExplorerSettingsHelper.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ControlMargins.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/InputQuery.h"
#include "ui/kit/PageControl.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Resources.h"
#include "ui/kit/TransparentControl.h"

namespace qel {

namespace {

// RGB 77, 130, 184: the selection bar, the focus frame and the "NEW" badge.
constexpr TColor kNavigationSelectionColor = 0xB8824D;
// The page colour a selected entry fades into under the light palette.
constexpr TColor kNavigationFadeColor = 0xF7F6F5;
// Added to or taken from each colour channel while the pointer is over the entry.
constexpr int kNavigationHoverShift = 26;
constexpr int kNavigationCornerSize = 6;
// Pixels at 96 DPI, like the corner, fade and progress sizes around it; they are scaled where they
// are used.
constexpr int kNavigationCaptionHeight = 20;
constexpr int kNavigationFadeWidth = 55;
constexpr int kNavigationProgressHeight = 2;

QString NavigationTranslated(const QString& text) {
  return text.isEmpty() ? text : QString::fromStdString(Translate(text.toStdString()));
}

// Draws a rounded rectangle over (0, 0, width, height) with corners of that
// size, outline on the outermost pixels.
void NavigationRoundRect(QPainter& painter, const QRect& rect, const int cornerSize) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // cornerSize is the diameter of the corner, so 6 gives a radius of 3.
  const qreal radius = cornerSize / 2.0;
  // The half pixel inset puts the centre of a one pixel pen in the middle of the outermost pixels;
  // without it the line would blur over two pixels and be cut at the edge.
  painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.restore();
}

// The caption as a label shows it: "&" marks the accelerator, "&&" is an
// ampersand.
QString NavigationLabelText(const QString& caption) {
  QString text;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      // The doubled sign is consumed as a pair and kept once, a single one is dropped: "Cut &&
      // &Paste" becomes "Cut & Paste".
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) text += caption[++i];
      continue;
    }
    text += caption[i];
  }
  return text;
}

// A rectangle with its outline on the outermost pixels of rect.
void NavigationRectangle(QPainter& painter, const QRect& rect) {
  // With a one pixel pen drawRect covers one pixel more than the rectangle's width and height,
  // hence the smaller rectangle.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Shows the page: the current page of its tab widget, the current card of
// its stacked widget.
void NavigationShowPage(QWidget& page) {
  // The tab widgets are searched before the plain stack is tried. A QTabWidget keeps its pages in
  // an inner QStackedWidget, so switching the direct parent first would bypass the tab bar.
  for (QWidget* ancestor = page.parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
    if (auto* const pageControl = dynamic_cast<TQelPageControl*>(ancestor); pageControl != nullptr) {
      // A non-negative index means the page is itself a tab of this control. For a control further
      // out the index is -1 and the walk continues.
      if (const int index = pageControl->indexOf(&page); index >= 0) {
        // A hidden tab is brought back first, so that the page can become the current one.
        pageControl->setTabVisible(index, true);
        pageControl->SetActivePage(&page);
        return;
      }
    }
    if (auto* const tabs = qobject_cast<QTabWidget*>(ancestor); tabs != nullptr) {
      if (const int index = tabs->indexOf(&page); index >= 0) {
        tabs->setTabVisible(index, true);
        tabs->setCurrentWidget(&page);
        return;
      }
    }
  }
  if (auto* const stack = qobject_cast<QStackedWidget*>(page.parentWidget()); stack != nullptr) {
    stack->setCurrentWidget(&page);
    return;
  }
  // The page sits in neither tabs nor a stack, so making it visible is enough.
  page.setVisible(true);
}

}  // namespace

TNavigationPanel::TNavigationPanel(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  setFocusPolicy(Qt::TabFocus);
  // Has to run before the other methods are used, since they reach the child controls without a
  // null check.
  CreateChildControls();
  // The handler captures this pointer by value; it turns null when the entry is destroyed, so a
  // late notification ends without touching the entry.
  const QPointer<TNavigationPanel> guard(this);
  // The language may change on any thread; the entry re-translates on its own.
  fLanguageHandler = TLocalization::GetOnChange().Add([guard](const std::string&) {
    if (guard.isNull()) return;
    // Runs in the entry's own thread: at once if the change came from there, otherwise from its
    // event loop. The guard is asked again because time may have passed until then.
    QMetaObject::invokeMethod(guard.data(), [guard] {
      if (!guard.isNull()) guard->Retranslate();
    });
  });
}

// The handler list outlives the entry, so the registration must be taken back here.
TNavigationPanel::~TNavigationPanel() { TLocalization::GetOnChange().Remove(fLanguageHandler); }

void TNavigationPanel::CreateChildControls() {
  fCheckbox = new QCheckBox(this);
  fCheckbox->setObjectName(QStringLiteral("NavigationCheckBox"));
  // Clicked, but not reached with Tab.
  fCheckbox->setFocusPolicy(Qt::ClickFocus);
  // Focus events go to the check box and not to the entry, yet the entry paints the focus frame
  // for both.
  fCheckbox->installEventFilter(this);
  // clicked fires for user actions but not for setChecked, so changing the state from code does
  // not activate the entry.
  connect(fCheckbox, &QCheckBox::clicked, this, [this] { CheckboxClicked(); });

  fMainPanel = new TTransparentControl(this);
  fMainPanel->OnMouseDown = [this](QWidget& sender, const Qt::MouseButton button, const Qt::KeyboardModifiers shift,
                                   const QPoint& pos) { ChildMouseDown(sender, button, shift, pos); };

  fLabel = new QLabel(fMainPanel);
  fLabel->setObjectName(QStringLiteral("NavigationCaption"));
  fLabel->setAlignment(Qt::AlignCenter);
  fLabel->setTextFormat(Qt::PlainText);
  fLabel->installEventFilter(this);

  fNewFeatureLabel = new QLabel(QStringLiteral("NEW"), fMainPanel);
  fNewFeatureLabel->setObjectName(QStringLiteral("NavigationNewFeature"));
  QFont badgeFont = fNewFeatureLabel->font();
  badgeFont.setPointSize(5);
  badgeFont.setBold(true);
  fNewFeatureLabel->setFont(badgeFont);
  QPalette badgePalette = fNewFeatureLabel->palette();
  badgePalette.setColor(QPalette::WindowText, ToQColor(kNavigationSelectionColor));
  fNewFeatureLabel->setPalette(badgePalette);
  fNewFeatureLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // Stays hidden until paintEvent brings it in line with fNewFeature.
  fNewFeatureLabel->setVisible(false);
  // Comes last because it sizes the main panel, the caption and the badge, which must exist by
  // then.
  AlignChildren();
}

QWidget& TNavigationPanel::MainPanel() const noexcept { return *fMainPanel; }

// --- properties ---

void TNavigationPanel::SetCaption(const QString& value) {
  // The source text is stored, not its translation. There is no test for an equal value, because
  // Retranslate passes the same caption again to get the new language.
  fCaption = value;
  fLabel->setText(NavigationLabelText(NavigationTranslated(value)));
  UpdateAccelerator();
  // Must follow the label update, since the automatic width is measured from the label's text.
  if (fAutoWidth) UpdateAutoWidth();
  update();
}

void TNavigationPanel::SetHint(const QString& value) {
  fHint = value;
  setToolTip(NavigationTranslated(value));
}

// Also renews the accelerator and the automatic width, since SetCaption takes care of both.
void TNavigationPanel::Retranslate() {
  SetCaption(fCaption);
  SetHint(fHint);
}

void TNavigationPanel::UpdateAccelerator() {
  // The accelerator comes from the translated caption, so another language can change or remove
  // it. "&Save" gives Alt+S, a caption without a marker an empty sequence.
  const QKeySequence sequence = QKeySequence::mnemonic(NavigationTranslated(fCaption));
  if (sequence.isEmpty()) {
    delete fAccelerator;
    fAccelerator = nullptr;
    return;
  }
  if (fAccelerator == nullptr) {
    fAccelerator = new QShortcut(this);
    // The accelerator works while the entry's window is active, wherever the focus is within it.
    fAccelerator->setContext(Qt::WindowShortcut);
    connect(fAccelerator, &QShortcut::activated, this, [this] {
      // Checked when the key is pressed, so hiding or deactivating the entry needs no change to
      // the shortcut.
      if (fActivated && isVisible()) ActivateItem();
    });
  }
  fAccelerator->setKey(sequence);
}

void TNavigationPanel::SetImageIndex(const int value) {
  if (value == fImageIndex) return;
  fImageIndex = value;
  update();
}

void TNavigationPanel::SetImageList(const TCustomImageList* value) {
  if (value == fImageList) return;
  fImageList = value;
  // The width of the list's images counts in the automatic width.
  if (fAutoWidth) UpdateAutoWidth();
  update();
}

void TNavigationPanel::SetHighlightText(const QString& value) {
  if (value == fHighlightText) return;
  fHighlightText = value;
  update();
}

bool TNavigationPanel::Checked() const { return fCheckbox->isChecked(); }

void TNavigationPanel::SetChecked(const bool value) {
  if (value != Checked()) SetCheckedWithoutClick(*fCheckbox, value);
}

void TNavigationPanel::SetActivated(const bool value) {
  if (value == fActivated) return;
  fActivated = value;
  // A deactivated entry leaves the Tab order. This overwrites an earlier SetTabStop, in both
  // directions.
  SetTabStop(value);
  if (!value) {
    // The grey caption stays when the entry is activated again.
    QPalette labelPalette = fLabel->palette();
    labelPalette.setColor(QPalette::WindowText, ToQColor(clGray));
    fLabel->setPalette(labelPalette);
  }
  update();
}

// No separate flag is kept; the focus policy is the state.
bool TNavigationPanel::TabStop() const { return focusPolicy() == Qt::TabFocus; }

void TNavigationPanel::SetTabStop(const bool value) { setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus); }

void TNavigationPanel::SetNewFeature(const bool value) {
  if (value == fNewFeature) return;
  fNewFeature = value;
  update();
}

// The early return for an unchanged value matters: selecting twice would make
// UpdateSelectionMargin remember the zero margin it had just set.
void TNavigationPanel::SetSelected(const bool value) {
  if (value == fSelected) return;
  fSelected = value;
  if (fMode == TNavigationPanelMode::Button) UpdateSelectionMargin(value);
  if (fCheckbox->isVisible()) fCheckbox->update();
  // The busy bar starts further right while a Button entry is selected, so it has to be placed
  // again.
  if (fProgress != nullptr && !fProgress->isHidden()) UpdateProgressMargin();
  update();
  // The entry's extent can change with its selection, so what lies behind it is repainted too. In
  // a TNavigationArea the parent is the content panel and the grandparent the viewport that
  // carries the edge strip.
  if (QWidget* const parent = parentWidget(); parent != nullptr) {
    parent->update();
    if (QWidget* const grandParent = parent->parentWidget(); grandParent != nullptr) grandParent->update();
  }
}

QMargins TNavigationPanel::Margins() const { return ControlMargins(*this); }

void TNavigationPanel::SetMargins(const QMargins& value) { SetControlMargins(*this, value); }

// Swaps the right margin out and back: a margin of 8 is remembered and becomes 0 on selection, and
// deselection restores 8 and sets the memory to -1. A remembered 0 needs no restoring, as the
// margin is 0 already.
void TNavigationPanel::UpdateSelectionMargin(const bool value) {
  QMargins margins = Margins();
  if (value) {
    // The selected entry reaches the right edge of the column.
    fOldMarginRight = margins.right();
    margins.setRight(0);
  } else {
    if (fOldMarginRight > 0) margins.setRight(fOldMarginRight);
    fOldMarginRight = -1;
  }
  SetMargins(margins);
}

void TNavigationPanel::SetShowCheckbox(const bool value) {
  if (value == fShowCheckbox) return;
  fShowCheckbox = value;
  fCheckbox->setVisible(value);
  // Gives the check box its size before the automatic width adds it.
  AlignChildren();
  if (fAutoWidth) UpdateAutoWidth();
  update();
}

// With the image at the left the caption moves to the right side, 6 px from the edge; otherwise
// both are centred, the image above the caption. The margins are stored unscaled.
void TNavigationPanel::SetImageLeft(const bool value) {
  fImageLeft = value;
  if (value) {
    fLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fLabelMarginLeft = 0;
    fLabelMarginRight = 6;
  } else {
    fLabel->setAlignment(Qt::AlignCenter);
    fLabelMarginLeft = 0;
    fLabelMarginRight = 0;
  }
  AlignChildren();
  if (fAutoWidth) UpdateAutoWidth();
  update();
}

// Switching it off keeps the width reached so far; later changes then no longer resize the entry.
void TNavigationPanel::SetAutoWidth(const bool value) {
  fAutoWidth = value;
  if (value) UpdateAutoWidth();
}

void TNavigationPanel::SetMode(const TNavigationPanelMode value) {
  fMode = value;
  update();
}

void TNavigationPanel::SetColor(const TColor value) {
  fColor = value;
  update();
}

// Qt delivers drag events only to widgets that accept drops, so an empty handler also switches
// them off.
void TNavigationPanel::SetOnDragOver(TDragOverEvent handler) {
  fOnDragOver = std::move(handler);
  setAcceptDrops(static_cast<bool>(fOnDragOver));
}

// --- the busy bar ---

void TNavigationPanel::SetInProgress(const bool value) {
  // The pointer itself is the state: asking again for a bar that exists, or removing one that does
  // not, changes nothing.
  if (value && fProgress == nullptr) {
    CreateProgressBar();
  } else if (!value && fProgress != nullptr) {
    delete fProgress;
    fProgress = nullptr;
    // Runs after the pointer is null, so the main panel gets back the height the bar had taken.
    AlignChildren();
  }
}

void TNavigationPanel::CreateProgressBar() {
  fProgress = new QProgressBar(this);
  fProgress->setObjectName(QStringLiteral("NavigationProgress"));
  // No range: the bar runs back and forth.
  fProgress->setRange(0, 0);
  fProgress->setTextVisible(false);
  // A child created after its parent is already on screen stays hidden until it is shown.
  fProgress->show();
  UpdateProgressMargin();
}

void TNavigationPanel::UpdateProgressMargin() { AlignChildren(); }

// --- placing the parts ---

void TNavigationPanel::AlignChildren() {
  int clientBottom = height();
  if (fProgress != nullptr) {
    // At the bottom, 2 px in from both sides; while a Button entry is
    // selected it starts right of the selection bar.
    const int inset = ScaleValue(*this, 2);
    const int left = fMode == TNavigationPanelMode::Button && fSelected ? ScaleValue(*this, 7) : inset;
    const int barHeight = ScaleValue(*this, kNavigationProgressHeight);
    // At 96 DPI an entry 40 high has its bar at 37 and 38, and one free pixel below; the parts
    // above then end at 37.
    clientBottom = height() - ScaleValue(*this, 1) - barHeight;
    fProgress->setGeometry(left, clientBottom, std::max(0, width() - left - inset), barHeight);
  }
  int left = 0;
  if (fShowCheckbox) {
    // The indicator's width depends on the style, so it is asked for and not assumed.
    const int boxWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, fCheckbox) + ScaleValue(*this, 3);
    const int top = ScaleValue(*this, 1);
    fCheckbox->setGeometry(ScaleValue(*this, 6), top, boxWidth, std::max(0, clientBottom - 2 * top));
    left = ScaleValue(*this, 6) + boxWidth;
  }
  fMainPanel->setGeometry(left, 0, std::max(0, width() - left), clientBottom);
  const int mainWidth = fMainPanel->width();
  const int labelLeft = ScaleValue(*this, fLabelMarginLeft);
  const int labelRight = ScaleValue(*this, fLabelMarginRight);
  const int labelHeight = ScaleValue(*this, kNavigationCaptionHeight);
  // The coordinates are those of the main panel, the label's parent. The caption keeps its fixed
  // height at the bottom, and the image is centred in what is left above it.
  fLabel->setGeometry(labelLeft, fMainPanel->height() - labelHeight, std::max(0, mainWidth - labelLeft - labelRight),
                      labelHeight);
  const int badgeHeight = fNewFeatureLabel->sizeHint().height();
  fNewFeatureLabel->setGeometry(3, 3, std::max(0, mainWidth - 3 - 5), badgeHeight);
}

// At 96 DPI a 40 px caption beside a left image from a 16 px list gives 40 + 6 + 6 for the
// caption's right margin + 16 + 12 = 80. Captions under 20 px count as 20, so a short one still
// leaves a usable entry.
void TNavigationPanel::UpdateAutoWidth() {
  const QString caption = fLabel->text();
  // The caption's own margins count too, so that the whole caption shows.
  int w = std::max(TShellControlHelper::GetTextWidth(caption.toStdString(), font()), ScaleValue(*this, 20)) +
          ScaleValue(*this, 6) + ScaleValue(*this, fLabelMarginLeft) + ScaleValue(*this, fLabelMarginRight);
  if (fImageLeft && fImageList != nullptr) w += fImageList->Width();
  if (fShowCheckbox) w += fCheckbox->width();
  if (fImageList != nullptr && fImageIndex != -1) w += 2 * ScaleValue(*this, 6);
  // A changed size brings a resize event on a shown entry, which aligns the parts again;
  // updateGeometry tells the surrounding layout.
  resize(w, height());
  updateGeometry();
}

void TNavigationPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignChildren();
}

void TNavigationPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    AlignChildren();
    if (fAutoWidth) UpdateAutoWidth();
  }
}

// --- activation ---

void TNavigationPanel::ActivateItem() {
  // The common gate of the activation paths: while deactivated there is no focus change, no page
  // switch and no OnClick.
  if (!fActivated) return;
  setFocus(Qt::OtherFocusReason);
  if (fFocusControl != nullptr) NavigationShowPage(*fFocusControl);
  // Called last, so the handler finds the focus set and the linked page shown.
  if (OnClick) OnClick(*this);
}

// Qt flips the box before it emits clicked, so the OnClick handler reads the new state.
void TNavigationPanel::CheckboxClicked() { ActivateItem(); }

void TNavigationPanel::ChildMouseDown(QWidget& /*sender*/, const Qt::MouseButton button,
                                      const Qt::KeyboardModifiers shift, const QPoint& pos) {
  if (!fActivated) return;
  if (OnMouseDown) OnMouseDown(*this, button, shift, pos);
  // A part activates on the press, whereas a click beside the parts waits for the release. Other
  // buttons are reported but do not activate.
  if (button == Qt::LeftButton) ActivateItem();
}

void TNavigationPanel::mousePressEvent(QMouseEvent* event) {
  // Remembers that the press began on the entry itself, so a release after a press elsewhere is
  // not taken for a click.
  fPressedOnSelf = event->button() == Qt::LeftButton;
  if (OnMouseDown) OnMouseDown(*this, event->button(), event->modifiers(), event->position().toPoint());
  event->accept();
}

void TNavigationPanel::mouseReleaseEvent(QMouseEvent* event) {
  // A click on the entry itself (beside its parts); a press on a part has
  // activated the entry already.
  const bool click = fPressedOnSelf && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Cleared before activation, so a handler that causes more mouse events does not meet the old
  // press.
  fPressedOnSelf = false;
  if (click) ActivateItem();
  event->accept();
}

void TNavigationPanel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
      // The check box flips and reports its click as if clicked, also while
      // it is hidden or the entry is deactivated.
      ActivateItem();
      // setChecked emits no clicked signal, so the click is reported by hand, after the flip.
      fCheckbox->setChecked(!fCheckbox->isChecked());
      CheckboxClicked();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: ActivateItem(); break;
    case Qt::Key_F2:
      if (fEditable) EditCaption();
      break;
    // Returns before accept below, so keys the entry does not use can travel on to the parent
    // widget.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// Asks with the text as displayed, or with the stored caption when the label is empty. Cancelling
// returns false, leaves the caption as it was and calls no handler.
bool TNavigationPanel::EditCaption() {
  const std::string current = fLabel->text().isEmpty() ? fCaption.toStdString() : fLabel->text().toStdString();
  std::string value = current;
  if (!TInputQuery::QueryString(Format(Translate("Rename \"%s\""), {current}),
                                Format(Translate("Please enter a new Name for \"%s\""), {current}), value))
    return false;
  // The new name goes in like any other caption, so label, accelerator and width follow before
  // OnEditCaption is told.
  SetCaption(QString::fromStdString(value));
  if (OnEditCaption) OnEditCaption(*this);
  return true;
}

// --- focus, hover, dragging ---

void TNavigationPanel::InvalidateIfActivated() {
  if (fActivated) update();
}

// Focus on the check box counts as focus on the entry, so the frame does not vanish when the user
// clicks the box.
bool TNavigationPanel::HasFocusedPart() const { return hasFocus() || fCheckbox->hasFocus(); }

void TNavigationPanel::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  InvalidateIfActivated();
}

void TNavigationPanel::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  InvalidateIfActivated();
}

void TNavigationPanel::enterEvent(QEnterEvent* /*event*/) {
  // Tracked for a deactivated entry too; GetBackgroundColor decides whether it shows, so
  // activation under a resting pointer takes effect at once.
  fHot = true;
  update();
}

void TNavigationPanel::leaveEvent(QEvent* /*event*/) {
  fHot = false;
  update();
}

void TNavigationPanel::dragEnterEvent(QDragEnterEvent* event) {
  // Taken in, so that every move over the entry asks the handler again.
  dragMoveEvent(event);
  // Overrides the answer dragMoveEvent has just set. A refused enter event would keep Qt from
  // sending the moves that follow.
  event->accept();
}

void TNavigationPanel::dragMoveEvent(QDragMoveEvent* event) {
  if (!fOnDragOver) return;
  // Refused unless the handler says otherwise.
  bool accept = false;
  fOnDragOver(*this, event->source(), event->position().toPoint(), accept);
  event->setAccepted(accept);
}

bool TNavigationPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fCheckbox && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The event is only observed and passed on below, so the check box still handles its own
    // focus.
    InvalidateIfActivated();
  } else if (watched == fLabel && event->type() == QEvent::MouseButtonPress) {
    const auto* const mouse = static_cast<QMouseEvent*>(event);
    ChildMouseDown(*fLabel, mouse->button(), mouse->modifiers(), mouse->position().toPoint());
    // Swallowed, because an unhandled press would travel up to the main panel and could activate
    // the entry a second time.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// --- colours ---

TColor TNavigationPanel::GetSelectionColor() const {
  return fMode == TNavigationPanelMode::Tab ? clWindow : kNavigationSelectionColor;
}

TColor TNavigationPanel::GetFrameColor() const {
  if (fMode == TNavigationPanelMode::Tab) {
    if (HasFocusedPart()) return TColorHelper::IsDark(fColor) ? clWhite : clGray;
    // An unselected tab gets a frame in its own colour, which makes the frame disappear.
    return fSelected ? clActiveBorder : fColor;
  }
  return HasFocusedPart() ? GetSelectionColor() : clActiveBorder;
}

TColor TNavigationPanel::GetBackgroundColor() const {
  // The way through QColor turns a palette colour into plain RGB, which the channel arithmetic
  // below needs.
  const TColor color = ToTColor(ToQColor(fColor));
  if (!(fHot && fActivated)) return color;
  // The hover shift moves away from the nearer extreme: dark colours get lighter, light ones
  // darker, so it shows in both cases.
  return TColorHelper::IsDark(color)
             ? TColorHelper::IncreaseRgbValues(color, kNavigationHoverShift, kNavigationHoverShift,
                                               kNavigationHoverShift)
             : TColorHelper::DecreaseRgbValues(color, kNavigationHoverShift, kNavigationHoverShift,
                                               kNavigationHoverShift);
}

// --- painting ---

void TNavigationPanel::paintEvent(QPaintEvent* /*event*/) {
  // SetNewFeature only requests a repaint; the badge label follows the flag here.
  fNewFeatureLabel->setVisible(fNewFeature);
  QPainter painter(this);
  // The background comes first because it fills the area that image and badge are drawn on.
  PaintBackground(painter);
  PaintImage(painter);
  PaintHighlightText(painter);
}

// Tab and LeftTab finish inside the switch; the code after it draws the Button look. The order
// there is deliberate: body, selection bar, focus frame, then the fade, which covers the right end
// of the frame.
void TNavigationPanel::PaintBackground(QPainter& painter) const {
  const int w = width();
  const int h = height();
  const int corner = ScaleValue(*this, kNavigationCornerSize);
  painter.setBrush(ToQColor(GetBackgroundColor()));
  painter.setPen(ToQColor(GetFrameColor()));
  switch (fMode) {
    case TNavigationPanelMode::Tab:
      if (fSelected) painter.setBrush(ToQColor(GetSelectionColor()));
      // The bottom edge lies below the entry: only the top corners show.
      NavigationRoundRect(painter, QRect(0, 0, w, h + 3), corner);
      return;
    case TNavigationPanelMode::LeftTab:
      if (fSelected) {
        // Pen and brush are the same, so the selected entry has no visible outline apart from the
        // line at its bottom, and no line toward the page at its right.
        painter.setPen(ToQColor(clBtnFace));
        painter.setBrush(ToQColor(clBtnFace));
        NavigationRectangle(painter, rect());
        painter.setPen(ToQColor(GetFrameColor()));
        painter.drawLine(0, h - 1, w, h - 1);
      } else {
        NavigationRectangle(painter, rect());
        painter.setPen(ToQColor(GetFrameColor()));
        painter.drawLine(0, h - 1, w, h - 1);
        painter.drawLine(w - 1, 0, w - 1, h - 1);
      }
      PaintFocusFrame(painter);
      return;
    case TNavigationPanelMode::Button: break;
  }
  NavigationRoundRect(painter, rect(), corner);
  if (fSelected) {
    const int s5 = ScaleValue(*this, 5);
    // At 96 DPI and a height of 40 the bar covers x 5 to 7 and y 5 to 34, leaving 5 px free above
    // and below.
    painter.fillRect(QRect(QPoint(s5, s5), QPoint(s5 + ScaleValue(*this, 3) - 1, h - s5 - 1)),
                     ToQColor(GetSelectionColor()));
  }
  PaintFocusFrame(painter);
  if (!fSelected) return;
  // The selected entry fades into the page beside it.
  const QColor background = ToQColor(GetBackgroundColor());
  // An entry 200 wide at 96 DPI fades from 145 to 199.
  QRect fade(QPoint(w - ScaleValue(*this, kNavigationFadeWidth), 0), QPoint(w - 1, h - 1));
  painter.setBrush(background);
  painter.setPen(ToQColor(GetFrameColor()));
  // One pixel larger than the fade, so the right outline falls at x = w, outside the entry, and no
  // line closes it toward the page.
  NavigationRectangle(painter, fade.adjusted(0, 0, 1, 1));
  // Leaves a row at the top and the bottom untouched by the gradient, so the top line stays; the
  // left outline is painted over.
  fade.adjust(0, ScaleValue(*this, 1), 0, -ScaleValue(*this, 1));
  QLinearGradient gradient(fade.left(), 0, fade.right() + 1, 0);
  gradient.setColorAt(0, background);
  gradient.setColorAt(1, TQelResources::IsDarkStyle() ? ToQColor(clBtnFace) : ToQColor(kNavigationFadeColor));
  painter.fillRect(fade, gradient);
}

void TNavigationPanel::PaintFocusFrame(QPainter& painter) const {
  // A Tab entry shows its focus through GetFrameColor instead.
  if (fMode == TNavigationPanelMode::Tab || !HasFocusedPart()) return;
  const int w = width();
  const int h = height();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(ToQColor(GetSelectionColor()));
  if (fMode == TNavigationPanelMode::LeftTab) {
    if (fSelected) {
      // Open at the right, toward the page.
      painter.drawPolyline(QPolygon({QPoint(w, 0), QPoint(0, 0), QPoint(0, h - 1), QPoint(w, h - 1)}));
    } else {
      NavigationRectangle(painter, rect());
    }
    return;
  }
  NavigationRoundRect(painter, rect(), ScaleValue(*this, kNavigationCornerSize));
}

void TNavigationPanel::PaintImage(QPainter& painter) const {
  // An index of -1 means no image.
  if (fImageList == nullptr || fImageIndex == -1) return;
  // The width also serves as the height below, so images are taken to be square.
  const int w = fImageList->Width();
  int x = 0;
  int y = 0;
  if (fImageLeft) {
    x = fMainPanel->x() + ScaleValue(*this, 6);
    if (fOldMarginRight != -1) x -= Margins().right() + fOldMarginRight;
    y = static_cast<int>(std::nearbyint(fMainPanel->height() / 2.0 - w / 2.0));
  } else {
    x = fMainPanel->x() + static_cast<int>(std::nearbyint(fMainPanel->width() / 2.0 - w / 2.0));
    // Centred in the space above the caption: a main panel 60 high with a 20 px caption and a 16
    // px image gives 20 - 8 = 12.
    y = static_cast<int>(std::nearbyint((fMainPanel->height() - fLabel->height()) / 2.0 - w / 2.0));
  }
  painter.drawPixmap(x, y, fImageList->GetPixmap(fImageIndex, fActivated));
}

void TNavigationPanel::PaintHighlightText(QPainter& painter) const {
  if (fHighlightText.isEmpty()) return;
  const int p = ScaleValue(*this, 3);
  const int d = ScaleValue(*this, 8);
  const QSize extent = TShellControlHelper::GetTextExtent(fHighlightText.toStdString(), font());
  // With p = 3, a text 20 wide and an entry 200 wide, the badge starts at 200 - 38 = 162. It is 20
  // + 15 = 35 wide and so ends 3 px before the right edge.
  const int x = static_cast<int>(std::nearbyint(width() - (extent.width() + 6.0 * p)));
  const QRect badge(x, p, extent.width() + 5 * p, extent.height() + p);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(badge), d / 2.0, d / 2.0);
  // The last value is the alpha, so the background shows through a little.
  painter.fillPath(path, QColor(0x64, 0x64, 0x64, 0xC8));
  QFont badgeFont(font().family());
  // QFontInfo gives the real pixel size even when the font was set in points, where QFont itself
  // answers -1. The lower bound is there because setPixelSize needs a positive size.
  badgeFont.setPixelSize(std::max(1, QFontInfo(font()).pixelSize()));
  painter.setFont(badgeFont);
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, fHighlightText);
  painter.restore();
}

}  // namespace qel
