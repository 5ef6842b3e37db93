#include "ui/kit/SpeedButton.h"

#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionToolButton>

#include "options/common/ColorHelper.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"

namespace qel {
namespace {

// The drop-down arrow keeps this width at every resolution.
constexpr int kSpeedButtonArrowWidth = 18;
constexpr int kSpeedButtonHotShade = 26;

}  // namespace

TColor RoundedButtonBackground(const TColor color, const bool hot) {
  if (!hot) return color;
  return TColorHelper::IsDark(color)
             ? TColorHelper::IncreaseRgbValues(color, kSpeedButtonHotShade, kSpeedButtonHotShade, kSpeedButtonHotShade)
             : TColorHelper::DecreaseRgbValues(color, kSpeedButtonHotShade, kSpeedButtonHotShade, kSpeedButtonHotShade);
}

TQelSpeedButton::TQelSpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setAttribute(Qt::WA_Hover);
}

TQelSpeedButton* TQelSpeedButton::CreateForAction(QAction& action, QWidget& parent) {
  int right = 0;
  for (const QToolButton* const sibling : parent.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    right = std::max(right, sibling->geometry().x() + sibling->width());
  auto* const button = new TQelSpeedButton(&parent);
  button->setDefaultAction(&action);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  if (auto* const layout = qobject_cast<QBoxLayout*>(parent.layout()); layout != nullptr) {
    layout->addWidget(button);
  } else {
    const QSize hint = button->sizeHint();
    button->setGeometry(right, 0, hint.width(), parent.height() > 0 ? parent.height() : hint.height());
  }
  button->show();
  return button;
}

void TQelSpeedButton::SetStyle(const TSpeedButtonStyle value) {
  fStyle = value;
  update();
}

void TQelSpeedButton::SetColor(const TColor value) {
  fColor = value;
  update();
}

TColor TQelSpeedButton::Color() const { return fColor != clNone ? fColor : ToTColor(palette().color(QPalette::Button)); }

bool TQelSpeedButton::HasDropDown() const { return menu() != nullptr || popupMode() == QToolButton::MenuButtonPopup; }

void TQelSpeedButton::paintEvent(QPaintEvent* event) {
  if (fStyle != TSpeedButtonStyle::Rounded) return QToolButton::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool hot = underMouse();
  painter.setBrush(ToQColor(RoundedButtonBackground(Color(), hot)));
  painter.setPen(ToQColor(clActiveBorder));
  const qreal radius = ScaleValue(*this, 6) / 2.0;
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  // The label as the style draws it, then the arrow at the right.
  QStyleOptionToolButton option;
  initStyleOption(&option);
  option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_Raised);
  QRect label = rect();
  if (HasDropDown()) label.setRight(label.right() - kSpeedButtonArrowWidth);
  option.rect = label;
  style()->drawControl(QStyle::CE_ToolButtonLabel, &option, &painter, this);
  if (HasDropDown()) {
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(width() - kSpeedButtonArrowWidth, 0, kSpeedButtonArrowWidth, height());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
  }
}

}  // namespace qel
