#include "ui/kit/GroupBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QtCore/QVariant>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "shell/ControlHelpers.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ControlMargins.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Resources.h"

namespace qel {

namespace {

constexpr int kGroupBoxGap = 6;
constexpr int kGroupBoxHelpButtonSize = 24;

}  // namespace

TQelGroupBox::TQelGroupBox(QWidget* parent) : QGroupBox(parent) { Initialize(); }

TQelGroupBox::TQelGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) { Initialize(); }

void TQelGroupBox::Initialize() {
  fPlatformMargins = contentsMargins();
  UpdateClientMargins();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* previous, QWidget* now) {
    if (now == this) FocusArrived(previous);
  });
}

void TQelGroupBox::SetCaption(const QString& value) {
  setTitle(value);
  // The platform group box has measured its frame for the new caption.
  fPlatformMargins = contentsMargins();
  UpdateClientMargins();
  update();
}

void TQelGroupBox::SetAutoSize(const bool value) {
  if (value == fAutoSize) return;
  fAutoSize = value;
  if (!value) {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
  UpdateAutoHeight();
}

void TQelGroupBox::SetUseModernStyle(const bool value) {
  if (value == fUseModernStyle) return;
  fUseModernStyle = value;
  UpdateClientMargins();
  update();
}

void TQelGroupBox::SetPadding(const QMargins& value) {
  fPadding = value;
  UpdateClientMargins();
}

void TQelGroupBox::SetChildControlsEnabled(const bool pValue) {
  for (QWidget* const child : findChildren<QWidget*>())
    if (!child->isWindow()) child->setEnabled(pValue);
}

// --- the caption font and the room for the children ---

const QFont& TQelGroupBox::GetHeaderFont() {
  // Made again when the box has moved to another resolution.
  if (const int ppi = GetControlPPI(*this); !fHeaderFont || ppi != fHeaderFontPPI) {
    QFont headerFont = font();
    headerFont.setPixelSize(std::max(1, ScaleValue(*this, std::abs(fHeaderFontHeight))));
    fHeaderFont = headerFont;
    fHeaderFontPPI = ppi;
  }
  return *fHeaderFont;
}

QRect TQelGroupBox::GetHeaderTextRect() {
  if (title().isEmpty()) return {};
  const QSize extent = QFontMetrics(GetHeaderFont()).size(Qt::TextShowMnemonic | Qt::TextSingleLine, title());
  return {QPoint(0, 0), extent};
}

void TQelGroupBox::UpdateClientMargins() {
  if (fApplyingMargins) return;
  fApplyingMargins = true;
  QMargins margins = fPlatformMargins + fPadding;
  if (fUseModernStyle) {
    // The children start below the large caption instead of the platform's.
    const int controlHeight = QFontMetrics(font()).height();
    const int headerHeight = QFontMetrics(GetHeaderFont()).height();
    margins.setTop(margins.top() + headerHeight + ScaleValue(*this, 2) - controlHeight);
  }
  setContentsMargins(margins);
  fApplyingMargins = false;
  UpdateAutoHeight();
}

void TQelGroupBox::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // The platform group box has measured its frame again.
    fPlatformMargins = contentsMargins();
    fHeaderFont.reset();
    UpdateClientMargins();
  }
}

// --- automatic height ---

void TQelGroupBox::UpdateAutoHeight() {
  if (parentWidget() == nullptr || !fAutoSize || fAutoResizeInProgress) return;
  fAutoResizeInProgress = true;
  int lowest = 1;
  bool anyVisible = false;
  for (QWidget* const child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isHidden() || child->isWindow()) continue;
    const int bottom = child->geometry().bottom() + 1 + ControlMargins(*child).bottom();
    lowest = anyVisible ? std::max(lowest, bottom) : bottom;
    anyVisible = true;
  }
  setFixedHeight(lowest + fPadding.bottom());
  fAutoResizeInProgress = false;
}

void TQelGroupBox::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  UpdateAutoHeight();
}

void TQelGroupBox::childEvent(QChildEvent* event) {
  QGroupBox::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) {
    event->child()->installEventFilter(this);
  } else if (event->removed()) {
    UpdateAutoHeight();
  }
}

bool TQelGroupBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched->parent() == this) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::ShowToParent:
      case QEvent::HideToParent: UpdateAutoHeight(); break;
      default: break;
    }
  }
  return QGroupBox::eventFilter(watched, event);
}

// --- focus ---

