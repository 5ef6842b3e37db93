/*
 * Builds the size filter's controls in the constructor, places them in a two-column grid, then
 * fits fonts and row heights. No bound is stored or checked here: the values live in the public
 * check boxes and edits, which the owner fills and reads. The box and the edit of one bound share
 * a tool tip. The order matters, because the window's height is taken from the layout after
 * AdjustFontsAndHeights has run.
 */
#include "ui/filters/SizeFilter.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Edits.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/SmallControls.h"

namespace qel {
namespace {

QString SizeFilterText(std::string_view text) { return QString::fromStdString(Translate(text)); }

// Works on its own copy, so the caller's font stays as it is. A font sized in pixels reports a
// pointSizeF of -1 and comes back unchanged; a 9 point font with points = 3 becomes 12.
QFont SizeFilterFont(QFont font, int points) {
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() + points);
  return font;
}

}  // namespace

TQelSizeFilter::TQelSizeFilter(QWidget* const parent) : TQelFilterPopup(parent) {
  setObjectName(QStringLiteral("QelSizeFilter"));
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, ToQColor(clWindow));
  setPalette(background);

  auto* const formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  FileSizePanel = new QWidget(this);
  FileSizePanel->setObjectName(QStringLiteral("FileSizePanel"));
  formLayout->addWidget(FileSizePanel);

  const QString minimumHint = SizeFilterText("Only consider objects larger than or equal to this value");
  const QString maximumHint = SizeFilterText("Only consider objects smaller than or equal to this value");
  FileSizeLabel = new QLabel(SizeFilterText("File size"), FileSizePanel);
  FileSizeLabel->setObjectName(QStringLiteral("FileSizeLabel"));
  FileSizeLabel->setAlignment(Qt::AlignHCenter);
  MinimumSizeCheckbox = new TQelCheckBox(SizeFilterText("M&inimum size:"), FileSizePanel);
  MinimumSizeCheckbox->setObjectName(QStringLiteral("MinimumSizeCheckbox"));
  MinimumSizeCheckbox->setToolTip(minimumHint);
  MaximumSizeCheckbox = new TQelCheckBox(SizeFilterText("Ma&ximum size:"), FileSizePanel);
  MaximumSizeCheckbox->setObjectName(QStringLiteral("MaximumSizeCheckbox"));
  MaximumSizeCheckbox->setToolTip(maximumHint);
  CustomSearchMinSize = new TSizeValueEdit(FileSizePanel);
  CustomSearchMinSize->setObjectName(QStringLiteral("CustomSearchMinSize"));
  CustomSearchMinSize->setToolTip(minimumHint);
  // The edit is tied to its box here, so the box has to be created first.
  CustomSearchMinSize->SetCheckBox(MinimumSizeCheckbox);
  CustomSearchMaxSize = new TSizeValueEdit(FileSizePanel);
  CustomSearchMaxSize->setObjectName(QStringLiteral("CustomSearchMaxSize"));
  CustomSearchMaxSize->setToolTip(maximumHint);
  CustomSearchMaxSize->SetCheckBox(MaximumSizeCheckbox);

  auto* const grid = new QGridLayout(FileSizePanel);
  const int margin = ScaleValue(*this, 8);
  grid->setContentsMargins(margin, margin, margin, margin);
  grid->setHorizontalSpacing(ScaleValue(*this, 8));
  grid->setVerticalSpacing(ScaleValue(*this, 6));
  grid->addWidget(FileSizeLabel, 0, 0, 1, 2);
  grid->addWidget(MinimumSizeCheckbox, 1, 0);
  grid->addWidget(CustomSearchMinSize, 1, 1);
  grid->addWidget(MaximumSizeCheckbox, 2, 0);
  grid->addWidget(CustomSearchMaxSize, 2, 1);
  // Extra width goes to the edits; the check boxes' column keeps the width it needs.
  grid->setColumnStretch(1, 1);
  AdjustFontsAndHeights();
  resize(ScaleValue(*this, 300), sizeHint().height());
}

// The sizes start from the form's font() and not from the controls' current fonts, so a second
// call would not add the points again.
void TQelSizeFilter::AdjustFontsAndHeights() {
  FileSizeLabel->setFont(SizeFilterFont(font(), 3));
  MinimumSizeCheckbox->setFont(SizeFilterFont(font(), 2));
  MaximumSizeCheckbox->setFont(SizeFilterFont(font(), 2));
  MinimumSizeCheckbox->AdjustSize();
  MaximumSizeCheckbox->AdjustSize();
  // One fixed height keeps each box level with its edit, whatever heights their fonts would ask
  // for.
  const int rowHeight = ScaleValue(*this, 22);
  for (QWidget* const row : {static_cast<QWidget*>(MinimumSizeCheckbox), static_cast<QWidget*>(MaximumSizeCheckbox),
                             static_cast<QWidget*>(CustomSearchMinSize), static_cast<QWidget*>(CustomSearchMaxSize)})
    row->setFixedHeight(rowHeight);
}

}  // namespace qel
