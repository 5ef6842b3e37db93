/*
 * Builds a small panel with two check boxes and links them so that they cannot both be off. Each
 * box's toggled signal leads to a handler that looks at its own box and, if that is now unticked,
 * ticks the other one.
 */
#include "ui/filters/FilesFoldersDropdown.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/SmallControls.h"

namespace qel {

TQelFilesFoldersDropdown::TQelFilesFoldersDropdown(QWidget* const parent) : TQelFilterPopup(parent) {
  setObjectName(QStringLiteral("QelFilesFoldersDropdown"));
  auto* const formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  FilesFoldersPanel = new QFrame(this);
  FilesFoldersPanel->setObjectName(QStringLiteral("FilesFoldersPanel"));
  FilesFoldersPanel->setFrameShape(QFrame::StyledPanel);
  formLayout->addWidget(FilesFoldersPanel);
  IncludeFoldersCheckbox = new TQelCheckBox(QString::fromStdString(Translate("Include Folders")), FilesFoldersPanel);
  IncludeFoldersCheckbox->setObjectName(QStringLiteral("IncludeFoldersCheckbox"));
  IncludeFilesCheckbox = new TQelCheckBox(QString::fromStdString(Translate("Include Files")), FilesFoldersPanel);
  IncludeFilesCheckbox->setObjectName(QStringLiteral("IncludeFilesCheckbox"));
  auto* const panelLayout = new QVBoxLayout(FilesFoldersPanel);
  const int margin = ScaleValue(*this, 8);
  panelLayout->setContentsMargins(margin, margin, margin, margin);
  panelLayout->setSpacing(ScaleValue(*this, 6));
  panelLayout->addWidget(IncludeFoldersCheckbox);
  panelLayout->addWidget(IncludeFilesCheckbox);
  // Both boxes are ticked before the signals are connected, so the handlers first run on a later
  // change.
  IncludeFoldersCheckbox->setChecked(true);
  IncludeFilesCheckbox->setChecked(true);
  // Toggled rather than clicked: also the owner's filling cannot leave both
  // boxes unticked.
  connect(IncludeFilesCheckbox, &QCheckBox::toggled, this, [this] { IncludeFilesCheckboxClick(); });
  connect(IncludeFoldersCheckbox, &QCheckBox::toggled, this, [this] { IncludeFoldersCheckboxClick(); });
  adjustSize();
}

// With just files ticked, unticking files ticks folders. That raises the other handler, which
// finds its box ticked and does nothing, so the two do not call each other endlessly.
void TQelFilesFoldersDropdown::IncludeFilesCheckboxClick() {
  if (!IncludeFilesCheckbox->isChecked()) IncludeFoldersCheckbox->setChecked(true);
}

void TQelFilesFoldersDropdown::IncludeFoldersCheckboxClick() {
  if (!IncludeFoldersCheckbox->isChecked()) IncludeFilesCheckbox->setChecked(true);
}

}  // namespace qel
