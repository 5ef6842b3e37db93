/*
 * Builds a coloured band with a title and description on the left and the icon on the right, all
 * owned through Qt's parent chain. Changes of text and of the panel's size both end in
 * HeaderPanelResize, which shows or hides the description and places the title. A change of the
 * frame's font goes through ApplyFonts, which derives both label fonts from it.
 */
#include "ui/kit/DialogHeader.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/AboutControls.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

namespace {

// These sizes are unscaled; they go through ScaleValue where they are used.
constexpr int kHeaderTitleHeight = 16;
constexpr int kHeaderIconSize = 48;
constexpr int kHeaderSpacing = 8;

}  // namespace

TDialogHeaderFrame::TDialogHeaderFrame(QWidget* parent) : QFrame(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  fHeaderPanel = new QWidget(this);
  fHeaderPanel->setObjectName("HeaderPanel");
  // Without this a plain child widget would not paint the Window colour set below.
  fHeaderPanel->setAutoFillBackground(true);
  QPalette palette = fHeaderPanel->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(TAboutClosePanel::kColor));
  palette.setColor(QPalette::WindowText, Qt::white);
  fHeaderPanel->setPalette(palette);
  outer->addWidget(fHeaderPanel);

  auto* row = new QHBoxLayout(fHeaderPanel);
  const int spacing = ScaleValue(*this, kHeaderSpacing);
  row->setContentsMargins(spacing, spacing, spacing, spacing);
  row->setSpacing(spacing);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(ScaleValue(*this, 2));
  fHeaderTitleLabel = new QLabel(fHeaderPanel);
  fHeaderTitleLabel->setObjectName("HeaderTitleLabel");
  fHeaderDescriptionLabel = new QLabel(fHeaderPanel);
  fHeaderDescriptionLabel->setObjectName("HeaderDescriptionLabel");
  fHeaderDescriptionLabel->setWordWrap(true);
  fHeaderDescriptionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  texts->addWidget(fHeaderTitleLabel);
  texts->addWidget(fHeaderDescriptionLabel);
  // The stretch gives the texts all spare width, while the icon keeps its fixed size.
  row->addLayout(texts, 1);
  fHeaderImage = new TAboutProgramIcon(fHeaderPanel);
  fHeaderImage->setObjectName("HeaderImage");
  fHeaderImage->setFixedSize(ScaleValue(*this, kHeaderIconSize), ScaleValue(*this, kHeaderIconSize));
  row->addWidget(fHeaderImage, 0, Qt::AlignVCenter);

  // Comes after the labels are made, because the filter leads to HeaderPanelResize, which
  // dereferences them.
  fHeaderPanel->installEventFilter(this);
  // Fonts first, so that the measuring below uses the final ones.
  ApplyFonts();
  HeaderPanelResize();
}

void TDialogHeaderFrame::SetTitle(const QString& title) {
  fHeaderTitleLabel->setText(title);
  HeaderPanelResize();
}

void TDialogHeaderFrame::SetDescription(const QString& description) {
  fHeaderDescriptionLabel->setText(description);
  HeaderPanelResize();
}

void TDialogHeaderFrame::ApplyFonts() {
  for (QLabel* label : {fHeaderTitleLabel, fHeaderDescriptionLabel}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setFont(font());
  }
  // Must follow the loop, which gives both labels the plain font and would undo the bold title.
  QFont title = font();
  title.setPixelSize(ScaleValue(*this, kHeaderTitleHeight));
  title.setBold(true);
  fHeaderTitleLabel->setFont(title);
}

void TDialogHeaderFrame::HeaderPanelResize() {
  // The layout measures the labels anew; a lone title sits in the middle.
  const bool hasDescription = !fHeaderDescriptionLabel->text().isEmpty();
  // A hidden label takes no room in the layout.
  fHeaderDescriptionLabel->setVisible(hasDescription);
  fHeaderTitleLabel->updateGeometry();
  if (hasDescription) {
    fHeaderDescriptionLabel->updateGeometry();
  } else {
    CenterVertically(*fHeaderTitleLabel);
  }
}

void TDialogHeaderFrame::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // Setting the labels' fonts notifies the labels and not the frame, so this doesn't call itself
  // again.
  if (event->type() == QEvent::FontChange) ApplyFonts();
}

bool TDialogHeaderFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fHeaderPanel && event->type() == QEvent::Resize) HeaderPanelResize();
  // The resize is only observed; the panel still receives it.
  return QFrame::eventFilter(watched, event);
}

}  // namespace qel