void TQelGroupBox::FocusArrived(QWidget* previous) {
  if (!(focusPolicy() & Qt::TabFocus)) return;
  std::vector<QWidget*> children;
  for (QWidget* const child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow() && child != fHelpButton) children.push_back(child);
  if (children.empty()) return;
  if (previous != nullptr && isAncestorOf(previous)) {
    // Reached backwards from inside: go on to the control before the box.
    SelectNextControl(*window(), this, false, true);
    return;
  }
  // The topmost child that takes the focus (the first of equals).
  std::stable_sort(children.begin(), children.end(),
                   [](const QWidget* left, const QWidget* right) { return left->y() < right->y(); });
  for (QWidget* const child : children) {
    TrySetFocus(child);
    if (QApplication::focusWidget() != this) return;
  }
}

// --- the info button ---

void TQelGroupBox::SetShowHelpButton(const bool value) {
  SetShowInfoButtonMode(value ? TShowButtonMode::OnMouseOver : TShowButtonMode::Never);
}

void TQelGroupBox::SetShowInfoButtonMode(const TShowButtonMode value) {
  if (value == fShowInfoButtonMode) return;
  fShowInfoButtonMode = value;
  delete fHelpButton;
  fHelpButton = nullptr;
  if (value != TShowButtonMode::Never) CreateHelpButton();
  UpdateAutoHeight();
  update();
}

void TQelGroupBox::CreateHelpButton() {
  fHelpButton = new QPushButton(this);
  fHelpButton->setObjectName(QStringLiteral("InfoButton"));
  const int size = ScaleValue(*this, kGroupBoxHelpButtonSize);
  fHelpButton->setFixedSize(size, size);
  fHelpButton->setFlat(true);
  fHelpButton->hide();
  connect(fHelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
  UpdateHelpButton();
}

void TQelGroupBox::UpdateHelpButton() {
  if (fHelpButton == nullptr) return;
  const TCustomImageList& images = QelResources().GetVirtualImageList(this);
  fHelpButton->setIcon(images.GetIcon(fInfoButtonImageIndex));
  fHelpButton->setIconSize(QSize(images.Width(), images.Height()));
  if (fShowInfoButtonMode == TShowButtonMode::Always) {
    // Right after the caption, where the line leaves room for it.
    PlaceHelpButton();
    fHelpButton->show();
  }
}

void TQelGroupBox::PlaceHelpButton() {
  const QRect caption = GetHeaderTextRect();
  fHelpButton->move(caption.x() + caption.width() + ScaleValue(*this, kGroupBoxGap), 0);
}

void TQelGroupBox::ShowHelpButtonNow() {
  if (fHelpButton == nullptr) return;
  bool canShow = true;
  if (OnCanShowHelpButton) OnCanShowHelpButton(*this, canShow);
  if (!canShow) return;
  PlaceHelpButton();
  fHelpButton->show();
  update();
}

void TQelGroupBox::enterEvent(QEnterEvent* event) {
  QGroupBox::enterEvent(event);
  if (fShowInfoButtonMode == TShowButtonMode::OnMouseOver) ShowHelpButtonNow();
}

void TQelGroupBox::leaveEvent(QEvent* event) {
  QGroupBox::leaveEvent(event);
  // Moving onto the button itself does not count as leaving.
  if (fShowInfoButtonMode == TShowButtonMode::OnMouseOver && fHelpButton != nullptr && !IsMouseOver(*this)) {
    fHelpButton->hide();
    update();
  }
}

void TQelGroupBox::HelpButtonClick() {
  if (OnInfoButtonClick) {
    OnInfoButtonClick(*fHelpButton);
    return;
  }
  InvokeApplicationHelp(kHelpCommandContext, property(kHelpContextProperty).toInt());
}

// --- painting ---

void TQelGroupBox::paintEvent(QPaintEvent* event) {
  if (!fUseModernStyle) {
    QGroupBox::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QRect caption = GetHeaderTextRect();
  const int gap = ScaleValue(*this, kGroupBoxGap);
  int lineLeft = caption.x() + caption.width() + gap;
  if (fHelpButton != nullptr && fHelpButton->isVisible()) lineLeft += fHelpButton->width() + gap;
  const int lineY = static_cast<int>(std::nearbyint(caption.height() / 2.0));
  painter.setPen(ToQColor(clActiveBorder));
  painter.drawLine(lineLeft, lineY, width() - gap, lineY);
  if (caption.isEmpty()) return;
  painter.setFont(GetHeaderFont());
  style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                        palette(), isEnabled(), title(), QPalette::WindowText);
}

}  // namespace qel
