/*
 * Paints a bordered stack of cards and passes each change of card on to a row of tabs. Qt's
 * currentChanged signal drives it: CardChanged marks the matching tab, asks for a repaint and then
 * calls OnCardChange. Painting asks the tabs which one is selected, so the gap in the border
 * follows their state and not the card's.
 */
#include "ui/kit/CardPanel.h"

#include <QtGui/QPainter>

#include "ui/kit/ControlHelpers.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/NavigationPanel.h"
#include "ui/kit/PaletteColors.h"

namespace qel {

namespace {

constexpr int kCardPanelCornerSize = 6;

}  // namespace

TQelCardPanel::TQelCardPanel(QWidget* parent) : QStackedWidget(parent) {
  setFrameShape(QFrame::NoFrame);
  UpdateBorderMargins();
  connect(this, &QStackedWidget::currentChanged, this, [this] {
    // Read before it is overwritten; as a QPointer it is null if the previous card has been
    // destroyed.
    QWidget* const previous = fCurrentCard.data();
    fCurrentCard = currentWidget();
    CardChanged(previous, currentWidget());
  });
}

void TQelCardPanel::SetStyle(const TPanelStyle value) {
  fStyle = value;
  update();
}

void TQelCardPanel::SetBorderStyle(const TPanelBorderStyle value) {
  fBorderStyle = value;
  UpdateBorderMargins();
  update();
}

void TQelCardPanel::SetColor(const TColor value) {
  fColor = value;
  update();
}

void TQelCardPanel::UpdateBorderMargins() {
  // The cards keep clear of the border line.
  const int inset = fBorderStyle == TPanelBorderStyle::bsSingle ? 1 : 0;
  setContentsMargins(inset, inset, inset, inset);
}

void TQelCardPanel::SetActiveCard(QWidget* card) {
  if (card != nullptr && indexOf(card) >= 0) setCurrentWidget(card);
}

void TQelCardPanel::CardChanged(QWidget* previousCard, QWidget* nextCard) {
  if (fTabPanel != nullptr) {
    // A null card selects no tab, even one whose own FocusControl() is null. The tabs are updated
    // before OnCardChange, so its handler sees the new selection.
    for (QWidget* const control : TFlowPanelHelper::GetControlsInOrder(*fTabPanel))
      if (auto* const entry = dynamic_cast<TNavigationPanel*>(control); entry != nullptr)
        entry->SetSelected(entry->FocusControl() == nextCard && nextCard != nullptr);
  }
  update();
  if (OnCardChange) OnCardChange(*this, previousCard, nextCard);
}

TNavigationPanel* TQelCardPanel::GetSelectedNavigationPanel() const {
  if (fTabPanel == nullptr) return nullptr;
  for (QWidget* const control : TFlowPanelHelper::GetControlsInOrder(*fTabPanel))
    if (auto* const entry = dynamic_cast<TNavigationPanel*>(control); entry != nullptr && entry->Selected())
      return entry;
  return nullptr;
}

void TQelCardPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QColor color = ToQColor(fColor);
  painter.fillRect(rect(), color);
  painter.setBrush(color);
  painter.setPen(ToQColor(clActiveBorder));
  if (fBorderStyle == TPanelBorderStyle::bsSingle) {
    // One pixel smaller, because the pen would otherwise draw the right and bottom lines outside
    // the widget.
    const QRect outline = rect().adjusted(0, 0, -1, -1);
    if (fStyle == TPanelStyle::Rounded) {
      const qreal radius = ScaleValue(*this, kCardPanelCornerSize) / 2.0;
      painter.drawRoundedRect(outline, radius, radius);
    } else {
      painter.drawRect(outline);
    }
  }
  // Has to come last, as it paints over the top border line.
  DrawSelectedTabLine(painter);
}

void TQelCardPanel::DrawSelectedTabLine(QPainter& painter) const {
  const TNavigationPanel* const entry = GetSelectedNavigationPanel();
  if (entry == nullptr || entry->parentWidget() == nullptr) return;
  // Goes through global coordinates because the tab row need not be an ancestor or a child of this
  // panel.
  const int left = mapFromGlobal(entry->parentWidget()->mapToGlobal(entry->pos())).x();
  painter.setPen(ToQColor(fColor));
  painter.drawLine(left, 0, left + entry->width() - 1, 0);
}

}  // namespace qel
