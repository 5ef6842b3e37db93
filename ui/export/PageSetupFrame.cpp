/*
 * Builds a group box with four margin edits and two orientation buttons and passes their values to
 * and from the caller. The constructor settles the unit once, for the title and the four edits
 * alike, so a later change of locale does not reach an existing frame. The widgets themselves hold
 * the state: the accessors read and write them directly, and no second copy has to be kept in
 * step.
 */
#include "ui/export/PageSetupFrame.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "core/system/SysUtils.h"
#include "core/text/Format.h"
#include "ui/kit/Edits.h"

namespace qel {

namespace {
QString SetupText(const char* pText) { return QString::fromStdString(Translate(pText)); }
}  // namespace

TPageSetupFrame::TPageSetupFrame(QWidget* pParent, std::optional<bool> pMetric) : QWidget(pParent) {
  // A given pMetric wins over the locale, though value_or evaluates the locale query in either
  // case.
  const bool metric = pMetric.value_or(TSystem::CurrentLocaleIsMetric());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  fGroupBox = new QGroupBox(this);
  fGroupBox->setObjectName(QStringLiteral("PageSetupGroupBox"));
  fGroupBox->setTitle(QString::fromStdString(
      Format(Translate("Page Setup (%s)"), {Translate(metric ? "Millimeters" : "inches")})));
  outer->addWidget(fGroupBox);
  auto* grid = new QGridLayout(fGroupBox);
  // Adds one captioned row and returns its edit. The label is the edit's buddy, so the letter
  // after & in the caption moves the focus to the edit.
  const auto addEdit = [&](const char* caption, const char* name, int row) {
    auto* edit = new TQelMeasureEdit(fGroupBox, metric);
    edit->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(SetupText(caption), fGroupBox);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  fLeft = addEdit("Margin &Left:", "MarginLeftSpinEdit", 0);
  fTop = addEdit("Margin &Top:", "MarginTopSpinEdit", 1);
  fRight = addEdit("Margin &Right:", "MarginRightSpinEdit", 2);
  fBottom = addEdit("Margin &Bottom:", "MarginBottomSpinEdit", 3);
  grid->addWidget(new QLabel(SetupText("Page orientation:"), fGroupBox), 4, 0);
  fPortrait = new QRadioButton(SetupText("&Portrait"), fGroupBox);
  fPortrait->setObjectName(QStringLiteral("OrientationPortraitCheckbox"));
  // L is already the shortcut letter of the left margin, so this caption uses the a.
  fLandscape = new QRadioButton(SetupText("L&andscape"), fGroupBox);
  fLandscape->setObjectName(QStringLiteral("OrientationLandscapeCheckbox"));
  grid->addWidget(fPortrait, 4, 1);
  grid->addWidget(fLandscape, 5, 1);
  // The buttons exclude each other because they share the group box as parent. Checking one here
  // means that one is checked from the start, so Orientation needs to look at fPortrait only.
  fPortrait->setChecked(true);
}

double TPageSetupFrame::MarginLeft() const { return fLeft->InternalValue(); }
void TPageSetupFrame::SetMarginLeft(double pValue) { fLeft->SetInternalValue(pValue); }
double TPageSetupFrame::MarginTop() const { return fTop->InternalValue(); }
void TPageSetupFrame::SetMarginTop(double pValue) { fTop->SetInternalValue(pValue); }
double TPageSetupFrame::MarginRight() const { return fRight->InternalValue(); }
void TPageSetupFrame::SetMarginRight(double pValue) { fRight->SetInternalValue(pValue); }
double TPageSetupFrame::MarginBottom() const { return fBottom->InternalValue(); }
void TPageSetupFrame::SetMarginBottom(double pValue) { fBottom->SetInternalValue(pValue); }

TPrinterOrientation TPageSetupFrame::Orientation() const {
  return fPortrait->isChecked() ? TPrinterOrientation::poPortrait : TPrinterOrientation::poLandscape;
}

// A value other than poPortrait selects landscape; checking one button unchecks the other.
void TPageSetupFrame::SetOrientation(TPrinterOrientation pValue) {
  (pValue == TPrinterOrientation::poPortrait ? fPortrait : fLandscape)->setChecked(true);
}

}  // namespace qel
